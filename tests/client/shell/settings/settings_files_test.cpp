/*
 * Checks the small settings files for window size, renderer driver, graphics profile and custom
 * options. Most tests write a text into a temporary folder, load it and compare the values; the
 * saving tests also read the written file back. A file that is missing or unusable leads to
 * defaults, an empty value or false. Where a write is made to fail through an injected fault, the
 * earlier file must survive with its contents intact.
 */
#include <gtest/gtest.h>

#include "client/shell/settings/custom_options.h"
#include "client/shell/settings/renderer_settings.h"
#include "client/shell/settings/window_settings.h"
#include "platform/fs.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(WindowSizeFile, LineRules) {
    TempFolder dir;
    struct Case {
        const char* text;
        bool ok;
        int width;
        int height;
    } cases[] = {
        {"\xEF\xBB\xBFwidth=800\nheight=600\n", true, 800, 600},
        {"  WIDTH = 1280 ; wide\r\nheight=720", true, 1280, 720},
        {"width=800px\nheight=600", true, 800, 600},
        {"width=abc\nheight=600", false, 0, 0},
        {"height=600\nwidth=99999999999", false, 0, 0},
        {"width=800\nwidth=900\nheight=1", true, 900, 1},
        {"# only comments\n", true, 10, 20},  // starting values stand
        {"width=0\nheight=600", false, 0, 0},
        {"width 800\nother=abc\nheight=5", true, 10, 5},
    };
    for (const Case& c : cases) {
        fs::path file = dir.Write("w.ini", c.text);
        // The starting values 10 and 20 show what the reader leaves alone. A key that is absent
        // keeps its starting value, as in the last row (10, 5), but one bad number rejects the
        // whole file, and then neither variable changes, even if the other line was good.
        int width = 10, height = 20;
        EXPECT_EQ(ReadWindowSizeFile(file, width, height, ""), c.ok) << c.text;
        EXPECT_EQ(width, c.ok ? c.width : 10) << c.text;
        EXPECT_EQ(height, c.ok ? c.height : 20) << c.text;
    }
    int width = 1, height = 1;
    EXPECT_FALSE(ReadWindowSizeFile(dir / "missing.ini", width, height, ""));
}

// Widths from 704 and heights from 480 are accepted, each up to 32768. One value outside its range
// refuses the pair and leaves the caller's size alone.
TEST(WindowState, AcceptedRangesAndPrefixes) {
    TempFolder dir;
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"width=704\nheight=480", true},
                 {"width=703\nheight=480", false},
                 {"width=704\nheight=479", false},
                 {"width=32768\nheight=32768", true},
                 {"width=32769\nheight=600", false}};
    for (const Case& c : cases) {
        WindowSize size{1, 2};
        EXPECT_EQ(LoadWindowState(dir.Write("s.ini", c.text), size, ""), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(size, (WindowSize{1, 2}));
        }
    }
    fs::path game_only = dir.Write("g.ini", "game_width=1408\ngame_height=960\n");
    WindowSize window{968, 660}, game{0, 0};
    // The window size already holds acceptable values, yet loading fails, so the keys must really
    // be in the file. The prefix selects which pair is read, which lets both sizes share one file.
    EXPECT_FALSE(LoadWindowState(game_only, window, ""));
    EXPECT_TRUE(LoadWindowState(game_only, game, "game_"));
    EXPECT_EQ(game, (WindowSize{1408, 960}));
}

TEST(WindowState, SaveWritesFourLinesAndReadsBack) {
    TempFolder dir;
    // Neither folder exists yet, so saving has to create the whole path.
    fs::path file = dir / "nested" / "deeper" / "window-last.ini";
    ASSERT_TRUE(SaveWindowState(file, {1000, 700}, {1408, 960}));
    EXPECT_EQ(TempFolder::Read(file), "width=1000\nheight=700\ngame_width=1408\ngame_height=960\n");
    WindowSize window, game;
    EXPECT_TRUE(LoadWindowState(file, window, ""));
    EXPECT_TRUE(LoadWindowState(file, game, "game_"));
    EXPECT_EQ(window, (WindowSize{1000, 700}));
    EXPECT_EQ(game, (WindowSize{1408, 960}));
}

