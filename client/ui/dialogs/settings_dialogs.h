// The settings dialogs on the state side: the friend list (kind 23), sound settings (24), options (25), additional
// options (26), spell and word macros (27, 28) and the own profile text (29). Their openers, the Tab order between
// their text fields and their button, and the hand-over through which the frame loop takes what changed. The mouse
// side (ClickSettingsDialog, DragVolumeSlider) and the drawing are in client/screens/dialogs/settings_dialog_input.h
// and settings_dialog_drawing.h; typing into the fields is client/ui/text/text_input.h.
#pragma once

#include <cstdint>
#include <string>

#include "client/ui/state/control_options.h"

struct UiState;

// Openers for the function keys (F3, F8, F10, F11, F12) and the options page's links: each places the dialog at its
// default position, with no drag and no pressed button. The text-field kinds focus their first field, the others
// their button.
void OpenFriendListDialog(UiState& ui);
void OpenSoundDialog(UiState& ui);
void OpenOptionsDialog(UiState& ui);
void OpenExtraOptionsDialog(UiState& ui);
void OpenMacroDialog(UiState& ui, bool words);
// Only the options page's link opens it; the text keeps what was typed before.
void OpenProfileTextDialog(UiState& ui);

// Tab (backwards: Shift+Tab) in kinds 23, 27 and 28 walks the fields and then the button; in kind 29 it cycles the
// buttons. False in every other kind, where the frame loop uses CycleDialogButtonFocus.
bool CycleSettingsFocus(UiState& ui, bool backwards);

// After the friend list's OK: the twenty names, once. False (outputs untouched) when nothing changed.
bool TakeFriendListChanges(UiState& ui, FriendNames& names);

struct SoundSettingsChange {
    bool effects = true;
    std::int32_t music_quality = 0;
    std::int32_t restart = 0;  // 0 none, else the restart button pressed (1..3)
    std::int32_t effects_volume = 0;
    std::int32_t music_volume = 0;
};

// The sound values after a change, once; the restart request is handed out and cleared. While a player's file is
// in use a change also marks the sound choice as the player's own, so the server's value no longer overrides it.
bool TakeSoundSettingsChange(UiState& ui, SoundSettingsChange& change);

// The own profile text after the profile dialog's OK, once. False (text untouched) when it was not submitted.
bool TakeProfileTextChange(UiState& ui, std::string& text);

// The server option code (not 0) that an option dialog asked to change, once. False when none waits.
bool TakePendingServerOption(UiState& ui, std::uint8_t& code);
