// The text engine's part of the interface state: Tahoma fonts by height, cached widths and rendered text masks,
// the queue of the HD text pass with its occluders, and the bitmap font's file and decoded glyphs.
#pragma once

#include <SDL_rect.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/ui/state/font_handle.h"

struct SDL_Texture;

// The caches stay flat for changing texts such as counters: a full table gives up one entry per new one.
inline constexpr std::size_t kTextWidthCacheLimit = 4096;
inline constexpr std::size_t kRenderedTextCacheLimit = 1024;
// Bytes of the rendered texts' textures together (4 a pixel, an outline counted too): a server's long lines, each a
// new mask thousands of pixels wide, would otherwise fill the table with hundreds of megabytes.
inline constexpr std::uint64_t kRenderedTextCacheBytes = std::uint64_t{64} << 20;
inline constexpr std::size_t kBitmapGlyphCount = 128;  // the bitmap font draws ASCII only

// One text rendered once as a white mask, so one texture serves every colour and alpha.
struct RenderedText {
    SDL_Texture* texture = nullptr;
    SDL_Texture* outline_texture = nullptr;  // only outlined name texts have one
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t ascent = 0;  // texture top to baseline
};

// A text recorded during the frame for the HD text pass, with the clip rectangle that was in force.
struct QueuedUiText {
    std::string text;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t colour = 0;   // red in the least significant byte, alpha in the most significant
    SDL_Rect clip{0, 0, 0, 0};  // the whole frame when clipping was off
    std::int32_t pixel_size = 0;
    bool regular = true;  // false: semibold
    bool shadow = false;
};

// Lets a market panel's own texts show through its own occluder, while older texts under it stay hidden.
struct TextExemptionSlot {
    std::uint64_t first_queued_text = 0;  // position in `queued_texts` when the panel began to draw
    SDL_Rect rect{0, 0, 0, 0};
};

struct GlyphFontCache {
    // Key +n for the regular weight, -n for semibold; n is the height of the capital H in pixels.
    std::unordered_map<std::int32_t, FontHandle> fonts_by_height;
    std::unordered_map<std::string, std::int32_t> text_widths;
    std::unordered_map<std::string, RenderedText> rendered_texts;

    bool hd_text_pass = false;
    float ui_scale = 1.0f;  // window pixels per logical pixel
    std::vector<QueuedUiText> queued_texts;
    std::vector<SDL_Rect> occluders;  // logical coordinates, in the order of registration

    std::vector<std::uint8_t> bitmap_font_file;
    std::array<SDL_Texture*, kBitmapGlyphCount> bitmap_glyph_textures{};
    std::array<std::int32_t, kBitmapGlyphCount> bitmap_glyph_widths{};  // 0: not decoded yet
    // The painted part of each glyph texture's cell (empty when nothing is painted): drawing copies only that.
    std::array<SDL_Rect, kBitmapGlyphCount> bitmap_glyph_boxes{};
};
