/*
 * Chooses Tahoma fonts by the height of their capital H and measures texts with them, caching both
 * fonts and widths in the interface state. Interface texts are measured with the font of the
 * scaled size, in window pixels, and divided by the scale to give logical widths; MeasureUiText
 * does this for a whole text and FitUiTextBytes character by character. MeasureGdiText works at
 * one fixed size and ignores the scale. InstallTextMeasurer hands the first two to the interface
 * as callbacks. The font cache owns its fonts, so handles are good only until
 * ReleaseTextEngineFonts.
 */
#include "client/render/text/text_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "client/render/text/cache_eviction.h"
#include "client/render/text/text_rasteriser.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "client/ui/text/text_measurer.h"
#include "common/nearest.h"
#include "common/utf8.h"

namespace {

constexpr std::int32_t kNameFontSize = 7;
// Starting difference of the font search. A font whose capital H cannot be rendered gets the same
// value, and since the comparison is strict it is never chosen.
constexpr std::int32_t kNoMatch = 10000;

// The table gives up one entry when it is full: widths are cheap to measure again.
void StoreWidth(GlyphFontCache& cache, std::string key, std::int32_t width) {
    // Room is made before inserting, so the table does not grow past its limit. Both measuring
    // functions share this table.
    if (cache.text_widths.size() >= kTextWidthCacheLimit) cache.text_widths.erase(PickEvictedEntry(cache.text_widths));
    cache.text_widths.emplace(std::move(key), width);
}

std::int32_t Extent(FontHandle font, std::string_view text) {
    // The result is in pixels of the font's own size, not yet divided by the interface scale.
    return font->measure ? font->measure(Utf8ToUtf32(text)) : 0;
}

std::string WidthKey(std::string_view text, std::int32_t pixel_size, bool regular, float scale) {
    // Even the largest float printed with six decimals fits in 64 characters.
    char scale_text[64];
    std::snprintf(scale_text, sizeof scale_text, "%f", static_cast<double>(scale));
    // Size 11 at scale 1.5 in the regular weight gives "regular-width:1.500000:11:Bob". The scale
    // is part of the key, so a change of scale cannot bring back old widths.
    std::string key = regular ? "regular-width:" : "message-width:";
    key += scale_text;
    key += ':';
    key += std::to_string(pixel_size);
    key += ':';
    key += text;
    return key;
}

}  // namespace

std::int32_t ScaledTextSize(std::int32_t pixel_size, float scale) {
    constexpr std::int32_t kMinPixelSize = 6;
    constexpr std::int32_t kMaxPixelSize = 128;
    // Rounded first, then limited: 11 at 1.25 is 13.75 and gives 14, 5 at 1 gives 6, 80 at 2 gives
    // 128.
    return std::clamp(Nearest(static_cast<double>(pixel_size) * scale), kMinPixelSize, kMaxPixelSize);
}

FontHandle GetTahomaFont(UiState& ui, std::int32_t pixel_height, bool regular) {
    if (pixel_height < 1) return nullptr;
    auto& fonts = ui.glyph_cache.fonts_by_height;
    // The sign carries the weight: 14 is the regular font and -14 the other. This works because
    // heights below 1 were refused above.
    const std::int32_t key = regular ? pixel_height : -pixel_height;
    if (const auto cached = fonts.find(key); cached != fonts.end()) return cached->second;

    const TextRasteriser& rasteriser = GetTextRasteriser();
    if (!rasteriser) return nullptr;
    std::unique_ptr<TextEngineFont> best;
    std::int32_t best_difference = kNoMatch;
    // The rasteriser takes a character height, which is usually larger than its capital H, so the
    // search goes upwards. For 7 it tries 7 to 18; if 7, 8 and 9 gave an H of 5, 6 and 7, it would
    // stop after 9 with difference 0.
    for (std::int32_t height = pixel_height; height <= 2 * pixel_height + 4 && best_difference != 0; ++height) {
        std::unique_ptr<TextEngineFont> font = rasteriser(height, regular);
        if (!font) continue;
        const std::int32_t difference =
            font->capital_h_height < 0 ? kNoMatch : std::abs(font->capital_h_height - pixel_height);
        if (difference < best_difference) {
            best_difference = difference;
            best = std::move(font);
        }
    }
    if (!best) return nullptr;
    // Ownership passes to the font cache, and ReleaseTextEngineFonts deletes the font.
    FontHandle handle = best.release();
    fonts.emplace(key, handle);
    return handle;
}

