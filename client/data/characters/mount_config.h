// The mount files of the extension archive, all checked against the RIDINGS set (RIDINGS.DNA with its sprite
// bank): fixed-colour mounts, seats, the foreground pony, and the three special mounts (UFO, bajaj, skate).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "client/data/characters/mount_config_records.h"
#include "client/data/characters/pixel_offset.h"
#include "client/data/sprites/dna_table.h"
#include "client/data/sprites/sprite_bank.h"

RidingLimits GetRidingLimits(const DnaTable& mount_table, const SpriteBank& mount_bank);

// Each parser checks one file and, when it is valid, replaces its record; on failure the record is left as it
// was. The catalogue reads them in the order MOUNTCOL, MOUNTSEAT, PONYFG, UFO, UFOFX, BAJAJ, SKATE.

// MOUNTCOL.CFG. Every look's standing frame (block 1 at time 0 of its RIDINGS definition) names the palette the
// mount keeps.
bool ParseFixedColourMounts(std::span<const std::uint8_t> bytes, const DnaTable& mount_table,
                            std::uint64_t mount_palettes, FixedColourMounts& mounts, std::string& error);
bool ParseMountSeats(std::span<const std::uint8_t> bytes, const RidingLimits& limits, MountSeatMap& seats,
                     std::string& error);
bool ParsePonyForeground(std::span<const std::uint8_t> bytes, const RidingLimits& limits, PonyForeground& pony,
                         std::string& error);
bool ParseUfoMountConfig(std::span<const std::uint8_t> bytes, const RidingLimits& limits, UfoMountConfig& ufo,
                         std::string& error);
// Needs a configured UFO: without one even a well-formed file fails with the header text.
bool ParseUfoEffectConfig(std::span<const std::uint8_t> bytes, const RidingLimits& limits, UfoMountConfig& ufo,
                          std::string& error);
bool ParseBajajMountConfig(std::span<const std::uint8_t> bytes, const RidingLimits& limits, BajajMountConfig& bajaj,
                           std::string& error);
bool ParseSkateMountConfig(std::span<const std::uint8_t> bytes, const RidingLimits& limits, SkateMountConfig& skate,
                           std::string& error);
