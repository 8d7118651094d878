// Textures of effect frames, made on first use and kept in the effect player until its textures are cleared.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/data/sprites/effect_player.h"

// The texture of one frame of EFFECT.EPF in one palette, with its size and offsets. A palette number beyond the
// bank's palettes means the frame's own palette from EFFECT.FRM. Null for a frame beyond the bank, a frame that
// does not decode or a texture that cannot be made; failures are not remembered.
SDL_Texture* GetEffectFrameTexture(EffectPlayer& player, SDL_Renderer* renderer, std::uint64_t frame,
                                   std::uint64_t palette, FramePlacement& placement);

// The same frame at twice its size (see doubled_pictures.h), kept beside it; null for a frame with a half-clear
// pixel and wherever GetEffectFrameTexture has none.
SDL_Texture* GetDoubledEffectFrameTexture(EffectPlayer& player, SDL_Renderer* renderer, std::uint64_t frame,
                                          std::uint64_t palette);

// The frame's decoded picture, kept beside it for the HD pass to blend itself; null wherever GetEffectFrameTexture
// has none.
const ArgbImage* GetEffectFramePicture(EffectPlayer& player, std::uint64_t frame, std::uint64_t palette);
