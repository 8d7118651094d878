// Names and group markers over the map view. Which names show follows the custom options for character names,
// titles and NPC names, and the mouse: a name that is switched off still shows while the pointer rests on its
// entity (where its group marker would stand). Names under a speech bubble of the frame are left out.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "client/data/interface/interface_frame.h"
#include "client/session/world/view_geometry.h"
#include "client/session/world/world_state.h"
#include "client/ui/state/ui_state.h"

// Where tags and markers may show: the map view below the interface frame's top band. Drawn after the frame, at
// the window's resolution or the logical one, they would otherwise lie over the band where it covers the view.
inline constexpr SDL_Rect kNameTagArea{kMapViewX, static_cast<int>(kFrameTopBandRows), kMapViewWidth,
                                       kMapViewY + kMapViewHeight - static_cast<int>(kFrameTopBandRows)};

// Tag and marker colours, red in the least significant byte.
inline constexpr std::uint32_t kNpcNameColour = 0xFF70E060u;  // (96, 224, 112)
inline constexpr std::uint32_t kPlainNameColour = 0xFFFFFFFFu;

// The colour of a marker kind 1..3 (the byte the server sends before a player's name); white for any other kind.
std::uint32_t NameTagColour(std::uint8_t marker_kind);

// Draws the frame's name tags and group markers at window scale `scale` and offset, clipped to kNameTagArea: the
// own name (with its title in front while titles are on), the received names of characters (NPCs in green, players
// by marker kind and, standing next to the own character on its row, 5 px higher), the names of the NPC creatures
// that are not dying; while character names are off, the group markers of the own character and of the players.
// Nothing without a renderer, while a dialog is open or while the market is open. The clip is switched off after.
void DrawNameTags(UiState& ui, SDL_Renderer* renderer, const WorldState& world, std::uint32_t own_id, float scale,
                  float offset_x, float offset_y);

// Appends a tag to `ui.name_tags` 62 px above the entity's anchor and seat: nothing for an empty name or an entity
// the last scene did not draw. With `strip_title` while titles are off, only what follows the first blank is kept.
void AddNameTag(UiState& ui, const WorldState& world, std::uint32_t own_id, std::uint32_t id, std::string_view name,
                std::uint32_t colour, std::int32_t y_adjustment, bool strip_title);

// Whether the pointer rests on an entity: inside its box in the last scene, or in the 22 x 16 zone where its name
// stands. False while the pointer is unknown (a negative coordinate) or the entity was not drawn.
bool IsNameTagHovered(const UiState& ui, const WorldState& world, std::uint32_t own_id, std::uint32_t id);

// Draws one group marker, glyph 31 of the bitmap font tinted by kind, where the entity's name would stand: nothing
// for a kind other than 1..3, in state 5, while the entity is hovered (its name shows instead) or when it was not
// drawn.
void DrawGroupMarker(UiState& ui, SDL_Renderer* renderer, const WorldState& world, std::uint32_t own_id,
                     std::uint32_t id, std::uint8_t marker_kind, std::uint8_t state, float scale, float offset_x,
                     float offset_y);
