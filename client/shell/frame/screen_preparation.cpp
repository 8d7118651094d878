/*
 * Makes kept pictures and buffers ahead of the frames that need them. The game screen's work is
 * cut into steps, and a counter in the run's loop state remembers the next one between calls; the
 * login pages' work is done in one call.
 */
#include "client/shell/frame/screen_preparation.h"

#include "client/render/world/floor_layer.h"
#include "client/screens/login/login_screens.h"
#include "client/shell/frame/frame_drawing.h"
#include "client/shell/frame/frame_presentation.h"
#include "client/shell/preview/still_frame.h"
#include "client/shell/startup/client_run.h"

bool PrepareGameScreen(ClientRun& run) {
    // The counter stays put here, so steps asked for too early are not lost.
    if (HoldsFrameStill(run) || !run.view || !run.world) return false;
    const bool hd_presentation = IsHdPresentationReady(run);
    switch (run.loop.game_screen_steps) {
        case 0:
            PrepareFloorLayer(*run.world, run.renderer, IsHdLayerInUse(run) ? 2 : 1);
            break;
        case 1:
            ReserveWindowStretchOfRun(run, true);
            break;
        case 2:
            FrameCoverage(run);
            break;
        case 3:
            // A step with nothing to do still counts and returns true, so a caller that repeats
            // until false reaches the later ones.
            if (hd_presentation) FrameBandParts(run);
            break;
        case 4:
            if (hd_presentation && run.frame_coverage_opaque) DoubledFramePicture(run);
            break;
        default:
            return false;
    }
    ++run.loop.game_screen_steps;
    return true;
}

void PrepareLoginScreen(ClientRun& run) {
    if (HoldsFrameStill(run) || !run.ui) return;
    PrepareLoginScreens(*run.ui, run.renderer);
    ReserveWindowStretchOfRun(run, false);
}
