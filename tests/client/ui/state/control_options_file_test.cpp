/*
 * Checks the control options text file from single lines up to whole logins. The first tests pin
 * the text SerializeControlOptions writes and what ReadControlOptionsFile makes of each line. The
 * login tests then load a base file with LoadControlOptions, which gives the defaults, and call
 * SetPlayerName, which saves the previous login's file and reads the next one's. The save tests
 * cover unchanged texts, failing writes, the background writer and read-only access, all inside
 * temporary folders. A few tests on the quick slot keys and word macros, which use the loaded
 * values, close the set.
 */
#include "client/ui/state/control_options_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "client/data/archives/background_writer.h"
#include "client/ui/state/server_options.h"
#include "client/ui/state/slot_keys.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A record as start-up leaves it before the control options: the word macros hold the built-in phrases.
UiState FreshUi() {
    UiState ui;
    for (std::size_t i = 0; i < kMacroCount; ++i) ui.control_options.word_macros[i] = kDefaultWordMacros[i];
    return ui;
}

// Looks for ".new." in the file names, the mark of the temporary a save writes before it takes the
// real file's place. The folder has to exist, because directory_iterator throws on one that does
// not.
bool HasNewFile(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".new.") != std::string::npos) return true;
    }
    return false;
}

// The order of the lines, the quotes around names and phrases and the bare macro letters are all
// part of the expected text, since saving compares and writes it as one string.
constexpr const char* kDefaultText =
    "double_click=1\n"
    "enter_to_talk=1\n"
    "custom_option_1=1\n"
    "custom_option_2=1\n"
    "custom_option_3=1\n"
    "custom_option_4=1\n"
    "custom_option_5=1\n"
    "custom_option_6=1\n"
    "audio_effects=1\n"
    "audio_music_quality=2\n"
    "audio_effects_volume=64\n"
    "audio_music_volume=43\n"
    "audio_source=0\n"
    "audio_mode=0\n"
    "friend_1=\"\"\nfriend_2=\"\"\nfriend_3=\"\"\nfriend_4=\"\"\nfriend_5=\"\"\n"
    "friend_6=\"\"\nfriend_7=\"\"\nfriend_8=\"\"\nfriend_9=\"\"\nfriend_10=\"\"\n"
    "friend_11=\"\"\nfriend_12=\"\"\nfriend_13=\"\"\nfriend_14=\"\"\nfriend_15=\"\"\n"
    "friend_16=\"\"\nfriend_17=\"\"\nfriend_18=\"\"\nfriend_19=\"\"\nfriend_20=\"\"\n"
    "macro_1=a\nword_macro_1=\"Mimpi indah\"\n"
    "macro_2=b\nword_macro_2=\"Halo\"\n"
    "macro_3=c\nword_macro_3=\"Terima kasih\"\n"
    "macro_4=d\nword_macro_4=\"Apa kabar?\"\n"
    "macro_5=e\nword_macro_5=\"Tolong!\"\n"
    "macro_6=f\nword_macro_6=\"Kamu mau berkelompok\"\n"
    "macro_7=g\nword_macro_7=\"(Shift-g) untuk berkelompok\"\n"
    "macro_8=h\nword_macro_8=\"(g) untuk berkelompok denganku\"\n"
    "macro_9=i\nword_macro_9=\"Hati-hati\"\n"
    "macro_10=j\nword_macro_10=\"T-mail saya\"\n";

TEST(ControlOptionsFile, DefaultsGiveTheCanonicalText) {
    const std::string text = SerializeControlOptions(FreshUi());
    EXPECT_EQ(text, kDefaultText);
    // 14 option and sound lines, 20 friends and 10 pairs of macro lines make 54; the last line
    // needs its newline too for the count to hold.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 54);
}

