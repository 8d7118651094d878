// The parts of the HTTPS layer that are the same on every system.
#include "platform/http.h"

namespace platform {

bool BodyKeepsPace(const HttpRequest& request, BodyPace& pace, std::uint64_t now_ms, std::uint64_t body_bytes) {
    if (request.pace_window_ms == 0 || request.least_bytes_per_second == 0) return true;
    if (!pace.started) {
        if (body_bytes == 0) return true;
        pace = {true, now_ms, 0};
        return true;
    }
    const std::uint64_t elapsed = now_ms - pace.window_start_ms;
    if (elapsed < request.pace_window_ms) return true;
    // A window checked late asks for bytes in proportion to its whole length, so a caller that looks seldom never
    // lets a slow body pass.
    if (body_bytes - pace.window_start_bytes < request.least_bytes_per_second * elapsed / 1000) return false;
    pace.window_start_ms = now_ms;
    pace.window_start_bytes = body_bytes;
    return true;
}

}  // namespace platform
