// The message box of the pre-game pages: a login error, a login-server answer or a notice with an OK button,
// shown while `message_text` of the login screens' state is not empty. Its size follows the wrapped text and its
// place is the centre of the frame or where the player dragged it. The frame loop uses the rectangle to hit the
// OK button and to drag the box; the box itself is drawn by client/screens/login/message_box_drawing.h.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/state/login_screen_state.h"

struct UiState;

// The box lies within the logical screen, where it is placed and where a drag keeps it.
inline constexpr std::int32_t kMessageBoxAreaWidth = 704;
inline constexpr std::int32_t kMessageBoxAreaHeight = 480;
inline constexpr std::int32_t kMessageBoxWidth = 256;
inline constexpr std::int32_t kMessageBoxWrapWidth = 220;
inline constexpr std::size_t kMessageBoxMaxLines = 7;

// Wraps `message_text` at 220 pixels into `lines` (replaced; at most the seven that show) and answers the box:
// 256 wide, max(96, 66 + 14 L) high for L lines clamped to 1..7; x min(`message_x`, 448) or 224 by default,
// y min(`message_y`, 480 - height) or centred by default (a negative position is the default).
SDL_Rect WrapMessageBoxText(const UiState& ui, const LoginScreenState& login, std::vector<std::string>& lines);
// The same rectangle when the lines are not needed.
SDL_Rect WrapMessageBoxText(const UiState& ui, const LoginScreenState& login);

// The OK button of a box: 76x22, 16 pixels in from its right edge and 10 up from its bottom edge.
SDL_Rect GetMessageBoxOkButton(const SDL_Rect& box);