// Every value away from its default, strings with quotes, backslashes and blanks: written, read into a fresh
// record and written again gives the same bytes.
TEST(ControlOptionsFile, ReadingTheCanonicalTextRestoresEveryValue) {
    TempFolder dir;
    UiState ui = FreshUi();
    ControlOptions& o = ui.control_options;
    o.option_rows.double_click = false;
    o.option_rows.enter_to_talk = false;
    // The file numbers these flags by their index, 1 to 6. The flag at index 0 has no line, so its
    // true here does not reach the text, and the two texts can still be equal.
    o.custom_options = {true, false, true, false, true, false, false};
    o.audio_effects = false;
    o.audio_music_quality = 0;
    o.audio_effects_volume = 128;
    o.audio_music_volume = 7;
    o.audio_source = 1;
    o.audio_mode = 3;
    o.friend_names[0] = "say \"hi\"";
    o.friend_names[19] = "back\\slash";
    o.friend_names[7] = " two  words ";
    o.macros[2] = "Q";
    o.macros[9] = "";
    // 80 bytes is the longest phrase the reader takes; LineRules shows 81 being refused.
    o.word_macros[9] = std::string(80, 'w');
    o.word_macros[4] = "";
    const std::string text = SerializeControlOptions(ui);

    UiState read = FreshUi();
    ReadControlOptionsFile(read, dir.Write("control_options.ini", text));
    EXPECT_EQ(SerializeControlOptions(read), text);
    EXPECT_EQ(read.control_options.friend_names[0], "say \"hi\"");
    EXPECT_EQ(read.control_options.friend_names[7], " two  words ");
    // This flag records that the file itself had a valid audio_effects line, which later decides
    // whether the file or the server has its way.
    EXPECT_TRUE(read.control_options.audio_effects_chosen);
    EXPECT_FALSE(read.control_options.option_rows.music);  // music off follows the quality
    EXPECT_FALSE(read.control_options.option_rows.sound_effects);
    EXPECT_TRUE(read.control_options.sound_settings_changed);
    // The text read is kept as the last saved one, so a save right after the read finds nothing to
    // write.
    EXPECT_EQ(read.control_options.control_options_saved_text, text);
}

