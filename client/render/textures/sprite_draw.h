// The one way a sprite of the scene reaches the renderer: creatures, ground items, character layers, mounts and
// vehicles all draw their frames through DrawSpriteFrame, which also grows the hit box of the entity being drawn.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/data/sprites/sprite_bank.h"
#include "client/data/sprites/texture_store.h"
#include "client/session/world/world_state.h"

struct SpriteDrawContext {
    WorldState* world = nullptr;
    SDL_Renderer* renderer = nullptr;
    ScreenRect* hit_box = nullptr;  // the entity's box, grown by every frame drawn; none outside an entity
};

// Draws frame `frame` of `bank` in `palette`, dyed by `dye` (palette shift dye x 8), with its origin at (x, y),
// its offset and size multiplied by `scale` (never below 1 x 1) and its alpha modulated by `alpha`; returns the
// rectangle drawn, {0, 0, 0, 0} when there was no texture. A frame of the mount bank comes from the main HD
// package's MOUNT set instead while the HD profile is on and the package has one, unless its palette is one of
// the fixed mount colours, it belongs to the UFO's sequences, or the set has no such frame.
SDL_Rect DrawSpriteFrame(SpriteDrawContext& context, const SpriteBank& bank, SpriteTextureCache& cache,
                         std::uint64_t frame, std::uint64_t palette, std::uint8_t dye, std::int32_t x, std::int32_t y,
                         std::uint8_t alpha, float scale);

// The smallest rectangle holding both; a box without width or height counts as none.
ScreenRect UniteHitBox(const ScreenRect& box, const SDL_Rect& drawn);
