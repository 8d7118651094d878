// Check groups of the client shell's own files and clocks: the choice of the render driver, the patcher written
// beside the client, the window-state file, the custom options file with the options kept per character, the
// word macros across windows, logouts and restarts, and the frame budget with the animation clocks. Every file
// lies in the run's private temporary folder; a group that passes removes its files, a failing one leaves them.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 1: the environment wins over the per-user file, which wins over the portable one; a value that is no
// driver, or one past the first 16 KiB, makes a file count as empty; "auto" is the default driver.
bool RunRendererPreferenceGroup(SelfTestContext& context, SelfTestState& state);

// Group 2: an old patcher is replaced, the same bytes are not written again, a held patcher is left exactly as it
// was without a temporary beside it, and the next try succeeds.
bool RunPatcherMigrationGroup(SelfTestContext& context, SelfTestState& state);

// Group 5: the window and game sizes are kept apart and a zero width is refused.
bool RunWindowStateGroup(SelfTestContext& context, SelfTestState& state);

// Group 66: the custom options file keeps the defaults of keys an older file lacks; sound and F12 choices belong to
// one character (whatever the letter case of its name), survive a logout and a restart, and a window that changed
// nothing never writes its stale copy. Leaves the live custom options at their defaults and no dialog open.
bool RunCharacterOptionsGroup(SelfTestContext& context, SelfTestState& state);

// Group 68: an edit in the word-macro dialog reaches the character's file by itself; a logout of an unchanged
// window, a failed save and another character leave it alone. Leaves its folder in `state.word_macro_folder`
// for groups 69 and 70.
bool RunWordMacroPersistenceGroup(SelfTestContext& context, SelfTestState& state);

// Group 104: the frame budget, and walking and effects that keep real time from 240 down to 4 frames a second.
// Leaves no live effect running.
bool RunAnimationClockGroup(SelfTestContext& context, SelfTestState& state);
