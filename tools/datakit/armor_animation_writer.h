// Writes ARMA.IDX (and ARMA.DNA with it), the mirror of LoadArmorAnimationIndex.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/characters/armor_animation_table.h"

// The index holds the table's look flags and head attachments as they are; the counts in its head are theirs.
std::vector<std::uint8_t> WriteArmorIndex(const ArmorAnimationTable& table);

// Both files of the table.
bool WriteArmorAnimationFiles(const ArmorAnimationTable& table, std::vector<std::uint8_t>& dna,
                              std::vector<std::uint8_t>& index, std::string& error);
