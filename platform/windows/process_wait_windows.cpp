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

}  // namespace platform
