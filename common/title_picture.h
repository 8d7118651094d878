// The game's title picture, drawn by our own code at any size: a dusk landscape over a framed parchment panel
// along its bottom edge. The installer's window (and the client's start-up window) show it; the framed panel
// is cut from it by the window's nine-slice drawing, so its frame sits at fixed shares of the picture: columns
// 2 % to 98 % and rows 89.5 % to 97.9 %, with a border band of 1.3 % of the width and 1.7 % of the height.
#pragma once

#include <cstdint>

// Size at which the windows take the picture.
inline constexpr int kTitlePictureWidth = 1518;
inline constexpr int kTitlePictureHeight = 1036;

// Fills `rgba` (width x height pixels, 4 bytes each: red, green, blue, alpha) with the picture. Nothing is
// drawn for a size below 1.
void DrawTitlePicture(std::uint8_t* rgba, int width, int height);

// The program icon: the picture's sun and hills in a rounded, gold-framed square with transparent corners.
void DrawTitleIcon(std::uint8_t* rgba, int size);