TEST(WindowState, FailedRenameKeepsTheOldFileAndNoTemporary) {
    TempFolder dir;
    fs::path file = dir.Write("window-last.ini", "width=800\nheight=600\n");
    // Makes the rename step fail, after which the old file must still be complete. The count of
    // one directory entry below shows that the temporary file was removed as well.
    platform::InjectFileFault(platform::FileFault::Rename);
    EXPECT_FALSE(SaveWindowState(file, {1000, 700}, {1408, 960}));
    // The fault is cleared before the file is read back, so that it cannot disturb later file
    // operations.
    platform::ClearFileFaults();
    EXPECT_EQ(TempFolder::Read(file), "width=800\nheight=600\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// This first block is outside the platform guard: LOCALAPPDATA decides the folder on other systems
// too when it is set.
TEST(WindowState, PathFollowsThePerUserFolder){{ScopedEnv local("LOCALAPPDATA", "/data/user");
EXPECT_EQ(GetWindowStatePath(), fs::path("/data/user/TavriClassic/window-last.ini"));
}  // namespace
#ifndef _WIN32  // Windows holds no variable this long, and without one it asks the system for the folder
{
    // A value of 32768 characters is not used as a folder, and the path falls back to config
    // beside the executable.
    ScopedEnv local("LOCALAPPDATA", std::string(32768, 'a').c_str());
    EXPECT_EQ(GetWindowStatePath(), GetExecutableDir() / "config" / "window-last.ini");
}
{
    // With null given for all three variables the path ends at the same fallback.
    ScopedEnv local("LOCALAPPDATA", nullptr), xdg("XDG_DATA_HOME", nullptr), home("HOME", nullptr);
    EXPECT_EQ(GetWindowStatePath(), GetExecutableDir() / "config" / "window-last.ini");
}
#endif
}

TEST(RendererSettings, ReadsTheFirstAcceptedDriverLine) {
    TempFolder dir;
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"  Driver = OpenGL \r\n", "opengl"},
        {"driver=vulkan\ndriver=software\n", "software"},
        {"renderer=opengl\n", ""},
        {"driver\n", ""},
        {std::string(16380, '#') + "\ndriver=opengl\n", ""},
        {std::string(16370, '#') + "\ndriver=opengl\n", "opengl"},
    };
    // Unaccepted driver names are skipped until one fits, so vulkan gives way to software. The two
    // long rows mark the read limit: after 16381 bytes of comment the driver line is not found,
    // while in the other row it ends exactly at byte 16384 and is. That file has 16385 bytes in
    // all, so a long file is cut, not refused.
    for (const Case& c : cases) {
        EXPECT_EQ(ReadRendererDriverPreference(dir.Write("r.ini", c.text)), c.expected) << c.text.substr(0, 40);
    }
    EXPECT_EQ(ReadRendererDriverPreference(""), "");
    EXPECT_EQ(TrimPreferenceValue(" \t OpenGL\r"), "opengl");
}

TEST(RendererSettings, ChoosesEnvironmentThenUserThenPortable) {
    TempFolder dir;
    fs::path user = dir.Write("user.ini", "driver=auto\n");
    fs::path portable = dir.Write("portable.ini", "driver=software\n");
    fs::path bad = dir.Write("bad.ini", "driver=metal\n");
    fs::path missing = dir / "missing.ini";
    struct Case {
        fs::path user;
        fs::path portable;
        std::optional<std::string> env;
        std::string driver;
        std::string source;
    } cases[] = {
        {user, portable, std::string("vulkan"), "vulkan", "environment"},
        {user, portable, std::string(""), "direct3d11", "user"},
        {user, portable, std::nullopt, "direct3d11", "user"},
        {bad, portable, std::nullopt, "software", "portable"},
        {missing, missing, std::nullopt, "direct3d11", "default"},
        {"", portable, std::nullopt, "software", "portable"},
    };
    for (const Case& c : cases) {
        // The portable path comes before the user path in this call, although the user file has
        // precedence. Both are paths, so swapping them would still compile.
        RendererChoice choice = ChooseRendererDriver(c.portable, c.user, c.env);
        EXPECT_EQ(choice.driver, c.driver);
        EXPECT_EQ(choice.source, c.source);
    }
}

