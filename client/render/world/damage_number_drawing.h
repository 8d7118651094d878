// Damage numbers rising over struck entities: digits from the baked damage font with a one-pixel black outline,
// other texts ("Miss") in the bitmap font with an eight-neighbour outline. Positions are worked out in logical
// pixels and mapped to the target as offset + scale x position, so the same drawing serves the logical frame and
// a window-resolution pass.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/session/world/world_state.h"
#include "client/ui/state/ui_state.h"

// How one number is drawn this frame: its text, its top-left point in logical pixels, its colour and style (-1
// the bitmap font, else the damage font: 0 plain, 1 a negative amount, 2 a flagged hit), its size and its fade.
struct DamageNumberDraw {
    std::uint32_t entity_id = 0;
    std::string text;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t colour = 0xFFFFFFFFu;  // red in the low byte, alpha in the high byte
    std::int32_t style = 0;
    float size = 1.0f;
    float fade = 1.0f;
};

// The numbers to draw at `now`, oldest first, leaving out those of entities the world does not hold. "Miss" in
// light blue for a miss, a negative amount without its sign in green, else the amount in red over the local
// player or a character, gold for a flagged hit, white otherwise. Each rises 16 px over 900 ms and shrinks to
// 0.82, and fades out from 68 % of its time; the older of two numbers of one entity is 10 % smaller and 1 px
// higher, and a number cut short by a newer one fades and shrinks within its cut time. Centred over the middle
// of the entity's box, or 18 px above its position when it has none.
std::vector<DamageNumberDraw> LayoutDamageNumbers(const UiState& ui, const WorldState& world, std::uint32_t own_id,
                                                  std::uint64_t now);

// Drops the ended numbers (also while the option is off or without a renderer), then, while `show_damage` is on,
// draws the laid-out numbers clipped to the map view scaled by max(scale, 1). Leaves clipping off.
void DrawDamageNumbers(UiState& ui, SDL_Renderer* renderer, const WorldState& world, std::uint32_t own_id,
                       std::uint64_t now, float scale, float offset_x, float offset_y);

// One text with its outline at the logical point (x, y), `size` limited to 0.5..1 and the colour's alpha times
// `fade`. An all-digit text of style 0 or more comes from the damage atlas (its texture made on first use; nothing
// is drawn without atlas pixels); any other text from the bitmap font in 13 x 14 cells. The shared textures get
// their modulation back.
void DrawDamageText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                    std::uint32_t colour, std::int32_t style, float size, float fade, float scale, float offset_x,
                    float offset_y);
