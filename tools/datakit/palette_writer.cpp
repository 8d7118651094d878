/*
 * Turns palettes and their optional colour-cycle ranges into the bytes of one palette file. After
 * checking the counts, WritePaletteFile takes one of two paths: a lone palette whose ranges fit
 * the head is written without a tag, and everything else becomes tagged blocks, one after another.
 * Both paths end in the same two helpers, ranges first and colours last.
 */
#include "tools/datakit/palette_writer.h"

#include "common/byte_order.h"

namespace {

// The most ranges whose single-palette file still stays within the 1100 bytes of that form.
constexpr std::size_t kMaxHeadRanges = (kSinglePaletteMaxSize - kPaletteBlockMinSize) / 2;

void AppendColors(std::vector<std::uint8_t>& out, const Palette& palette) {
    for (const PaletteColor& color : palette.colors) {
        out.insert(out.end(), {color.r, color.g, color.b, std::uint8_t{0}});
    }
}

void AppendRanges(std::vector<std::uint8_t>& out, const PaletteCycleRanges& ranges) {
    for (const PaletteCycleRange& range : ranges) out.insert(out.end(), {range.first, range.second});
}

}  // namespace

bool WritePaletteFile(const std::vector<Palette>& palettes, const std::vector<PaletteCycleRanges>& ranges,
                      std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    if (palettes.empty() || palettes.size() > kMaxPalettesPerFile) {
        error = "a palette file holds 1 to 65536 palettes";
        return false;
    }
    if (!ranges.empty() && ranges.size() != palettes.size()) {
        error = "give one range list per palette, or none";
        return false;
    }
    // Static, because the lambda below hands out references to it.
    static const PaletteCycleRanges kNone;
    auto ranges_of = [&](std::size_t i) -> const PaletteCycleRanges& { return ranges.empty() ? kNone : ranges[i]; };

    if (palettes.size() == 1 && ranges_of(0).size() <= kMaxHeadRanges) {
        const PaletteCycleRanges& list = ranges_of(0);
        // Without ranges there is no head at all, and the colours start at byte 0.
        if (!list.empty()) {
            out.assign(24, 0);
            AppendLe32(out, static_cast<std::uint32_t>(list.size()));
            out.resize(kPaletteBlockHeadSize, 0);
            AppendRanges(out, list);
        }
        AppendColors(out, palettes[0]);
        return true;
    }
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        const PaletteCycleRanges& list = ranges_of(i);
        // The count is stored in a single byte, at offset 24 of the block.
        if (list.size() > 255) {
            error = "a palette block holds at most 255 ranges";
            out.clear();
            return false;
        }
        const std::size_t block = out.size();
        out.insert(out.end(), {'D', 'L', 'P', 'a'});
        // Offsets are taken from the block's own start, since `out` already holds the blocks
        // before it.
        out.resize(block + 24, 0);
        out.push_back(static_cast<std::uint8_t>(list.size()));
        out.resize(block + kPaletteBlockHeadSize, 0);
        AppendRanges(out, list);
        AppendColors(out, palettes[i]);
    }
    return true;
}
