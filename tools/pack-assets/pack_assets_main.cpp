// tavri-pack-assets: packs a folder into an encrypted asset package.
//   tavri-pack-assets [--version 1|2] [--stored] [--level 0-9] [--key-file <file>] <folder> <package>
// The folder holds what the client unpacks: data/client/... and config/server.ini, config/window.ini.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/terminal_text.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "tools/pack-assets/asset_package_writer.h"

namespace {

// Returns 2 for a wrong command line, which scripts can tell from 1 for a failed key file or
// packing run.
int Usage() {
    std::fputs(
        "usage: tavri-pack-assets [--version 1|2] [--stored] [--level 0-9] [--key-file <file>] <folder> <package>\n"
        "  --version   package version (default 2; version 1 has no compression)\n"
        "  --stored    version 2 without compression\n"
        "  --level     zlib level of compressed entries (default 9)\n"
        "  --key-file  32 raw bytes to use instead of the built-in key\n",
        stderr);
    return 2;
}

// The whole text must be a number: "9x", "+9", an empty text and a value too large for an int all
// fail. `value` may have changed even so, since "9x" stores 9 before the end check fails.
bool ParseInt(std::string_view text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    platform::Utf8Arguments utf8(argc, argv);
    AssetPackOptions options;
    std::vector<std::string> positional;
    std::string error;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value but comes last matches none of the branches below and ends
        // in the usage text.
        const bool has_value = i + 1 < argc;
        if (arg == "--stored") {
            options.compress = false;
        } else if (arg == "--version" && has_value) {
            int version = 0;
            if (!ParseInt(argv[++i], version) || (version != 1 && version != 2)) return Usage();
            options.version = static_cast<std::uint32_t>(version);
        } else if (arg == "--level" && has_value) {
            if (!ParseInt(argv[++i], options.level) || options.level < 0 || options.level > 9) return Usage();
        } else if (arg == "--key-file" && has_value) {
            // Read while parsing, so a bad key file is reported before the folder and package are
            // even counted. If the option is repeated, the last key is used.
            if (!ReadAssetKeyFile(platform::PathFromText(argv[++i]), options.key, error)) {
                PrintTerminalLine(stderr, error);
                return 1;
            }
        } else if (arg.starts_with("--")) {
            // Only a double dash marks an option; "-x" counts as a path. A folder whose name
            // starts with two dashes can be given as "./--name".
            return Usage();
        } else {
            positional.emplace_back(arg);
        }
    }
    if (positional.size() != 2) return Usage();

    AssetPackSummary summary;
    if (!PackAssetFolder(platform::PathFromText(positional[0]), platform::PathFromText(positional[1]), options, error,
                         &summary)) {
        PrintTerminalLine(stderr, error);
        return 1;
    }
    // The casts match %llu on platforms where a 64-bit integer is an unsigned long.
    std::printf("%s: version %u, %u files (%u compressed), %llu bytes of content, %llu bytes\n",
                TerminalText(positional[1]).c_str(), options.version, summary.files, summary.compressed,
                static_cast<unsigned long long>(summary.content_bytes),
                static_cast<unsigned long long>(summary.package_bytes));
    return 0;
}
