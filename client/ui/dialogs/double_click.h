// The double clicks of the game screen: on a row of the NPC menu and the merchant lists, of the board, post and mail
// lists and of the user list, and on an inventory item. SDL counts the presses that fall close together in time and
// place; the server may meanwhile replace the list or the slot under the pointer, and the second press would then act
// on something the player never pressed before. So every press on one of these is counted here, against what the
// first press of the run fell on: the same row of the same list, or the same slot, showing the same entry or item.
// A press on anything else, or on a row or slot that changed since, starts a new run. The record lives in
// `UiState::first_press` (double_click_records.h); a reset of the interface forgets it with the rest.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/ui/state/double_click_records.h"

struct UiState;

// The targets as the screen shows them now. The row is the entry's index in its list: `npc_menu_rows` or
// `merchant_rows` of the open NPC dialog, `board_rows` of the open board, post or mail list, the entries of a user
// list column in its order; a row past the list's end shows nothing. A sell list's row stands for the item its slot
// holds too. The slot is 1..52.
PressTarget NpcListPressTarget(const UiState& ui, std::uint64_t row);
PressTarget BoardListPressTarget(const UiState& ui, std::uint64_t row);
PressTarget UserListPressTarget(const UiState& ui, std::size_t column, std::uint64_t row);
PressTarget InventoryPressTarget(const UiState& ui, std::uint8_t slot);

// Counts a press on `target` with SDL's click count `clicks` and keeps it: its place in the run of presses on that
// target, 1 for the first. SDL's count goes on only while the target is the one the run began on and shows what it
// showed then; otherwise this press begins a new run. Without a change the result is SDL's own count. A count
// below 1 (a synthetic press) is no click and keeps nothing.
std::int32_t CountPress(UiState& ui, PressTarget target, std::int32_t clicks);
// The target of the kept run still shows what it showed at the run's first press (asked again where the press acts
// only on its release).
bool IsPressTargetUnchanged(const UiState& ui, const PressTarget& now);

// Presses counted so far; a press that fell on no target leaves it unchanged, and the router then ends the run
// with ForgetFirstPress, so that the next press on a target begins anew.
std::uint64_t CountedPresses(const UiState& ui);
void ForgetFirstPress(UiState& ui);
