// The client refreshing the patcher beside itself, as a player's install sees it: written at the first ordinary
// start, left alone at the next, reported (and the start going on) when it cannot be written, and never written by
// the run kinds that are not a player's start. --hd-validate ends every run right after the refresh.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/client/startup/staged_install.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPatcherName = "Tavri Classic Patcher";
const fs::path kBuiltPatcher = fs::path(TAVRI_BINARY_DIR) / "bundled-patcher" / kPatcherName;
constexpr const char* kValidated = "HD ASSET VALIDATION OK: ";

TEST(PatcherRefresh, TheFirstStartWritesTheCarriedPatcherAndTheNextLeavesIt) {
    StagedInstall install;
    const fs::path patcher = install.Root() / kPatcherName;
    ProgramRun run = install.Run("--hd-validate");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_FALSE(Contains(run.output, "[Patcher] ")) << run.output;
    EXPECT_EQ(RunCommandLine("cmp '" + patcher.string() + "' '" + kBuiltPatcher.string() + "'").code, 0);
    EXPECT_EQ(fs::symlink_status(patcher).permissions(), fs::perms(0755));
    // What was written is a working patcher.
    run = RunCommandLine("'" + patcher.string() + "' --self-test");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output, "");

    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(patcher, old_time);
    run = install.Run("--hd-validate");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(fs::last_write_time(patcher), old_time);
    EXPECT_TRUE(install.TempEmpty());
}

TEST(PatcherRefresh, WhatCannotBeWrittenIsReportedAndTheStartGoesOn) {
    StagedInstall install;
    const fs::path patcher = install.Root() / kPatcherName;
    fs::create_directory(patcher);
    ProgramRun run = install.Run("--hd-validate");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "[Patcher] Patcher destination is not a regular file.\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, kValidated)) << run.output;
    EXPECT_TRUE(fs::is_directory(patcher));

    // An older patcher that util-linux's flock holds for the whole run of the client.
    fs::remove(patcher);
    install.Replace(kPatcherName, "old patcher");
    run = install.Run("--hd-validate", "flock -s '" + patcher.string() + "'");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "[Patcher] Patcher is locked or not writable; retry next launch.\n"))
        << run.output;
    EXPECT_TRUE(Contains(run.output, kValidated)) << run.output;
    EXPECT_EQ(TempFolder::Read(patcher), "old patcher");
    for (const auto& entry : fs::directory_iterator(install.Root())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".patcher-new-")) << entry.path();
    }
    // Released, the next start replaces it.
    run = install.Run("--hd-validate");
    EXPECT_FALSE(Contains(run.output, "[Patcher] ")) << run.output;
    EXPECT_EQ(RunCommandLine("cmp '" + patcher.string() + "' '" + kBuiltPatcher.string() + "'").code, 0);
}

TEST(PatcherRefresh, RunsThatAreNoPlayersStartNeverWriteIt) {
    StagedInstall install;
    const std::string capture = install.Scratch("capture.bmp").string();
    for (const std::string& arguments :
         {std::string("--full-ui-demo"), std::string("--startup-check"), std::string("--network-probe"),
          std::string("--self-test"), "--capture '" + capture + "'",
          "--data-root '" + install.DataFolder().string() + "'"}) {
        const ProgramRun run = install.Run(arguments + " --hd-validate");
        EXPECT_EQ(run.code, 0) << arguments << "\n" << run.output;
        EXPECT_TRUE(Contains(run.output, kValidated)) << arguments << "\n" << run.output;
        EXPECT_FALSE(fs::exists(install.Root() / kPatcherName)) << arguments;
    }
}

}  // namespace
