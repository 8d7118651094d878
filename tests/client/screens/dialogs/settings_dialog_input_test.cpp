/*
 * Presses points on the settings pages and checks what each press changes: option values, focus,
 * volumes or the page itself. Apart from the value, a press can leave a mark in the control
 * options, such as a pending server request or a changed flag, which a later step takes and
 * clears. The tests therefore reset or take these marks between presses, so that each check sees
 * the last press alone. Enter to talk goes another way: its value is written to a file by a
 * background writer.
 */
#include "client/screens/dialogs/settings_dialog_input.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "client/data/archives/background_writer.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/server_options.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "platform/fs.h"
#include "tests/support/temp_folder.h"

namespace {

// A press at a point relative to the active dialog.
bool PressSettings(UiState& ui, int dx, int dy) {
    // The dialog's current place is added here, so the points in the tests hold for a dragged
    // dialog as well.
    const SDL_Rect rect = GetDialogRect(ui);
    return ClickSettingsDialog(ui, rect.x + dx, rect.y + dy);
}

TEST(ClickSettingsDialog, AdditionalOptionsRowsSetOnOffOrToggle) {
    UiState ui;
    OpenExtraOptionsDialog(ui);
    ui.dialog_x = 40;  // dragged: the areas follow the dialog
    ui.dialog_y = 20;
    CustomOptionFlags& flags = ui.control_options.custom_options;
    const CustomOptionFlags start = flags;
    // The right half of a row switches off, the left half on, and a press on the label at x 150
    // toggles. The steps build on each other: the two toggles of kShowDamage give true and then
    // false only because the first step switched it off. The points 333,265 and 221,251 lie far
    // out in the off and on halves.
    struct Step {
        int dx, dy;
        std::size_t option;
        bool value;
    } steps[] = {
        {310, 111, kShowDamage, false},  {150, 111, kShowDamage, true},   {150, 111, kShowDamage, false},
        {310, 195, kShowGuiText, false}, {245, 195, kShowGuiText, true},  {310, 223, kShowNpcNames, false},
        {245, 223, kShowNpcNames, true}, {310, 251, kScreenShock, false}, {333, 265, kScreenShock, false},
        {221, 251, kScreenShock, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.dx) + "," + std::to_string(step.dy));
        // The flag is cleared and the options are copied before each press, so the checks below
        // show that this press set the flag and changed one option.
        ui.control_options.custom_options_changed = false;
        const CustomOptionFlags before = flags;
        ASSERT_TRUE(PressSettings(ui, step.dx, step.dy));
        EXPECT_EQ(flags[step.option], step.value);
        for (std::size_t i = 0; i < kCustomOptionCount; ++i) {
            if (i != step.option) {
                EXPECT_EQ(flags[i], before[i]) << i;
            }
        }
        EXPECT_TRUE(ui.control_options.custom_options_changed);
        // These options belong to the client, so no request for the server may be left.
        EXPECT_EQ(ui.control_options.pending_option_request, 0);
    }
    EXPECT_EQ(flags[kShowCharacterNames], start[kShowCharacterNames]);

    // Fast move is the server's, which flips it on option 9: a press asks 9 only when it changes the row, so that a
    // second press on the half already set (a double click, or a click before the server answered) leaves it.
    struct FastMovePress {
        int dx;
        bool value;
        std::uint8_t request;
    } presses[] = {{245, true, 9}, {245, true, 0}, {310, false, 9}, {310, false, 0}, {150, true, 9}, {150, false, 9}};
    // Starting from off, the six presses give on, on, off, off, on, off. The second and fourth
    // change nothing and ask nothing, while the label at x 150 changes the value each time and so
    // asks 9 twice.
    flags[kFastMove] = false;
    for (const FastMovePress& press : presses) {
        SCOPED_TRACE(press.dx);
        ui.control_options.pending_option_request = 0;
        ui.control_options.custom_options_changed = false;
        ASSERT_TRUE(PressSettings(ui, press.dx, 75));
        EXPECT_EQ(flags[kFastMove], press.value);
        EXPECT_EQ(ui.control_options.pending_option_request, press.request);
        // The flag is set even by the presses that leave the value as it was; only the request
        // depends on a change.
        EXPECT_TRUE(ui.control_options.custom_options_changed);
    }
}

