// Darkness over the map view on dark maps, with round holes of light around the local player and every character
// that carries the candle (weapon 234 of the sword kind) while standing or riding.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "client/session/world/world_state.h"

inline constexpr std::int32_t kLightRadius = 72;
inline constexpr std::size_t kMaxLightSources = 32;
inline constexpr std::int32_t kLightTableSide = 2 * kLightRadius + 1;  // 145
using LightFalloffTable = std::array<std::uint8_t, kLightTableSide * kLightTableSide>;

// 72 for the candle (kind 1, number 234) in state 0 or 3 (riding); 0 for anything else.
std::int32_t GetWeaponLightRadius(std::int32_t weapon_kind, std::int32_t weapon_number, std::uint8_t state);

// The screen points of this frame's lights, 18 px above their entities' anchors: the local player first, then the
// characters in arrival order. A point whose 72-px square misses the map view is left out, and so is every point
// after the 32nd.
std::vector<SDL_Point> CollectLightSources(const WorldState& world, std::uint32_t own_id);
// Appends the light of one entity to `points` under the same rules.
void AddLightSource(const WorldState& world, std::uint32_t id, std::vector<SDL_Point>& points);
// Appends a light point unless its 72-px square misses the map view or 32 points are held already.
void AddLightPoint(std::vector<SDL_Point>& points, SDL_Point point);

// How much light reaches a pixel, by its offset (dx, dy) from the light, each -72..72: row dy + 72, column dx + 72;
// 255 within 18 px, 0 from 72 px on. Built on first use and shared for the run.
const LightFalloffTable& BuildLightFalloffTable();

// Darkens the map view for a light level in percent: nothing from 100 on, else black with alpha
// (25500 - 255 light) / 100, lighter around each light. Without lights (or without a texture for them) the view
// is filled flat, leaving the blend mode at BLEND.
void DrawDarknessOverlay(WorldState& world, SDL_Renderer* renderer, std::uint32_t light_percent, std::uint32_t own_id);
