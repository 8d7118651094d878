/*
 * Adds up the advances of a text's glyphs, taking each from the interface state's cache when it is
 * known there and otherwise from the glyph's record in the font file.
 */
#include "client/ui/bitmap_text_measure.h"

#include <algorithm>

#include "client/ui/ui_state.h"
#include "common/byte_order.h"

namespace {

// Requires the whole offset table, so RecordAdvance can read a code's entry unchecked; code 65 has
// its entry at byte 264.
bool IsFontLoaded(const std::vector<std::uint8_t>& file) {
    return file.size() >= kBitmapFontTableEnd;
}

// The advance a glyph record starts with, read straight from the file; 0 when the record lies outside it.
std::int32_t RecordAdvance(const std::vector<std::uint8_t>& file, unsigned char code) {
    const std::uint64_t offset = ReadLe32(file.data() + 4 + 4 * std::size_t{code});
    // The offset is held in 64 bits, so adding 2 can't wrap around.
    if (offset + 2 > file.size()) return 0;
    return std::max<std::int32_t>(ReadLe16(file.data() + offset), 1);
}

}  // namespace

std::int32_t MeasureBitmapText(const UiState& ui, std::string_view text) {
    const GlyphFontCache& cache = ui.glyph_cache;
    if (!IsFontLoaded(cache.bitmap_font_file)) return 0;
    std::int32_t width = 0;
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= kBitmapGlyphCount) continue;
        const std::int32_t known = cache.bitmap_glyph_widths[code];
        width += known > 0 ? known : RecordAdvance(cache.bitmap_font_file, code);
    }
    return width;
}
