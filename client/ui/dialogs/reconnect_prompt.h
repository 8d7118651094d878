// The prompt the game screen shows when the map server's connection dropped: back to the login pages
// (Reconnect) or quit (Leave). While it is open the frame loop hands it every key and mouse press; its answer says
// what to do next. The click and the drawing are in client/screens/dialogs/reconnect_prompt_drawing.h.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>

struct UiState;

enum class ReconnectChoice : std::uint8_t {
    None = 0,
    Reconnect = 1,
    Leave = 2,
};

inline constexpr std::uint32_t kReconnectFocus = 0;
inline constexpr std::uint32_t kLeaveFocus = 1;

// Left and Up focus Reconnect; Tab, Right and Down focus Leave; Enter (also on the keypad) answers the focused
// button; Escape always answers Leave. Any other key, and every key while the prompt is closed, gives None.
ReconnectChoice HandleReconnectPromptKey(UiState& ui, SDL_Keycode key);
