// The damage-number font: the characters 32 to 126 of a TrueType face baked once at load time, at 11 pixels,
// into a 256x64 atlas of white pixels whose alpha is the coverage.
#pragma once

#include <cstdint>
#include <span>

#include "client/ui/state/damage_font_atlas.h"

inline constexpr std::int32_t kDamageAtlasWidth = 256;
inline constexpr std::int32_t kDamageAtlasHeight = 64;
inline constexpr float kDamageFontPixelHeight = 11.0f;
inline constexpr int kDamageFirstChar = 32;

// Fills the atlas picture and the 95 glyph records (the texture stays as it is). False, with the atlas left as it
// was, for an empty file, one whose outlines cannot be read safely, or when not every character fits.
bool BakeDamageFont(std::span<const std::uint8_t> font_file, DamageFontAtlas& atlas);
