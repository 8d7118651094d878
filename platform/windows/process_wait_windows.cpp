#include <windows.h>

#include "platform/process_wait.h"

namespace platform {

bool WaitForProcessExit(std::uint32_t pid, std::uint32_t timeout_ms) {
    if (pid == 0) return true;
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) {
        // No process has that id (any more); one we may not open is running all the same.
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    }
    const bool ended = ::WaitForSingleObject(process, timeout_ms) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

bool IsProgramInUse(const std::filesystem::path& program) {
    // A running program's image, and a library it loaded, cannot be opened for writing however the opener shares
    // it: that is exactly what a replace or a delete would run into.
    HANDLE file = ::CreateFileW(program.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(file);
    return false;
}

}  // namespace platform
