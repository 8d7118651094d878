// Reads arbitrary bytes as a .PAL file, with and without cycle ranges, and checks what the two readings share.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/data/sprites/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    std::vector<Palette> palettes, plain;
    std::vector<PaletteCycleRanges> ranges;
    std::string error;
    const bool ok = ParsePaletteFile(bytes, palettes, error, &ranges);
    // The second reading passes no range list; asking for ranges must not change whether the file
    // is accepted.
    if (ok != ParsePaletteFile(bytes, plain, error)) __builtin_trap();
    if (!ok) return 0;
    // Each palette needs its own entry in ranges, even if that entry is empty.
    if (ranges.size() != palettes.size() || plain.size() != palettes.size()) __builtin_trap();
    for (const Palette& palette : palettes) {
        // Whatever the file holds, index 0 must come out fully transparent and index 255 opaque.
        if (palette.colors[0].a != 0 || palette.colors[255].a != 255) __builtin_trap();
    }
    for (const PaletteCycleRanges& list : ranges) {
        const std::uint64_t period = GetCycleRangesPeriod(list);
        // A list without ranges must still give a period of at least 1, never 0.
        if (period < 1 || period > 256) __builtin_trap();
    }
    return 0;
}
