/*
 * Checks the settings that a player keeps between runs, the replacement of the bundled patcher and
 * the clocks behind the animations. The persistence groups write real files under the run's
 * temporary folder, read them back through the client's own loaders and then try invalid,
 * incomplete or locked ones. Several scratch interfaces over one base path act as several open
 * windows or a restarted client, so the order of their saves, logouts and logins is part of what
 * is checked. The clock group uses no such files: it feeds chosen frame times to a scratch world
 * and to the live effect player.
 */
#include "client/selftest/shell_config_checks.h"

#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "client/data/sprites/effect_player.h"
#include "client/data/sprites/running_effects.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/streamed_map.h"
#include "client/shell/frame/frame_timing.h"
#include "client/shell/settings/custom_options.h"
#include "client/shell/settings/renderer_settings.h"
#include "client/shell/settings/window_settings.h"
#include "client/shell/startup/embedded_patcher.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/server_options.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "platform/file_names.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/remove_tree.h"

namespace fs = std::filesystem;

namespace {

std::string ProcessIdText() {
    return std::to_string(platform::ProcessId());
}

// Replaces a file's contents with exactly these bytes.
bool WriteBytes(const fs::path& path, std::string_view bytes) {
    return platform::WriteFileAtomic(path, bytes);
}

void RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

// A logout, then the character's options again.
void Relogin(UiState& ui, const std::string& name) {
    ResetAccountState(ui, LogoutReason::Left);
    SetPlayerName(ui, name);
}

// ---- Group 1 ----

enum class RendererFile { None, Portable, User };

struct RendererStep {
    RendererFile file;
    std::string text;
    std::optional<std::string> environment;
    const char* driver;
    const char* source;  // nullptr: not compared
};

// The steps build on one another, because no file is removed between them. From the second step on
// the portable file says direct3d; the user file beats it with software, and in the fourth step
// the environment beats both. An invalid driver or one past the read limit lets the portable
// direct3d show through, while auto gives direct3d11: it counts as a choice and does not fall back
// to the portable file.
std::array<RendererStep, 7> RendererSteps() {
    return {{
        {RendererFile::None, "", std::nullopt, "direct3d11", "default"},
        {RendererFile::Portable, "driver=direct3d\n", std::nullopt, "direct3d", nullptr},
        {RendererFile::User, " Driver = Software \r\n", std::nullopt, "software", "user"},
        {RendererFile::None, "", "direct3d11", "direct3d11", nullptr},
        {RendererFile::User, "driver=invalid\n", std::nullopt, "direct3d", nullptr},
        {RendererFile::User, "driver=auto\n", std::nullopt, "direct3d11", nullptr},
        // The driver line lies past the 16 KiB that are read.
        {RendererFile::User, std::string(20000, '#') + "\ndriver=software\n", std::nullopt, "direct3d", nullptr},
    }};
}

bool RendererChoicesHold(const fs::path& portable, const fs::path& user) {
    for (const RendererStep& step : RendererSteps()) {
        if (step.file != RendererFile::None) {
            WriteBytes(step.file == RendererFile::Portable ? portable : user, step.text);
        }
        const RendererChoice choice = ChooseRendererDriver(portable, user, step.environment);
        if (choice.driver != step.driver || (step.source && choice.source != step.source)) return false;
    }
    return true;
}

// ---- Group 2 ----

constexpr std::string_view kOldPatcher = "old patcher";

// Returns 0 for a file that is missing or cannot be queried, which then fails the size checks of
// the patcher group.
std::uintmax_t FileSize(const fs::path& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// The patcher group expects exactly 1, so a temporary file left beside the patcher shows up, and
// so does a folder that cannot be listed.
std::size_t EntryCount(const fs::path& folder) {
    std::error_code ec;
    std::size_t count = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++count;
    return count;
}

// ---- Group 5 ----

constexpr WindowSize kPresetSize{968, 660};

// ---- Group 66 ----

constexpr CustomOptionFlags kDefaultOptionFlags{false, true, true, true, true, true, true};
constexpr std::size_t kCharacterNamesOption = 2;

// Also false when TakeSoundSettingsChange hands nothing over, so a login has to announce the
// character's sound settings as a change.
bool SettingsAre(UiState& ui, bool effects, std::int32_t music_quality, bool character_names) {
    SoundSettingsChange change;
    return TakeSoundSettingsChange(ui, change) && change.effects == effects && change.music_quality == music_quality &&
           IsCustomOptionOn(ui, kCharacterNamesOption) == character_names;
}

// The F12 row of the character names: ON at x+230, OFF at x+290.
void SetCharacterNamesShown(UiState& ui, bool on) {
    OpenExtraOptionsDialog(ui);
    ClickSettingsDialogAt(ui, on ? 230 : 290, 126);
}

// ---- Group 68 ----

constexpr const char* kConfigSampleCharacter = "Galih";
constexpr const char* kConfigSampleCharacterOtherCase = "gALIH";
constexpr const char* kSampleCharacterFolder = "67616c6968";
constexpr const char* kQuotedMacro = "Halo \"Tavri\"!";

// An edit in the word-macro dialog: the first entry has the focus.
void EditWordMacro(UiState& ui, const char* typed, int backspaces = 0) {
    // Typed text goes on at the end of what the entry holds and a backspace takes one character
    // off that end, so callers can count characters. Closing the dialog accepts the edit and
    // queues its write.
    OpenMacroDialog(ui, true);
    if (typed) HandleTypedText(ui, typed);
    for (int i = 0; i < backspaces; ++i) HandleBackspace(ui);
    CloseActiveDialog(ui);
}

std::string FirstWordMacro(const UiState& ui) {
    std::string text;
    GetWordMacro(ui, 1, text);
    return text;
}

// ---- Group 104 ----

constexpr std::array<float, 6> kFrameSeconds = {1.0f / 240.0f, 1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.1f, 0.25f};
// A tenth of a second more than the effect's two seconds, so the effect has to be over when the
// loop ends.
constexpr double kSimulatedSeconds = 2.1;
constexpr std::int16_t kEffectSeconds = 2;
constexpr double kStepSlackSeconds = 0.001;
// Just over 1 ms: whole milliseconds are passed on and the fraction waits in the carry, so the sum
// may be off by up to one, plus rounding.
constexpr double kClockToleranceMs = 1.01;

// One frame rate: a step from (2, 2) to the right and a two-second effect, fed frame by frame.
bool ClocksKeepRealTime(SelfTestContext& context, float frame) {
    ScratchWorld scratch;
    WorldState& world = scratch.world;
    const std::vector<std::uint8_t> cells = BuildTestMapCells(25);
    if (!SetMapSize(world, 5, 5, context.error) || !ApplyMapRegion(world, 0, 0, 5, 5, cells, context.error)) {
        return false;
    }
    SetLocalPosition(world, 2, 2);
    StartLocalStep(world, 1, 0);
    const double step_seconds = static_cast<double>(GetLocalStepMs(world)) / 1000.0;
    // The effect player is the live one, and an effect left running would spoil the count of 0
    // expected at the end.
    ClearActiveEffects(context.effects);
    StartEffectAtPoint(context.effects, FirstPlayableEffectId(context.effects), 0, 0, kEffectSeconds);

    double carry = 0.0;
    double wall = 0.0;
    std::uint64_t total_ms = 0;
    while (wall < kSimulatedSeconds) {
        // The carry has to outlive the frame. At 60 frames a second a frame is 16.67 ms, and
        // dropping the 0.67 each time would lose about 84 ms over some 126 frames, far beyond the
        // tolerance.
        const ElapsedTime elapsed = AccumulateElapsedMs(frame, carry);
        wall += frame;
        total_ms += elapsed.ms;
        AdvanceWorld(world, elapsed.seconds);
        AdvanceEffects(context.effects, elapsed.ms);
        // The world moves only in whole frames, so a step may end up to one frame late. With
        // frames of 0.25 s it may still run at its nominal end, but not 0.25 s and 1 ms after it.
        if (wall >= frame + step_seconds + kStepSlackSeconds && IsLocalStepRunning(world)) {
            std::ostringstream line;
            line << "slow presentation dilates walk time; frame=" << frame << " wall=" << wall;
            return ReportSelfTestFailure(line.str());
        }
    }
    if (GetLocalCellX(world) != 3 || GetLocalCellY(world) != 2 || GetActiveEffectCount(context.effects) != 0 ||
        std::fabs(static_cast<double>(total_ms) - wall * 1000.0) >= kClockToleranceMs) {
        return ReportSelfTestFailure("slow presentation dilates effect time.");
    }
    return true;
}

}  // namespace

bool RunRendererPreferenceGroup(SelfTestContext& context, SelfTestState& state) {
    fs::path folder;
    if (!MakeSelfTestTempPath(
            state, "TavriRenderBackendTest-" + ProcessIdText() + "-" + std::to_string(platform::MonotonicMs()), folder,
            context.error)) {
        return false;
    }
    std::error_code ec;
    if (!fs::create_directory(folder, ec)) return false;
    const fs::path portable = folder / "portable.ini";
    const fs::path user = folder / "user.ini";
    // The result is kept until the files are gone, and the folder is removed last because only an
    // empty one can be.
    const bool held = RendererChoicesHold(portable, user);
    RemoveQuietly(portable);
    RemoveQuietly(user);
    RemoveQuietly(folder);
    if (!held) return ReportSelfTestFailure("renderer preference selection.");
    ReportSelfTestOk("bounded renderer settings, user/portable/environment priority and default preserved.");
    return true;
}

bool RunPatcherMigrationGroup(SelfTestContext& context, SelfTestState& state) {
    fs::path folder;
    if (!MakeSelfTestTempPath(state, "TavriPatcherUpdateTest-" + ProcessIdText(), folder, context.error)) return false;
    std::error_code ec;
    if (!fs::create_directory(folder, ec)) return false;  // also when a leftover of this name is there
    const fs::path patcher = folder / std::string(platform::FileNameOf(platform::ProgramFile::Patcher));

    std::string error;
    // The old file is 11 bytes long, so a size of at least kMinPatcherImageBytes shows that the
    // embedded image took its place.
    if (!WriteBytes(patcher, kOldPatcher) || !WriteEmbeddedPatcher(folder, error) ||
        FileSize(patcher) < kMinPatcherImageBytes) {
        return ReportSelfTestFailure("bundled patcher migration: " + error);
    }

    const fs::file_time_type written = fs::last_write_time(patcher, ec);
    // A second call must leave a matching file alone, which its write time shows. ec is tested
    // first for the time read before the call and last for the time read after it, since the
    // second read overwrites it.
    if (ec || !WriteEmbeddedPatcher(folder, error) || fs::last_write_time(patcher, ec) != written || ec) {
        return ReportSelfTestFailure("matching patcher rewritten.");
    }

    // The old bytes are put back and the file is held, so the replacement has to fail. The patcher
    // must then still have its 11 bytes and be alone in the folder. The hold is released before
    // the result is judged, and the retry below needs that.
    platform::FileHold hold;
    const bool rewound = WriteBytes(patcher, kOldPatcher);
    const bool held = rewound && platform::HoldFile(patcher, hold);
    const bool replaced = held && WriteEmbeddedPatcher(folder, error);
    platform::ReleaseFileHold(hold);
    if (!held || replaced || FileSize(patcher) != kOldPatcher.size() || EntryCount(folder) != 1) {
        return ReportSelfTestFailure("locked patcher was not preserved.");
    }

    if (!WriteEmbeddedPatcher(folder, error)) return false;
    RemoveQuietly(patcher);
    RemoveQuietly(folder);
    ReportSelfTestOk("bundled patcher migration, no repeated writes, locked file preserved and retry.");
    return true;
}

bool RunWindowStateGroup(SelfTestContext& context, SelfTestState& state) {
    fs::path file;
    if (!MakeSelfTestTempPath(state, "tavri-window-size-test-" + ProcessIdText() + ".ini", file, context.error)) {
        return false;
    }
    WindowSize window = kPresetSize;
    WindowSize game = kPresetSize;
    WindowSize large = kPresetSize;
    // The prefix picks the pair of keys: none for the last size, game_ for the game size. One call
    // saves both with different values, so a mix-up would show, and the second save has to replace
    // the first.
    const bool restored = SaveWindowState(file, {1000, 750}, {1056, 720}) && LoadWindowState(file, window, "") &&
                          window == WindowSize{1000, 750} && LoadWindowState(file, game, "game_") &&
                          game == WindowSize{1056, 720} && SaveWindowState(file, {1408, 960}, {1408, 960}) &&
                          LoadWindowState(file, large, "") && large.width == 1408;
    if (!restored) return ReportSelfTestFailure("window save/restore.");

    WindowSize minimised = kPresetSize;
    // One side of 0 is enough for a refusal, even with a usable height.
    if (!WriteBytes(file, "width=0\nheight=960\n") || LoadWindowState(file, minimised, "")) {
        return ReportSelfTestFailure("zero/minimized window accepted.");
    }
    RemoveQuietly(file);
    ReportSelfTestOk("window state remembers last/game sizes separately and rejects minimized sizes.");
    return true;
}

bool RunCharacterOptionsGroup(SelfTestContext& context, SelfTestState& state) {
    SetCustomOptions(context.ui, kDefaultOptionFlags);
    CloseActiveDialog(context.ui);

    const std::string pid = ProcessIdText();
    fs::path options_file;
    fs::path folder;
    if (!MakeSelfTestTempPath(state, "TavriClassic-options-test-" + pid + ".ini", options_file, context.error) ||
        !MakeSelfTestTempPath(state, "TavriClassic-character-options-" + pid, folder, context.error)) {
        return false;
    }

    const CustomOptions saved{false, true, true, true, false, false, false};
    if (!SaveCustomOptions(options_file, saved) || !(LoadCustomOptions(options_file) == saved)) {
        return ReportSelfTestFailure("GUI text option did not persist.");
    }
    // An incomplete file with a single key: that option is read as off, and the absent ones have
    // to take their default, which is on.
    const bool written = WriteBytes(options_file, "show_damage=off\n");
    const CustomOptions older = LoadCustomOptions(options_file);
    RemoveQuietly(options_file);
    if (!written || older.show_damage || !older.show_gui_text || !older.show_npc_names || !older.screen_shock) {
        return ReportSelfTestFailure("old F12 configuration lost GUI default.");
    }

    const fs::path base = folder / kControlOptionsFileName;
    {
        // The scratch interfaces live in this block, so they are destroyed before the folder is
        // removed. This one moves OptionA away from the defaults: effects off, music quality 0 and
        // character names off.
        ScratchUi first(base);
        UiState& one = first.ui;
        SetPlayerName(one, "OptionA");
        ApplyServerOptions(one, {true, true, true, false, true});
        OpenSoundDialog(one);
        ClickSettingsDialogAt(one, 250, 100);  // effects off
        ClickSettingsDialogAt(one, 120, 160);  // music quality 0
        SetCharacterNamesShown(one, false);
        if (!SaveControlOptions(one)) return false;

        // A character without a file gets the defaults, effects on, quality 2 and names on,
        // although this interface held OptionA's values a moment ago.
        Relogin(one, "OptionB");
        if (!SettingsAre(one, true, 2, true)) {
            return ReportSelfTestFailure("A preferences leaked into new character B.");
        }
        Relogin(one, "oPTIONa");
        if (!SettingsAre(one, false, 0, false)) {
            return ReportSelfTestFailure("A preferences changed after B logout.");
        }

        ScratchUi second(base);
        SetPlayerName(second.ui, "OptionA");
        if (!SettingsAre(second.ui, false, 0, false)) {
            return ReportSelfTestFailure("per-character audio/F12 restart persistence.");
        }

        // The third interface reads the names as off before the first turns them on and saves. Its
        // own save comes last and, as nothing was changed in it, must not put the old value back
        // into the file.
        ScratchUi third(base);
        SetPlayerName(third.ui, "OptionA");
        SetCharacterNamesShown(one, true);
        SaveControlOptions(one);
        SaveControlOptions(third.ui);  // changed nothing since it read the file
        Relogin(second.ui, "OptionA");
        if (!IsCustomOptionOn(second.ui, kCharacterNamesOption)) {
            return ReportSelfTestFailure("stale window overwrote updated F12.");
        }
    }
    platform::RemoveTree(folder);
    ReportSelfTestOk("F8/F12 isolated A/B, case-insensitive identity, restart and stale-window persistence.");
    return true;
}

bool RunWordMacroPersistenceGroup(SelfTestContext& context, SelfTestState& state) {
    fs::path folder;
    if (!MakeSelfTestTempPath(state, "TavriClassic-word-macros-" + ProcessIdText(), folder, context.error) ||
        !platform::CreateFolders(folder, &context.error)) {
        return false;
    }
    state.word_macro_folder = folder;
    const fs::path base = folder / kControlOptionsFileName;
    // The macro has 13 characters and the addition 5, which makes 18; the backspace counts below
    // rest on these lengths.
    const std::string edited = std::string(kQuotedMacro) + " Baru";

    ScratchUi first(base);
    UiState& one = first.ui;
    SetPlayerName(one, kConfigSampleCharacter);
    EditWordMacro(one, kQuotedMacro);
    Relogin(one, kConfigSampleCharacter);
    if (FirstWordMacro(one) != kQuotedMacro) {
        return ReportSelfTestFailure("same-window word macro logout/relogin.");
    }

    // The second interface reads the 13 characters before the first adds its five. Its save and
    // its logout must not write that older text over the newer one.
    ScratchUi second(base);
    SetPlayerName(second.ui, kConfigSampleCharacter);
    EditWordMacro(one, " Baru");
    if (!SaveControlOptions(second.ui)) return false;

    // The edit queued its write; the other window reads the file only once it landed.
    WaitForControlOptionsWrites(one);
    Relogin(second.ui, kConfigSampleCharacterOtherCase);
    if (FirstWordMacro(second.ui) != edited) {
        return ReportSelfTestFailure("unchanged window overwrote newer macros at logout.");
    }

    platform::FileHold hold;
    if (!platform::HoldFile(folder / "players" / kSampleCharacterFolder / kControlOptionsFileName, hold,
                            &context.error)) {
        return false;
    }
    // Leaves 17 characters in this interface while its file is held. The save has to report
    // failure, and a new interface has to read the 18 characters of the last write that succeeded.
    EditWordMacro(one, nullptr, 1);
    const bool saved_while_held = SaveControlOptions(one);
    platform::ReleaseFileHold(hold);
    ScratchUi third(base);
    SetPlayerName(third.ui, kConfigSampleCharacter);
    if (saved_while_held || FirstWordMacro(third.ui) != edited) {
        return ReportSelfTestFailure("failed macro save damaged previous values.");
    }

    // Four more off the 17 leave the 13 of the quoted macro. The file is free again, so this write
    // also carries the edit that could not be saved before.
    EditWordMacro(one, nullptr, 4);
    WaitForControlOptionsWrites(one);
    ScratchUi fourth(base);
    SetPlayerName(fourth.ui, kConfigSampleCharacterOtherCase);
    if (FirstWordMacro(fourth.ui) != kQuotedMacro) {
        return ReportSelfTestFailure("word macro restart/logout persistence.");
    }
    SetPlayerName(fourth.ui, "Other");
    if (!FirstWordMacro(fourth.ui).empty()) return ReportSelfTestFailure("word macro leaked across characters.");

    SetPlayerName(fourth.ui, kConfigSampleCharacter);
    // Thirteen backspaces empty the entry. The empty macro has to reach the file, or the next
    // login would find the old text.
    EditWordMacro(fourth.ui, nullptr, 13);
    WaitForControlOptionsWrites(fourth.ui);
    ScratchUi fifth(base);
    SetPlayerName(fifth.ui, kConfigSampleCharacter);
    if (!FirstWordMacro(fifth.ui).empty()) return ReportSelfTestFailure("cleared word macro was not persisted.");
    return true;
}

bool RunAnimationClockGroup(SelfTestContext& context, SelfTestState&) {
    // A frame has 17 ms and the delay is what is left of them: 8 spent leave 9, and 20 spent leave
    // 0 and not a negative wait.
    if (ComputeFrameDelayMs(0) != 17 || ComputeFrameDelayMs(8) != 9 || ComputeFrameDelayMs(20) != 0) {
        return ReportSelfTestFailure("bounded render frame pacing.");
    }
    for (const float frame : kFrameSeconds) {
        if (!ClocksKeepRealTime(context, frame)) return false;
    }
    ClearActiveEffects(context.effects);
    ReportSelfTestOk("animation clocks retain real elapsed time at 240/144/60/30/10/4 FPS.");
    return true;
}
