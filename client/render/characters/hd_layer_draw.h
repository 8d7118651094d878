// The layers of an HD character as they reach the renderer. HD model frames are stored at twice the classic size
// and drawn at half the character's scale; classic sprites that stand in for a missing HD layer (a shield, a
// weapon, the classic head, the costume effect) are drawn at the character's scale. Every layer is placed in
// floating point, so that a scaled character keeps its half pixels, and grows the character's bounds.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/data/hd/hd_character_bank.h"
#include "client/data/hd/hd_model.h"
#include "client/data/sprites/sprite_bank.h"
#include "client/data/sprites/texture_store.h"
#include "client/render/characters/mantle_frames.h"
#include "client/session/world/world_state.h"

// Where one character is drawn: its frame origin on the screen, its scale (1 = classic size), the alpha of every
// layer and the rectangle that collects what was drawn (none: nothing is collected).
struct HdLayerTarget {
    WorldState* world = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    float scale = 1.0f;
    std::uint8_t alpha = 255;
    ScreenRect* bounds = nullptr;
};

// Grows `bounds` by the whole pixels the float rectangle touches: floor of its corner, ceiling of its far edges.
// A bounds rectangle without width or height becomes that rectangle. Nothing without a bounds rectangle.
void AccumulateDrawBounds(ScreenRect* bounds, const SDL_FRect& drawn);

// A frame of an HD model of `bank` in palette 0, dyed by `colour`, at half the target's scale, moved by `offset`
// (classic pixels, so scaled by the full scale). Nothing when the frame has no texture.
void DrawHdModelFrame(const HdLayerTarget& target, HdCharacterBank& bank, HdModel& model, const HdFrame& frame,
                      std::int32_t colour, HdPoint offset = {});

// A classic frame of `bank` in `palette`, dyed by `colour`, at the target's scale with its placement moved by
// `offset` (classic pixels). Nothing for a frame beyond the bank or without a texture.
void DrawClassicSpriteScaled(const HdLayerTarget& target, const SpriteBank& bank, SpriteTextureCache& cache,
                             std::uint64_t frame, std::uint64_t palette, std::int32_t colour, HdPoint offset = {});

// A picture with a placement of its own (a composed crown head) at the target's scale, moved by `offset`.
void DrawPlacedTextureScaled(const HdLayerTarget& target, const PlacedTexture& picture, HdPoint offset);

// The mantle frame from the mantle bank, dyed by `colour`, at half the target's scale. Unlike the other layers
// the bounds grow by the floor of its corner and the ceilings of its width and height. Nothing without a model.
void DrawHdMantleLayer(const HdLayerTarget& target, const MantleFrame& mantle, std::int32_t colour);
