// The routing of each SDL event the frame loop polls, in its fixed order: the window's focus for the sound, the
// multiclient page's focus count, the left-button bounce gate, the event's logical point, then quit and the window
// events (maximise, resize snapping, the cursor entering and leaving, focus gained and lost) for both screens.
// Window sizes snap to 22:15 on the game screen and to 4:3 on the login pages.
#pragma once

#include <SDL.h>

#include "client/shell/settings/window_sizing.h"

struct ClientRun;

// The size a window resized by the player to width x height snaps to: from the dimension that changed more
// against the remembered size (the width on a tie), 4:3 on the login pages, else 22:15.
WindowSize SnapResizedWindow(WindowSize remembered, int width, int height, bool login_pages);

// Routes one event. Changes the run's input state, loop state and window; may clear running.
void RouteEvent(ClientRun& run, const SDL_Event& event);

// The end that the quit event and every request to quit from outside (a signal) share: the control options are
// saved and the loop stops.
void QuitRun(ClientRun& run);

// A window size the game or login screen may take: `wanted` when the system takes it, else the largest size of the
// screen's grid that fits (22:15, or 4:3 on the login pages), said once for each size refused ("[Window] ...").
WindowSize BoundRunningWindowSize(ClientRun& run, WindowSize wanted, WindowSize largest);
