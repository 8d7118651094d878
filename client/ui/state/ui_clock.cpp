/*
 * Reads SDL's tick count unless a replacement clock is installed.
 */
#include "client/ui/state/ui_clock.h"

#include <SDL_timer.h>

#include <utility>

namespace {

std::function<std::uint64_t()>& TestClock() {
    // Built on first use, so callers never meet an unconstructed clock.
    static std::function<std::uint64_t()> clock;
    return clock;
}

}  // namespace

std::uint64_t GetUiTicks() {
    const auto& clock = TestClock();
    return clock ? clock() : SDL_GetTicks64();
}

void SetUiClockForTest(std::function<std::uint64_t()> clock) {
    TestClock() = std::move(clock);
}
