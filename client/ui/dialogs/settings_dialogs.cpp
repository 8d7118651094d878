/*
 * Opens the settings dialogs, moves the focus inside them and hands finished changes over to the
 * caller. The dialogs leave their results in UiState together with a flag or a code; each take
 * function tests that mark, copies the values out and clears it, so one change is reported once.
 * Focus is split in two: a field index, and editor_button_focus, where -1 means that a text field
 * has the focus.
 */
#include "client/ui/dialogs/settings_dialogs.h"

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/state/ui_state.h"

namespace {

// One step of the field-then-button cycle over `count` fields.
void CycleFields(UiState& ui, std::uint64_t& field, std::uint64_t count, bool backwards) {
    // Coming from the button, the walk enters at the first field, or at the last when going
    // backwards. With three fields, Tab gives 0, 1, 2, button, 0. The count must not be 0, because
    // count - 1 would wrap around.
    if (ui.editor_button_focus != -1) {
        field = backwards ? count - 1 : 0;
        ui.editor_button_focus = -1;
        return;
    }
    // An index past the end is brought to the last field before a step is taken from it.
    if (field >= count) field = count - 1;
    if (backwards) {
        if (field == 0) {
            // The field index stays at 0; only the button focus changes.
            ui.editor_button_focus = 0;
        } else {
            --field;
        }
        return;
    }
    if (field + 1 >= count) {
        field = count - 1;
        ui.editor_button_focus = 0;
    } else {
        ++field;
    }
}

}  // namespace

void OpenFriendListDialog(UiState& ui) {
    // The last argument is the button focus: -1 leaves it with the text fields, 0 gives it to the
    // first button.
    ShowDialogKind(ui, DialogKind::FriendList, -1);
    ui.control_options.friend_focus = 0;
}

void OpenSoundDialog(UiState& ui) {
    ShowDialogKind(ui, DialogKind::SoundSettings, 0);
}

void OpenOptionsDialog(UiState& ui) {
    ShowDialogKind(ui, DialogKind::Options, 0);
}

void OpenExtraOptionsDialog(UiState& ui) {
    ShowDialogKind(ui, DialogKind::ExtraOptions, 0);
}

void OpenMacroDialog(UiState& ui, bool words) {
    ShowDialogKind(ui, words ? DialogKind::WordMacros : DialogKind::SpellMacros, -1);
    ui.settings_focus = 0;
}

void OpenProfileTextDialog(UiState& ui) {
    ShowDialogKind(ui, DialogKind::ProfileText, -1);
}

bool CycleSettingsFocus(UiState& ui, bool backwards) {
    switch (ui.dialog_kind) {
        case DialogKind::FriendList:
            CycleFields(ui, ui.control_options.friend_focus, kFriendCount, backwards);
            return true;
        case DialogKind::SpellMacros:
        case DialogKind::WordMacros:
            CycleFields(ui, ui.settings_focus, kMacroCount, backwards);
            return true;
        case DialogKind::ProfileText:
            CycleDialogButtonFocus(ui, backwards);
            return true;
        default:
            return false;
    }
}

bool TakeFriendListChanges(UiState& ui, FriendNames& names) {
    if (!ui.control_options.friends_changed) return false;
    names = ui.control_options.friend_names;
    ui.control_options.friends_changed = false;
    return true;
}

bool TakeSoundSettingsChange(UiState& ui, SoundSettingsChange& change) {
    ControlOptions& options = ui.control_options;
    if (!options.sound_settings_changed) return false;
    // Set only when there is a save path.
    if (!options.control_options_save_path.empty()) options.audio_effects_chosen = true;
    change.effects = options.audio_effects;
    change.music_quality = options.audio_music_quality;
    change.restart = options.sound_restart;
    change.effects_volume = options.audio_effects_volume;
    change.music_volume = options.audio_music_volume;
    // Cleared on its own account, so that a later volume change does not hand out the same restart
    // again.
    options.sound_restart = 0;
    options.sound_settings_changed = false;
    return true;
}

bool TakeProfileTextChange(UiState& ui, std::string& text) {
    if (!ui.profile_text_submit) return false;
    ui.profile_text_submit = false;
    // A copy, so the dialog's text is still there at the next opening.
    text = ui.profile_edit_text;
    return true;
}

bool TakePendingServerOption(UiState& ui, std::uint8_t& code) {
    std::uint8_t& pending = ui.control_options.pending_option_request;
    // 0 means that nothing waits, so it can never be handed out as a code.
    if (pending == 0) return false;
    code = pending;
    pending = 0;
    return true;
}
