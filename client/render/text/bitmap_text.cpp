#include "client/render/text/bitmap_text.h"

#include <algorithm>
#include <limits>

#include "client/data/interface/bitmap_font.h"
#include "client/data/sprites/texture_store.h"
#include "client/render/textures/argb_texture.h"

namespace {

constexpr SDL_Color kShadowColour{24, 12, 4, 255};

// The smallest rectangle of the cell that holds every painted pixel; empty when none is painted.
SDL_Rect PaintedBox(const BitmapGlyphCell& cell) {
    int left = kBitmapFontCellWidth, top = kBitmapFontCellHeight, right = 0, bottom = 0;
    for (int row = 0; row < kBitmapFontCellHeight; ++row) {
        for (int column = 0; column < kBitmapFontCellWidth; ++column) {
            if (cell[static_cast<std::size_t>(row * kBitmapFontCellWidth + column)] == 0) continue;
            left = std::min(left, column);
            right = std::max(right, column + 1);
            top = std::min(top, row);
            bottom = std::max(bottom, row + 1);
        }
    }
    return right > left ? SDL_Rect{left, top, right - left, bottom - top} : SDL_Rect{0, 0, 0, 0};
}

SDL_Texture* MakeGlyphTexture(SDL_Renderer* renderer, const BitmapGlyphCell& cell) {
    ArgbImage picture;
    picture.width = kBitmapFontCellWidth;
    picture.height = kBitmapFontCellHeight;
    picture.pixels.resize(cell.size());
    std::transform(cell.begin(), cell.end(), picture.pixels.begin(),
                   [](std::uint8_t painted) { return painted != 0 ? 0xFFFFFFFFu : 0u; });
    return CreateArgbTexture(renderer, picture);
}

}  // namespace

SDL_Texture* GetBitmapGlyphTexture(UiState& ui, SDL_Renderer* renderer, unsigned char code, std::int32_t& width) {
    width = 0;
    GlyphFontCache& cache = ui.glyph_cache;
    if (code >= kBitmapGlyphCount || !IsBitmapFontLoaded(cache.bitmap_font_file)) return nullptr;
    if (cache.bitmap_glyph_widths[code] > 0) {
        width = cache.bitmap_glyph_widths[code];
        return cache.bitmap_glyph_textures[code];
    }

    std::uint16_t advance = 0;
    BitmapGlyphCell cell;
    const BitmapGlyphStatus status = DecodeBitmapGlyph(cache.bitmap_font_file, code, advance, cell);
    if (status == BitmapGlyphStatus::NoRecord) return nullptr;  // not remembered: tried again next time
    // 0 and 1 both advance one pixel; the first answer already says so, like every later one.
    width = std::max<std::int32_t>(advance, 1);
    cache.bitmap_glyph_widths[code] = width;
    if (status == BitmapGlyphStatus::NoPixels) return nullptr;

    SDL_Texture*& texture = cache.bitmap_glyph_textures[code];
    if (texture == nullptr) {
        texture = MakeGlyphTexture(renderer, cell);
        cache.bitmap_glyph_boxes[code] = PaintedBox(cell);
    }
    return texture;
}

void DrawBitmapText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                    std::uint32_t colour, bool shadow) {
    const auto red = static_cast<std::uint8_t>(colour);
    const auto green = static_cast<std::uint8_t>(colour >> 8);
    const auto blue = static_cast<std::uint8_t>(colour >> 16);
    const auto alpha = static_cast<std::uint8_t>(colour >> 24);
    // Past this the cell's rectangle no longer fits an int; nothing there is on any target.
    constexpr std::int64_t kLastPen = std::numeric_limits<int>::max() - kBitmapFontCellWidth - 1;
    std::int64_t pen = x;
    for (const char byte : text) {
        if (pen > kLastPen) return;
        const auto code = static_cast<unsigned char>(byte);
        std::int32_t width = 0;
        SDL_Texture* glyph = GetBitmapGlyphTexture(ui, renderer, code, width);
        // Outside its painted box a cell is fully transparent and blending leaves the target as it is there, so
        // copying only the box draws exactly what the whole 15x16 cell would, at a fraction of the blending work
        // (tinted copies take the software blitter's slow path). Only codes below 0x80 have a glyph.
        const SDL_Rect box = glyph != nullptr ? ui.glyph_cache.bitmap_glyph_boxes[code] : SDL_Rect{0, 0, 0, 0};
        if (box.w > 0) {
            const int left = static_cast<int>(pen) + box.x;
            if (shadow) {
                const SDL_Rect cell{left + 1, y + box.y + 1, box.w, box.h};
                SDL_SetTextureColorMod(glyph, kShadowColour.r, kShadowColour.g, kShadowColour.b);
                SDL_SetTextureAlphaMod(glyph, kShadowColour.a);
                SDL_RenderCopy(renderer, glyph, &box, &cell);
            }
            const SDL_Rect cell{left, y + box.y, box.w, box.h};
            SDL_SetTextureColorMod(glyph, red, green, blue);
            SDL_SetTextureAlphaMod(glyph, alpha);
            SDL_RenderCopy(renderer, glyph, &box, &cell);
            // The textures are shared: the next user finds them untinted.
            SDL_SetTextureColorMod(glyph, 255, 255, 255);
            SDL_SetTextureAlphaMod(glyph, 255);
        }
        pen += std::max(width, std::int32_t{1});
    }
}

void ReleaseBitmapGlyphTextures(GlyphFontCache& cache) {
    for (SDL_Texture*& texture : cache.bitmap_glyph_textures) DestroyTexture(texture);
    cache.bitmap_glyph_boxes.fill(SDL_Rect{0, 0, 0, 0});
}

void ForgetBitmapFont(GlyphFontCache& cache) {
    cache.bitmap_glyph_widths.fill(0);
    std::vector<std::uint8_t>().swap(cache.bitmap_font_file);
}
