/*
 * Frees what the interface state has cached for drawing: image and glyph textures, the damage
 * font's pixels and the loaded font files. Every texture destroyed here has its pointer nulled or
 * its map emptied, so a repeated release finds nothing to destroy twice. DestroyUiState runs the
 * same release and then resets the whole state.
 */
#include "client/render/ui_textures.h"

#include <SDL.h>

#include <utility>

#include "client/render/text_draw.h"
#include "client/render/text_measure.h"

namespace {

void DestroyTexture(SDL_Texture*& texture) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = nullptr;
}

template <typename Map>
void DestroyTextureMap(Map& textures) {
    for (auto& entry : textures) DestroyTexture(entry.second);
    textures.clear();
}

template <typename Vector>
void FreeVector(Vector& vector) {
    // clear() would keep the capacity; the swap hands the storage to a temporary that frees it at
    // once.
    Vector().swap(vector);
}

}  // namespace

void ReleaseUiTextures(UiState& ui) {
    InterfaceImageCache& images = ui.image_cache;
    GlyphFontCache& text = ui.glyph_cache;

    for (auto& [name, set] : images.image_sets) {
        DestroyTextureMap(set.frame_textures);
        DestroyTextureMap(set.button_textures);
        DestroyTextureMap(set.symbol_textures);
    }
    for (SDL_Texture*& texture : ui.digit_textures) DestroyTexture(texture);

    DamageFontAtlas& atlas = ui.damage_font;
    DestroyTexture(atlas.texture);
    atlas.width = 0;
    atlas.height = 0;
    FreeVector(atlas.pixels);
    atlas.glyphs.fill(DamageGlyph{});

    ReleaseRenderedTexts(text);

    ui.legend_lines.clear();
    ui.legend_lines_dirty = true;

    ReleaseTextEngineFonts(text);  // the widths go with the fonts
    for (SDL_Texture*& texture : text.bitmap_glyph_textures) DestroyTexture(texture);

    DestroyTextureMap(images.item_icon_textures);
    images.item_icon_rects.clear();

    for (auto& [name, page] : images.named_images) DestroyTexture(page.texture);
    images.named_images.clear();

    text.bitmap_glyph_widths.fill(0);
    FreeVector(ui.digit_font_file);
    FreeVector(text.bitmap_font_file);
}

void DestroyUiState(UiState& ui) {
    ReleaseUiTextures(ui);
    // The assignment overwrites the texture pointers without destroying them, so the release has
    // to come first.
    ui = UiState{};
}
