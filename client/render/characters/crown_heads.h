// A classic crown worn in place of the hair: one picture made of the crown frame and the face of the character's
// own head (or of its emotion head, whose surroundings come along), kept in the world's crown-head cache. Every way
// of drawing a classic head asks for it first and draws the plain head when there is none.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/data/sprites/texture_store.h"
#include "client/data/world/world_view.h"

// The cache is emptied whole (its textures destroyed) when a new picture would be one more than this.
inline constexpr std::size_t kCrownHeadCacheLimit = 2048;

// The crown head picture with its size and its offset from the frame origin, from the cache or made now; no
// texture (none) for a crown or face the tables do not have, a negative pose, a frame a bank does not hold, a
// frame that does not decode, a picture wider or taller than 8192, or a texture SDL cannot make. A pose of 100 or
// more (action 22) shows the crown of the plain facing and the head's pose 99. `emote` -1 is the ordinary head;
// 0 or more the emotion bank's frame face x 20 + emote. The texture lives until the cache is emptied or the
// world's textures are released, so callers draw it before they ask for the next one.
PlacedTexture ComposeCrownHead(WorldView& world, SDL_Renderer* renderer, std::int32_t crown, std::int32_t crown_colour,
                               std::int32_t face, std::int32_t hair_colour, std::int32_t pose, std::int32_t emote,
                               std::int32_t direction);
