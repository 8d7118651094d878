/*
 * Turns the bytes of a `.PAL` file into palettes of 256 colours and works out how far their cycle
 * ranges have rotated. ParsePaletteFile chooses the reading by file size: 1024 to 1100 bytes are
 * one palette, larger files are scanned for "DLPa" blocks, and a scan that finds none falls back
 * to one palette behind a 32-byte head. The two cycle functions are used in turn: the period of a
 * palette's ranges first, then the phase within that period.
 */
#include "client/data/sprites/palette.h"

#include <cstring>
#include <numeric>

#include "common/byte_order.h"

void DecodePalette(Palette& out, std::span<const std::uint8_t> bytes, std::size_t offset) {
    const std::uint8_t* entry = bytes.data() + offset;
    for (std::size_t n = 0; n < 256; ++n, entry += 4) {
        // The fourth byte of an entry is skipped; alpha comes from the index alone.
        out.colors[n] = {entry[0], entry[1], entry[2], static_cast<std::uint8_t>(n == 0 ? 0 : 255)};
    }
}

namespace {

// A single palette: an optional head of up to 76 bytes, whose ranges count only when they fit inside it.
void ParseSinglePalette(std::span<const std::uint8_t> bytes, std::vector<Palette>& palettes,
                        std::vector<PaletteCycleRanges>* ranges) {
    // The colours are the last 1024 bytes, so whatever precedes them is the head: 1100 bytes give
    // a head of 76.
    const std::size_t head = bytes.size() - kPaletteFileColorsSize;
    palettes.emplace_back();
    DecodePalette(palettes.back(), bytes, head);
    if (!ranges) return;
    // Added before the checks, so that a palette without usable ranges still has its (empty) list
    // at the same position.
    PaletteCycleRanges& list = ranges->emplace_back();
    if (head < kPaletteBlockHeadSize) return;
    const std::uint64_t count = ReadLe32(bytes.data() + 24);
    // Two bytes per range: 4 ranges need a head of 32 + 8 = 40 bytes.
    if (count > 256 || kPaletteBlockHeadSize + 2 * count > head) return;
    for (std::size_t i = 0; i < count; ++i) {
        list.push_back({bytes[kPaletteBlockHeadSize + 2 * i], bytes[kPaletteBlockHeadSize + 2 * i + 1]});
    }
}

void ScanPaletteBlocks(std::span<const std::uint8_t> bytes, std::vector<Palette>& palettes,
                       std::vector<PaletteCycleRanges>* ranges) {
    const std::size_t size = bytes.size();
    std::size_t p = 0;
    while (palettes.size() < kMaxPalettesPerFile) {
        if (p + 4 <= size && std::memcmp(bytes.data() + p, "DLPa", 4) == 0) {
            if (p + 24 >= size) break;
            const std::size_t count = bytes[p + 24];
            const std::size_t colors = p + kPaletteBlockHeadSize + 2 * count;
            // A block that runs past the end stops the scan; the palettes found before it stay.
            if (colors + kPaletteFileColorsSize > size) break;
            palettes.emplace_back();
            DecodePalette(palettes.back(), bytes, colors);
            if (ranges) {
                PaletteCycleRanges& list = ranges->emplace_back();
                for (std::size_t i = 0; i < count; ++i) {
                    list.push_back(
                        {bytes[p + kPaletteBlockHeadSize + 2 * i], bytes[p + kPaletteBlockHeadSize + 2 * i + 1]});
                }
            }
            p = colors + kPaletteFileColorsSize;
        } else {
            // No marker here, so the search moves on by a single byte; blocks need no alignment.
            ++p;
        }
        if (p >= size || size - p < kPaletteFileColorsSize) break;
    }
}

}  // namespace

bool ParsePaletteFile(std::span<const std::uint8_t> bytes, std::vector<Palette>& palettes, std::string& error,
                      std::vector<PaletteCycleRanges>* ranges) {
    palettes.clear();
    if (ranges) ranges->clear();
    if (bytes.size() >= kPaletteFileColorsSize && bytes.size() <= kSinglePaletteMaxSize) {
        ParseSinglePalette(bytes, palettes, ranges);
        return true;
    }
    if (bytes.size() >= kPaletteFileColorsSize) ScanPaletteBlocks(bytes, palettes, ranges);
    if (palettes.empty() && bytes.size() >= kPaletteBlockMinSize) {
        palettes.emplace_back();
        DecodePalette(palettes.back(), bytes, kPaletteBlockHeadSize);
        if (ranges) ranges->emplace_back();
    }
    if (palettes.empty()) {
        error = "Tidak ada palet yang valid di file PAL.";
        return false;
    }
    return true;
}

std::uint64_t GetCycleRangesPeriod(const PaletteCycleRanges& ranges) {
    std::uint64_t period = 1;
    for (const PaletteCycleRange& range : ranges) {
        // Both ends count: bytes 10 and 13 give 4 steps, in either order.
        const std::uint64_t length =
            range.first > range.second ? range.first - range.second + 1u : range.second - range.first + 1u;
        // Lengths 4 and 6 give 12, the first step at which both are back at their start.
        period = std::lcm(period, length);
        if (period > 256) return 256;
    }
    return period;
}

std::uint64_t GetPaletteCyclePhase(std::uint64_t clock_ms, std::uint64_t period) {
    if (period < 2) return 0;
    // At 3200 ms with period 4, 6 steps have passed and the phase is 2.
    return (clock_ms / 500) % period;
}