// Fast move is one value that both pages show, the options page's row 6 and the additional options page's first
// row; the server flips it on each option 9, so a press on either page asks 9 only when it changes that value, even
// before the server has answered the press on the other page.
TEST(ClickSettingsDialog, FastMoveIsOneValueOnBothPagesAndAsksOnlyWhenItChanges) {
    enum Press { OptionsOn, OptionsOff, ExtraOn, ExtraOff, ExtraToggle };
    const struct Case {
        const char* name;
        std::vector<Press> presses;
        std::string asked;  // what the frame loop sends after each press
        bool on;
    } cases[] = {
        {"the additional page, then the options page", {ExtraOn, OptionsOn}, "9", true},
        {"the options page, then the additional page", {OptionsOn, ExtraOn}, "9", true},
        {"on on one page, off on the other", {ExtraOn, OptionsOff}, "9 9", false},
        {"on on the options page, toggled on the other", {OptionsOn, ExtraToggle}, "9 9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has one state for all its presses. Opening the other page must not reset fast
        // move, or the second press would ask again.
        UiState ui;
        std::string asked;
        for (const Press press : c.presses) {
            const bool options_page = press == OptionsOn || press == OptionsOff;
            if (options_page) {
                OpenOptionsDialog(ui);
                ASSERT_TRUE(PressSettings(ui, press == OptionsOn ? 240 : 290, 78 + 14 * 6 + 5));
            } else {
                OpenExtraOptionsDialog(ui);
                // On the additional page x 245 is the on half, 310 the off half and 150 the label
                // that toggles.
                ASSERT_TRUE(PressSettings(ui, press == ExtraOn ? 245 : press == ExtraOff ? 310 : 150, 75));
            }
            std::uint8_t code = 0;
            // The request is taken after every press, so two requests show as "9 9" and cannot
            // hide behind one pending value.
            if (TakePendingServerOption(ui, code)) asked += (asked.empty() ? "" : " ") + std::to_string(code);
        }
        EXPECT_EQ(asked, c.asked);
        // The options page reads the value through its row and the additional page through the
        // custom options, and both must agree.
        EXPECT_EQ(IsOptionRowOn(ui.control_options, kFastMoveRow), c.on);
        EXPECT_EQ(ui.control_options.custom_options[kFastMove], c.on);
    }
}

TEST(ClickSettingsDialog, OptionRowsSendTheirCodesAndTheAlreadySetHalfChangesNothing) {
    UiState ui;
    OpenOptionsDialog(ui);
    ControlOptions& options = ui.control_options;
    options.option_rows = {false, false, false, false, false, false, false, false, false, false, false};
    options.audio_effects = true;
    // The request expected when each row is switched on, by row; 0 means the row asks nothing.
    const std::uint8_t codes[kOptionRowCount] = {0, 13, 5, 6, 0, 4, 9, 0, 0, 0, 0, 0};
    for (std::size_t row = 0; row < kOptionRowCount; ++row) {
        SCOPED_TRACE(row);
        // A value that no row asks for. Rows with code 0 must overwrite it with 0, which shows
        // that a press does not leave an older request standing.
        options.pending_option_request = 77;
        // Rows are 14 pixels high from y 78. This point is 5 pixels into the row, and the second
        // press below is on its top edge.
        ASSERT_TRUE(PressSettings(ui, 240, 78 + 14 * static_cast<int>(row) + 5));
        EXPECT_TRUE(IsOptionRowOn(options, row));
        EXPECT_EQ(options.pending_option_request, codes[row]);
        options.pending_option_request = 0;
        options.sound_settings_changed = false;
        ASSERT_TRUE(PressSettings(ui, 240, 78 + 14 * static_cast<int>(row)));  // on again: taken, nothing changes
        EXPECT_EQ(options.pending_option_request, 0);
        EXPECT_FALSE(options.sound_settings_changed);
    }
    // Row 0 (music) and row 1 (sound effects) reach the sound settings.
    ASSERT_TRUE(PressSettings(ui, 290, 80));
    EXPECT_EQ(options.audio_music_quality, 0);
    EXPECT_TRUE(options.audio_effects);  // follows row 1, which is on
    EXPECT_TRUE(options.sound_settings_changed);
    ASSERT_TRUE(PressSettings(ui, 290, 94));
    EXPECT_FALSE(options.audio_effects);
    // Music comes back with quality 2, and the effects stay off because row 1 was switched off
    // just before.
    ASSERT_TRUE(PressSettings(ui, 240, 80));
    EXPECT_EQ(options.audio_music_quality, 2);
    EXPECT_FALSE(options.audio_effects);

    // Double click: (240, 178) on, (290, 178) off.
    ASSERT_TRUE(PressSettings(ui, 290, 178));
    EXPECT_FALSE(options.option_rows.double_click);
    ASSERT_TRUE(PressSettings(ui, 240, 178));
    EXPECT_TRUE(options.option_rows.double_click);
}

TEST(ClickSettingsDialog, EnterToTalkIsWrittenToTheFileWithTheClick) {
    TempFolder folder;
    const auto file = folder / "control_options.ini";
    UiState ui;
    // The folder is still empty, so the load gives the default, which is on. The state keeps this
    // path, since the click below writes to the same file.
    LoadControlOptions(ui, file);
    ASSERT_TRUE(ui.control_options.option_rows.enter_to_talk);
    OpenOptionsDialog(ui);
    ASSERT_TRUE(PressSettings(ui, 290, 219));
    ASSERT_NE(ui.control_options.control_options_writer, nullptr);  // queued on the writer thread
    // The click only queues the write. Reading before the writer has finished could find no file
    // or the old contents.
    WaitForBackgroundWrites(*ui.control_options.control_options_writer);
    std::string text;
    ASSERT_TRUE(platform::ReadFileBytes(file, text, 1 << 20));
    EXPECT_NE(text.find("enter_to_talk=0\n"), std::string::npos) << text;
    EXPECT_EQ(ui.control_options.pending_option_request, 0);

    // A fresh state shows that the written line is also read back, and not just present in the
    // file.
    UiState reread;
    LoadControlOptions(reread, file);
    EXPECT_FALSE(reread.control_options.option_rows.enter_to_talk);

    // The opposite value has to reach the file too, so the writer must take a second write after
    // the first has finished.
    ASSERT_TRUE(PressSettings(ui, 240, 219));
    WaitForBackgroundWrites(*ui.control_options.control_options_writer);
    ASSERT_TRUE(platform::ReadFileBytes(file, text, 1 << 20));
    EXPECT_NE(text.find("enter_to_talk=1\n"), std::string::npos) << text;
}

TEST(ClickSettingsDialog, OptionLinksReplaceThePageWithTheFieldFocused) {
    struct Case {
        int dy;
        DialogKind kind;
    } cases[] = {{265, DialogKind::SpellMacros},
                 {280, DialogKind::WordMacros},
                 {310, DialogKind::FriendList},
                 {330, DialogKind::ProfileText}};
    for (const Case& c : cases) {
        UiState ui;
        OpenOptionsDialog(ui);
        // The state is filled with values the new page must not inherit: a dragged place and a
        // focus on field 6. The profile text is the opposite case and has to survive the link.
        ui.dialog_x = 3;
        ui.settings_focus = 6;
        ui.control_options.friend_focus = 6;
        ui.profile_edit_text = "kept";
        ASSERT_TRUE(PressSettings(ui, 150, c.dy));
        EXPECT_EQ(ui.dialog_kind, c.kind);
        EXPECT_EQ(ui.dialog_x, -1);
        EXPECT_EQ(ui.editor_button_focus, -1);
        EXPECT_EQ(ui.profile_edit_text, "kept");
        if (c.kind == DialogKind::FriendList) {
            EXPECT_EQ(ui.control_options.friend_focus, 0u);
        } else if (c.kind != DialogKind::ProfileText) {
            EXPECT_EQ(ui.settings_focus, 0u);
        }
    }
}

TEST(ClickSettingsDialog, SoundDialogAreasInOrder) {
    UiState ui;
    // The server's own value for sound effects is on. The presses below compare with it: switching
    // off asks the server, and switching back on does not.
    ApplyServerOptions(ui, {true, true, true, false, true});
    OpenSoundDialog(ui);
    ControlOptions& options = ui.control_options;
    // Both marks are cleared so that the checks below see what the presses did, and not what
    // opening the dialog may have left.
    options.sound_settings_changed = false;
    options.pending_option_request = 0;

    ASSERT_TRUE(PressSettings(ui, 250, 100));
    EXPECT_FALSE(options.audio_effects);
    EXPECT_FALSE(options.option_rows.sound_effects);
    EXPECT_EQ(options.pending_option_request, kSoundEffectsServerOption);
    options.pending_option_request = 0;
    ASSERT_TRUE(PressSettings(ui, 120, 100));  // back to the server's value: nothing to ask
    EXPECT_TRUE(options.audio_effects);
    EXPECT_EQ(options.pending_option_request, 0);
    // Off again, so that the change taken below carries effects off together with music quality 0.
    ASSERT_TRUE(PressSettings(ui, 250, 100));

    ASSERT_TRUE(PressSettings(ui, 120, 160));
    EXPECT_EQ(options.audio_music_quality, 0);
    EXPECT_FALSE(options.option_rows.music);
    ASSERT_TRUE(PressSettings(ui, 100, 330));  // restart 1
    SoundSettingsChange change;
    // Taking the change gathers the effects, the music quality and the restart in one answer, and
    // clears the restart so that it is not carried out twice.
    ASSERT_TRUE(TakeSoundSettingsChange(ui, change));
    EXPECT_FALSE(change.effects);
    EXPECT_EQ(change.music_quality, 0);
    EXPECT_EQ(change.restart, 1);
    EXPECT_EQ(options.sound_restart, 0);

    // Any quality above 0 also switches the music row on again; the row is off only at quality 0.
    ASSERT_TRUE(PressSettings(ui, 200, 160));
    EXPECT_EQ(options.audio_music_quality, 1);
    EXPECT_TRUE(options.option_rows.music);
    ASSERT_TRUE(PressSettings(ui, 224, 160));
    EXPECT_EQ(options.audio_music_quality, 2);
    // This take clears the changed flag, so the check after the source and mode presses shows that
    // they do not set it.
    ASSERT_TRUE(TakeSoundSettingsChange(ui, change));

    // Source and mode are stored without a change flag.
    ASSERT_TRUE(PressSettings(ui, 100, 220));
    EXPECT_EQ(options.audio_source, 1);
    ASSERT_TRUE(PressSettings(ui, 195, 300));
    EXPECT_EQ(options.audio_mode, 3);
    ASSERT_TRUE(PressSettings(ui, 100, 280));
    EXPECT_EQ(options.audio_mode, 0);
    EXPECT_FALSE(options.sound_settings_changed);

    // The restart row between its buttons, and places outside every area.
    for (const auto& [dx, dy] : {std::pair{166, 320}, {90, 320}, {50, 50}, {320, 100}, {-5, 130}, {400, 400}}) {
        EXPECT_FALSE(PressSettings(ui, dx, dy)) << dx << "," << dy;
    }
    EXPECT_FALSE(options.sound_settings_changed);
    EXPECT_EQ(options.sound_restart, 0);
}

TEST(VolumeSlider, PressAndDragClampTo0Through128) {
    UiState ui;
    OpenSoundDialog(ui);
    ControlOptions& options = ui.control_options;
    // The values fit a straight scale from x 94 to x 311: 202 lies 108 of 217 pixels along, and
    // 108 * 128 / 217 is 63 in whole numbers. By the same sum 150 gives 33 in the drag below.
    for (const auto& [dx, volume] : {std::pair{94, 0}, {202, 63}, {311, 128}}) {
        ASSERT_TRUE(PressSettings(ui, dx, 130));
        EXPECT_EQ(options.audio_effects_volume, volume);
        EXPECT_EQ(options.volume_slider_drag, 1u);
    }
    // A press on the other slider takes over the drag, 2 for music where 1 was effects, and leaves
    // the effects volume at its last value.
    ASSERT_TRUE(PressSettings(ui, 202, 190));
    EXPECT_EQ(options.volume_slider_drag, 2u);
    EXPECT_EQ(options.audio_music_volume, 63);
    EXPECT_EQ(options.audio_effects_volume, 128);

    const SDL_Rect rect = GetDialogRect(ui);
    // A held slider follows the pointer outside the dialog and stops at 0 or 128. INT_MIN is there
    // because subtracting a positive dialog origin from it would overflow an int.
    for (const auto& [x, volume] :
         {std::pair{INT_MIN, 0}, {rect.x - 40, 0}, {rect.x + 150, 33}, {rect.x + 900, 128}, {INT_MAX, 128}}) {
        DragVolumeSlider(ui, x);
        EXPECT_EQ(options.audio_music_volume, volume) << x;
    }
    EXPECT_EQ(options.audio_effects_volume, 128);

    // Without a held slider, or in another kind, motion changes nothing.
    EndVolumeSliderDrag(ui);
    DragVolumeSlider(ui, rect.x + 94);
    EXPECT_EQ(options.audio_music_volume, 128);
    // Here a slider is marked as held, but another page is open, so the motion must still be
    // ignored.
    options.volume_slider_drag = 1;
    ui.dialog_kind = DialogKind::Options;
    DragVolumeSlider(ui, rect.x + 94);
    EXPECT_EQ(options.audio_effects_volume, 128);
}

TEST(ClickSettingsDialog, FieldsTakeTheFocusWithinTheirRows) {
    UiState ui;
    OpenFriendListDialog(ui);
    ui.editor_button_focus = 0;
    // Rows are 21 pixels apart from y 91, so this is row 3 of the left column.
    ASSERT_TRUE(PressSettings(ui, 100, 91 + 21 * 3));
    EXPECT_EQ(ui.control_options.friend_focus, 3u);
    EXPECT_EQ(ui.editor_button_focus, -1);
    // The right column continues at 10. Its last row starts at 91 + 21 * 9 = 280, so y 298 is
    // still inside and gives 19, while 299 is already below the fields.
    ASSERT_TRUE(PressSettings(ui, 342, 298));  // the right column's last row
    EXPECT_EQ(ui.control_options.friend_focus, 19u);
    EXPECT_FALSE(PressSettings(ui, 210, 100));  // between the columns
    EXPECT_FALSE(PressSettings(ui, 100, 299));
    EXPECT_EQ(ui.control_options.friend_focus, 19u);

    OpenMacroDialog(ui, false);
    // The last of the macro fields, number 9. The press after it lies just left of the fields and
    // is not taken.
    ASSERT_TRUE(PressSettings(ui, 200, 302));
    EXPECT_EQ(ui.settings_focus, 9u);
    EXPECT_FALSE(PressSettings(ui, 117, 100));

    ui.dialog_kind = DialogKind::ProfileText;
    // A button has the focus first, so the miss can show that it stays and the hit that it is
    // given up for the text.
    ui.editor_button_focus = 1;
    EXPECT_FALSE(PressSettings(ui, 35, 177));
    EXPECT_EQ(ui.editor_button_focus, 1);
    ASSERT_TRUE(PressSettings(ui, 35, 70));
    EXPECT_EQ(ui.editor_button_focus, -1);
}

TEST(ClickSettingsDialog, OtherKindsAndFarPointsAreNotTaken) {
    UiState ui;
    // With no dialog open, and then with one that is not a settings page, the press must be left
    // for others to handle.
    EXPECT_FALSE(ClickSettingsDialog(ui, 300, 200));
    ui.dialog_kind = DialogKind::PopupText;
    EXPECT_FALSE(ClickSettingsDialog(ui, 300, 200));
    for (const DialogKind kind : {DialogKind::FriendList, DialogKind::SoundSettings, DialogKind::Options,
                                  DialogKind::ExtraOptions, DialogKind::SpellMacros, DialogKind::ProfileText}) {
        UiState settings;
        settings.dialog_kind = kind;
        const CustomOptionFlags custom = settings.control_options.custom_options;
        const auto rows = settings.control_options.option_rows;
        // The far corners of the int range must not wrap round into an area when the dialog's
        // origin is taken off. The copies made above show that the options stay as they were.
        for (const auto& [x, y] : {std::pair{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}}) {
            EXPECT_FALSE(ClickSettingsDialog(settings, x, y)) << static_cast<int>(kind);
        }
        EXPECT_EQ(settings.control_options.custom_options, custom);
        EXPECT_EQ(settings.control_options.option_rows, rows);
        EXPECT_FALSE(settings.control_options.sound_settings_changed);
    }
}

}  // namespace
