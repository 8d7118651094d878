/*
 * Checks how the settings dialogs open, how Tab moves through their fields and buttons, and how
 * their results are handed over. Openers put the shared focus and drag state of UiState back to a
 * known start, and CycleSettingsFocus then moves between a field index and a button index. Changes
 * to the friend list and the sound settings are picked up by Take functions, which return true
 * once per change and then false until something new happens.
 */
#include "client/ui/dialogs/settings_dialogs.h"

#include <gtest/gtest.h>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"

namespace {

TEST(SettingsDialogOpeners, PlaceAtTheDefaultAndFocusFieldOrButton) {
    struct Case {
        void (*open)(UiState&);
        DialogKind kind;
        // A value of -1 means no button has the focus, so typing goes to a text field; 0 is the
        // first button.
        std::int64_t button_focus;
        int width, height;
    } cases[] = {
        {OpenFriendListDialog, DialogKind::FriendList, -1, 407, 391},
        {OpenSoundDialog, DialogKind::SoundSettings, 0, 407, 410},
        {OpenOptionsDialog, DialogKind::Options, 0, 407, 410},
        {OpenExtraOptionsDialog, DialogKind::ExtraOptions, 0, 360, 326},
        {[](UiState& ui) { OpenMacroDialog(ui, false); }, DialogKind::SpellMacros, -1, 407, 391},
        {[](UiState& ui) { OpenMacroDialog(ui, true); }, DialogKind::WordMacros, -1, 407, 391},
    };
    for (const Case& c : cases) {
        UiState ui;
        // Leftovers from an earlier dialog: a dragged position, a pressed command and focus
        // indexes that are off their start. A fresh UiState alone could not show that the opener
        // resets them.
        ui.dialog_x = 12;
        ui.dialog_y = 30;
        ui.dialog_dragging = true;
        ui.pressed_dialog_command = DialogCommand::Ok;
        ui.control_options.friend_focus = 7;
        ui.settings_focus = 4;
        ui.editor_button_focus = 3;
        c.open(ui);
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(ui.dialog_kind, c.kind);
        EXPECT_EQ(ui.editor_button_focus, c.button_focus);
        EXPECT_FALSE(ui.dialog_dragging);
        EXPECT_EQ(ui.pressed_dialog_command, DialogCommand::None);
        const SDL_Rect rect = GetDialogRect(ui);
        EXPECT_EQ(rect.w, c.width);
        EXPECT_EQ(rect.h, c.height);
        // Centred in a width of 704 with integer division: 407 wide gives 297 / 2 = 148, and 360
        // wide gives 172, instead of the stale 12.
        EXPECT_EQ(rect.x, (704 - c.width) / 2);  // the drag position is gone
        // The friend list keeps its field index in its own member, while both macro dialogs use
        // settings_focus, so each is checked where it applies.
        if (c.kind == DialogKind::FriendList) {
            EXPECT_EQ(ui.control_options.friend_focus, 0u);
        }
        if (c.kind == DialogKind::SpellMacros || c.kind == DialogKind::WordMacros) {
            EXPECT_EQ(ui.settings_focus, 0u);
        }
    }
}

TEST(SettingsFocusCycle, TwentyTabsReachTheFriendListOkAndEnterHandsTheListOverOnce) {
    UiState ui;
    OpenFriendListDialog(ui);
    HandleTypedText(ui, "Sekar");
    // The list has 20 name fields, 0 to 19. Nineteen tabs go from the first to the last, and the
    // next one moves to the OK button.
    for (int tab = 0; tab < 19; ++tab) ASSERT_TRUE(CycleSettingsFocus(ui, false));
    EXPECT_EQ(ui.control_options.friend_focus, 19u);
    EXPECT_EQ(ui.editor_button_focus, -1);
    ASSERT_TRUE(CycleSettingsFocus(ui, false));
    EXPECT_EQ(ui.control_options.friend_focus, 19u);  // the last field stays the field
    EXPECT_EQ(ui.editor_button_focus, 0);

    FriendNames names;
    // Typing a name is not enough to hand the list over; the changes become available once OK has
    // been pressed.
    EXPECT_FALSE(TakeFriendListChanges(ui, names));
    EXPECT_EQ(PressFocusedDialogButton(ui), DialogCommand::Ok);
    EXPECT_EQ(ui.dialog_kind, DialogKind::None);
    ASSERT_TRUE(TakeFriendListChanges(ui, names));
    EXPECT_EQ(names[0], "Sekar");
    // A marker that shows the second, refused call leaves the caller's names alone.
    names[0] = "untouched";
    EXPECT_FALSE(TakeFriendListChanges(ui, names));
    EXPECT_EQ(names[0], "untouched");
}

// Ten fields, 0 to 9, and one button form a ring. While the button has the focus, settings_focus
// keeps its old value, so the direction of the next step decides which field comes next.
TEST(SettingsFocusCycle, MacroFieldsWrapThroughTheButtonBothWays) {
    UiState ui;
    OpenMacroDialog(ui, true);
    ASSERT_TRUE(CycleSettingsFocus(ui, true));  // Shift+Tab on field 0: the button
    EXPECT_EQ(ui.editor_button_focus, 0);
    EXPECT_EQ(ui.settings_focus, 0u);
    ASSERT_TRUE(CycleSettingsFocus(ui, true));  // from the button backwards: the last field
    EXPECT_EQ(ui.editor_button_focus, -1);
    EXPECT_EQ(ui.settings_focus, 9u);
    ASSERT_TRUE(CycleSettingsFocus(ui, false));
    EXPECT_EQ(ui.editor_button_focus, 0);
    ASSERT_TRUE(CycleSettingsFocus(ui, false));  // from the button forwards: the first field
    EXPECT_EQ(ui.editor_button_focus, -1);
    EXPECT_EQ(ui.settings_focus, 0u);
    ASSERT_TRUE(CycleSettingsFocus(ui, false));
    EXPECT_EQ(ui.settings_focus, 1u);

    // 500 is first brought down to the last field, 9, and the step back then gives 8.
    ui.settings_focus = 500;  // a stray focus comes back within the fields
    ASSERT_TRUE(CycleSettingsFocus(ui, true));
    EXPECT_EQ(ui.settings_focus, 8u);
}

TEST(SettingsFocusCycle, ProfileCyclesItsButtonsAndOtherKindsDecline) {
    UiState ui;
    ui.dialog_kind = DialogKind::ProfileText;
    // Starts with no button focused, so the first step lands on button 0 and the second on button
    // 1.
    ui.editor_button_focus = -1;
    ASSERT_TRUE(CycleSettingsFocus(ui, false));
    EXPECT_EQ(ui.editor_button_focus, 0);
    ASSERT_TRUE(CycleSettingsFocus(ui, false));
    EXPECT_EQ(ui.editor_button_focus, 1);

    // For these kinds the call returns false and leaves the focus as it was, so the caller can
    // tell that the key was not used.
    for (const DialogKind kind : {DialogKind::None, DialogKind::Options, DialogKind::SoundSettings,
                                  DialogKind::ExtraOptions, DialogKind::PopupText}) {
        UiState other;
        other.dialog_kind = kind;
        other.editor_button_focus = 0;
        EXPECT_FALSE(CycleSettingsFocus(other, false));
        EXPECT_EQ(other.editor_button_focus, 0);
    }
}

TEST(TakeSoundSettingsChange, HandsOutOnceClearsTheRestartAndMarksTheChoiceOnlyWithAFile) {
    for (const bool with_file : {false, true}) {
        UiState ui;
        ControlOptions& options = ui.control_options;
        // What counts for the mark is that a save path is set; the folder does not have to exist.
        if (with_file) options.control_options_save_path = "/nonexistent/control_options.ini";
        SoundSettingsChange change;
        EXPECT_FALSE(TakeSoundSettingsChange(ui, change));
        options.sound_settings_changed = true;
        options.audio_effects = false;
        options.audio_music_quality = 1;
        // The restart request goes out with the change and is then reset to 0, so it is not handed
        // out twice.
        options.sound_restart = 3;
        options.audio_effects_volume = 5;
        options.audio_music_volume = 128;
        ASSERT_TRUE(TakeSoundSettingsChange(ui, change));
        EXPECT_FALSE(change.effects);
        EXPECT_EQ(change.music_quality, 1);
        EXPECT_EQ(change.restart, 3);
        EXPECT_EQ(change.effects_volume, 5);
        EXPECT_EQ(change.music_volume, 128);
        EXPECT_EQ(options.sound_restart, 0);
        // The effects choice is marked as made by the player just when there is a file to keep it
        // in.
        EXPECT_EQ(options.audio_effects_chosen, with_file);
        EXPECT_FALSE(TakeSoundSettingsChange(ui, change));
    }
}

}  // namespace
