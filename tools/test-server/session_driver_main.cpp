// tavri-session-driver: a headless client session against a server, for the demo and end-to-end tests.
//   tavri-session-driver --server HOST --port N --user NAME --password TEXT --maps FOLDER [--steps N]
//                        [--say TEXT] [--timeout-ms N] [--effects FOLDER] [--stay-ms N] [--do STEP]...
//                        [--data-root DIR] [--scene-png FILE] [--png FILE]
// Exits with 0 when the log-in, the map and world, the walk, the spoken line and every step all worked, else 1.
#include <csignal>
#include <cstdio>
#include <string>

#include "common/terminal_text.h"
#include "platform/process.h"
#include "tools/test-server/session_driver.h"

int main(int argc, char** argv) {
    platform::Utf8Arguments utf8(argc, argv);
    SessionDriverOptions options;
    std::string error;
    if (!ParseSessionDriverOptions(argc, argv, options, error)) {
        PrintTerminalLine(stderr, "tavri-session-driver: " + error);
        std::fputs(
            "usage: tavri-session-driver --server HOST --port N --user NAME --password TEXT --maps FOLDER "
            "[--steps N] [--say TEXT] [--timeout-ms N] [--effects FOLDER] [--stay-ms N] [--do STEP]... "
            "[--data-root DIR] [--scene-png FILE] [--png FILE] [--page NAME]\n",
            stderr);
        return 2;
    }
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);  // output to a closed pipe ends the write, not the program
#endif
    const int code = RunSessionDriver(options, stdout, stderr);
    std::fflush(stdout);
    return code;
}
