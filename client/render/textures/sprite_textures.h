// Frames of the world's sprite banks (creatures, items, character parts, mounts) as textures: one per frame,
// palette, dye shift and colour-cycle phase, kept in the bank's own SpriteTextureCache of the world view. Also the
// two plain ways of drawing one frame centred on a point, which the NPC dialogs use for their picture.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/data/sprites/sprite_bank.h"
#include "client/data/sprites/texture_store.h"
#include "client/session/world/world_state.h"

// The frame's texture. `key` is always written (with the phase of `palette` at the world clock), so that after a
// non-null result the caller finds the frame's FramePlacement under it in `cache.placements`. A palette the bank
// does not have decodes with palette 0 but keys under the number given. None for a frame beyond the bank, a bank
// without palettes, a frame that does not decode, or a texture SDL cannot make; the placement is stored once the
// frame decoded, even when its texture then fails.
SDL_Texture* GetSpriteFrameTexture(WorldState& world, SDL_Renderer* renderer, const SpriteBank& bank,
                                   SpriteTextureCache& cache, std::uint64_t frame, std::uint64_t palette,
                                   std::uint32_t palette_shift, std::uint64_t& key);

// The same frame at twice its size (see doubled_pictures.h), kept in `cache.doubled` under the frame's key; null
// for a frame with a half-clear pixel and wherever GetSpriteFrameTexture has none.
SDL_Texture* GetDoubledSpriteFrameTexture(WorldState& world, SDL_Renderer* renderer, const SpriteBank& bank,
                                          SpriteTextureCache& cache, std::uint64_t frame, std::uint64_t palette,
                                          std::uint32_t palette_shift);

// The frame's decoded picture, kept in `cache.pictures` under the frame's key for the HD pass to blend itself;
// null wherever GetSpriteFrameTexture has none.
const ArgbImage* GetSpriteFramePicture(WorldState& world, const SpriteBank& bank, SpriteTextureCache& cache,
                                       std::uint64_t frame, std::uint64_t palette, std::uint32_t palette_shift);

// Draws a frame at its own size centred on (x, y), dyed with `colour` (palette shift colour x 8). Nothing for a
// frame beyond the bank or one without a texture.
void DrawSpriteCentered(WorldState& world, SDL_Renderer* renderer, const SpriteBank& bank, SpriteTextureCache& cache,
                        std::uint64_t frame, std::uint64_t palette, std::uint8_t colour, std::int32_t x,
                        std::int32_t y);

// The picture of an NPC dialog centred on (x, y). Kind 2, and sprites from 0xC000 on, are items (sprite - 0xC000,
// or the small number itself); other sprites are creature looks (from 0x8000 on, look sprite - 0x8000) drawn in
// the first step of their fourth animation block, or of the first when the fourth is missing or empty. Nothing
// for a null renderer, kind 0, sprite 0, or a look or item the banks do not have.
void DrawDialogSprite(WorldState& world, SDL_Renderer* renderer, std::uint8_t kind, std::uint16_t sprite,
                      std::uint8_t colour, std::int32_t x, std::int32_t y);
