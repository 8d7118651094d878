// The damage-number font, baked once at load time into a 256x64 coverage atlas.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Texture;

inline constexpr std::size_t kDamageGlyphCount = 95;  // the characters 32 to 126

struct DamageGlyph {
    std::int32_t x = 0;  // source rectangle in the atlas
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float x_offset = 0.0f;  // as baked
    float y_offset = 0.0f;
    float advance = 0.0f;
    bool has_pixels = false;  // width and height both positive
};

struct DamageFontAtlas {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;  // white, with the coverage as alpha
    std::array<DamageGlyph, kDamageGlyphCount> glyphs{};
    SDL_Texture* texture = nullptr;  // made on first use
};