TEST(GraphicsProfile, ExactLinesDecide) {
    TempFolder dir;
    struct Case {
        const char* text;
        bool hd;
    } cases[] = {{"[graphics]\nprofile=hd\n", true},       {"profile=HD\n", false},  {"profile=hd\r\n", true},
                 {"profile=classic\nprofile=hd\n", false}, {" profile=hd\n", false}, {"", false}};
    // The match is strict about capitals and leading blanks but tolerates a carriage return. The
    // first profile line decides, so classic followed by hd stays classic.
    for (const Case& c : cases) EXPECT_EQ(ReadGraphicsProfile(dir.Write("g.ini", c.text)), c.hd) << c.text;
    EXPECT_FALSE(ReadGraphicsProfile(dir / "missing.ini"));

    fs::path file = dir / "config" / "graphics.ini";
    ASSERT_TRUE(WriteGraphicsProfileFile(file, 1));
    EXPECT_EQ(TempFolder::Read(file), "[graphics]\nprofile=hd\n");
    EXPECT_TRUE(ReadGraphicsProfile(file));
    // A number other than 1 is also written, here 7 as classic, and not refused.
    ASSERT_TRUE(WriteGraphicsProfileFile(file, 7));
    EXPECT_FALSE(ReadGraphicsProfile(file));

    // The file holds classic and the failing call asks for hd, so the check below can tell the old
    // contents from a partial or new write.
    platform::InjectFileFault(platform::FileFault::Write);
    EXPECT_FALSE(WriteGraphicsProfileFile(file, 1));
    platform::ClearFileFaults();
    EXPECT_EQ(TempFolder::Read(file), "[graphics]\nprofile=classic\n");
}

TEST(CustomOptionsFile, ReadsCaseInsensitiveSwitches) {
    TempFolder dir;
    EXPECT_EQ(LoadCustomOptions(dir.Write("empty.ini", "")), CustomOptions{});
    EXPECT_EQ(LoadCustomOptions(dir / "missing.ini"), CustomOptions{});

    CustomOptions o = LoadCustomOptions(dir.Write("c.ini", " FAST_MOVE = Yes\nscreen_shock=on # shake\n"));
    EXPECT_TRUE(o.fast_move);
    EXPECT_TRUE(o.screen_shock);

    for (const char* value : {"off", "0", "false", "no", "maybe", ""}) {
        std::string text = std::string("show_damage=") + value + "\n";
        EXPECT_FALSE(LoadCustomOptions(dir.Write("d.ini", text)).show_damage) << value;
    }
    for (const char* value : {"1", "ON", "True", "yes"}) {
        // The off line comes first so that true can only come from the second line, whatever the
        // default is. It also shows that the later line wins.
        std::string text = std::string("show_damage=off\nshow_damage=") + value + "\n";
        EXPECT_TRUE(LoadCustomOptions(dir.Write("d.ini", text)).show_damage) << value;
    }
}

TEST(CustomOptionsFile, WritesEightLinesThatReadBack) {
    TempFolder dir;
    fs::path file = dir / "config" / "custom_options.ini";
    ASSERT_TRUE(SaveCustomOptions(file, CustomOptions{}));
    std::string text = TempFolder::Read(file);
    // The first of the eight lines is a heading comment, which the loader has to skip when it
    // reads the file back.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
    EXPECT_EQ(text.substr(0, text.find('\n')), "# Tavri Classic local F12 options");
    EXPECT_EQ(LoadCustomOptions(file), CustomOptions{});

    CustomOptions changed;
    changed.fast_move = true;
    changed.show_titles = false;
    ASSERT_TRUE(SaveCustomOptions(file, changed));
    EXPECT_EQ(LoadCustomOptions(file), changed);

    // A failed sync must leave the changed options in place. The sync therefore has to come before
    // the old file is replaced, or the defaults would already have taken its place.
    platform::InjectFileFault(platform::FileFault::Fsync);
    EXPECT_FALSE(SaveCustomOptions(file, CustomOptions{}));
    platform::ClearFileFaults();
    EXPECT_EQ(LoadCustomOptions(file), changed);
}

}  // namespace
