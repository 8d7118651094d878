/*
 * Keeps the server's timer in four fields of the interface state; a start is stamped with the
 * interface clock, so that elapsed time can be measured from it without further packets.
 */
#include "client/ui/client_timer.h"

#include "client/ui/ui_clock.h"
#include "client/ui/ui_state.h"

namespace {

constexpr std::uint8_t kLastRunningMode = 2;
constexpr std::uint8_t kStopMode = 3;

}  // namespace

void ApplyClientTimerPacket(UiState& ui, std::uint8_t mode, std::uint32_t seconds) {
    if (mode == kStopMode) {
        ui.timer_active = false;
        ui.timer_seconds = 0;
        ui.timer_start = 0;
        ui.timer_mode = kStopMode;
        return;
    }
    if (mode > kLastRunningMode) return;
    ui.timer_active = true;
    ui.timer_mode = mode;
    ui.timer_seconds = seconds;
    ui.timer_start = GetUiTicks();
}
