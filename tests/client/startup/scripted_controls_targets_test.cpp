// The controls pages of targeting and walking as a player's capture run plays them on the sample install: the keys,
// clicks and pointer moves go through the client's own event routing in the first frame, and each page prints its
// measurement line (where it has one) and exactly one result line, and ends with the exit code of its verdict.
// The pages run in groups, one test each, so that they run side by side.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/client/startup/staged_install.h"

namespace {

struct TargetPage {
    std::string_view group;
    const char* page;
    const char* options;
    std::vector<std::string> lines;  // each found in the output
    int code;
};

// Target n is 0x3100 + n, the own character 0x2000.
const TargetPage kTargetPages[] = {
    // Nine Right presses: the nearest target first, then once round all eight and back to it.
    {"cycle", "controls-row-wrap", "", {"CONTROLS OK: controls-row-wrap casts=1 slot=1 target=3101 "}, 0},
    {"cycle", "controls-left-row", "", {"CONTROLS OK: controls-left-row casts=1 slot=1 target=3103 "}, 0},
    {"cycle", "controls-right-row", "", {"CONTROLS OK: controls-right-row casts=1 slot=1 target=3104 "}, 0},
    {"cycle", "controls-up", "", {"CONTROLS OK: controls-up casts=1 slot=1 target=3101 "}, 0},

    {"cast", "controls-quick", "", {"CONTROLS OK: controls-quick casts=1 slot=1 target=3101 "}, 0},
    {"cast", "controls-macro-upper", "", {"CONTROLS OK: controls-macro-upper casts=1 slot=52 target=3101 "}, 0},
    {"cast", "controls-macro-z", "", {"CONTROLS OK: controls-macro-z casts=1 slot=26 target=3101 "}, 0},
    // A name without a page of its own plays Tab, Right, 1, Enter.
    {"cast", "controls-no-such-page", "", {"CONTROLS OK: controls-no-such-page casts=1 slot=1 target=3101 "}, 0},

    {"lock", "controls-home", "", {"CONTROLS OK: controls-home casts=1 slot=1 target=2000 "}, 0},
    {"lock", "controls-purple", "", {"CONTROLS OK: controls-purple casts=0 slot=0 target=2000 "}, 0},
    {"lock", "controls-tab-lock", "", {"CONTROLS OK: controls-tab-lock casts=1 slot=1 target=3101 "}, 0},
    {"lock", "controls-lock-preview", "", {"CONTROLS OK: controls-lock-preview casts=0 slot=0 target=3101 "}, 0},

    {"mouse", "controls-mouse", "", {"CONTROLS OK: controls-mouse casts=1 slot=1 target=3101 "}, 0},
    {"mouse", "controls-hover", "", {"CONTROLS OK: controls-hover casts=1 slot=1 target=3101 "}, 0},
    {"mouse",
     "controls-mouse-mob-preview",
     "",
     {"CONTROLS OK: controls-mouse-mob-preview casts=0 slot=0 target=3101 "},
     0},
    // Targets 3 and 4 stand above and below the own character and win the picking where they overlap it; the
    // figures of both profiles leave a strip of it free.
    {"mouse",
     "controls-mouse-player-preview",
     "--graphics-profile classic",
     {"CONTROLS OK: controls-mouse-player-preview casts=0 slot=0 target=2000 "},
     0},
    {"edge",
     "controls-mouse-player-preview",
     "",
     {"CONTROLS OK: controls-mouse-player-preview casts=0 slot=0 target=2000 "},
     0},
    // The target 8 cells below the own character: its feet lie below the map view, its figure reaches into it.
    {"edge",
     "controls-target-edge-tab",
     "",
     {"TARGET EDGE foot=250,384 sprite=", "CONTROLS OK: controls-target-edge-tab casts=1 slot=1 target=7e01 "},
     0},
    {"edge",
     "controls-target-edge-spell",
     "",
     {"TARGET EDGE foot=250,384 sprite=", "CONTROLS OK: controls-target-edge-spell casts=1 slot=1 target=7e01 "},
     0},

    // A tap on an idle character facing elsewhere only turns it; facing that way it steps.
    {"arrows", "controls-walk-idle-tap", "", {"CONTROLS OK: controls-walk-idle-tap "}, 0},
    {"arrows", "controls-walk-same-tap", "", {"CONTROLS OK: controls-walk-same-tap "}, 0},
    {"arrows", "controls-walk-ack-turn", "", {"CONTROLS OK: controls-walk-ack-turn "}, 0},
    {"arrows", "controls-walk-key-overlap", "", {"CONTROLS OK: controls-walk-key-overlap "}, 0},

    // Round the wall: down to row 5, across and up to (4, 1); the first step ends on (1, 2).
    {"right",
     "controls-right-walk",
     "",
     {"RIGHT WALK route=11 issued=1 focus=1,1 facing=2 moving=1 ", "CONTROLS OK: controls-right-walk "},
     0},
    {"right",
     "controls-right-retarget",
     "",
     {"RETARGET latest=1,4 route=2 issued=1\n", "CONTROLS OK: controls-right-retarget "},
     0},

    // The look options are the user's: facing modulo 4, negatives taken in, the weapon kind from the range.
    {"poses",
     "controls-walk-pose-sword",
     "--body-style 3 --head-style 2 --facing 6 --weapon-look 12",
     {"CONTROLS OK: controls-walk-pose-sword "},
     0},
    {"poses",
     "controls-walk-pose-standing-spell",
     "--body-style -4 --head-style -9 --facing -3 --weapon-look 31000 --walk-ms 100",
     {"CONTROLS OK: controls-walk-pose-standing-spell "},
     0},
    {"poses",
     "controls-walk-pose-remote",
     "--facing 1 --weapon-look -5 --walk-ms 100",
     {"CONTROLS OK: controls-walk-pose-remote "},
     0},
    {"poses",
     "controls-walk-pose-remote-standing",
     "--walk-ms 100",
     {"CONTROLS OK: controls-walk-pose-remote-standing "},
     0},
    {"remote",
     "controls-remote-walk-cycle",
     "--facing 5 --walk-ms 100",
     {"REMOTE WALK frame=1 direction=1 position=32.25,32.00\n", "CONTROLS OK: controls-remote-walk-cycle "},
     0},
    // The turn is queued after the step under way: 300 ms in, the walker still walks down.
    {"remote",
     "controls-remote-walk-turn",
     "--facing 2 --walk-ms 300",
     {"REMOTE WALK frame=2 direction=2 position=32.00,32.75\n", "CONTROLS OK: controls-remote-walk-turn "},
     0},
};

void RunGroup(std::string_view group) {
    StagedInstall install;
    const std::string settings = platform::PathText(install.Scratch("graphics.ini"));
    for (const TargetPage& c : kTargetPages) {
        if (c.group != group) continue;
        const std::string bmp = platform::PathText(install.Scratch(std::string(c.page) + ".bmp"));
        const ProgramRun run = install.Run(
            ArgumentList({{"--graphics-settings-file", settings, "--full-ui-demo", "--ui-page", std::string(c.page)},
                          Words(c.options),
                          {"--capture", bmp}}));
        EXPECT_EQ(run.code, c.code) << c.page << "\n" << run.output;
        for (const std::string& line : c.lines) EXPECT_TRUE(Contains(run.output, line)) << line << "\n" << run.output;
        EXPECT_EQ(CountOf(run.output, "CONTROLS OK: ") + CountOf(run.output, "CONTROLS FAILED: "), 1u) << c.page << "\n"
                                                                                                       << run.output;
        EXPECT_TRUE(Contains(run.output, "CAPTURE OK: " + bmp + "\n")) << c.page << "\n" << run.output;
    }
}

TEST(ScriptedControlsTargets, ArrowKeysCycleTheTargetsOnScreenInReadingOrder) {
    RunGroup("cycle");
}

TEST(ScriptedControlsTargets, SpellKeysAndMacrosCastOnTheChosenTarget) {
    RunGroup("cast");
}

TEST(ScriptedControlsTargets, HomeTheSelectorAndTheLockKeepTheirTargets) {
    RunGroup("lock");
}

TEST(ScriptedControlsTargets, TheMousePicksTargetsWhereTheyAreDrawn) {
    RunGroup("mouse");
}

TEST(ScriptedControlsTargets, ATargetWithItsFeetBelowTheViewCountsAsOnScreen) {
    RunGroup("edge");
}

TEST(ScriptedControlsTargets, ArrowKeysTurnOrStepAndWaitForTheRunningStep) {
    RunGroup("arrows");
}

TEST(ScriptedControlsTargets, TheRightClickWalksRoundTheWallAndFollowsTheLatestClick) {
    RunGroup("right");
}

TEST(ScriptedControlsTargets, WalkingPosesTakeTheLookOptions) {
    RunGroup("poses");
}

TEST(ScriptedControlsTargets, ARemoteWalkersRepeatedUpdateKeepsItsDrawnPosition) {
    RunGroup("remote");
}

}  // namespace
