// The backup of a file that stays at its name, which an update keeps of each old file until its new one takes the
// name in one rename.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/fs.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A second name of the file, or where the file system gives none a copy of it; either way the old contents stay in
// the backup after a new file has taken the name, and a backup left by an earlier run is replaced.
TEST(FileBackup, KeepsTheOldFileWhileANewOneTakesItsName) {
    for (const bool copy : {false, true}) {
        TempFolder dir;
        const fs::path target = dir.Write("Tavri Classic", "old program");
        const fs::path backup = dir.Write(".update/Tavri Classic.previous", "left by an earlier run");
#ifndef _WIN32
        fs::permissions(target, fs::perms(0755));
#endif
        if (copy) platform::InjectFileFault(platform::FileFault::Link, 0, EXDEV);
        ASSERT_TRUE(platform::KeepBackupOf(target, backup)) << copy;
        platform::ClearFileFaults();
        EXPECT_EQ(TempFolder::Read(target), "old program");
        EXPECT_EQ(TempFolder::Read(backup), "old program");
        EXPECT_EQ(fs::equivalent(target, backup), !copy);
#ifndef _WIN32
        EXPECT_EQ(fs::status(backup).permissions(), fs::perms(0755)) << copy;
#endif
        ASSERT_TRUE(platform::RenameFile(dir.Write("new", "new program"), target));
        EXPECT_EQ(TempFolder::Read(target), "new program");
        EXPECT_EQ(TempFolder::Read(backup), "old program");
    }
}

// A failure says why and leaves nothing at the backup's name, and the file itself as it was. A link that fails for
// another reason than the file system's lack of them is no cue for a copy.
TEST(FileBackup, AFailureLeavesNothingAtTheBackupsName) {
    struct Case {
        platform::FileFault fault;
        int error;
        bool copy_first;  // the file system gives no hard link, so the copy meets the fault
    };
    const Case cases[] = {
        {platform::FileFault::Link, EIO, false},    {platform::FileFault::Link, ENOSPC, false},
        {platform::FileFault::Write, ENOSPC, true}, {platform::FileFault::Fsync, EIO, true},
        {platform::FileFault::Close, EIO, true},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const fs::path target = dir.Write("Tavri.tca", "old package");
        const fs::path backup = dir.Write(".update/Tavri.tca.previous", "left by an earlier run");
        if (c.copy_first) platform::InjectFileFault(platform::FileFault::Link, 0, EXDEV);
        platform::InjectFileFault(c.fault, 0, c.error);
        errno = 0;
        EXPECT_FALSE(platform::KeepBackupOf(target, backup)) << static_cast<int>(c.fault);
        EXPECT_EQ(errno, c.error) << static_cast<int>(c.fault);
        platform::ClearFileFaults();
        EXPECT_FALSE(fs::exists(backup)) << static_cast<int>(c.fault);
        EXPECT_EQ(TempFolder::Read(target), "old package");
    }
    TempFolder dir;
    EXPECT_FALSE(platform::KeepBackupOf(dir / "missing", dir / "missing.previous"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(fs::exists(dir / "missing.previous"));
}

}  // namespace
