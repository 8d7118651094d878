// The client refreshing the patcher beside itself, as a player's install sees it: written at the first ordinary
// start, left alone at the next, reported (and the start going on) when it cannot be written, and never written by
// the run kinds that are not a player's start. --hd-validate ends every run right after the refresh.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/file_names.h"
#include "platform/fs.h"
#include "tests/client/startup/staged_install.h"
#include "tests/support/build_folders.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPatcherName = std::string(platform::FileNameOf(platform::ProgramFile::Patcher));
const fs::path kBuiltPatcher = BuildFolder() / "bundled-patcher" / "Tavri Classic Patcher";
constexpr const char* kValidated = "HD ASSET VALIDATION OK: ";

bool SameBytes(const fs::path& a, const fs::path& b) {
    std::string first, second;
    return platform::ReadFileBytes(a, first, 1ull << 32) && platform::ReadFileBytes(b, second, 1ull << 32) &&
           first == second;
}

TEST(PatcherRefresh, TheFirstStartWritesTheCarriedPatcherAndTheNextLeavesIt) {
    StagedInstall install;
    const fs::path patcher = install.Root() / kPatcherName;
    ProgramRun run = install.Run({"--hd-validate"});
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_FALSE(Contains(run.output, "[Patcher] ")) << run.output;
    EXPECT_TRUE(SameBytes(patcher, kBuiltPatcher));
#ifndef _WIN32
    EXPECT_EQ(fs::symlink_status(patcher).permissions(), fs::perms(0755));
#endif
    // What was written is a working patcher.
    run = RunProgram(patcher, {"--self-test"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output, "");

    fs::last_write_time(patcher, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto old_time = fs::last_write_time(patcher);  // as precise as the system keeps it
    run = install.Run({"--hd-validate"});
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(fs::last_write_time(patcher), old_time);
    EXPECT_TRUE(install.TempEmpty());
}

TEST(PatcherRefresh, WhatCannotBeWrittenIsReportedAndTheStartGoesOn) {
    StagedInstall install;
    const fs::path patcher = install.Root() / kPatcherName;
    fs::create_directory(patcher);
    ProgramRun run = install.Run({"--hd-validate"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "[Patcher] Patcher destination is not a regular file.\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, kValidated)) << run.output;
    EXPECT_TRUE(fs::is_directory(patcher));

    // An older patcher that a reader holds for the whole run of the client.
    fs::remove(patcher);
    install.Replace(kPatcherName, "old patcher");
    {
        platform::FileHold hold;
        std::string error;
        ASSERT_TRUE(platform::HoldFile(patcher, hold, &error)) << error;
        run = install.Run({"--hd-validate"});
    }
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "[Patcher] Patcher is locked or not writable; retry next launch.\n"))
        << run.output;
    EXPECT_TRUE(Contains(run.output, kValidated)) << run.output;
    EXPECT_EQ(TempFolder::Read(patcher), "old patcher");
    for (const auto& entry : fs::directory_iterator(install.Root())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".patcher-new-")) << entry.path();
    }
    // Released, the next start replaces it.
    run = install.Run({"--hd-validate"});
    EXPECT_FALSE(Contains(run.output, "[Patcher] ")) << run.output;
    EXPECT_TRUE(SameBytes(patcher, kBuiltPatcher));
}

#ifndef _WIN32
TEST(PatcherRefresh, APatcherStillEndingIsReplacedWhileThePlayerPlays) {
    // The menu entry's patcher started this client and is still ending, holding its file at the client's start; it
    // lets go once the game window is up, and the carried patcher lands meanwhile, without a word.
    StagedInstall install;
    install.Replace(kPatcherName, "old patcher");
    const ProgramRun run = install.RunScript("patcher='" + (install.Root() / kPatcherName).string() + "' built='" +
                                             kBuiltPatcher.string() + "'\n" +
                                             R"(exec 9<"$patcher"
flock -s 9
"$CLIENT" >out 2>&1 9<&- &
client=$!
for _ in $(seq 1 1200); do grep -q '^\[Render\] backend=' out && break; sleep 0.05; done
exec 9<&-
for _ in $(seq 1 400); do cmp -s "$patcher" "$built" && break; sleep 0.05; done
kill -TERM "$client"
wait "$client"
echo "exit=$?"
cat out
cmp -s "$patcher" "$built" && echo "patcher replaced"
)");
    EXPECT_TRUE(Contains(run.output, "[Render] backend=")) << run.output;
    EXPECT_TRUE(Contains(run.output, "exit=0\n")) << run.output;
    EXPECT_FALSE(Contains(run.output, "[Patcher] ")) << run.output;
    EXPECT_TRUE(Contains(run.output, "patcher replaced\n")) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}
#endif

TEST(PatcherRefresh, RunsThatAreNoPlayersStartNeverWriteIt) {
    StagedInstall install;
    const std::string capture = platform::PathText(install.Scratch("capture.bmp"));
    for (const Arguments& arguments :
         {Arguments{"--full-ui-demo"}, Arguments{"--startup-check"}, Arguments{"--network-probe"},
          Arguments{"--self-test"}, Arguments{"--capture", capture},
          Arguments{"--data-root", platform::PathText(install.DataFolder())}}) {
        const ProgramRun run = install.Run(ArgumentList({arguments, {"--hd-validate"}}));
        EXPECT_EQ(run.code, 0) << arguments[0] << "\n" << run.output;
        EXPECT_TRUE(Contains(run.output, kValidated)) << arguments[0] << "\n" << run.output;
        EXPECT_FALSE(fs::exists(install.Root() / kPatcherName)) << arguments[0];
    }
}

}  // namespace
