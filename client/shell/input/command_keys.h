// The keys of the game screen that act at once while no text is expected: Enter on a chosen target or a confirmed
// NPC, the connection and performance overlays, the fullscreen switch, and Enter on the world map. Rows of the key
// handler's order (game_keys.h): each takes the press (true) or lets the next row look at it.
#pragma once

#include <cstdint>

#include "client/shell/input/game_keys_records.h"

struct ClientRun;

// With the target prompt open, Enter clicks the NPC it stands on or casts the spell waiting for it (a cast closes
// the prompt); with nothing open, Enter clicks a confirmed NPC. Ctrl+Alt+p shows or hides the connection
// information, Ctrl+Alt+x the performance diagnostics ("Diagnostik performa: ON" or "OFF"); Alt+Enter switches
// between desktop fullscreen and the window. Reached only while no text is expected. (The quit question is one of
// the single keys.)
bool TakeCommandKey(ClientRun& run, const KeyPress& press, KeyNotes&);

// How long after leaving fullscreen the window is held at the size it had before (see windowed_restore_until_ms).
inline constexpr std::uint64_t kWindowedRestoreMs = 1000;

// Enter on the world map travels to the chosen destination: the warp request goes out at once.
bool TakeWorldMapEnter(ClientRun& run, const KeyPress& press, KeyNotes&);
