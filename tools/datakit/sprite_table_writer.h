// Writes the `.TBL` files of sprite sets: the plain frame-to-palette table and the encrypted item and
// character-part tables, the mirrors of their parsers.
#pragma once

#include <cstdint>
#include <vector>

#include "client/data/sprites/sprite_tables.h"

// Palette numbers above 0x7FFF lose bit 15, as the reader drops it.
std::vector<std::uint8_t> WriteFramePaletteTable(const std::vector<std::uint16_t>& frame_palettes);

struct ItemTableRecord {
    std::uint32_t icon = 0;
    std::uint32_t palette = 0;
};

// Records in the order given; the 12 bytes of each record that the client ignores are zero.
std::vector<std::uint8_t> WriteItemTable(const std::vector<ItemTableRecord>& records);

struct CharacterPartRecord {
    std::uint32_t look = 0;
    std::uint32_t palette = 0;
    std::uint32_t first_frame = 0;
};

std::vector<std::uint8_t> WriteCharacterPartTable(const std::vector<CharacterPartRecord>& records);

// One record per look, in look order.
std::vector<std::uint8_t> WriteCharacterPartTableOf(const CharacterPartTable& table);
