// The `.TBL` files that go with sprite files: the plain frame-to-palette table, and the encrypted item and
// character-part tables.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// First frame and palette of every look of one character part (bodies, heads, weapons, shields); a look's frames
// are (poses per look) consecutive frames from its first frame.
struct CharacterPartTable {
    std::vector<std::uint64_t> first_frames;
    std::vector<std::uint64_t> palettes;
};

// Frame n's palette number is entry n (bit 15 dropped); the declared count is trusted only as far as the file goes.
bool ParseFramePaletteTable(std::span<const std::uint8_t> bytes, std::vector<std::uint16_t>& frame_palettes,
                            std::string& error);

// `icon_palettes` gets one entry per icon (0 where no record names it); emptied on failure.
bool ParseItemTable(std::span<const std::uint8_t> stored, std::uint64_t icon_count, std::uint64_t palette_count,
                    std::string& error, std::vector<std::uint16_t>& icon_palettes);

// Every look 0 to L-1 must be named exactly once, with a palette and first frame inside the bank.
bool ParseCharacterPartTable(std::span<const std::uint8_t> stored, std::uint64_t frame_count,
                             std::uint64_t palette_count, std::vector<std::uint64_t>& first_frames,
                             std::vector<std::uint64_t>& palettes, std::string& error);
