// The backup of a file that stays at its name, which an update keeps of each old file until its new one takes the
// name in one rename.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/fs.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A second name of the file, or where none can be made, whatever the system answered, a copy of it; either way the
// old contents stay in the backup after a new file has taken the name, and a backup left by an earlier run is
// replaced.
TEST(FileBackup, KeepsTheOldFileWhileANewOneTakesItsName) {
    // 0: the hard link is made. Then what a system answers where it makes none: another volume, a file system without
    // hard links, Wine on an exFAT drive (access denied), a network share's own error.
    for (const int link_error : {0, EXDEV, ENOTSUP, EPERM, EACCES, EIO}) {
        const bool copy = link_error != 0;
        TempFolder dir;
        const fs::path target = dir.Write("Tavri Classic", "old program");
        const fs::path backup = dir.Write(".update/Tavri Classic.previous", "left by an earlier run");
#ifndef _WIN32
        fs::permissions(target, fs::perms(0755));
#endif
        if (copy) platform::InjectFileFault(platform::FileFault::Link, 0, link_error);
        ASSERT_TRUE(platform::KeepBackupOf(target, backup)) << link_error;
        platform::ClearFileFaults();
        EXPECT_EQ(TempFolder::Read(target), "old program");
        EXPECT_EQ(TempFolder::Read(backup), "old program");
        EXPECT_EQ(fs::equivalent(target, backup), !copy);
#ifndef _WIN32
        EXPECT_EQ(fs::status(backup).permissions(), fs::perms(0755)) << link_error;
#endif
        ASSERT_TRUE(platform::RenameFile(dir.Write("new", "new program"), target));
        EXPECT_EQ(TempFolder::Read(target), "new program");
        EXPECT_EQ(TempFolder::Read(backup), "old program");
    }
}

// A failure says why and leaves nothing at the backup's name, and the file itself as it was: a copy that meets a
// full disk or a failing flush or close, and a link that was refused where only a link could serve (no copy is made
// of a symbolic link).
TEST(FileBackup, AFailureLeavesNothingAtTheBackupsName) {
    struct Case {
        platform::FileFault fault;
        int error;
    };
    const Case cases[] = {
        {platform::FileFault::Write, ENOSPC},
        {platform::FileFault::Fsync, EIO},
        {platform::FileFault::Close, EIO},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const fs::path target = dir.Write("Tavri.tca", "old package");
        const fs::path backup = dir.Write(".update/Tavri.tca.previous", "left by an earlier run");
        platform::InjectFileFault(platform::FileFault::Link, 0, EACCES);
        platform::InjectFileFault(c.fault, 0, c.error);
        errno = 0;
        EXPECT_FALSE(platform::KeepBackupOf(target, backup)) << static_cast<int>(c.fault);
        EXPECT_EQ(errno, c.error) << static_cast<int>(c.fault);
        platform::ClearFileFaults();
        EXPECT_FALSE(fs::exists(backup)) << static_cast<int>(c.fault);
        EXPECT_EQ(TempFolder::Read(target), "old package");
    }
#ifndef _WIN32
    {
        TempFolder dir;
        const fs::path target = dir / "Tavri.tca";
        fs::create_symlink("elsewhere", target);
        const fs::path backup = dir.Write(".update/Tavri.tca.previous", "left by an earlier run");
        platform::InjectFileFault(platform::FileFault::Link, 0, EIO);
        EXPECT_FALSE(platform::KeepBackupOf(target, backup));
        EXPECT_EQ(errno, EIO);
        platform::ClearFileFaults();
        EXPECT_FALSE(fs::exists(fs::symlink_status(backup)));
        EXPECT_EQ(fs::read_symlink(target), "elsewhere");
    }
#endif
    TempFolder dir;
    EXPECT_FALSE(platform::KeepBackupOf(dir / "missing", dir / "missing.previous"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(fs::exists(dir / "missing.previous"));
}

}  // namespace
