// Mounts of the client's extension set: an animated sprite of the RIDINGS bank described by RIDINGS.DNA, drawn
// under (and, facing down, over) its rider, with the point where the rider sits; and the front band of the one
// mount look whose body covers the rider's legs when it faces up. The mount counts for picking: what it draws
// goes into the current hit box, the rider's.
#pragma once

#include <cstdint>

#include "client/data/characters/pixel_offset.h"
#include "client/render/characters/scene_character.h"

inline constexpr std::uint64_t kMountedStepMs = 160;  // one mounted step; looks 0 and 58 walk a cycle in it

// Draws mount `look` (standing block 1 + facing, walking 5 + facing; a missing or empty block falls back to
// block 0) at half size, dyed by `dye` unless it is a fixed-colour look, and returns the seat: the anchor moved by
// the look's seat entry for the facing, the anchor itself without one. A look beyond the definitions, without
// blocks or with a frame beyond the bank draws nothing and seats the rider at the anchor.
PixelOffset DrawMountSprite(CharacterDrawContext& context, std::uint16_t look, std::uint8_t dye, std::int32_t x,
                            std::int32_t y, std::int32_t facing, bool moving);

// The foreground mount facing up is drawn again within its band (x - 128, y + offset, 256 x 128), itself within
// the caller's clip; the caller's clip is restored. Nothing for any other look or facing.
void DrawMountForeground(CharacterDrawContext& context, std::uint16_t look, std::uint8_t dye, std::int32_t x,
                         std::int32_t y, std::int32_t facing, bool moving);
