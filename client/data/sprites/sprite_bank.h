// One EPF frame file kept undecoded with its palettes, their cycle ranges and the palette of each frame. Frames
// are decoded on demand; the renderer keeps the textures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/sprites/argb_image.h"
#include "client/data/sprites/palette.h"

// Held by value and moved into place: a bank owns megabytes of EPF bytes, so copying one is never wanted.
struct SpriteBank {
    std::vector<std::uint8_t> epf_bytes;
    std::vector<Palette> palettes;
    std::vector<PaletteCycleRanges> cycle_ranges;  // exactly one list per palette in a built bank
    std::vector<std::uint16_t> frame_palettes;     // may be shorter than the frame count, or empty
    std::uint64_t frame_count = 0;

    SpriteBank() = default;
    SpriteBank(const SpriteBank&) = delete;
    SpriteBank& operator=(const SpriteBank&) = delete;
    SpriteBank(SpriteBank&&) = default;
    SpriteBank& operator=(SpriteBank&&) = default;
};

void InitSpriteBank(SpriteBank& bank);

// Takes the four inputs over: on success they are moved into the bank, on failure they are released and the
// bank is left without frames or palettes.
bool BuildSpriteBank(SpriteBank& bank, std::vector<std::uint8_t> epf_bytes, std::vector<Palette> palettes,
                     std::vector<std::uint16_t> frame_palettes, std::string& error,
                     std::vector<PaletteCycleRanges> cycle_ranges);

// Decodes a frame with one of the bank's palettes (palette 0 when the number is out of range) and that palette's
// cycle ranges.
bool DecodeBankFrame(const SpriteBank& bank, std::uint64_t frame, std::uint64_t palette, std::uint8_t palette_shift,
                     std::uint64_t cycle_phase, ArgbImage& out, std::string& error, bool crop = false);

// Grey-ramp decode of a bank frame (see DecodeEpfFrameGrayscale); fails like DecodeBankFrame on a frame out of range.
bool DecodeEpfFrameGrayscale(const SpriteBank& bank, std::uint64_t frame, ArgbImage& out, std::string& error);

// Cycle period of one palette of the bank; 1 when it has no ranges or does not exist.
std::uint64_t GetPaletteCyclePeriod(const SpriteBank& bank, std::uint64_t palette);

inline std::uint64_t GetBankFrameCount(const SpriteBank& bank) {
    return bank.frame_count;
}
inline std::uint64_t GetBankPaletteCount(const SpriteBank& bank) {
    return bank.palettes.size();
}

// The frame's palette number from the frame-to-palette table, 0 where the table has no entry. Callers use a
// number that is not below the palette count as 0.
inline std::uint64_t GetBankFramePalette(const SpriteBank& bank, std::uint64_t frame) {
    return frame < bank.frame_palettes.size() ? bank.frame_palettes[frame] : 0;
}
