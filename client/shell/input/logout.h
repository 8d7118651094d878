// Leaving the game screen for the login pages: the logout reset, and the answer of the prompt the game screen shows
// when the map server's connection dropped.
#pragma once

#include <cstdint>

#include "client/ui/state/ui_state_lifecycle.h"

struct ClientRun;

inline constexpr const char* kLoginMusicRestoreFailedPrefix = "[Audio] Musik login gagal dipulihkan: ";

// In order: the control options are saved; click-to-walk is cancelled and text input stops; the connection logs
// out; the session, the world, the running effects and the account's interface state are reset for the reason
// given (ResetAccountState: what the player wrote waits for them after a lost connection, and goes when they left);
// every sound and the music stop and the login music starts; the login pages show the menu from their start values
// (the fields' bytes wiped); the game screen's input state is cleared and the GM light is back at 100.
void ResetSessionOnLogout(ClientRun& run, LogoutReason reason);

// 0 does nothing, 2 ends the program after the frame, any other answer (Reconnect) logs out to the login menu, as
// after a lost connection.
void AnswerLogoutPrompt(ClientRun& run, std::uint8_t answer);
