// Holds the interface clock at a time the test moves.
#pragma once

#include <cstdint>

#include "client/ui/state/ui_clock.h"

struct UiTestClock {
    std::uint64_t now = 10000;
    UiTestClock() {
        SetUiClockForTest([this] { return now; });
    }
    ~UiTestClock() { SetUiClockForTest({}); }
    UiTestClock(const UiTestClock&) = delete;
    UiTestClock& operator=(const UiTestClock&) = delete;
};
