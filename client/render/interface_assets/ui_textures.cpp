/*
 * Empties the interface state at two depths. The release gives back textures, fonts and data read
 * from asset files but leaves the record usable. The full teardown runs that release first and
 * then assigns a fresh record, because assignment alone would drop the raw texture handles without
 * destroying them.
 */
#include "client/render/interface_assets/ui_textures.h"

#include <SDL.h>

#include <utility>

#include "client/data/sprites/texture_store.h"
#include "client/render/text/bitmap_text.h"
#include "client/render/text/text_draw.h"
#include "client/render/text/text_measure.h"
#include "client/render/textures/interface_images.h"

namespace {

// Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
template <typename Vector>
void FreeVector(Vector& vector) {
    Vector().swap(vector);
}

}  // namespace

void ReleaseUiTextures(UiState& ui) {
    InterfaceImageCache& images = ui.image_cache;
    GlyphFontCache& text = ui.glyph_cache;

    ReleaseImageSetTextures(images);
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
    ReleaseBitmapGlyphTextures(text);
    ReleaseItemIconTextures(images);
    ReleaseNamedImages(images);

    FreeVector(ui.digit_font_file);
    ForgetBitmapFont(text);
}

void DestroyUiState(UiState& ui) {
    ReleaseUiTextures(ui);
    ui = UiState{};
}
