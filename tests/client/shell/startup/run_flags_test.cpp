/*
 * Runs command lines through ParseCommandLine and ComputeRunFlags and compares the flags with
 * tables, one row per command line. The rows hold the words after the program name, which is put
 * in front before parsing. Two tests go through a shared helper; the one on login screens parses
 * for itself, because LoginScreensShown takes the parsed options as well as the flags. Many rows
 * differ from another by one argument, which shows what that argument changes.
 */
#include "client/shell/startup/run_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the words by value, so putting the program name in front leaves the caller's table row as
// it was. Unlike main's argv, the array has no null pointer after the last word; the count alone
// tells where it ends.
RunFlags Flags(std::vector<const char*> words) {
    words.insert(words.begin(), "Tavri Classic");
    return ComputeRunFlags(ParseCommandLine(static_cast<int>(words.size()), words.data()));
}

// A loading capture needs the startup check, the loading-art page and a capture path together;
// without --capture or without --startup-check it is false. Writing settings does not follow from
// having a window: --network-probe opens none and may write them, --full-ui-demo opens one and may
// not.
TEST(RunFlags, RunKindsDecideWindowsAndFiles) {
    struct Case {
        std::vector<const char*> words;
        bool interactive;
        bool reads_window_state;
        bool opens_startup_window;
        bool loading_capture;
        bool writes_player_settings;
    } cases[] = {
        {{}, true, true, true, false, true},
        {{"--window-size", "800", "600"}, true, false, true, false, true},
        {{"--startup-check"}, false, true, true, false, true},
        {{"--startup-check", "--ui-page", "loading-art", "--capture", "a.bmp"}, false, true, true, true, false},
        {{"--startup-check", "--ui-page", "loading-art"}, false, true, true, false, true},
        {{"--ui-page", "loading-art", "--capture", "a.bmp"}, false, false, false, false, false},
        {{"--capture", "a.bmp"}, false, false, false, false, false},
        {{"--self-test"}, false, false, false, false, false},
        {{"--network-probe"}, false, false, false, false, true},
        {{"--full-ui-demo"}, false, false, true, false, false},
        {{"--full-ui-demo", "--ui-page", "character-names-hd"}, false, false, true, false, false},
        {{"--full-ui-demo", "--ui-page", "multiclient-timing"}, false, false, false, false, false},
        {{"--full-ui-demo", "--graphics-choice-preview"}, false, false, true, false, false},
        {{"--packet-demo"}, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        std::string words;
        for (const char* word : c.words) words += std::string(word) + " ";
        const RunFlags flags = Flags(c.words);
        EXPECT_EQ(flags.interactive, c.interactive) << words;
        EXPECT_EQ(flags.reads_window_state, c.reads_window_state) << words;
        EXPECT_EQ(flags.opens_startup_window, c.opens_startup_window) << words;
        EXPECT_EQ(flags.loading_capture, c.loading_capture) << words;
        EXPECT_EQ(flags.writes_player_settings, c.writes_player_settings) << words;
    }
}

// An HD capture page needs a capture as well as a fitting name, so messages-hd alone is false. The
// names do not go by plain prefix: npc-names-only counts and npc-names does not, legends-hd counts
// and legends-hd-2 does not.
TEST(RunFlags, CapturePagesAndPreviewSources) {
    struct Case {
        const char* page;
        bool capture;
        bool hd_capture_page;
        bool login_page_capture;
    } cases[] = {
        {"messages-hd-long", true, true, false}, {"group-list", true, true, false},
        {"legends-frame", true, true, false},    {"dialog-legend-2", true, true, false},
        {"npc-names-only", true, true, false},   {"npc-names", true, false, false},
        {"legends-hd", true, true, false},       {"legends-hd-2", true, false, false},
        {"login-menu", true, false, true},       {"messages-hd", false, false, false},
        {"login-menu", false, false, false},
    };
    for (const Case& c : cases) {
        const RunFlags flags =
            c.capture ? Flags({"--ui-page", c.page, "--capture", "x.bmp"}) : Flags({"--ui-page", c.page});
        EXPECT_EQ(flags.capture_mode, c.capture) << c.page;
        EXPECT_EQ(flags.hd_capture_page, c.hd_capture_page) << c.page;
        EXPECT_EQ(flags.login_page_capture, c.login_page_capture) << c.page;
    }
    EXPECT_TRUE(Flags({"--origin-prototype", "a.dat"}).hd_preview_source);
    EXPECT_TRUE(Flags({"--hd-look-registry", "a.txt"}).hd_preview_source);
    EXPECT_FALSE(Flags({"--hd-assets", "a.dat"}).hd_preview_source);
    EXPECT_TRUE(Flags({"--effect-demo"}).offline_mode);
    EXPECT_FALSE(Flags({"--packet-demo"}).offline_mode);
}

// The HD online preview skips the login screens when it has both a user name and a password; with
// one of them they are shown. The graphics choice preview shows them even beside --full-ui-demo,
// but not when it is captured.
TEST(RunFlags, LoginScreensComeFirstUnlessTheRunGoesStraightToTheGame) {
    struct Case {
        std::vector<const char*> words;
        bool shown;
    } cases[] = {
        {{}, true},
        {{"--server", "127.0.0.1", "--username", "ana"}, true},
        {{"--ui-page", "login-menu", "--capture", "a.bmp"}, true},
        {{"--ui-page", "items", "--capture", "a.bmp"}, false},
        {{"--graphics-choice-preview"}, true},
        {{"--graphics-choice-preview", "--capture", "a.bmp"}, false},
        {{"--graphics-choice-preview", "--full-ui-demo"}, true},
        {{"--asset-demo"}, false},
        {{"--packet-demo"}, false},
        {{"--full-ui-demo"}, false},
        {{"--effect-demo"}, false},
        {{"--movement-debug"}, false},
        {{"--hd-online-preview", "--username", "ana", "--password", "rahasia1"}, false},
        {{"--hd-online-preview", "--username", "ana"}, true},
        {{"--hd-online-preview", "--password", "rahasia1"}, true},
        {{"--startup-check"}, true},
    };
    for (const Case& c : cases) {
        std::vector<const char*> words = c.words;
        words.insert(words.begin(), "Tavri Classic");
        const CommandLineOptions options = ParseCommandLine(static_cast<int>(words.size()), words.data());
        std::string text;
        // Built from the row itself, so a failure names the arguments without the program name.
        for (const char* word : c.words) text += std::string(word) + " ";
        EXPECT_EQ(LoginScreensShown(options, ComputeRunFlags(options)), c.shown) << text;
    }
}

}  // namespace
