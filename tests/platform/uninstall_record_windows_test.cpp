/*
 * Takes one uninstall record through its life in the current user's own entries: an update refused
 * while no key exists, then a write, an update, a read and the removal. That place is shared with
 * real installs, so the test holds a UserEntriesLock to its end and skips if a record is already
 * there.
 */
#include "platform/uninstall_record.h"

#include <gtest/gtest.h>

#include "tests/support/user_entries_lock.h"

namespace {

// The user's own uninstall key: the patcher changes its DisplayVersion only, and never makes the key.
TEST(UninstallKey, OnlyTheShownVersionChangesAndNoKeyIsMade) {
    UserEntriesLock lock;
    platform::UninstallRecord existing;
    // Must come before the first write, or the user's record would be overwritten here and deleted
    // at the end.
    if (platform::ReadUninstallRecord(existing)) GTEST_SKIP() << "this user has a record of an install of their own";
    const std::filesystem::path key = platform::UninstallRecordPath();
    EXPECT_FALSE(platform::SetUninstallRecordVersionAt(key, "2.0"));
    EXPECT_FALSE(platform::ReadUninstallRecord(existing));

    platform::UninstallRecord record;
    record.display_name = "Tavri Classic";
    record.display_version = "1.0";
    record.install_location = "C:\\Games\\Tavri Classic";
    record.no_repair = 1;
    ASSERT_TRUE(platform::WriteUninstallRecord(record));
    // Refused because it is not the record's own key.
    EXPECT_FALSE(platform::SetUninstallRecordVersionAt(L"HKEY_CURRENT_USER\\Software\\Tavri Classic", "3.0"));
    EXPECT_TRUE(platform::SetUninstallRecordVersionAt(key, "2.0"));
    platform::UninstallRecord read;
    ASSERT_TRUE(platform::ReadUninstallRecord(read));
    EXPECT_EQ(read.display_version, "2.0");
    EXPECT_EQ(read.install_location, record.install_location);
    EXPECT_EQ(read.no_repair, 1u);
    EXPECT_TRUE(platform::DeleteUninstallRecord());
}

}  // namespace
