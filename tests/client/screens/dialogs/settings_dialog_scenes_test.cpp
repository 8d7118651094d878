// The settings dialogs drawn over the sample install: each kind written to ui-scenes/ for a person to look at,
// the painted additional options page compared exactly, and the profile text's line limit and caret probed.
#include <gtest/gtest.h>

#include <string>

#include "client/screens/dialogs/dialog_drawing.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "tests/client/screens/ui_scene_fixture.h"

namespace {

ArgbImage DrawScene(UiScene& s) {
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    return s.Capture();
}

TEST(SettingsDialogScenes, EachKindDrawsItsContents) {
    UiScene s;
    ASSERT_TRUE(s.loaded);
    ControlOptions& options = s.ui.control_options;
    options.friend_names[0] = "Sekar";
    options.friend_names[3] = "Bayu";
    options.friend_names[12] = "NamaYangPanjangSekali";
    options.macros = {"a", "b", "", "d", "Z", "f", "g", "h", "i", "j"};
    for (std::size_t i = 0; i < kMacroCount; ++i) options.word_macros[i] = kDefaultWordMacros[i];
    options.option_rows = {true, false, true, false, true, true, true, false, true, true, false};
    options.audio_effects = false;
    options.audio_music_quality = 1;
    options.audio_source = 1;
    options.audio_mode = 2;
    options.audio_effects_volume = 128;
    options.audio_music_volume = 43;
    options.custom_options = {true, false, true, false, true, true, false};
    s.ui.profile_edit_text = "Pedagang dari Timur.\nSuka berburu di gua utara dan berkelompok dengan teman.";

    OpenFriendListDialog(s.ui);
    options.friend_focus = 12;
    s.ui.dialog_x = 20;
    DrawScene(s);
    s.Save("settings_friend_list");

    OpenSoundDialog(s.ui);
    const ArgbImage sound = DrawScene(s);
    s.Save("settings_sound");
    // The effects thumb at the slider's right end: the dialog's image differs from the empty background there.
    const SDL_Rect rect = GetDialogRect(s.ui);
    EXPECT_NE(PixelOf(sound, rect.x + 88 + 217 + 6, rect.y + 124 + 6), Argb(32, 32, 40));

    OpenOptionsDialog(s.ui);
    DrawScene(s);
    s.Save("settings_options");

    OpenMacroDialog(s.ui, false);
    s.ui.settings_focus = 2;
    DrawScene(s);
    s.Save("settings_spell_macros");
    OpenMacroDialog(s.ui, true);
    DrawScene(s);
    s.Save("settings_word_macros");

    s.ui.dialog_kind = DialogKind::ProfileText;
    s.ui.editor_button_focus = -1;
    DrawScene(s);
    s.Save("settings_profile");

    OpenExtraOptionsDialog(s.ui);
    const ArgbImage extra = DrawScene(s);
    s.Save("settings_extra_options");
    const SDL_Rect box = GetDialogRect(s.ui);
    // A gradient line beside the box: row 60 of 326.
    EXPECT_EQ(PixelOf(extra, box.x + 8, box.y + 60),
              Argb(154 + 60 * 34 / 326, 103 + 60 * 25 / 326, 48 + 60 * 10 / 326));
    ExpectGoldenPicture(Crop(extra, {box.x, box.y, box.w + 4, box.h + 5}), "settings_extra_options");
}

TEST(SettingsDialogScenes, ProfileTextStopsAtSevenLinesWithoutTheCaret) {
    UiScene s;
    ASSERT_TRUE(s.loaded);
    s.ui.dialog_kind = DialogKind::ProfileText;
    const SDL_Rect rect = GetDialogRect(s.ui);
    const SDL_Rect text_area{rect.x + 39, rect.y + 73, 236, 100};  // a focused button rings itself outside it
    const auto draw = [&](const std::string& text, std::int64_t focus) {
        s.ui.profile_edit_text = text;
        s.ui.editor_button_focus = focus;
        return Crop(DrawScene(s), text_area).pixels;
    };
    const auto seven_without_caret = draw("a\nb\nc\nd\ne\nf\ng", 0);
    EXPECT_EQ(draw("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk", -1), seven_without_caret);
    EXPECT_EQ(draw("a\nb\nc\nd\ne\nf\ng\n", -1), seven_without_caret);
    EXPECT_NE(draw("a\nb\nc\nd\ne\nf\ng", -1), seven_without_caret);  // the caret after g
    s.Save("settings_profile_seven_lines");

    // Broken by character at 232 pixels: a long word fills more than one line, and its lines count too.
    const std::string long_word(200, 'W');
    const auto wrapped = draw(long_word, -1);
    EXPECT_EQ(draw(long_word + "\nmore", -1), wrapped);  // the word alone already fills the seven lines
    EXPECT_NE(draw(long_word.substr(0, 20), -1), draw(long_word.substr(0, 20), 0));  // short: the caret shows
    s.Save("settings_profile_long_word");
}

}  // namespace
