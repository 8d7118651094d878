/*
 * Takes an exclusive flock on a named file inside a folder, creating the file if needed. The lock
 * lasts as long as its descriptor stays open, so releasing means closing, and the destructor does
 * that too. The file itself stays behind.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/folder_lock.h"
#include "platform/fs.h"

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
    Descriptor opened(ShouldFailFileOperation(FileFault::Create)
                          ? -1
                          : ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (opened.fd < 0) {
        // Building the message may change errno, so it is saved and put back for the caller.
        const int open_error = errno;
        if (error) *error = "cannot open " + PathText(file) + ": " + std::strerror(open_error);
        errno = open_error;
        return FolderLockResult::Failed;
    }
    int rc;
    do {
        rc = ::flock(opened.fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int lock_error = errno;
        if (error) *error = "cannot lock " + PathText(file) + ": " + std::strerror(lock_error);
        errno = lock_error;
        // Busy also results when this process already holds the lock through another open of the
        // file.
        return lock_error == EWOULDBLOCK ? FolderLockResult::Busy : FolderLockResult::Failed;
    }
    // An earlier lock is given up only once the new one is held; a failed attempt leaves it in
    // place.
    ReleaseFolderLock(lock);
    lock.fd = std::exchange(opened.fd, -1);
    return FolderLockResult::Acquired;
}

}  // namespace platform
