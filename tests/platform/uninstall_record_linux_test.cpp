#include "platform/uninstall_record.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The id of a process that has ended.
int EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<int>(child);
}

TEST(UninstallRecord, OnlyTheShownVersionChangesAndNoRecordIsMade) {
    TempFolder config;
    ScopedEnv home("XDG_CONFIG_HOME", config.path().c_str());
    const fs::path place = platform::UninstallRecordPath();
    EXPECT_FALSE(platform::SetUninstallRecordVersionAt(place, "2.0"));
    EXPECT_FALSE(fs::exists(place));

    platform::UninstallRecord record;
    record.display_name = "Tavri Classic";
    record.display_version = "1.0";
    record.install_location = "/games/Tavri Classic";
    record.no_modify = 1;
    ASSERT_TRUE(platform::WriteUninstallRecord(record));
    // A run killed between its temporary and the rename left this beside the record.
    const fs::path leftover = platform::UninstallRecordPath().string() + ".tmp-" + std::to_string(EndedProcessId());
    config.Write(fs::relative(leftover, config.path()).string(), "half a record");
    // Only a place of a record's shape is written, though a record's file lies there.
    const fs::path elsewhere = config / "elsewhere.ini";
    fs::copy_file(place, elsewhere);
    EXPECT_FALSE(platform::SetUninstallRecordVersionAt(elsewhere, "2.0"));
    EXPECT_EQ(TempFolder::Read(elsewhere), TempFolder::Read(place));
    ASSERT_TRUE(platform::SetUninstallRecordVersionAt(place, "2.0"));
    EXPECT_FALSE(fs::exists(leftover));
    platform::UninstallRecord read;
    ASSERT_TRUE(platform::ReadUninstallRecord(read));
    EXPECT_EQ(read.display_version, "2.0");
    EXPECT_EQ(read.install_location, record.install_location);
    EXPECT_EQ(read.no_modify, 1u);
    EXPECT_FALSE(platform::SetUninstallRecordVersionAt(place, "2.0\n[other]"));

    // Removing the record takes its folder too, a killed run's temporary with it.
    config.Write(fs::relative(leftover, config.path()).string(), "half a record");
    ASSERT_TRUE(platform::DeleteUninstallRecord());
    EXPECT_FALSE(fs::exists(platform::UninstallRecordPath().parent_path()));
}

TEST(UninstallRecord, TheShownVersionIsAReleaseOfDigitsAndDots) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.2.0", "1.2.0"},
        {"1.2.0\r", "1.2.0"},
        {"12345678901234567890123456789012", "12345678901234567890123456789012"},
        {"123456789012345678901234567890123", "1.0.4"},
        {"2.0 beta", "1.0.4"},
        {"", "1.0.4"},
        {"1.0\r\r", "1.0.4"},
    };
    for (const auto& [release, shown] : cases) EXPECT_EQ(platform::RecordDisplayVersion(release), shown) << release;
}

}  // namespace
