// The start-up's last phases, once every store is loaded: SDL whole, the game window (the start-up window taken
// over, or a new one), the renderer with its software fallback, the three render targets, the effect preview,
// the focus probe, the mixer with the login music, the server connection with the automatic login, the interface
// frame texture, the market panel and the frame loop's starting state.
#pragma once

#include <optional>

struct ClientRun;

// No value: the frame loop may run. Otherwise the run ends with that exit code: 0 when the player closed the
// start-up window, 1 after a failure (its text shown with ShowErrorBox). What was made stays in the run for its
// release.
std::optional<int> SetUpGameWindow(ClientRun& run);
