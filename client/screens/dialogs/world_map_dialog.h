// The pointer side and the drawing of the world map (dialog kind 30; the state side is client/ui/dialogs/world_map.h).
// Points are in the 704x480 frame; the picture, its destinations and the marker are placed through the view that
// follows the marker (GetWorldMapView, WorldMapScreenPoint).
#pragma once

#include <SDL.h>

#include <cstdint>

struct UiState;
struct WorldState;

// A press in kind 30: the marker is brought up to date, then a destination whose box (76 x 78 pixels around its
// point, more below it than above) holds the press is chosen at once, the nearest one (the later on a tie). True
// when one was hit; the frame loop then sends the choice.
bool ClickWorldMap(UiState& ui, std::int32_t x, std::int32_t y);

// The picture stretched over the dialog, each destination near the frame with its icon and label box (the
// selected one's icon only while the marker walks), and the own character as the marker, walking towards the
// selection or stepping in place while it stands.
void DrawWorldMapDialog(UiState& ui, SDL_Renderer* renderer, WorldState& world, const SDL_Rect& dialog);
