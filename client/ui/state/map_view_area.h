// Where the map view lies on the 704 x 480 logical screen: the world, its overlays and effects are drawn and kept
// there, it is clicked and veiled, the camera is centred in it, and some dialogs stand over its middle.
#pragma once

#include <SDL.h>

#include <cstdint>

inline constexpr std::int32_t kMapViewX = 14;
inline constexpr std::int32_t kMapViewY = 12;
inline constexpr std::int32_t kMapViewWidth = 472;
inline constexpr std::int32_t kMapViewHeight = 360;
inline constexpr SDL_Rect kMapViewRect{kMapViewX, kMapViewY, kMapViewWidth, kMapViewHeight};
