// Names over the map view: the 7-pixel regular Tahoma with a one-pixel dark halo, so that a name stays readable
// on any ground. Each name is rendered once per size into two masks kept in the text cache, the white text and
// its black outline, which every colour then shares.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "client/data/sprites/argb_image.h"
#include "client/ui/state/ui_state.h"

// The two masks of a text drawn white (blue byte 255) on opaque black into `drawn`, a picture of the text's
// extent plus 4 by the font's height plus 4: the rows with lit pixels and one more above and below (within the
// picture), the text as white with alpha = the blue byte v, the outline as black with alpha (m - v) x a / 255,
// m being the largest blue byte of the pixel and its neighbours (all eight and a = 230 up to size 11; the four
// edge neighbours and a = 110 from size 12, a thinner, fainter halo for large text). `top` is the first row
// kept. False, with nothing filled, when no pixel is lit.
struct OutlineMasks {
    ArgbImage text;
    ArgbImage outline;
    std::int32_t top = 0;
};
bool BuildOutlineMasks(const ArgbImage& drawn, std::int32_t size, OutlineMasks& masks);

// Draws one outlined name in `colour` (red in the low byte, alpha in the high byte, which applies to the outline
// too) at window scale `scale` and offset: the font size nearest to 7 x max(scale, 1) (7 to 128), the text's
// 7-pixel width at scale 1 centred where it would stand from x, its baseline 9 logical pixels below y. An empty
// text, a missing renderer or font, a text too large for a texture, or masks that cannot become textures draw
// nothing and leave nothing cached.
void DrawOutlinedGdiText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                         std::uint32_t colour, float scale, float offset_x, float offset_y);
