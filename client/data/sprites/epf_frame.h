// Decoder of the game's `.EPF` frame files: one block of 8-bit palette indices for every frame and a table that
// places each frame's rectangle in it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/data/sprites/argb_image.h"
#include "client/data/sprites/palette.h"

inline constexpr std::size_t kEpfHeaderSize = 12;
inline constexpr std::size_t kEpfFrameRecordSize = 16;
inline constexpr std::uint32_t kEpfMaxFrames = 1000000;
inline constexpr std::uint32_t kEpfExtendedMinFrames = 65536;
inline constexpr std::int32_t kEpfMaxFrameSide = 8192;
// A canvas-sized picture is allocated from two 16-bit header values alone, so its sides are bounded as well.
inline constexpr std::uint32_t kEpfMaxCanvasSide = 8192;
// Indices below this are fixed colours that no colour variant moves.
inline constexpr unsigned kFirstShiftedPaletteIndex = 48;

// 0 for fewer than 12 bytes; the plain header's count; else the extended header's count when that header is
// valid; else 0.
std::uint64_t GetEpfFrameCount(std::span<const std::uint8_t> epf);

// Decodes one frame. Index 0, and `extra_transparent` when it is 0 to 255, stay transparent; indices from 48 on
// move by `palette_shift`; with ranges and a non-zero phase an index inside a range rotates by the phase. Without
// `crop` a frame that lies inside the file's canvas becomes a canvas-sized picture at offset (0, 0); otherwise
// the picture is the frame's own rectangle with its left and top as offsets.
bool DecodeEpfFrame(std::span<const std::uint8_t> epf, std::uint64_t frame, const Palette& palette, ArgbImage& out,
                    std::string& error, std::uint8_t palette_shift = 0, bool crop = false,
                    const PaletteCycleRanges* cycle_ranges = nullptr, std::uint64_t cycle_phase = 0,
                    int extra_transparent = -1);

// Decodes with a grey ramp in place of a palette (index n becomes R = G = B = n), cropped, without shift or
// cycling, so that each pixel's lowest byte is its palette index.
bool DecodeEpfFrameGrayscale(std::span<const std::uint8_t> epf, std::uint64_t frame, ArgbImage& out,
                             std::string& error);

// Palette shift that selects the colour variant of a character part: (code x 8) mod 256.
inline std::uint8_t ColorCodeToPaletteIndex(std::uint32_t color_code) {
    return static_cast<std::uint8_t>(color_code * 8u);
}
