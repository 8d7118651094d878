// The start-up's last phases, once every store is loaded: SDL whole, the game window (the start-up window taken
// over, or a new one), the renderer with its software fallback, the three render targets, the effect preview,
// the focus probe, the mixer with the login music, the server connection with the automatic login, the interface
// frame texture, the market panel and the frame loop's starting state.
#pragma once

#include <optional>

#include "client/shell/settings/window_sizing.h"

struct ClientRun;

// `wanted` when this system takes a window of that size (LargestWindowSize: SDL's video must be running), else the
// default size, or a smaller one where even that is too large. A replaced size is said in one "[Startup] " line,
// once however often the start meets it.
WindowSize FitWindowToSystem(ClientRun& run, WindowSize wanted);

// No value: the frame loop may run. Otherwise the run ends with that exit code: 0 when the player closed the
// start-up window, 1 after a failure (its text shown with ShowErrorBox). What was made stays in the run for its
// release.
std::optional<int> SetUpGameWindow(ClientRun& run);
