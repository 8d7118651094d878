// Feeds arbitrary bytes to every settings reader: the strict and lenient server.ini readers, the window-size,
// renderer, graphics-profile and custom-options files, and the host and port checks.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "client/shell/settings/custom_options.h"
#include "client/shell/settings/renderer_settings.h"
#include "client/shell/settings/server_settings.h"
#include "client/shell/settings/window_settings.h"
#include "platform/fs.h"

namespace {
// The static makes the folder once per process; every input then reuses the same file.
const std::filesystem::path& Scratch() {
    static const std::filesystem::path file = platform::MakePrivateTempFolder("tavri-fuzz-") / "settings.ini";
    return file;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    ServerSettings settings;
    std::string error;
    ParseServerIni(text, settings, error);
    std::string host = text.substr(0, 300);
    // The parity of the input's length picks the flag, so both settings are tried without spending
    // a byte of the text on it.
    NormalizeHostName(host, size % 2 == 0);
    std::uint32_t port = 0;
    ParsePortText(text.substr(0, 12), true, port);

    {
        // The inner scope closes the stream, and so flushes it, before the readers below open the
        // file. Truncating drops what a longer earlier input left behind, and binary mode keeps
        // the bytes as given.
        std::ofstream out(Scratch(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Results are not checked from here on; the readers only have to get through any content.
    int width = 968, height = 660;
    ReadWindowSizeFile(Scratch(), width, height, "game_");
    WindowSize size_out;
    LoadWindowState(Scratch(), size_out, "");
    CommandLineOptions options;
    ApplyServerIniOverrides(Scratch(), options);
    ReadRendererDriverPreference(Scratch());
    ReadGraphicsProfile(Scratch());
    LoadCustomOptions(Scratch());
    return 0;
}
