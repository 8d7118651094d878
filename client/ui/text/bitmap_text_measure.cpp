#include "client/ui/text/bitmap_text_measure.h"

#include <algorithm>
#include <limits>

#include "client/ui/state/ui_state.h"

namespace {

// What one byte adds to a measured width: a decoded glyph's remembered width, else the advance in its record.
std::int32_t GlyphWidth(const GlyphFontCache& cache, unsigned char code) {
    if (code >= kBitmapGlyphCount) return 0;
    const std::int32_t known = cache.bitmap_glyph_widths[code];
    return known > 0 ? known : ReadBitmapGlyphAdvance(cache.bitmap_font_file, code);
}

}  // namespace

std::int32_t MeasureBitmapText(const UiState& ui, std::string_view text) {
    const GlyphFontCache& cache = ui.glyph_cache;
    if (!IsBitmapFontLoaded(cache.bitmap_font_file)) return 0;
    std::int64_t width = 0;
    for (const char byte : text) width += GlyphWidth(cache, static_cast<unsigned char>(byte));
    return static_cast<std::int32_t>(std::min<std::int64_t>(width, std::numeric_limits<std::int32_t>::max()));
}

BitmapGlyphWidths MeasureBitmapGlyphWidths(const UiState& ui) {
    BitmapGlyphWidths widths{};
    for (std::size_t code = 0; code < widths.size(); ++code) {
        const char byte = static_cast<char>(code);
        widths[code] = MeasureBitmapText(ui, std::string_view(&byte, 1));
    }
    return widths;
}

std::size_t BitmapTextIndexAtX(const UiState& ui, std::string_view text, std::int32_t x) {
    if (x <= 0 || text.empty()) return 0;
    const GlyphFontCache& cache = ui.glyph_cache;
    const bool loaded = IsBitmapFontLoaded(cache.bitmap_font_file);
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::int32_t width =
            std::max(loaded ? GlyphWidth(cache, static_cast<unsigned char>(text[i])) : 0, std::int32_t{1});
        if (x < sum + width / 2) return i;
        sum += width;
    }
    return text.size();
}
