/*
 * Stores start and end times in UiState rather than counting down, so the overlays need no update
 * per frame. Whether the transfer screen runs is worked out from the clock at each question, while
 * the timer and the veil also carry an active flag.
 */
#include "client/ui/overlays/client_timer.h"

#include <algorithm>

#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"

namespace {

constexpr std::uint8_t kLastRunningMode = 2;
constexpr std::uint8_t kStopMode = 3;
constexpr std::uint64_t kTransferMs = 10000;
constexpr std::uint64_t kShortestTransferMs = 180;
constexpr std::uint64_t kVeilMs = 10000;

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

void StartServerTransfer(UiState& ui) {
    const std::uint64_t now = GetUiTicks();
    ui.transfer_start = now;
    ui.transfer_end = now + kTransferMs;
}

void ShortenServerTransfer(UiState& ui) {
    if (!IsServerTransferActive(ui)) return;
    // With a start at 1000 and an end at 11000, a call at 1100 moves the end to 1180 and a call at
    // 5000 moves it to 5000, which ends the screen at once.
    ui.transfer_end = std::min(ui.transfer_end, std::max(GetUiTicks(), ui.transfer_start + kShortestTransferMs));
}

bool IsServerTransferActive(const UiState& ui) {
    return ui.transfer_end != 0 && GetUiTicks() < ui.transfer_end;
}

void StartRefreshVeil(UiState& ui) {
    const std::uint64_t now = GetUiTicks();
    ui.veil_start = now;
    ui.veil_end = now + kVeilMs;
    ui.veil_active = true;
}