// Each case is the content of a small file and a check on the record read from it. A line that
// breaks a rule is skipped on its own: the value keeps what it had and the lines around it still
// count.
TEST(ControlOptionsFile, LineRules) {
    struct Case {
        std::string lines;
        std::function<void(const UiState&)> check;
    } cases[] = {
        {"double_click=0", [](const UiState& ui) { EXPECT_FALSE(ui.control_options.option_rows.double_click); }},
        {"double_click=0 ", [](const UiState& ui) { EXPECT_TRUE(ui.control_options.option_rows.double_click); }},
        {"enter_to_talk=0\r\n", [](const UiState& ui) { EXPECT_FALSE(ui.control_options.option_rows.enter_to_talk); }},
        {"Enter_to_talk=0", [](const UiState& ui) { EXPECT_TRUE(ui.control_options.option_rows.enter_to_talk); }},
        {"custom_option_6=0\ncustom_option_0=0\ncustom_option_7=0\ncustom_option_2=2",
         [](const UiState& ui) {
             // Only the first line takes effect and clears index 6. Index 0 was false from the
             // start, 0 and 7 are outside the numbers that have a line, and the value 2 is neither
             // 0 nor 1, so index 2 stays true.
             EXPECT_EQ(ui.control_options.custom_options,
                       (CustomOptionFlags{false, true, true, true, true, true, false}));
         }},
        {"audio_mode= 3 ", [](const UiState& ui) { EXPECT_EQ(ui.control_options.audio_mode, 3); }},
        {"audio_mode=3x\naudio_mode=4\naudio_mode=-1\naudio_mode=\naudio_mode 2",
         [](const UiState& ui) { EXPECT_EQ(ui.control_options.audio_mode, 0); }},
        {"audio_effects_volume=+128\naudio_music_volume=99999999999999999999",
         [](const UiState& ui) {
             // A leading plus sign is accepted. The twenty digits overflow the number, which
             // leaves the music volume at its default of 43 rather than at a clamped or wrapped
             // value.
             EXPECT_EQ(ui.control_options.audio_effects_volume, 128);
             EXPECT_EQ(ui.control_options.audio_music_volume, 43);
         }},
        {"audio_effects_volume=1\r\r",
         [](const UiState& ui) { EXPECT_EQ(ui.control_options.audio_effects_volume, 1); }},
        {"audio_effects=2", [](const UiState& ui) { EXPECT_FALSE(ui.control_options.audio_effects_chosen); }},
        {R"(friend_1="a \"b\" \\c" trailing)",
         [](const UiState& ui) { EXPECT_EQ(ui.control_options.friend_names[0], R"(a "b" \c)"); }},
        {"friend_1=two words", [](const UiState& ui) { EXPECT_EQ(ui.control_options.friend_names[0], "two"); }},
        {"friend_2=\nfriend_3=   \nfriend_4=\"open",
         [](const UiState& ui) {
             // No value, blanks alone and a quote that is not closed all leave the name as it was.
             // To empty a name the file has to say so with a pair of quotes, as the next case
             // does.
             EXPECT_EQ(ui.control_options.friend_names[1], "keep");
             EXPECT_EQ(ui.control_options.friend_names[2], "keep");
             EXPECT_EQ(ui.control_options.friend_names[3], "keep");
         }},
        {"friend_2=\"\"", [](const UiState& ui) { EXPECT_EQ(ui.control_options.friend_names[1], ""); }},
        {"friend_20=sixteen_bytes_ab\nfriend_2=seventeen_bytes_a\nfriend_3=\"seventeen bytes a\"",
         [](const UiState& ui) {
             // Names hold up to 16 bytes. One of 17 is refused whole, quoted or not, instead of
             // being cut to fit.
             EXPECT_EQ(ui.control_options.friend_names[19], "sixteen_bytes_ab");
             EXPECT_EQ(ui.control_options.friend_names[1], "keep");
             EXPECT_EQ(ui.control_options.friend_names[2], "keep");
         }},
        {"friend_2=\"a\rb\"\nfriend_3=\"a\\\rb\"\nfriend_02=x\nfriend_21=x",
         [](const UiState& ui) {
             // A carriage return inside the quotes refuses the line, even behind a backslash. The
             // number must be written plainly as well: friend_02 does not stand for friend_2.
             EXPECT_EQ(ui.control_options.friend_names[1], "keep");
             EXPECT_EQ(ui.control_options.friend_names[2], "keep");
         }},
        {"word_macro_10=\"" + std::string(80, 'x') + "\"",
         [](const UiState& ui) { EXPECT_EQ(ui.control_options.word_macros[9], std::string(80, 'x')); }},
        {"word_macro_10=\"" + std::string(81, 'x') + "\"",
         [](const UiState& ui) { EXPECT_EQ(ui.control_options.word_macros[9], "T-mail saya"); }},
        {"macro_3=Q", [](const UiState& ui) { EXPECT_EQ(GetMacroLetterForKey(ui, SDLK_3, KMOD_NONE), 43); }},
        {"macro_3=", [](const UiState& ui) { EXPECT_EQ(GetMacroLetterForKey(ui, SDLK_3, KMOD_NONE), 0); }},
        {"macro_3=5\nmacro_4=ab\nmacro_5=e \nmacro_6=\xc3\xa9",
         [](const UiState& ui) {
             // A macro value is a single ASCII letter. The digit, the two letters and the accented
             // letter, which takes two bytes, leave the defaults "c", "d" and "f" in place.
             EXPECT_EQ(ui.control_options.macros[2], "c");
             EXPECT_EQ(ui.control_options.macros[3], "d");
             EXPECT_EQ(ui.control_options.macros[4], "e");
             EXPECT_EQ(ui.control_options.macros[5], "f");
         }},
        {"macro_1=\nmacro_10=Z",
         [](const UiState& ui) {
             // Unlike a friend's name, a macro is emptied by a bare "macro_1=", and a capital
             // letter keeps its case. The case after this one checks that macro_10 is not taken
             // for macro_1.
             EXPECT_EQ(ui.control_options.macros[0], "");
             EXPECT_EQ(ui.control_options.macros[9], "Z");
         }},
        {"macro_10=", [](const UiState& ui) { EXPECT_EQ(ui.control_options.macros[0], "a"); }},
        {"friend_5=first\nfriend_5=second",
         [](const UiState& ui) { EXPECT_EQ(ui.control_options.friend_names[4], "second"); }},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        UiState ui = FreshUi();
        // friend_2 to friend_4 start with a text of their own, so a refused line can be told from
        // one that stores an empty name.
        for (std::size_t i = 1; i < 4; ++i) ui.control_options.friend_names[i] = "keep";
        ReadControlOptionsFile(ui, dir.Write("control_options.ini", c.lines));
        c.check(ui);
    }
}

