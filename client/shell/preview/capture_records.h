// The records of the captures that the frame loop's own state holds (capture_mode.h has the captures themselves),
// apart so that the loop's records need not include the captures, which read the whole run.
#pragma once

#include <cstdint>

// The HD live capture: when the world became ready, and whether the picture was taken.
struct HdLiveCapture {
    bool waiting = false;
    std::uint64_t ready_ms = 0;  // SDL ticks of the first frame the world was ready
    bool taken = false;
};
inline constexpr std::uint64_t kHdLiveCaptureDelayMs = 3000;
