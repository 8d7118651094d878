// The game's 256-colour palettes (`.PAL`) and their colour-cycling ranges.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct PaletteColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

// Index 0 of a palette read from a file is always fully transparent, every other index fully opaque.
struct Palette {
    std::array<PaletteColor, 256> colors{};
};

// A run of indices from the smaller to the larger byte whose colours rotate; the byte order gives the direction.
struct PaletteCycleRange {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
};

using PaletteCycleRanges = std::vector<PaletteCycleRange>;

inline constexpr std::size_t kPaletteFileColorsSize = 1024;
inline constexpr std::size_t kPaletteBlockHeadSize = 32;
inline constexpr std::size_t kPaletteBlockMinSize = kPaletteBlockHeadSize + kPaletteFileColorsSize;
inline constexpr std::size_t kSinglePaletteMaxSize = 1100;
inline constexpr std::size_t kMaxPalettesPerFile = 65536;

// Builds a palette from the 256 colour entries at `offset`; the caller guarantees 1024 bytes there.
void DecodePalette(Palette& out, std::span<const std::uint8_t> bytes, std::size_t offset);

// Reads a `.PAL` file: a single palette (1024 to 1100 bytes) or a run of "DLPa" blocks. When `ranges` is given
// it receives one list per palette, in the same order. False with "Tidak ada palet yang valid di file PAL." when
// the file yields no palette.
bool ParsePaletteFile(std::span<const std::uint8_t> bytes, std::vector<Palette>& palettes, std::string& error,
                      std::vector<PaletteCycleRanges>* ranges = nullptr);

// Number of cycle steps after which every range is back where it started: the least common multiple of the range
// lengths, or 256 once that grows past 256; 1 without ranges.
std::uint64_t GetCycleRangesPeriod(const PaletteCycleRanges& ranges);

// Palettes advance one cycle step every 500 ms of the world clock; 0 when the period is below 2.
std::uint64_t GetPaletteCyclePhase(std::uint64_t clock_ms, std::uint64_t period);