TEST(ControlOptionsFile, CrLfReadsAsLf) {
    TempFolder dir;
    std::string crlf;
    for (char c : std::string(kDefaultText)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    UiState ui = FreshUi();
    // These two values differ from the file's, so the texts match only if the lines that end in a
    // carriage return are really read and put both back.
    ui.control_options.friend_names[0] = "x";
    ui.control_options.audio_mode = 2;
    const std::string expected = SerializeControlOptions(FreshUi());
    ReadControlOptionsFile(ui, dir.Write("control_options.ini", crlf));
    EXPECT_EQ(SerializeControlOptions(ui), expected);
}

// Each read starts the sound values and custom options again from the base file's, and forgets the partners.
TEST(ControlOptionsFile, ReadingResetsThePerFileValues) {
    TempFolder dir;
    UiState ui = FreshUi();
    // The saved values stand for what the base file gave. They differ from the built-in defaults
    // and from the current values set below, so the checks can tell which of the three the read
    // went back to.
    ui.control_options.custom_options_saved = {false, false, false, false, false, false, false};
    ui.control_options.audio_effects_saved = false;
    ui.control_options.audio_mode_saved = 2;
    ui.control_options.audio_music_quality_saved = 0;
    ui.control_options.custom_options[kFastMove] = true;
    ui.control_options.audio_effects_chosen = true;
    ui.control_options.audio_mode = 3;
    ui.whisper_partners = {"ana", "budi"};
    ui.last_whisper_partner = "budi";
    ui.whisper_partner_index = 1;

    // The file does not exist, so nothing overrides the saved values: the sound goes off, the mode
    // returns from 3 to 2 and the music row follows the saved quality of 0.
    ReadControlOptionsFile(ui, dir / "missing.ini");
    const ControlOptions& o = ui.control_options;
    // kFastMove is the flag at index 0, which has no line in the file. The read leaves it as the
    // player set it, while the other six go back to the saved ones.
    EXPECT_EQ(o.custom_options, (CustomOptionFlags{true, false, false, false, false, false, false}));
    EXPECT_FALSE(o.audio_effects);
    EXPECT_FALSE(o.audio_effects_chosen);
    EXPECT_EQ(o.audio_mode, 2);
    EXPECT_FALSE(o.option_rows.music);
    EXPECT_FALSE(o.option_rows.sound_effects);
    EXPECT_TRUE(ui.whisper_partners.empty());
    EXPECT_TRUE(ui.last_whisper_partner.empty());
    EXPECT_EQ(ui.whisper_partner_index, 0u);

    // A known server flag stands for the sound when the file says nothing.
    ui.control_options.server_options_received = true;
    ui.control_options.server_audio_effects = true;
    ReadControlOptionsFile(ui, dir / "missing.ini");
    EXPECT_TRUE(o.audio_effects);
    // The sound value came from the server itself, so there is no difference to report back to it.
    EXPECT_EQ(o.pending_option_request, 0);
}

TEST(ControlOptionsFile, AStoredSoundChoiceWinsOverTheServer) {
    TempFolder dir;
    const fs::path file = dir.Write("control_options.ini", "audio_effects=1\n");

    // The file is read first, then packet 0x23 says the sound is off.
    UiState before = FreshUi();
    ReadControlOptionsFile(before, file);
    ApplyServerOptions(before, {false, false, false, false, false});
    EXPECT_TRUE(before.control_options.audio_effects);
    EXPECT_TRUE(before.control_options.option_rows.sound_effects);
    // The file wants the sound on and the server has it off. The file's choice stands, and the
    // pending request is there to bring the server's option into line.
    EXPECT_EQ(before.control_options.pending_option_request, kSoundEffectsServerOption);

    // The packet came first, then the login's file.
    UiState after = FreshUi();
    ApplyServerOptions(after, {false, false, false, false, false});
    // Cleared so that a request found after the read can only come from the read itself.
    after.control_options.pending_option_request = 0;
    ReadControlOptionsFile(after, file);
    EXPECT_TRUE(after.control_options.audio_effects);
    EXPECT_EQ(after.control_options.pending_option_request, kSoundEffectsServerOption);

    // Without a file the sound follows the server.
    UiState none = FreshUi();
    ReadControlOptionsFile(none, dir / "missing.ini");
    ApplyServerOptions(none, {false, false, false, false, false});
    EXPECT_FALSE(none.control_options.audio_effects);
    EXPECT_FALSE(none.control_options.option_rows.sound_effects);
    EXPECT_EQ(none.control_options.pending_option_request, 0);
}

TEST(ControlOptionsFile, FolderNamesAreTheLowerCasedBytesInHex) {
    EXPECT_EQ(ControlOptionsFolderName("Ab_1"), "61625f31");
    EXPECT_EQ(ControlOptionsFolderName("AB"), "6162");
    // The length is given because the string starts with a zero byte, which would otherwise end
    // it. Slash and dot become hex digits like the rest, so a login cannot form a path of its own.
    // Lower-casing covers ASCII letters only: the bytes c3 89 stay as they are instead of turning
    // into c3 a9.
    EXPECT_EQ(ControlOptionsFolderName(std::string("\x00\xff/.\xc3\x89", 6)), "00ff2f2ec389");
}

// Starts each test with a loaded base file in config/ that sets four values away from the built-in
// ones. The logins' files lie below it in config/players, one folder per login named by
// ControlOptionsFolderName.
class ControlOptionsLogins : public ::testing::Test {
protected:
    void SetUp() override {
        base = dir.Write("config/control_options.ini",
                         "friend_1=\"Base\"\nmacro_1=z\nword_macro_1=\"Hai semua\"\naudio_mode=2\n");
        LoadControlOptions(ui, base);
    }
    fs::path PlayerFile(const std::string& hex) const {
        return dir / ("config/players/" + hex + "/control_options.ini");
    }

    TempFolder dir;
    UiState ui = FreshUi();
    fs::path base;
};

TEST_F(ControlOptionsLogins, TheBaseFileGivesEveryLoginsDefaults) {
    const ControlOptions& o = ui.control_options;
    EXPECT_EQ(o.control_options_path, base);
    EXPECT_EQ(o.control_options_save_path, base);
    // The saved fields are copies of the values after the base file was read, and each later login
    // starts from them. Word macro 2 has no line in the base file, so its built-in phrase is what
    // gets copied.
    EXPECT_EQ(o.friend_names_saved[0], "Base");
    EXPECT_EQ(o.macros_saved[0], "z");
    EXPECT_EQ(o.word_macros_saved[0], "Hai semua");
    EXPECT_EQ(o.word_macros_saved[1], "Halo");
    EXPECT_EQ(o.audio_mode_saved, 2);

    SetPlayerName(ui, "Ab_1");
    EXPECT_EQ(ui.player_name, "Ab_1");
    // The lower-cased name identifies the login and names its folder, while player_name keeps the
    // spelling that was typed.
    EXPECT_EQ(o.control_options_player, "ab_1");
    EXPECT_EQ(o.control_options_save_path, PlayerFile("61625f31"));
    EXPECT_EQ(o.friend_names[0], "Base");
    EXPECT_EQ(o.audio_mode, 2);
    EXPECT_FALSE(fs::exists(dir / "config/players"));  // nothing changed, nothing written
}

TEST_F(ControlOptionsLogins, SwitchingLoginsSavesThePreviousFileAndStartsFromTheBase) {
    dir.Write("config/players/6162/control_options.ini", "friend_1=\"Teman\"\nmacro_1=Q\n");
    SetPlayerName(ui, "Ab");
    EXPECT_EQ(ui.control_options.friend_names[0], "Teman");
    EXPECT_EQ(ui.control_options.macros[0], "Q");

    // Another spelling of the same login reads nothing: edits in memory stay.
    ui.control_options.friend_names[1] = "Baru";
    ui.control_options.option_rows.enter_to_talk = false;
    ui.control_options.option_rows.double_click = false;
    ui.whisper_partners = {"ana"};
    // "ab" and "Ab" have the same lower-cased form, so only the displayed name changes. Reading
    // the file again here would throw away the unsaved "Baru" and the whisper partners.
    SetPlayerName(ui, "ab");
    EXPECT_EQ(ui.control_options.friend_names[1], "Baru");
    EXPECT_EQ(ui.whisper_partners.size(), 1u);
    EXPECT_EQ(ui.player_name, "ab");

    // A different login first writes the edits made as "ab" to that login's file, then resets the
    // values to the base ones before it reads its own. In the other order the edits would be lost
    // or end up under the wrong name.
    SetPlayerName(ui, "Lain");
    const std::string saved = TempFolder::Read(PlayerFile("6162"));
    EXPECT_NE(saved.find("friend_2=\"Baru\"\n"), std::string::npos);
    EXPECT_NE(saved.find("enter_to_talk=0\n"), std::string::npos);
    const ControlOptions& o = ui.control_options;
    EXPECT_EQ(o.friend_names[0], "Base");
    // "Baru" belonged to the previous login and must not leak into the next one, even though no
    // file of the new login overrides it.
    EXPECT_EQ(o.friend_names[1], "");
    EXPECT_EQ(o.macros[0], "z");
    EXPECT_EQ(o.word_macros[0], "Hai semua");
    EXPECT_TRUE(o.option_rows.enter_to_talk);
    EXPECT_FALSE(o.option_rows.double_click);  // not per login
    EXPECT_TRUE(ui.whisper_partners.empty());
    EXPECT_EQ(o.control_options_save_path, PlayerFile("6c61696e"));

    // The same name again reads nothing, unless the own character name is empty.
    dir.Write("config/players/6c61696e/control_options.ini", "friend_1=\"Dari file\"\n");
    SetPlayerName(ui, "LAIN");
    EXPECT_EQ(o.friend_names[0], "Base");
    // With no character name set, the check for the same login does not apply, so the file written
    // above is read this time.
    ui.player_name.clear();
    LoadPlayerControlOptions(ui, "lain");
    EXPECT_EQ(o.friend_names[0], "Dari file");
}

TEST_F(ControlOptionsLogins, AnEmptyNameOrNoBaseFileLoadsNothing) {
    SetPlayerName(ui, "");
    EXPECT_EQ(ui.player_name, "Tavri");
    EXPECT_EQ(ui.control_options.control_options_save_path, base);

    // LoadControlOptions has not run on this record, so it has no file to go to. A login still
    // sets the name and forgets the whisper partners, but the save path stays empty.
    UiState unloaded = FreshUi();
    unloaded.whisper_partners = {"ana"};
    SetPlayerName(unloaded, "Ab_1");
    EXPECT_EQ(unloaded.player_name, "Ab_1");
    EXPECT_TRUE(unloaded.whisper_partners.empty());
    EXPECT_TRUE(unloaded.control_options.control_options_save_path.empty());
    unloaded.control_options.friend_names[0] = "changed";
    EXPECT_TRUE(SaveControlOptions(unloaded));  // as in self-test and capture runs: never touches the disk
}

TEST(ControlOptionsSave, WritesOnlyAChangedTextAndCreatesTheFolder) {
    TempFolder dir;
    const fs::path base = dir / "config/control_options.ini";
    UiState ui = FreshUi();
    LoadControlOptions(ui, base);
    // The base file does not exist and the values are still the defaults. That counts as
    // unchanged, so the save succeeds without creating even the folder.
    EXPECT_TRUE(SaveControlOptions(ui));
    EXPECT_FALSE(fs::exists(dir / "config"));

    ui.control_options.friend_names[0] = "Teman";
    ASSERT_TRUE(SaveControlOptions(ui));
    EXPECT_EQ(TempFolder::Read(base), SerializeControlOptions(ui));
    // A second name for the written file: a save that put a new file in its place leaves that name on the old one.
    const fs::path first_name = dir / "first.ini";
    fs::create_hard_link(base, first_name);
    const fs::file_time_type written = fs::last_write_time(base);

    EXPECT_TRUE(SaveControlOptions(ui));
    EXPECT_TRUE(fs::equivalent(base, first_name));
    EXPECT_EQ(fs::last_write_time(base), written);
    EXPECT_FALSE(HasNewFile(dir / "config"));
}

TEST(ControlOptionsSave, AnOlderFileWithWhisperLinesIsRewrittenAtOnce) {
    TempFolder dir;
    const fs::path file = dir.Write("config/players/61625f31/control_options.ini",
                                    "whisper_1=\"ana\"\nfriend_1=\"Teman\"\nunknown=1\nwhisper_last=budi\r\n");
    UiState ui = FreshUi();
    LoadControlOptions(ui, dir / "config/control_options.ini");
    // No save is called in this test: the login itself rewrites the file, because what it read
    // differs from the canonical text. The whisper lines and the unknown key disappear, the
    // friend's name is kept.
    SetPlayerName(ui, "Ab_1");
    const std::string written = TempFolder::Read(file);
    EXPECT_EQ(written, SerializeControlOptions(ui));
    EXPECT_EQ(written.find("whisper_"), std::string::npos);
    EXPECT_NE(written.find("friend_1=\"Teman\"\n"), std::string::npos);
    EXPECT_EQ(ui.control_options.control_options_saved_text, written);
}

// Each case saves "Lama" properly, breaks one step and tries to save "Baru". The old text must
// survive on disk, and the record must still know that its new text is unsaved.
TEST(ControlOptionsSave, AFailedSaveLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> break_it;
    } cases[] = {
        {"write", [](const TempFolder&) { platform::InjectFileFault(platform::FileFault::Write); }},
        {"fsync", [](const TempFolder&) { platform::InjectFileFault(platform::FileFault::Fsync); }},
        {"close", [](const TempFolder&) { platform::InjectFileFault(platform::FileFault::Close); }},
        {"rename", [](const TempFolder&) { platform::InjectFileFault(platform::FileFault::Rename); }},
        {"folder is a file",
         [](const TempFolder& dir) {
             // The login's folder moves aside with the old file in it and a plain file takes its
             // name, so the save finds no folder to write into.
             fs::rename(dir / "config/players/6162", dir / "config/players/moved");
             dir.Write("config/players/6162", "not a folder");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        UiState ui = FreshUi();
        LoadControlOptions(ui, dir / "config/control_options.ini");
        SetPlayerName(ui, "ab");
        ui.control_options.friend_names[0] = "Lama";
        ASSERT_TRUE(SaveControlOptions(ui));
        const fs::path file = ui.control_options.control_options_save_path;
        const std::string old_text = TempFolder::Read(file);
        const std::string old_saved = ui.control_options.control_options_saved_text;

        ui.control_options.friend_names[0] = "Baru";
        c.break_it(dir);
        EXPECT_FALSE(SaveControlOptions(ui));
        platform::ClearFileFaults();
        // Had the failed save stored the new text here, the next call would take it for unchanged
        // and "Baru" would not reach the disk.
        EXPECT_EQ(ui.control_options.control_options_saved_text, old_saved);
        // The injected faults leave the folder in place, so the old file is checked where it was.
        // In the last case it lies in the moved folder, and a second try is skipped because the
        // plain file still blocks the path.
        if (fs::is_directory(file.parent_path())) {
            EXPECT_EQ(TempFolder::Read(file), old_text);
            EXPECT_FALSE(HasNewFile(file.parent_path()));
        } else {
            EXPECT_EQ(TempFolder::Read(dir / "config/players/moved/control_options.ini"), old_text);
            continue;
        }

        // The next call tries again.
        EXPECT_TRUE(SaveControlOptions(ui));
        EXPECT_NE(TempFolder::Read(file).find("friend_1=\"Baru\"\n"), std::string::npos);
    }
}

// A temporary of the same name left by a crashed run, even a link to another file, is replaced, never written
// through.
TEST(ControlOptionsSave, ALeftoverTemporaryIsNeverWrittenThrough) {
    for (const bool symbolic : {false, true}) {
#ifdef _WIN32
        if (symbolic) continue;  // Windows lets few accounts make symbolic links
#endif
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        TempFolder dir;
        const fs::path base = dir / "config/control_options.ini";
        const fs::path victim = dir.Write("victim", "untouched");
        fs::create_directories(dir / "config");
        // Builds the very name the save uses for its temporary, the target's name with ".new." and
        // the process id, and makes it a link to the victim. Opening that name for writing would
        // change the victim's content.
        fs::path leftover = base;
        leftover += ".new." + std::to_string(platform::ProcessId());
        if (symbolic)
            fs::create_symlink(victim, leftover);
        else
            fs::create_hard_link(victim, leftover);
        UiState ui = FreshUi();
        LoadControlOptions(ui, base);
        // The text has to differ from the loaded one, or the save would write nothing and the
        // leftover would not be met at all.
        ui.control_options.macros[0] = "";
        ASSERT_TRUE(SaveControlOptions(ui));
        EXPECT_EQ(TempFolder::Read(victim), "untouched");
        EXPECT_EQ(TempFolder::Read(base), SerializeControlOptions(ui));
        EXPECT_FALSE(HasNewFile(dir / "config"));
    }
}

// A reader through another state waits for the writer: the wait returns only once the held writer has put the
// queued text on disk, and it never queues a text of its own.
TEST(ControlOptionsSave, WaitingForQueuedWritesSeesThemLandAndQueuesNothing) {
    TempFolder dir;
    const fs::path base = dir / "control_options.ini";
    UiState ui = FreshUi();
    WaitForControlOptionsWrites(ui);  // no writer yet
    LoadControlOptions(ui, base);
    auto writer = std::make_shared<BackgroundWriter>();
    std::promise<void> release;
    // A shared_future can be copied into the hook and waited on more than once; a plain future can
    // only be moved.
    std::shared_future<void> released = release.get_future().share();
    // Holds the writer before it saves until the promise is fulfilled, so the queued text cannot
    // reach the disk early and hide a wait that returns too soon.
    writer->before_save = [released] { released.wait(); };
    ui.control_options.control_options_writer = writer;

    ui.control_options.friend_names[0] = "Antri";
    QueueControlOptionsSave(ui);
    const std::string queued = SerializeControlOptions(ui);
    std::atomic<bool> let_go{false};
    // The release has to come from a second thread, since this one blocks in the wait below.
    // let_go is set before the promise, so a wait that lasted until the release is sure to see it
    // as true.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        let_go = true;
        release.set_value();
    });
    WaitForControlOptionsWrites(ui);
    EXPECT_TRUE(let_go);
    EXPECT_EQ(TempFolder::Read(base), queued);
    releaser.join();

    // This edit is not queued. The wait returns with nothing to do, and the file still holds the
    // text with "Antri".
    ui.control_options.friend_names[0] = "Belum";
    WaitForControlOptionsWrites(ui);
    EXPECT_EQ(TempFolder::Read(base), queued);
}

