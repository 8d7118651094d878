// Loaders that turn the sprite files of an archive (an EPF/PAL/TBL triple, an EPF/PAL pair, or the item files)
// into a SpriteBank.
#pragma once

#include <cstdint>
#include <string>

#include "client/data/archives/dat_archive.h"
#include "client/data/sprites/sprite_bank.h"
#include "client/data/sprites/sprite_tables.h"

// Reads `<base>.EPF`, `<base>.PAL` and `<base>.TBL`. With none of the optional outputs the TBL is a
// frame-to-palette table; with any of them it is a character-part table, and the bank must hold at least 12
// poses per look (8 for BOWBODY). Messages start with the base name as given.
bool LoadSpriteSet(const DatArchive& archive, const std::string& base_name, SpriteBank& bank, std::string& error,
                   std::uint64_t* poses_per_look = nullptr, std::uint64_t* look_count = nullptr,
                   CharacterPartTable* part_table = nullptr);

// A bank without a frame-to-palette table: every frame uses palette 0 unless its user picks one.
bool LoadEpfPalBank(const DatArchive& archive, const std::string& epf_name, const std::string& pal_name,
                    SpriteBank& bank, std::string& error);

// Item.epf, Item.pal and Item.tbl; the bank's frame palettes are the icon palettes of the item table.
bool LoadItemBank(const DatArchive& archive, SpriteBank& bank, std::string& error);
