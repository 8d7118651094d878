#include <windows.h>

#include <atomic>

#include "platform/quit_request.h"

namespace platform {
namespace {

std::atomic<bool> g_quit{false};

// The system runs this on a thread of its own. After a close, log-off or shutdown it ends the process as soon as the
// handler returns: the handler waits there, within the system's grace time, for the program's own end.
BOOL WINAPI OnConsoleControl(DWORD kind) {
    g_quit = true;
    if (kind == CTRL_CLOSE_EVENT || kind == CTRL_LOGOFF_EVENT || kind == CTRL_SHUTDOWN_EVENT) ::Sleep(4500);
    return TRUE;
}

}  // namespace

void CatchQuitRequests() {
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool QuitRequested() {
    return g_quit;
}

}  // namespace platform
