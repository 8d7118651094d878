// The small health bars over entities the server reported on (each shown for half a second, only over an entity
// the last scene drew) and the outline around the hovered, chosen or selected target.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "client/session/world/world_state.h"

// The 24 x 6 bar of an entity: 12 px left of and 50 px above its screen position, moved by the seat of the mount
// it rides. False (and a zero rectangle) when the entity has no box in the last scene or no bar still shown.
bool GetHealthBarRect(const WorldState& world, std::uint32_t id, std::uint32_t own_id, SDL_Rect& rect);

// Every bar shown now, for overlays that keep clear of them.
std::vector<SDL_Rect> CollectHealthBarRects(const WorldState& world, std::uint32_t own_id);

// Draws every shown bar inside the map view: a black frame without corners, the fill red below 32 percent,
// yellow to 54, green from 55. Leaves clipping off and the blend mode at BLEND.
void DrawHealthBars(const WorldState& world, SDL_Renderer* renderer, std::uint32_t own_id);

// What the outline says about its target, as the frame loop knows it.
struct TargetOutlineFlags {
    bool selected = false;      // the outlined id is the selected target
    bool prompt_open = false;   // the plain target prompt is open, not by arrow keys
    bool arrow_mode = false;    // the arrow-key targeting opened the prompt
    bool mouse_picked = false;  // the candidate was picked by hovering the mouse
};

// Four 1-px rings around the entity's box (or a 24 x 24 box around its cell when it has no box), coloured by the
// flags: picked by mouse blue for a character and red otherwise, else selected red, arrow keys purple, prompt
// green, else blue. A ring that would have no width or height is left out. Leaves clipping off.
void DrawTargetOutline(const WorldState& world, SDL_Renderer* renderer, std::uint32_t id, std::uint32_t own_id,
                       const TargetOutlineFlags& flags);
