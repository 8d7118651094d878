// Attacking with the keyboard: the space bar and a each attack once when pressed, and the frame loop attacks again
// every 500 ms while either stays held. The key release that ends a hold is the key handler's.
#pragma once

#include <cstdint>

#include "client/session/connection/server_connection.h"
#include "client/shell/input/game_input_state.h"

inline constexpr std::uint64_t kAttackRepeatMs = 500;

// A press of the space bar (`space_bar`) or a: unless one of the two is held already, the attack request goes out
// (a refusal is silent); the key's hold is then set and the next repeat falls due 500 ms on. `connection` may be
// null; `now_ms` is the tick count the frame loop's repeat reads.
void PressAttackKey(GameInputState& input, ServerConnection* connection, bool space_bar, std::uint64_t now_ms);

// The frame loop's repeat: while an attack key is held on the game screen and nothing else has the player's
// attention (`interface_busy`: a dialog, the market or text input), one attack per 500 ms.
void RepeatAttack(GameInputState& input, ServerConnection* connection, bool interface_busy, std::uint64_t now_ms);
