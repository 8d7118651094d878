// Two light overlays of the map view: the weather (rain, snow or birds, animated from the time alone, so it keeps
// no state) and the markers of the path a right-click walk will follow.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "client/session/walking/cell_rules.h"
#include "client/session/world/world_state.h"

enum class WeatherKind : std::uint8_t { Sun = 0, Rain = 1, Snow = 2, Birds = 3 };

// Draws rain, snow or birds at `time_ms` inside the map view; other kinds draw nothing. The renderer's clip and
// draw blend mode are put back as they were.
void DrawWeather(SDL_Renderer* renderer, std::uint8_t kind, std::uint64_t time_ms);

// A small diamond on every cell of the path and a large one on its last cell, inside the map view. The caller's
// clip is put back; the blend mode is not changed.
void DrawPathPreview(const WorldState& world, SDL_Renderer* renderer, const std::vector<MapPoint>& path);
