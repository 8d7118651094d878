// Hands arbitrary bytes to the bitmap font's glyph decoder and to measuring. The first byte picks the shape: the
// bytes as the whole file (almost always too short to count as loaded), or a loaded file whose offsets for the
// ASCII codes come from the input, pointing into the records that follow or, with the top bit set, anywhere in
// the 32-bit range. Neither may read outside the file (AddressSanitizer watches) or overflow (UBSan).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "client/data/interface/bitmap_font.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "common/byte_order.h"

namespace {

constexpr std::size_t kFuzzedCodes = 129;  // the ASCII codes and the end of the last one's record

void BuildFile(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& file) {
    const std::size_t head = 4 + 4 * kFuzzedCodes;
    const std::span<const std::uint8_t> records = input.size() > head ? input.subspan(head) : input.subspan(0, 0);
    file.assign(kBitmapFontTableEnd, 0);
    WriteLe16(file.data(), kBitmapFontCellWidth);
    WriteLe16(file.data() + 2, kBitmapFontCellHeight);
    for (std::size_t code = 0; code < kFuzzedCodes; ++code) {
        std::uint32_t value = 0;
        if (4 + 4 * code + 4 <= input.size()) value = ReadLe32(input.data() + 4 + 4 * code);
        const std::uint32_t offset =
            (value & 0x80000000u) != 0
                ? value
                : static_cast<std::uint32_t>(kBitmapFontTableEnd + value % (records.size() + 32));
        WriteLe32(file.data() + 4 + 4 * code, offset);
    }
    file.insert(file.end(), records.begin(), records.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static UiState ui;
    std::vector<std::uint8_t>& file = ui.glyph_cache.bitmap_font_file;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        file.assign(input.begin(), input.end());
    } else {
        BuildFile(input, file);
    }
    ui.glyph_cache.bitmap_glyph_widths.fill(0);

    for (std::uint16_t code = 0; code < kBitmapGlyphCount; ++code) {
        std::uint16_t advance = 0;
        BitmapGlyphCell cell;
        const BitmapGlyphStatus status = DecodeBitmapGlyph(file, code, advance, cell);
        for (const std::uint8_t painted : cell) {
            if (painted > 1 || (painted != 0 && status != BitmapGlyphStatus::Decoded)) __builtin_trap();
        }
        if (status == BitmapGlyphStatus::NoRecord && advance != 0) __builtin_trap();
        // What the renderer would remember for some glyphs: measuring must take it as well as the file.
        if (status != BitmapGlyphStatus::NoRecord && code % 2 == 0) {
            ui.glyph_cache.bitmap_glyph_widths[code] = advance > 1 ? advance : 1;
        }
    }

    const std::string_view text(reinterpret_cast<const char*>(data), size < 512 ? size : 512);
    if (MeasureBitmapText(ui, text) < 0) __builtin_trap();
    for (const std::int32_t x : {-1, 0, 1, 7, 100, 5000, 2147483647}) {
        if (BitmapTextIndexAtX(ui, text, x) > text.size()) __builtin_trap();
    }
    return 0;
}
