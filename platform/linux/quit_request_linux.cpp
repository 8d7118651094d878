#include <signal.h>

#include <csignal>
#include <initializer_list>

#include "platform/quit_request.h"

namespace platform {
namespace {

volatile std::sig_atomic_t g_quit = 0;

void OnQuitSignal(int) {
    g_quit = 1;
}

}  // namespace

void CatchQuitRequests() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes of files go on; the waits that must end early (poll, sleeps) are never restarted anyway.
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) ::sigaction(signal_number, &action, nullptr);
    // A closed terminal or a reader that went away must not end the program in the middle of a line of output.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

bool QuitRequested() {
    return g_quit != 0;
}

}  // namespace platform
