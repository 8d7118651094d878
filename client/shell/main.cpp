// Entry of the game client.
#include <cstdio>

#include "client/shell/command_line.h"
#include "client/shell/server_settings.h"
#include "client/shell/window_settings.h"

int main(int argc, char** argv) {
    CommandLineOptions options = ParseCommandLine(argc, argv);
    if (options.graphics_profile_invalid) {
        std::fputs("Graphics profile must be classic or hd.\n", stderr);
        return 1;
    }

    LoadWindowIni(options);
    if (options.server.empty() && options.capture.empty()) {
        ServerSettings settings;
        std::string error;
        int result = LoadServerIni(GetExecutableDir() / "config" / "server.ini", settings, error);
        if (result == 2) {
            std::fprintf(stderr, "ERROR: %s\n", error.c_str());
            return 1;
        }
        if (result == 1) {
            options.server = settings.host;
            options.port = static_cast<int>(settings.port);
            if (options.map_server.empty()) options.map_server = settings.map_host;
            if (options.map_port == 0) options.map_port = static_cast<int>(settings.map_port);
        }
        if (options.server.empty()) LoadServerIniFromCandidates(options);
    }

    std::printf("[Startup] window=%dx%d server=%s:%d\n", options.window_width, options.window_height,
                options.server.empty() ? "(none)" : options.server.c_str(), options.port);
    return 0;
}
