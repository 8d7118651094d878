// A lock that keeps a second copy of a program off the same folder: an exclusive flock on a lock file inside the
// folder, released when the holder ends (also when it crashes) and never inherited by programs it starts.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class FolderLockResult { Acquired, Busy, Failed };

// The lock file of a patcher at work in an install folder; the uninstaller waits for it and holds it while it
// removes the folder.
inline constexpr std::string_view kPatcherLockFileName = ".patcher.lock";

struct FolderLock {
    int fd = -1;

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
};

// Takes the lock file `lock_name` in `folder` (created when missing, never through a link) without waiting.
// Busy when another holder has it; Failed with `error` when the file cannot be opened or locked.
FolderLockResult LockFolder(const std::filesystem::path& folder, std::string_view lock_name, FolderLock& lock,
                            std::string* error = nullptr);

// Lets go of the lock before the record ends (nothing when none is held).
void ReleaseFolderLock(FolderLock& lock);

}  // namespace platform
