// Check groups of the settings dialogs and the player's social lists: the sound and additional options dialogs
// with the screen shake, the options dialog with its double-click and Enter-to-talk rows and the spell-macro
// letters, the friend list and the recent whisper partners per character, the group lines of the status page, the
// word macros with the quit prompt, and whispering from the online user list.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 65: F8 and F12 open at their sizes; each F12 row switches its own option alone (hiding the GUI text keeps
// it), and a shake packet does nothing while the screen shock is off. Leaves the live custom options all on but
// fast move and no dialog open.
bool RunSoundAndExtraOptionsGroup(SelfTestContext& context, SelfTestState& state);

// Group 67: F10 opens at its size and links to the spell macros; the double-click row, the 52 macro letters and
// the Enter-to-talk row reach the file when they change, and an emptied macro disables its key. Leaves the live
// options with double click and Enter-to-talk on, spell macro 1 "a" and no options file.
bool RunOptionsAndSpellMacroGroup(SelfTestContext& context, SelfTestState& state);

// Group 69: the friend list belongs to one character, whatever the letter case of its name, and is read back.
bool RunFriendListGroup(SelfTestContext& context, SelfTestState& state);

// Group 70: at most five recent whisper partners, newest first, for the current login only, never stored; an old
// file that stored them loses them and keeps the rest. Removes group 68's folder when it passes.
bool RunWhisperPartnerGroup(SelfTestContext& context, SelfTestState& state);

// Group 72: the wheel and the scroll bar of the status page reach the last of fifteen group members.
bool RunGroupMemberScrollGroup(SelfTestContext& context, SelfTestState& state);

// Group 74: the default word macros, typing into the first one, and the quit question of Alt+X as a chat-line
// prompt. Leaves word macro 1 "Mimpi indah!".
bool RunWordMacroAndQuitGroup(SelfTestContext& context, SelfTestState& state);

// Group 88: the user list opens on its larger nation; a double click whispers to the row under it, in arrival or
// name order, after the wheel, in the path columns and after the nation arrow.
bool RunUserListWhisperGroup(SelfTestContext& context, SelfTestState& state);
