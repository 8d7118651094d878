// The runner over tables of stub groups: the order, the one failure line and what a failing run leaves, the
// selection of groups with the groups whose state they read, and what the runner releases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/selftest/self_test_runner.h"
#include "client/session/world/world_state.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Start-up objects at their start values: enough for groups that do not look at them.
struct BareContext {
    std::string error;
    WorldView view;
    WorldState world;
    ProtocolSession session;
    UiState ui;
    EffectPlayer effects;
    AudioManager audio;
    CommandLineOptions options;
    std::vector<RequiredArchiveRecord> archives;
    SurfaceHolder surface;
    RendererHolder renderer;
    fs::path data_folder;
    fs::path map_file;
    fs::path character_data;
    ArgbImage frame;
    // Members are built in the order they are declared, so everything handed to
    // BuildSelfTestContext has to stay above context.
    SelfTestContext context;

    BareContext()
        : context(BuildSelfTestContext(error, session, view, world, ui, effects, audio, options, archives, surface,
                                       renderer, data_folder, 0, frame, map_file, character_data)) {
        // The session is constructed over the world, so the world has to be set up first.
        ConstructWorldState(world, view);
        ConstructProtocolSession(session, world);
    }
    // Undoes ConstructProtocolSession before any member is destroyed, so the world the session was
    // built on still exists at this point.
    ~BareContext() { DestroyProtocolSession(session); }
};

// The groups that ran, in order. Stub groups are plain functions without captures, so they record
// here; RunTable empties the list before each run.
std::vector<std::uint32_t> g_ran;
fs::path g_temp_file;

// N makes a separate function for each number, so a row can hold a bare function pointer and the
// stub still knows which group it plays.
template <std::uint32_t N>
bool Passes(SelfTestContext&, SelfTestState&) {
    g_ran.push_back(N);
    ReportSelfTestOk("group " + std::to_string(N) + " passed.");
    return true;
}

// Records itself before it fails, so the failing group also shows in g_ran. The report's return
// value serves as the group's own failed result.
template <std::uint32_t N>
bool Fails(SelfTestContext&, SelfTestState&) {
    g_ran.push_back(N);
    return ReportSelfTestFailure("group " + std::to_string(N) + " failed.");
}

// Fails without reporting. It records 0, a number no stub table uses for a group.
bool FailsSilently(SelfTestContext&, SelfTestState&) {
    g_ran.push_back(0);
    return false;
}

// Fills every kind of state the runner holds for later groups, and leaves a file in the temporary folder.
template <bool kPass>
bool HoldsState(SelfTestContext& context, SelfTestState& state) {
    state.npc_world = std::make_unique<ScratchWorld>();
    state.status_world = std::make_unique<ScratchWorld>();
    state.mail_view_packet.assign(4096, 1);
    state.second_profile_packet.assign(4096, 2);
    // The path goes to a global because the tests look at the folder after the run, when the state
    // passed in here may be gone.
    if (!MakeSelfTestTempPath(state, "kept.txt", g_temp_file, context.error)) return false;
    // The unnamed stream closes at the end of this statement, so the text is written and the file
    // is no longer open when the runner removes the folder.
    std::ofstream(g_temp_file) << "checked";
    // With kPass true the right side is not evaluated, so no failure line is printed.
    return kPass || ReportSelfTestFailure("state held.");
}

// One run as the caller of the program would see it. The start value -1 is neither of the results
// the tests expect, 0 or 1.
struct RunResult {
    int result = -1;
    std::string out;
    std::string err;
};

