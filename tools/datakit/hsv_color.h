// Colours for generated pictures, chosen by hue: the data kit's sample palettes are ramps of one hue each.
#pragma once

#include "client/data/sprites/palette.h"

// An opaque palette colour from hue (degrees, any value), saturation and value (0 to 1).
PaletteColor HsvColor(double hue, double saturation, double value);
