// The one rounding of a computed position to a screen integer: nearest, halves away from zero; 0 for a value
// that is not a number or does not fit 32 bits, so a broken computation never lands far off screen.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t NearestInt(double value) {
    if (!std::isfinite(value)) return 0;
    const double rounded = std::round(value);
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(rounded);
}
