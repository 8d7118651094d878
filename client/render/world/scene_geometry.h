// Questions about the world as the last scene drew it: where an entity stands on the screen, where a label above
// it goes (lifted by the seat of the mount it rides), which entity lies under the mouse, whether an entity is on
// screen, and which entity Tab or an arrow key targets next. Nothing here draws; only the arrow-key cycle writes
// (the world's last arrow target).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/session/world/world_state.h"

// The screen anchor of an entity: a creature (between its cells while it steps), a character along its walking
// track, a ground item; an id the world does not hold gives the local player's anchor.
SDL_Point GetEntityScreenPosition(const WorldState& world, std::uint32_t id);

// Where a rider sits relative to its anchor on an extension mount: the UFO's bob, else the mount's seat for its
// facing; (0, 0) for anyone not riding an extension mount.
SDL_Point GetMountSeatOffset(const WorldState& world, std::uint32_t id, std::uint32_t own_id);

// The point 62 px above the entity's seat, for markers and labels; false (and 0, 0) when the entity has no box in
// the last scene.
bool GetEntityLabelPoint(const WorldState& world, std::uint32_t id, std::uint32_t own_id, SDL_Point& point);

// The box the last scene drew the entity in (the local player's for the own id); false and an empty rectangle
// when it was not drawn.
bool GetEntityHitBox(const WorldState& world, std::uint32_t id, std::uint32_t own_id, SDL_Rect& box);

// A target that can be chosen: not hidden, not dying, held by the world, and its box (or, undrawn, its cell)
// within the map view.
bool IsTargetOnScreen(const WorldState& world, std::uint32_t id, std::uint32_t own_id);

// The entity under a screen point: the one drawn last wins, and any other entity wins over the local player.
// 0 for none.
std::uint32_t PickEntityAt(const WorldState& world, std::int32_t x, std::int32_t y, std::uint32_t own_id);

// Tab: the own id first, then the known ids on screen in arrival order; the one after `current` (`step` >= 0)
// or before it, cyclically; the first when `current` is none of them; 0 when there are none.
std::uint32_t CycleTarget(const WorldState& world, std::uint32_t current, std::uint32_t own_id, std::int32_t step);

// Arrow keys: the targets on screen in reading order of their cells (row, then column, then id). The first press
// takes the target nearest to the local player; later presses step through the order, forwards for right and
// down, backwards for left and up. Anything but exactly one non-zero direction keeps `current`.
std::uint32_t CycleTargetByArrow(WorldState& world, std::uint32_t current, std::uint32_t own_id, std::int32_t dx,
                                 std::int32_t dy);
