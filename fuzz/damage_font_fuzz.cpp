// Hands arbitrary bytes to the damage-font baker: whatever the check lets through, stb_truetype must bake without
// reading outside the bytes (AddressSanitizer watches), and an accepted font fills the whole atlas.
#include <cstddef>
#include <cstdint>
#include <span>

#include "client/render/text/damage_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DamageFontAtlas atlas;
    if (!BakeDamageFont(std::span<const std::uint8_t>(data, size), atlas)) {
        if (atlas.width != 0 || !atlas.pixels.empty()) __builtin_trap();
        return 0;
    }
    if (atlas.pixels.size() != static_cast<std::size_t>(kDamageAtlasWidth) * kDamageAtlasHeight) __builtin_trap();
    for (const DamageGlyph& glyph : atlas.glyphs) {
        if (glyph.x < 0 || glyph.y < 0 || glyph.x + glyph.width > kDamageAtlasWidth ||
            glyph.y + glyph.height > kDamageAtlasHeight) {
            __builtin_trap();
        }
    }
    return 0;
}