// An offline preview reads the player's files but never writes them: not an older form that would be rewritten,
// not a changed setting, not the previous login's file at a switch, not after the reset of a logout.
TEST(ControlOptionsSave, ReadOnlyFilesAreReadAndNeverWritten) {
    TempFolder dir;
    const std::string base_text = "whisper_1=\"ana\"\ncustom_option_3=1\nfriend_1=\"Base\"\n";
    const std::string login_text = "custom_option_3=0\nfriend_1=\"Teman\"\nwhisper_last=budi\n";
    const fs::path base = dir.Write("config/control_options.ini", base_text);
    const fs::path login = dir.Write("config/players/616e61/control_options.ini", login_text);
    UiState ui = FreshUi();
    // Both files have whisper lines and lack most of the canonical ones, so reading them with
    // write access would rewrite them at once.
    LoadControlOptions(ui, base, ControlOptionsAccess::ReadOnly);
    EXPECT_EQ(ui.control_options.friend_names[0], "Base");
    ui.control_options.custom_options[kShowTitles] = false;
    ui.control_options.friend_names[1] = "Baru";
    // Reports success although nothing is written, so callers need no special case for a preview.
    EXPECT_TRUE(SaveControlOptions(ui));

    SetPlayerName(ui, "Ana");
    EXPECT_EQ(ui.control_options.friend_names[0], "Teman");
    EXPECT_FALSE(ui.control_options.custom_options[kShowTitles]);
    ui.control_options.word_macros[0] = "Sampai jumpa";
    QueueControlOptionsSave(ui);
    SetPlayerName(ui, "Lain");
    ResetAccountState(ui, LogoutReason::Left);
    ui.control_options.friend_names[0] = "Lagi";
    EXPECT_TRUE(SaveControlOptions(ui));
    // Gives a write queued by mistake the time to land, so the comparisons below would notice it.
    WaitForControlOptionsWrites(ui);

    EXPECT_EQ(TempFolder::Read(base), base_text);
    EXPECT_EQ(TempFolder::Read(login), login_text);
    EXPECT_FALSE(fs::exists(dir / "config/players/6c61696e"));
    EXPECT_FALSE(HasNewFile(dir / "config"));
}

