// Writes the mount files, the mirrors of the parsers in mount_config.h. Values are written as they are (cut to
// their field's width), so a test can also make files the parsers refuse.
#pragma once

#include <cstdint>
#include <vector>

#include "client/data/characters/mount_config.h"

// MOUNTCOL.CFG with the looks in the order given.
std::vector<std::uint8_t> WriteFixedColourMounts(const std::vector<std::uint16_t>& looks);
// MOUNTSEAT.CFG in look order.
std::vector<std::uint8_t> WriteMountSeats(const MountSeatMap& seats);
std::vector<std::uint8_t> WritePonyForeground(const PonyForeground& pony);
std::vector<std::uint8_t> WriteUfoMountConfig(const UfoMountConfig& ufo);
// UFOFX.CFG from the effect part of the record, with its frame count of 12.
std::vector<std::uint8_t> WriteUfoEffectConfig(const UfoMountConfig& ufo);
std::vector<std::uint8_t> WriteBajajMountConfig(const BajajMountConfig& bajaj);
std::vector<std::uint8_t> WriteSkateMountConfig(const SkateMountConfig& skate);
