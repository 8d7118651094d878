/*
 * Guards a folder by an exclusive lock on a file inside it. The lock belongs to the open handle,
 * kept as a descriptor in the FolderLock, so closing that descriptor gives it up. An attempt that
 * meets another holder returns Busy at once instead of waiting.
 */
#include <windows.h>
// After windows.h:
#include <io.h>

#include <cerrno>
#include <cstring>

#include "platform/folder_lock.h"
#include "platform/fs.h"
#include "platform/windows/win32_files.h"
#include "platform/windows/win32_text.h"

namespace platform {

FolderLock::~FolderLock() {
    ReleaseFolderLock(*this);
}

// Harmless to repeat: -1 marks an object that holds nothing.
void ReleaseFolderLock(FolderLock& lock) {
    if (lock.fd >= 0) ::_close(lock.fd);
    lock.fd = -1;
}

FolderLockResult LockFolder(const std::filesystem::path& folder, std::string_view lock_name, FolderLock& lock,
                            std::string* error) {
    const std::filesystem::path file = folder / PathFromText(lock_name);
    // The handle is not inheritable, so programs started while it is held never keep the lock alive. Deleting is
    // shared, so that the holder may remove the lock file before it lets go.
    if (ShouldFailFileOperation(FileFault::Create)) {
        if (error) *error = "cannot open " + PathText(file) + ": " + std::strerror(errno);
        return FolderLockResult::Failed;
    }
    // A lock file left behind is simply opened again, since the lock and not the file's existence
    // decides who holds the folder. A link is opened itself, so that the check below can refuse
    // it.
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Saved first, since building the message may replace the last error.
        const DWORD code = ::GetLastError();
        if (error) *error = "cannot open " + PathText(file) + ": " + win32::ErrorText(code);
        win32::SetErrnoFromWin32(code);
        return FolderLockResult::Failed;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        ::CloseHandle(handle);
        if (error) *error = "cannot open " + PathText(file) + ": not a plain file";
        errno = ELOOP;
        return FolderLockResult::Failed;
    }
    OVERLAPPED whole{};
    // The zeroed OVERLAPPED starts the range at offset 0; Windows lets it reach past the file's
    // end, so an empty file can be locked.
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        const DWORD code = ::GetLastError();
        if (error) *error = "cannot lock " + PathText(file) + ": " + win32::ErrorText(code);
        ::CloseHandle(handle);
        return code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING ? FolderLockResult::Busy
                                                                        : FolderLockResult::Failed;
    }
    const int fd = win32::DescriptorOf(handle, 0);
    if (fd < 0) {
        if (error) *error = "cannot lock " + PathText(file) + ": no descriptor left";
        return FolderLockResult::Failed;
    }
    // An earlier lock in this object is given up only now, so a failed attempt leaves it in place.
    // Locking the same file again through the same object therefore gives Busy.
    if (lock.fd >= 0) ::_close(lock.fd);
    lock.fd = fd;
    return FolderLockResult::Acquired;
}

}  // namespace platform
