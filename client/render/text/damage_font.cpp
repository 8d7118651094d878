/*
 * Checks the font file, bakes its glyphs into a local coverage buffer and only then copies the
 * result into the atlas, so a failed check or bake leaves the atlas untouched.
 */
#include "client/render/text/damage_font.h"

#include <stb/stb_truetype.h>

#include <array>
#include <cstddef>
#include <vector>

#include "client/render/text/truetype_check.h"

bool BakeDamageFont(std::span<const std::uint8_t> font_file, DamageFontAtlas& atlas) {
    if (font_file.empty() || !IsTrueTypeSafeToBake(font_file, kDamageFirstChar, kDamageGlyphCount)) return false;
    std::vector<unsigned char> coverage(std::size_t{kDamageAtlasWidth} * kDamageAtlasHeight, 0);
    std::array<stbtt_bakedchar, kDamageGlyphCount> baked{};
    const int result =
        stbtt_BakeFontBitmap(font_file.data(), 0, kDamageFontPixelHeight, coverage.data(), kDamageAtlasWidth,
                             kDamageAtlasHeight, kDamageFirstChar, static_cast<int>(kDamageGlyphCount), baked.data());
    // A negative result means that only some characters fitted, 0 that none did.
    if (result <= 0) return false;

    atlas.width = kDamageAtlasWidth;
    atlas.height = kDamageAtlasHeight;
    atlas.pixels.resize(coverage.size());
    // Coverage becomes the alpha of a white pixel: 128 gives 0x80FFFFFF.
    for (std::size_t i = 0; i < coverage.size(); ++i) atlas.pixels[i] = std::uint32_t{coverage[i]} << 24 | 0xFFFFFFu;
    for (std::size_t c = 0; c < kDamageGlyphCount; ++c) {
        const stbtt_bakedchar& b = baked[c];
        DamageGlyph& glyph = atlas.glyphs[c];
        glyph.x = b.x0;
        glyph.y = b.y0;
        glyph.width = b.x1 - b.x0;
        glyph.height = b.y1 - b.y0;
        glyph.x_offset = b.xoff;
        glyph.y_offset = b.yoff;
        glyph.advance = b.xadvance;
        // A character without an outline, such as a space, has an empty box but keeps its advance.
        glyph.has_pixels = glyph.width > 0 && glyph.height > 0;
    }
    return true;
}
