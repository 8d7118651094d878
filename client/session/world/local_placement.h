// Placing the local character on a cell: where it stands and is drawn, and the place of its cell in the server's
// 17 x 15 cell view around it. The world places the character when a map arrives or is reset; walking places it
// again when the server moves it elsewhere.
#pragma once

#include <cstdint>

#include "client/session/world/world_state.h"

// Places the local character (clamped to the map), ends any step, recentres the view and forgets the steps.
void SetLocalPosition(WorldState& world, std::int32_t x, std::int32_t y);
void SetViewOffset(WorldState& world, std::int32_t x, std::int32_t y);  // clamped to the server view's cells
// Draws the character standing on the cell, in world pixels.
void SetDrawnCell(LocalCharacter& local, std::int32_t x, std::int32_t y);
