/*
 * Answers questions about time, pointer and text layer from the capture flag, so that a capture
 * run gets repeatable values and any other run live ones.
 */
#include "client/shell/preview/still_frame.h"

#include <SDL.h>

#include <algorithm>

#include "client/session/packets/protocol_session.h"
#include "client/shell/preview/preview_page_families.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/state/ui_state_accessors.h"

std::uint64_t AnimationClock(const ClientRun& run) {
    return run.flags.capture_mode ? 0 : SDL_GetTicks64();
}

std::uint64_t StudyClock(const ClientRun& run) {
    // A negative option becomes 0 first; cast straight to unsigned, -1 would be a huge time.
    if (run.flags.capture_mode) return static_cast<std::uint64_t>(std::max(0, run.options.animation_ms));
    return run.loop.animation_tick;
}

bool HoldsFrameStill(const ClientRun& run) {
    return run.flags.capture_mode;
}

void PlacePagePointer(ClientRun& run) {
    SDL_Point hover{};
    // `hover` is used only when the lookup returns true.
    if (run.flags.capture_mode &&
        GetGroupMarkerHoverPoint(run.options.ui_page, *run.world, GetOwnCharacterId(*run.session), hover)) {
        SetPointerPosition(*run.ui, hover.x, hover.y);
    }
}

bool WindowLayerInLogicalPicture(const ClientRun& run) {
    return run.flags.capture_mode && !run.flags.hd_capture_page;
}
