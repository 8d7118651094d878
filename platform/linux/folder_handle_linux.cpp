/*
 * Works on folders through open descriptors instead of paths. A folder is opened by path once, and
 * its entries are then reached by name relative to that descriptor, so renaming or replacing a
 * parent folder does not redirect later calls. The path kept in the handle serves to build
 * subfolder paths and to name entries for the fault checks. Inspecting, creating, renaming and
 * removing entries do not follow a link in the entry's own name.
 */
#include "platform/folder_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/backend.h"

namespace platform {
namespace {

int Fd(const FolderHandle& folder) {
    return static_cast<int>(folder.handle);
}

void Close(FolderHandle& folder) {
    backend::CloseFolderHandle(folder.handle);
    folder.handle = -1;
}

// Device and inode number together identify an entry; either alone can repeat.
void Fill(const struct stat& st, FolderEntry& entry) {
    if (S_ISREG(st.st_mode))
        entry.kind = EntryKind::File;
    else if (S_ISDIR(st.st_mode))
        entry.kind = EntryKind::Folder;
    else if (S_ISLNK(st.st_mode))
        entry.kind = EntryKind::Link;
    else
        entry.kind = EntryKind::Other;
    entry.device = static_cast<std::uint64_t>(st.st_dev);
    entry.id = static_cast<std::uint64_t>(st.st_ino);
    // Mount points are told by their device, and bind mounts by the mount table, where the caller needs them.
    entry.mount_point = false;
}

}  // namespace

// -1 marks a handle that is not open, so closing twice through Close does nothing the second time.
void backend::CloseFolderHandle(std::intptr_t handle) {
    if (handle != -1) ::close(static_cast<int>(handle));
}

// The old folder is closed first, so after a failure the handle is not open. An empty path means
// the current folder.
bool OpenFolder(const std::filesystem::path& path, FolderHandle& folder, bool follow_link) {
    Close(folder);
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.empty() ? "." : path.c_str(), flags);
    if (fd < 0) return false;
    folder.handle = fd;
    folder.path = path;
    return true;
}

// Unlike OpenFolder, this leaves the target handle untouched on failure. It is replaced only after
// the new descriptor is open, so parent and folder may be the same object when descending.
bool OpenSubfolder(const FolderHandle& parent, const std::string& name, bool create, FolderHandle& folder) {
    if (create && ShouldFailFileOperation(FileFault::Create)) return false;
    // An existing name is accepted here; the open below then refuses it if it is a file or a link.
    if (create && ::mkdirat(Fd(parent), name.c_str(), 0755) != 0 && errno != EEXIST) return false;
    const int fd = ::openat(Fd(parent), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    Close(folder);
    folder.handle = fd;
    folder.path = parent.path / PathFromText(name);
    return true;
}

bool LookAtEntryIn(const FolderHandle& folder, const std::string& name, FolderEntry& entry) {
    struct stat st {};
    if (::fstatat(Fd(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // A missing entry is an answer, not a failure. False means that the entry could not be
        // examined.
        if (errno != ENOENT) return false;
        entry = {};
        entry.kind = EntryKind::Missing;
        return true;
    }
    Fill(st, entry);
    return true;
}

bool IdentityOf(const FolderHandle& folder, FolderEntry& entry) {
    struct stat st {};
    if (::fstat(Fd(folder), &st) != 0) return false;
    Fill(st, entry);
    return true;
}

bool ListFolder(const FolderHandle& folder, std::vector<std::string>& names) {
    names.clear();
    // Opening "." anew gives the listing its own read position, so each call starts at the first
    // entry. closedir closes this descriptor and leaves the folder's own one open.
    const int listing_fd = ::openat(Fd(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing_fd < 0) return false;
    DIR* listing = ::fdopendir(listing_fd);
    if (!listing) {
        ::close(listing_fd);
        return false;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return true;
}

Descriptor CreateNewFileIn(const FolderHandle& folder, const std::string& name, unsigned mode) {
    if (ShouldFailFileOperation(FileFault::Create)) return Descriptor();
    // O_EXCL makes an existing name, even a dangling link, an error instead of opening it.
    return Descriptor(::openat(Fd(folder), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               static_cast<mode_t>(mode)));
}

bool RenameIn(const FolderHandle& folder, const std::string& from, const std::string& to) {
    if (ShouldFailFileOperation(FileFault::Rename)) {
        return false;
    }
    return ::renameat(Fd(folder), from.c_str(), Fd(folder), to.c_str()) == 0;
}

bool RemoveFileIn(const FolderHandle& folder, const std::string& name) {
    if (ShouldFailFileOperation(FileFault::Remove, folder.path / name)) return false;
    // A name that is already gone counts as removed.
    return ::unlinkat(Fd(folder), name.c_str(), 0) == 0 || errno == ENOENT;
}

bool RemoveFolderIn(const FolderHandle& folder, const std::string& name) {
    if (ShouldFailFileOperation(FileFault::Remove, folder.path / name)) return false;
    return ::unlinkat(Fd(folder), name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

bool SyncFolderHandle(const FolderHandle& folder) {
    return SyncDescriptor(Fd(folder));
}

void AdviseSequentialRead(int fd) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

}  // namespace platform