TEST(ControlOptionsKeys, QuickSlotKeysAndTheirMacroLetters) {
    UiState ui = FreshUi();
    // Slot n uses the entry at n - 1, and the key 0 stands for slot 10. Slots 3, 4 and 5 hold no
    // letter, two letters and a digit, and all three give spell 0.
    ui.control_options.macros = {"a", "Q", "", "ab", "1", "f", "g", "h", "i", "z"};
    struct Case {
        SDL_Keycode key;
        std::uint16_t modifiers;
        std::uint8_t slot;
        std::uint8_t spell;
    } cases[] = {
        {SDLK_1, KMOD_NONE, 1, 1},         {SDLK_2, KMOD_NONE, 2, 43},   {SDLK_3, KMOD_NONE, 3, 0},
        {SDLK_4, KMOD_NONE, 4, 0},         {SDLK_5, KMOD_NONE, 5, 0},    {SDLK_0, KMOD_NONE, 10, 26},
        {SDLK_KP_1, KMOD_NUM, 1, 1},       {SDLK_KP_9, KMOD_NONE, 9, 9}, {SDLK_KP_0, KMOD_NONE, 10, 26},
        {SDLK_1, KMOD_CAPS, 1, 1},         {SDLK_1, KMOD_LSHIFT, 0, 0},  {SDLK_1, KMOD_RCTRL, 0, 0},
        {SDLK_1, KMOD_LALT, 0, 0},         {SDLK_1, KMOD_RGUI, 0, 0},    {SDLK_k, KMOD_NONE, 0, 0},
        {SDLK_KP_PERIOD, KMOD_NONE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.modifiers);
        EXPECT_EQ(DigitKeyToQuickSlot(c.key, c.modifiers), c.slot);
        // The letters count a to z as 1 to 26 and A to Z as 27 to 52, so "Q", the 17th letter,
        // gives 26 + 17 = 43. Caps Lock and Num Lock do not matter, but a held Shift, Ctrl, Alt or
        // GUI key gives 0 for both slot and spell.
        EXPECT_EQ(GetMacroLetterForKey(ui, c.key, c.modifiers), c.spell);
    }
}

TEST(ControlOptionsKeys, WordMacros) {
    UiState ui = FreshUi();
    ui.control_options.word_macros[1] = "";
    std::string text = "old";
    EXPECT_TRUE(GetWordMacro(ui, 1, text));
    EXPECT_EQ(text, "Mimpi indah");
    EXPECT_TRUE(GetWordMacro(ui, 10, text));
    EXPECT_EQ(text, "T-mail saya");
    // The macros are numbered from 1 to 10. An emptied one fails just like a number out of range,
    // and the caller's old text is cleared so that it cannot be taken for the macro.
    for (std::int32_t n : {2, 0, 11, -1}) {
        text = "old";
        EXPECT_FALSE(GetWordMacro(ui, n, text)) << n;
        EXPECT_EQ(text, "") << n;
    }
}

}  // namespace
