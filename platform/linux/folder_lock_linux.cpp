#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/folder_lock.h"

namespace platform {

FolderLock::~FolderLock() {
    ReleaseFolderLock(*this);
}

void ReleaseFolderLock(FolderLock& lock) {
    if (lock.fd >= 0) ::close(lock.fd);
    lock.fd = -1;
}

FolderLockResult LockFolder(const std::filesystem::path& folder, std::string_view lock_name, FolderLock& lock,
                            std::string* error) {
    std::filesystem::path file = folder / std::string(lock_name);
    int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return FolderLockResult::Failed;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        bool busy = errno == EWOULDBLOCK;
        if (error) *error = "cannot lock " + file.string() + ": " + std::strerror(errno);
        ::close(fd);
        return busy ? FolderLockResult::Busy : FolderLockResult::Failed;
    }
    if (lock.fd >= 0) ::close(lock.fd);
    lock.fd = fd;
    return FolderLockResult::Acquired;
}

}  // namespace platform
