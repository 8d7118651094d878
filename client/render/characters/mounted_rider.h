// The picture of a classic character sitting on a mount. The BODY set's riding poses 80..91 show every look's
// rider; look 0's riding frames are the reference, and the rider bank holds look 0's rider outline at twice the
// BODY resolution. A look's riding frame keeps what is its own; what it shares with the reference is taken out
// where the reference rider does not reach and, where it does, filled from the look's standing frame of the same
// facing and step, moved to where the reference head sits when riding. Looks flagged in the rider index have a
// ready-made rider frame instead. The mount itself is drawn by the scene.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "client/data/characters/pixel_offset.h"
#include "client/data/sprites/argb_image.h"
#include "client/data/world/world_view.h"
#include "client/session/world/world_state.h"

inline constexpr std::int32_t kFirstRiderPose = 80;
inline constexpr std::int32_t kLastRiderPose = 91;

// The rider picture of BODY look `look` in riding pose `pose` (80..91), dyed by `palette_shift` and in colour-cycle
// phase `phase`, cropped to what it shows (offsets from the frame origin). False with the error text for a look
// the BODY table lacks, another pose, a rider index or Head table that is empty, a frame that does not decode (the
// decoder's text), or a picture with nothing left in it. Frames up to the decoder's 8192 a side are worked on
// without recursion and never read outside a picture.
bool ComposeMountedRiderFrame(const WorldView& world, std::int32_t look, std::int32_t pose, std::uint32_t palette_shift,
                              std::uint64_t phase, ArgbImage& out, std::string& error);

// How far the look's riding frame (`look_indices`) sits from the reference's (`reference_indices`), both index
// pictures: the move within -2..2 on each axis that lines up the most seat markers (indices 18, 20 and 21), the
// first in row order (dy, then dx) among equals, (-2, -2) when nothing lines up.
PixelOffset AlignRiderSeat(const ArgbImage& reference_indices, const ArgbImage& look_indices);

// The composed rider picture as a texture, kept in the world's mounted-rider cache under
// pose | phase << 32 | shift << 40 | look << 48 (the phase of the look's BODY palette at the world clock), which
// `key` receives; its placement lies in the cache's placements under that key. None for a look the BODY table
// lacks (or one past 0xFFFF, which the key cannot hold), another pose, a composition that fails (tried again on
// the next call) or a texture SDL cannot make.
SDL_Texture* GetMountedRiderTexture(WorldState& world, SDL_Renderer* renderer, std::int32_t look, std::uint32_t pose,
                                    std::uint8_t palette_shift, std::uint64_t& key);