// Runs a table with both output streams captured, so a test can compare each one whole. An empty
// selection runs the table from its first row without leaving groups out.
RunResult RunTable(BareContext& bare, std::span<const SelfTestGroupRow> table, const std::vector<bool>& selected = {}) {
    g_ran.clear();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    RunResult run;
    run.result = RunSelfTestGroups(bare.context, table, selected);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

// Group 4 would pass, but it is missing from g_ran and from the output because the run stops at
// group 3.
TEST(SelfTestRunner, TheFirstFailureEndsTheRunWithOneLine) {
    const SelfTestGroupRow table[] = {
        {1, "one", Passes<1>}, {2, "two", Passes<2>}, {3, "three", Fails<3>}, {4, "four", Passes<4>}};
    BareContext bare;
    const RunResult run = RunTable(bare, table);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.out, "SELF-TEST OK: group 1 passed.\nSELF-TEST OK: group 2 passed.\n");
    EXPECT_EQ(run.err, "SELF-TEST FAILED: group 3 failed.\n");
    EXPECT_EQ(g_ran, (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST(SelfTestRunner, AGroupNotBuiltFailsWithItsNumberAndASilentCheckWithNoLine) {
    BareContext bare;
    // A null function marks a group without code. Group 1 still runs first, and group 3 is not
    // reached.
    const SelfTestGroupRow unbuilt[] = {{1, "one", Passes<1>}, {2, "two", nullptr}, {3, "three", Passes<3>}};
    RunResult run = RunTable(bare, unbuilt);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.err, "SELF-TEST FAILED: group 2 is not built yet.\n");
    EXPECT_EQ(g_ran, (std::vector<std::uint32_t>{1}));

    // The runner adds no line of its own: the result is 1 although both streams stay empty.
    const SelfTestGroupRow silent[] = {{1, "one", FailsSilently}, {2, "two", Passes<2>}};
    run = RunTable(bare, silent);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");

    // The same context has been through two failing runs by now, so this also shows that a failure
    // does not carry over.
    const SelfTestGroupRow passing[] = {{1, "one", Passes<1>}, {2, "two", Passes<2>}};
    EXPECT_EQ(RunTable(bare, passing).result, 0);
}

TEST(SelfTestRunner, ASelectionRunsItsGroupsAndTheirNeedsInTableOrder) {
    // The trailing numbers of a row name the groups it needs. Needs are followed through: 4 needs
    // 2 and 2 needs 1, so "5,4" becomes 1, 2, 4, 5. Group 3 would fail the run, so result 0 shows
    // that it was left out.
    const SelfTestGroupRow table[] = {{1, "one", Passes<1>},
                                      {2, "two", Passes<2>, 1, 1},
                                      {3, "three", Fails<3>},
                                      {4, "four", Passes<4>, 2, 2},
                                      {5, "five", Passes<5>}};
    BareContext bare;
    std::vector<bool> selected;
    std::string error;
    ASSERT_TRUE(ParseSelfTestSelection("5,4", table, selected, error)) << error;
    const RunResult run = RunTable(bare, table, selected);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(g_ran, (std::vector<std::uint32_t>{1, 2, 4, 5}));
    EXPECT_EQ(run.err, "");
}

TEST(SelfTestRunner, SelectionsOfTheRealTableTakeTheGroupsWhoseStateTheyRead) {
    struct Case {
        const char* text;
        std::vector<std::uint32_t> groups;
    };
    // These lists follow the needs written in the real table and change with them. In "96,93" the
    // result skips 94, and in "31,29" it skips 30, so gaps between selected groups are not filled.
    // A number given twice counts once.
    const Case cases[] = {
        {"63", {58, 59, 60, 61, 62, 63}}, {"55", {50, 54, 55}}, {"21,3", {3, 20, 21}}, {"37", {24, 36, 37}},
        {"70,69", {68, 69, 70}},          {"110", {110}},       {"3,3", {3}},          {"96,93", {92, 93, 95, 96}},
        {"31,29", {27, 28, 29, 31}},
    };
    for (const Case& c : cases) {
        std::vector<bool> selected;
        std::string error;
        ASSERT_TRUE(ParseSelfTestSelection(c.text, SelfTestGroupTable(), selected, error)) << c.text << error;
        std::vector<std::uint32_t> groups;
        // The position in selected is the group number itself, so slot 0 belongs to no group and
        // must stay false.
        for (std::uint32_t n = 0; n < selected.size(); ++n) {
            if (selected[n]) groups.push_back(n);
        }
        EXPECT_EQ(groups, c.groups) << c.text;
    }
}

TEST(SelfTestRunner, ASelectionThatIsNotAListOfGroupNumbersIsRefused) {
    // Covers both ends of the range (0 and 111), empty items, spaces, signs, a wrong separator and
    // a number too large for 32 bits.
    for (const char* text : {"", "0", "111", "3,,4", "3,", ",3", "a", " 3", "3 ", "-3", "+3", "3;4", "99999999999"}) {
        std::vector<bool> selected;
        std::string error;
        EXPECT_FALSE(ParseSelfTestSelection(text, SelfTestGroupTable(), selected, error)) << text;
        EXPECT_EQ(error,
                  std::string("TAVRI_SELFTEST_GROUPS=\"") + text + "\" is not a list of group numbers 1 to 110.");
    }
    // The program's entry reads the variable and fails before any group runs.
    BareContext bare;
    int result = 0;
    std::string out;
    std::string err;
    {
        // Group 3 is a valid number, yet nothing reaches stdout: one bad item refuses the whole
        // list.
        const ScopedEnv groups("TAVRI_SELFTEST_GROUPS", "3,x");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        result = EnterSelfTestRunner(bare.context);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "SELF-TEST FAILED: TAVRI_SELFTEST_GROUPS=\"3,x\" is not a list of group numbers 1 to 110.\n");
}

TEST(SelfTestRunner, APassingRunRemovesItsTemporaryFolderAndAFailingOneLeavesIt) {
    BareContext bare;
    const SelfTestGroupRow passing[] = {{1, "state", HoldsState<true>}, {2, "two", Passes<2>}};
    EXPECT_EQ(RunTable(bare, passing).result, 0);
    // Without this check an empty path would let the next line pass for nothing, since an empty
    // parent path does not exist either.
    ASSERT_FALSE(g_temp_file.empty());
    EXPECT_FALSE(fs::exists(g_temp_file.parent_path()));

    // This run overwrites g_temp_file, so the path read below belongs to the failing run.
    const SelfTestGroupRow failing[] = {{1, "state", HoldsState<false>}, {2, "two", Passes<2>}};
    const RunResult run = RunTable(bare, failing);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.err, "SELF-TEST FAILED: state held.\n");
    const fs::path folder = g_temp_file.parent_path();
    EXPECT_TRUE(fs::exists(g_temp_file));
#ifndef _WIN32  // Windows keeps the folder private through its access list, which file modes do not show
    // The mask keeps only the permission bits, which must be 0700: full access for the owner and
    // none for group or others.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
#endif
    // The runner left the folder on purpose, so the test has to remove it.
    fs::remove_all(folder);
}

}  // namespace
