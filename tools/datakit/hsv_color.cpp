/*
 * Turns hue, saturation and value into an opaque palette colour by finding the hue's 60-degree
 * sector.
 */
#include "tools/datakit/hsv_color.h"

#include <algorithm>
#include <cmath>

PaletteColor HsvColor(double hue, double saturation, double value) {
    const double c = value * saturation;
    // fmod keeps the sign, so -30 needs the added turn: it becomes 330, then 5.5, where x is half
    // of c.
    double h = std::fmod(hue, 360.0);
    if (h < 0) h += 360.0;
    h /= 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1)
        r = c, g = x;
    else if (h < 2)
        r = x, g = c;
    else if (h < 3)
        g = c, b = x;
    else if (h < 4)
        g = x, b = c;
    else if (h < 5)
        r = x, b = c;
    else
        r = c, b = x;
    const double m = value - c;
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {byte(r + m), byte(g + m), byte(b + m), 255};
}