std::int32_t MeasureUiText(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular) {
    if (text.empty()) return 0;
    GlyphFontCache& cache = ui.glyph_cache;
    const float scale = cache.ui_scale;
    std::string key = WidthKey(text, pixel_size, regular, scale);
    if (const auto cached = cache.text_widths.find(key); cached != cache.text_widths.end()) return cached->second;

    const FontHandle font = GetTahomaFont(ui, ScaledTextSize(pixel_size, scale), regular);
    // Returned without storing: a later call may find a font, and a stored bitmap width would then
    // hide the right one.
    if (font == nullptr) return MeasureBitmapText(ui, text);
    // With size 11 at scale 2 the font of size 22 is measured; an extent of 90 becomes a width of
    // 45.
    const std::int32_t width = Nearest(Extent(font, text) / static_cast<double>(scale));
    StoreWidth(cache, std::move(key), width);
    return width;
}

std::size_t FitUiTextBytes(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular,
                           std::int32_t max_width) {
    // A limit of 0 goes on, since characters without width still fit in it.
    if (max_width < 0) return 0;
    const float scale = ui.glyph_cache.ui_scale;
    const FontHandle font = GetTahomaFont(ui, ScaledTextSize(pixel_size, scale), regular);
    // A character alone decodes to the code points it adds to the whole text's: it ends where the next byte that is
    // not a continuation byte begins, and no well-formed sequence reaches over such a byte.
    std::int64_t extent = 0;
    // Stays at the end of the last character that fitted, so the result never cuts a character in
    // two.
    std::size_t fitting = 0;
    while (fitting < text.size()) {
        const std::size_t next = Utf8NextBoundary(text, fitting);
        const std::string_view character = text.substr(fitting, next - fitting);
        std::int64_t width = 0;
        if (font == nullptr) {
            // The bitmap font's widths are summed as they are, without the division by the scale,
            // as in MeasureUiText's fallback.
            extent += MeasureBitmapText(ui, character);
            width = std::min<std::int64_t>(extent, std::numeric_limits<std::int32_t>::max());
        } else {
            extent += Extent(font, character);
            // The running total is rounded, not each character, to agree with MeasureUiText. Three
            // advances of 7 at scale 1.5 give 21 / 1.5 = 14, while rounding each 4.67 to 5 would
            // give 15.
            width = Nearest(static_cast<double>(extent) / static_cast<double>(scale));
        }
        // With those advances and a limit of 10 the totals are 5, 9 and 14, so two characters fit.
        if (width > max_width) break;
        fitting = next;
    }
    return fitting;
}

std::string_view FitUiText(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular,
                           std::int32_t max_width) {
    // The view points into the caller's text and lives no longer than it does.
    return text.substr(0, FitUiTextBytes(ui, text, pixel_size, regular, max_width));
}

std::int32_t MeasureGdiText(UiState& ui, std::string_view text) {
    GlyphFontCache& cache = ui.glyph_cache;
    // The name tags measure every name every frame: the key is looked up from a buffer that keeps its room.
    static std::string key;  // the main thread alone measures
    // The bare text is enough as a key because this function measures at one size, weight and
    // scale.
    key.assign(text);
    if (const auto cached = cache.text_widths.find(key); cached != cache.text_widths.end()) return cached->second;

    const FontHandle font = GetTahomaFont(ui, kNameFontSize, true);
    // The estimate is not stored, so the real width takes over once a font can be made.
    if (font == nullptr) return std::max(EstimateTextWidth(text), 1);
    const std::int32_t width = std::max(Extent(font, text), 1);
    // The key is passed by copy, not moved, so the static buffer keeps its room for the next
    // lookup.
    StoreWidth(cache, key, width);
    return width;
}

void InstallTextMeasurer(UiState& ui) {
    // The callbacks capture nothing and take the state as an argument, so they hold no reference
    // to `ui`.
    ui.text_measurer = [](UiState& state, std::string_view text, std::int32_t pixel_size, bool regular) {
        return MeasureUiText(state, text, pixel_size, regular);
    };
    ui.text_fitter = [](UiState& state, std::string_view text, std::int32_t pixel_size, bool regular,
                        std::int32_t max_width) { return FitUiTextBytes(state, text, pixel_size, regular, max_width); };
}

void ReleaseTextEngineFonts(GlyphFontCache& cache) {
    // Handles obtained earlier dangle after this. The widths go too, having been measured with
    // these fonts; later calls make and measure everything afresh.
    for (auto& [key, font] : cache.fonts_by_height) delete font;
    cache.fonts_by_height.clear();
    cache.text_widths.clear();
}
