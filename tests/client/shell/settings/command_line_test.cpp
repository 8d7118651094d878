/*
 * Checks how the program's argument words become a CommandLineOptions value. Each test hands a
 * word list to Parse, which builds the argc and argv pair for ParseCommandLine, and then reads the
 * resulting fields. Together the tests fix the defaults, the number clamping, how many words an
 * option consumes, and which spellings write to the same field. Bad input does not stop the
 * parsing: a word is skipped, a number is read as far as it goes, or a flag records the problem.
 */
#include "client/shell/settings/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts a program name in front, as argv[0] has it, so the tests list only the real arguments. The
// list is taken by value because it is changed here.
CommandLineOptions Parse(std::vector<const char*> words) {
    words.insert(words.begin(), "Tavri Classic");
    return ParseCommandLine(static_cast<int>(words.size()), words.data());
}

TEST(CommandLine, DefaultsWithoutArguments) {
    CommandLineOptions o = Parse({});
    EXPECT_FALSE(o.self_test);
    EXPECT_EQ(o.port, 2010);
    EXPECT_EQ(o.monster_look, 1601);
    EXPECT_EQ(o.shield_look, -2);
    EXPECT_EQ(o.position_x, -1);
    EXPECT_EQ(o.window_width, 968);
    EXPECT_EQ(o.window_height, 660);
    EXPECT_FALSE(o.window_size_given);
    EXPECT_FLOAT_EQ(o.hd_scale, 1.0f);
    EXPECT_EQ(HeadStudyCrownLook(o), -1);
    // A count of zero with a null argument array must give the defaults without reading the array.
    EXPECT_EQ(ParseCommandLine(0, nullptr).port, 2010);
}

TEST(CommandLine, ClampsIntoRanges) {
    struct Case {
        const char* word;
        const char* value;
        // A pointer to member lets one loop check a different field in each row.
        int CommandLineOptions::*field;
        int expected;
    } cases[] = {
        {"--mantle-look", "500", &CommandLineOptions::mantle_look, 162},
        {"--hd-pose", "-7", &CommandLineOptions::hd_pose, -1},
        {"--origin-pose", "200", &CommandLineOptions::hd_pose, 103},
        {"--effect-id", "0", &CommandLineOptions::effect_id, 1},
        {"--weapon-look", "50000", &CommandLineOptions::weapon_look, 39999},
        {"--sword-look", "50000", &CommandLineOptions::weapon_look, 50000},
        {"--head-study-crown", "516", &CommandLineOptions::head_study_crown, 516},
        {"--walk-ms", "-5", &CommandLineOptions::walk_ms, 0},
        {"--port", "99999", &CommandLineOptions::port, 99999},  // no range: kept as read
        {"--port", "  +12abc", &CommandLineOptions::port, 12},  // lenient: leading digits
        {"--body-style", "xyz", &CommandLineOptions::body_style, 0},
        {"--facing", "99999999999", &CommandLineOptions::facing, 2147483647},
    };
    // Two spellings can share a field and still differ in range: --weapon-look limits 50000 to
    // 39999, while --sword-look stores 50000 in the same weapon_look. Text without digits reads as
    // 0, and a number too large for an int stops at 2147483647.
    for (const Case& c : cases) {
        CommandLineOptions o = Parse({c.word, c.value});
        EXPECT_EQ(o.*(c.field), c.expected) << c.word << " " << c.value;
    }
    EXPECT_EQ(HeadStudyCrownLook(Parse({"--head-study-crown", "516"})), 515);
}

TEST(CommandLine, ValueWordsNeedTheirValues) {
    EXPECT_EQ(Parse({"--port"}).port, 2010);

    // Both coordinates are needed. With one missing, neither field changes, so a half-set position
    // cannot arise.
    CommandLineOptions position = Parse({"--position", "5"});
    EXPECT_EQ(position.position_x, -1);
    EXPECT_EQ(position.position_y, -1);

    CommandLineOptions size = Parse({"--window-size", "800", "600"});
    EXPECT_EQ(size.window_width, 800);
    EXPECT_EQ(size.window_height, 600);
    EXPECT_TRUE(size.window_size_given);

    CommandLineOptions partial = Parse({"--resolution", "800"});
    EXPECT_EQ(partial.window_width, 968);
    EXPECT_FALSE(partial.window_size_given);

    // A value word takes the next argument even when it looks like an option.
    CommandLineOptions greedy = Parse({"--server", "--self-test"});
    EXPECT_EQ(greedy.server, "--self-test");
    EXPECT_FALSE(greedy.self_test);
}

TEST(CommandLine, GraphicsProfile) {
    CommandLineOptions hd = Parse({"--graphics-profile", "hd"});
    EXPECT_EQ(hd.graphics_profile, 1);
    EXPECT_TRUE(hd.graphics_profile_given);
    EXPECT_FALSE(hd.graphics_profile_invalid);

    CommandLineOptions upper = Parse({"--graphics-profile", "HD", "--self-test"});
    EXPECT_TRUE(upper.graphics_profile_invalid);
    EXPECT_FALSE(upper.graphics_profile_given);
    EXPECT_TRUE(upper.self_test);  // the bad value is consumed, the rest is parsed

    // The last valid profile wins, and classic is stored as 0.
    EXPECT_EQ(Parse({"--graphics-profile", "hd", "--graphics-profile", "classic"}).graphics_profile, 0);
}

TEST(CommandLine, SynonymsShareOneField) {
    CommandLineOptions o =
        Parse({"--origin-prototype", "bank.dat", "--origin-detail-preview", "--origin-online-preview",
               "--origin-live-capture", "live.bmp", "--origin-scale", "1.5e1x"});
    EXPECT_EQ(o.hd_character_bank, "bank.dat");
    EXPECT_TRUE(o.hd_preview);
    EXPECT_TRUE(o.hd_online_preview);
    EXPECT_EQ(o.hd_live_capture, "live.bmp");
    EXPECT_FLOAT_EQ(o.hd_scale, 15.0f);
    // Unreadable text gives 0 and not the default of 1, so a mistyped scale does replace the
    // default.
    EXPECT_FLOAT_EQ(Parse({"--hd-scale", "abc"}).hd_scale, 0.0f);
    EXPECT_FLOAT_EQ(Parse({"--hd-scale", " -.5"}).hd_scale, -0.5f);
}

TEST(CommandLine, UnknownWordsAreIgnoredAndLaterRepeatsWin) {
    // Option names must match exactly: a single dash, capitals or a value joined by an equals sign
    // all leave self_test off.
    CommandLineOptions o = Parse({"-self-test", "--SELF-TEST", "--self-test=1", "stray", "--username", "ana",
                                  "--username", "budi", "--map-port", "7", "--position", "3", "4"});
    EXPECT_FALSE(o.self_test);
    EXPECT_EQ(o.username, "budi");
    EXPECT_EQ(o.map_port, 7);
    EXPECT_EQ(o.position_x, 3);
    EXPECT_EQ(o.position_y, 4);
}

}  // namespace
