// Check groups of the game screen's small input rules and of the logout: the login menu's first entry, the
// repeat gate of the Alt macros and the bounce gate of the mouse, keys and letters of the slots, the emotion and
// take-off prompts, the inventory's hit test, spells that ask a question or a target with the answer line's
// UTF-8 editing, the cast request 0x0F and the target order, and what a logout resets and keeps.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 53: a fresh login screen highlights the entry that opens the login form.
bool RunLoginMenuEntryGroup(SelfTestContext& context, SelfTestState& state);

// Group 83: a held Alt macro repeats only its own key, every 200 ms on, across the counter's wrap, and not after
// its release or a focus change; a second press while one is pending and a bounce within 2 pixels and 50 ms do
// not count, and a focus change forgets the last press.
bool RunInputGatesGroup(SelfTestContext& context, SelfTestState& state);

// Group 84: digits, keypad digits, letters with and without Shift and Ctrl, and Alt digits to slots; the slot
// letters; the emotion prompt and the Shift+T take-off prompt open.
bool RunSlotKeysGroup(SelfTestContext& context, SelfTestState& state);

// Group 85: the Items page maps its text rows and its icon grid to the slots they show. Leaves slots 1 and 2
// empty.
bool RunInventoryHitTestGroup(SelfTestContext& context, SelfTestState& state);

// Group 86: a kind-1 spell of packet 0x17 asks its question and hands back the answer. Leaves spell slot 1 as
// "Gateway".
bool RunSpellQuestionGroup(SelfTestContext& context, SelfTestState& state);

// Group 87: the 63-byte answer line pastes, selects, cuts and deletes whole UTF-8 characters only. Leaves spell
// slot 1 as "Approach".
bool RunAnswerLineEditingGroup(SelfTestContext& context, SelfTestState& state);

// Group 89: a kind-2 spell waits for a target without taking letter keys, Tab's plain selector is no command
// line, the cast request's two forms, and the target order over the start-up's demo world. Leaves spell slot 2
// as "Silence" and no target prompt.
bool RunSpellTargetGroup(SelfTestContext& context, SelfTestState& state);

// Group 110, the run's last: a logout of the live interface and session clears the account's items, timer, HUD
// text, prompts, dialogs, profile and own id, and keeps the local custom options.
bool RunLogoutGroup(SelfTestContext& context, SelfTestState& state);
