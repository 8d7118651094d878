#include "platform/remove_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/fs.h"

namespace platform {

namespace {

// Names first, removal after: a folder that changes while it is read may skip or repeat entries.
std::vector<std::string> ListFolder(int folder_fd) {
    std::vector<std::string> names;
    const int listing_fd = ::dup(folder_fd);
    if (listing_fd < 0) return names;
    DIR* listing = ::fdopendir(listing_fd);
    if (!listing) {
        ::close(listing_fd);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

// Empties the folder open as `folder_fd`, which lies on `device`.
void RemoveContent(int folder_fd, dev_t device) {
    for (const std::string& name : ListFolder(folder_fd)) {
        struct stat st {};
        if (::fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(st.st_mode)) {
            ::unlinkat(folder_fd, name.c_str(), 0);
            continue;
        }
        if (st.st_dev != device) continue;
        const int child = ::openat(folder_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) continue;
        struct stat opened {};
        // The entry may have been swapped between the look and the open; only the folder that was looked at counts.
        if (::fstat(child, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino) {
            RemoveContent(child, device);
        }
        ::close(child);
        ::unlinkat(folder_fd, name.c_str(), AT_REMOVEDIR);
    }
}

}  // namespace

bool RemoveTree(const std::filesystem::path& path) {
    if (path.empty()) return true;
    if (ShouldFailFileOperation(FileFault::Remove)) return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    // A folder that is itself a mount point is left as it is, like one inside.
    struct stat parent {};
    const std::filesystem::path parent_path = path.parent_path().empty() ? "." : path.parent_path();
    if (::stat(parent_path.c_str(), &parent) != 0) return false;
    if (parent.st_dev != st.st_dev) {
        errno = EBUSY;
        return false;
    }
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    struct stat opened {};
    if (::fstat(folder, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino) {
        RemoveContent(folder, st.st_dev);
    }
    ::close(folder);
    return ::rmdir(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace platform
