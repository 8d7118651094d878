// The one rounding rule from computed coordinates to screen pixels: the nearest integer, halves away from zero.
// A value that is not a number or lies outside the 32-bit range gives 0, so a broken scale or position can never
// turn into an arbitrary pixel.
#pragma once

#include <cmath>
#include <cstdint>

inline std::int32_t Nearest(double value) {
    if (!std::isfinite(value)) return 0;
    const double rounded = std::round(value);
    if (rounded < -2147483648.0 || rounded > 2147483647.0) return 0;
    return static_cast<std::int32_t>(rounded);
}
