// Folders held open, so that the names inside one are looked up in that very folder: a link or junction swapped in
// along the path after the folder was opened cannot redirect what the installer writes or the uninstaller removes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs.h"

namespace platform {

struct FolderHandle {
    std::intptr_t handle = -1;  // descriptor (Linux) or HANDLE (Windows)
    // As opened; Windows resolves names inside through it while the handle pins it, in the "\\?\" form that reaches
    // every name as spelled (a trailing dot or blank included).
    std::filesystem::path path;

    FolderHandle() = default;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    ~FolderHandle();
};

// What a name inside a folder is, with the identity that tells whether it was swapped between two looks.
struct FolderEntry {
    EntryKind kind = EntryKind::Unknown;
    std::uint64_t device = 0;  // file system (volume) it lies on
    std::uint64_t id = 0;      // its number on that file system
    bool mount_point = false;  // another file system is attached here (Windows: a volume mount point)
};

// Opens the folder at `path`. With `follow_link` false a link as its last element is refused. False with errno.
bool OpenFolder(const std::filesystem::path& path, FolderHandle& folder, bool follow_link = false);

// Opens the folder `name` inside `parent`, creating it first when `create` and missing; a link is refused.
bool OpenSubfolder(const FolderHandle& parent, const std::string& name, bool create, FolderHandle& folder);

// Looks at `name` inside the folder without following a link. Missing when there is none; false with errno when
// the look itself failed.
bool LookAtEntryIn(const FolderHandle& folder, const std::string& name, FolderEntry& entry);

// The open folder's own identity.
bool IdentityOf(const FolderHandle& folder, FolderEntry& entry);

// Names inside the folder (without "." and ".."); false when it cannot be read.
bool ListFolder(const FolderHandle& folder, std::vector<std::string>& names);

// Creates a new file `name` inside the folder (exclusive, never through a link); its descriptor or -1.
Descriptor CreateNewFileIn(const FolderHandle& folder, const std::string& name, unsigned mode);

// Renames `from` to `to` inside the folder, replacing `to`; honours the injected rename fault.
bool RenameIn(const FolderHandle& folder, const std::string& from, const std::string& to);

// Removes the file or link `name` (never what a link points to); true when nothing is left by that name.
bool RemoveFileIn(const FolderHandle& folder, const std::string& name);

// Removes the empty folder `name`; true when it is gone.
bool RemoveFolderIn(const FolderHandle& folder, const std::string& name);

// Flushes the folder's entries to disk.
bool SyncFolderHandle(const FolderHandle& folder);

// Tells the system that a file will be read from start to end, so that it reads ahead generously.
void AdviseSequentialRead(int fd);

}  // namespace platform
