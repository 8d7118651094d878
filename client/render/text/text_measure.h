// The measuring half of the interface's text engine: Tahoma fonts chosen by the pixel height of their capital H,
// kept in the interface state's font cache, and the widths of texts as the engine draws them, cached per size
// and scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "client/render/text/text_rasteriser.h"
#include "client/ui/state/font_handle.h"

struct UiState;
struct GlyphFontCache;

// The font whose capital H is `pixel_height` pixels tall, or the closest the character heights from that height
// to twice it plus 4 give (the smaller height on a tie); none when no font can be made. Found once per height
// and weight; a failure is not remembered.
FontHandle GetTahomaFont(UiState& ui, std::int32_t pixel_height, bool regular);

// The font size a pixel size takes at a scale, as drawing and measuring both choose it: the nearest whole size,
// 6 to 128.
std::int32_t ScaledTextSize(std::int32_t pixel_size, float scale);

// Logical width of a text as the interface draws it at a pixel size and weight at the current interface scale.
// Without a font the bitmap font measures it, and that result is not cached.
std::int32_t MeasureUiText(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular);

// Bytes of the longest start of a text, in whole characters (a byte with the continuation bytes after it), that
// MeasureUiText gives at most `max_width`: one pass that adds up the glyphs' advances and stops at the first
// character that no longer fits, so a long text costs in proportion to the part that fits. Nothing is cached: the
// widths of a wrap's candidate lines would only push out the widths of texts drawn every frame. Needs fonts whose
// measure of a text is the sum of its characters' (the engine's are, having no kerning).
std::size_t FitUiTextBytes(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular,
                           std::int32_t max_width);

// The same start as a view of the text.
std::string_view FitUiText(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular,
                           std::int32_t max_width);

// Width in the 7-pixel regular font at scale 1, at least 1; five pixels a byte when there is no font. The name
// tags measure with it.
std::int32_t MeasureGdiText(UiState& ui, std::string_view text);

// Makes the interface measure and fit its texts with this engine.
void InstallTextMeasurer(UiState& ui);

// Deletes every font and forgets every width; what releasing the interface's textures does for this engine.
void ReleaseTextEngineFonts(GlyphFontCache& cache);
