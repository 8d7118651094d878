// Pictures into textures: the one way the interface turns a decoded ARGB picture into a static texture, and the
// edge treatment of icons that are drawn with linear filtering.
#pragma once

#include <SDL.h>

#include <string>

#include "client/data/argb_image.h"

// A static ARGB8888 texture of the picture's size with alpha blending, filled from its pixels. Null when the
// picture is empty or inconsistent, or when SDL cannot make or fill the texture; a half-made texture is
// destroyed, and the SDL error text (or the reason) goes into `error` when one is given.
SDL_Texture* CreateArgbTexture(SDL_Renderer* renderer, const ArgbImage& image, std::string* error = nullptr);

// Gives every fully transparent pixel the average colour of its opaque neighbours (up to eight, alpha staying 0),
// so that linear filtering does not pull dark fringes into an icon's edges. Reads from a copy taken before the
// pass: a changed pixel never feeds another. Pixels with any alpha never change.
void BleedTransparentPixels(ArgbImage& image);
