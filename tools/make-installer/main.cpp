// make-installer: builds the installer that players run, from the plain installer and the game's files.
//
//   make-installer --installer <plain installer> --output <file>
//                  --client <file> --patcher <file> --package <Tavri.tca> --version-file <file>
//                  [--icon <png>] [--add <name>=<file>]...
//
// The payload holds the client, the patcher, the asset package, the version file, a copy of the plain installer
// as the uninstaller, the launcher icon (our own title picture unless --icon names another) and every --add file.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/terminal_text.h"
#include "common/title_picture.h"
#include "installer/install_run.h"
#include "installer/payload_writer.h"
#include "platform/file_names.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "tools/make-installer/png_encoder.h"

namespace {

constexpr int kIconSize = 256;

int Usage() {
    std::fputs(
        "usage: make-installer --installer <plain installer> --output <file> --client <file> --patcher <file>\n"
        "                      --package <Tavri.tca> --version-file <file> [--icon <png>] [--add <name>=<file>]...\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    platform::Utf8Arguments utf8(argc, argv);
    std::filesystem::path installer, output, client, patcher, package, version, icon;
    std::vector<PayloadEntry> extra;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        std::string value = argv[++i];
        // Paths are UTF-8 text here on every system (see Utf8Arguments).
        if (option == "--installer")
            installer = platform::PathFromText(value);
        else if (option == "--output")
            output = platform::PathFromText(value);
        else if (option == "--client")
            client = platform::PathFromText(value);
        else if (option == "--patcher")
            patcher = platform::PathFromText(value);
        else if (option == "--package")
            package = platform::PathFromText(value);
        else if (option == "--version-file")
            version = platform::PathFromText(value);
        else if (option == "--icon")
            icon = platform::PathFromText(value);
        else if (option == "--add") {
            std::size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0) return Usage();
            extra.push_back({value.substr(0, equals), platform::PathFromText(value.substr(equals + 1)), {}});
        } else {
            return Usage();
        }
    }
    if (installer.empty() || output.empty() || client.empty() || patcher.empty() || package.empty() ||
        version.empty()) {
        return Usage();
    }

    std::vector<PayloadEntry> entries = {
        {std::string(platform::FileNameOf(platform::ProgramFile::Client)), client, {}},
        {std::string(platform::FileNameOf(platform::ProgramFile::Patcher)), patcher, {}},
        {std::string(kPackageFileName), package, {}},
        {std::string(kVersionFileName), version, {}},
        {std::string(platform::FileNameOf(platform::ProgramFile::Uninstaller)), installer, {}},
    };
    PayloadEntry icon_entry{std::string(kIconFileName), icon, {}};
    if (icon.empty()) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kIconSize) * kIconSize * 4);
        DrawTitleIcon(rgba.data(), kIconSize);
        icon_entry.bytes = EncodePng(rgba.data(), kIconSize, kIconSize);
        if (icon_entry.bytes.empty()) {
            std::fputs("make-installer: cannot encode the icon\n", stderr);
            return 1;
        }
    }
    entries.push_back(std::move(icon_entry));
    entries.insert(entries.end(), extra.begin(), extra.end());

    std::string error;
    if (!WriteInstaller(installer, entries, output, error)) {
        PrintTerminalLine(stderr, "make-installer: " + error);
        return 1;
    }
    std::printf("make-installer: %s with %zu files\n", TerminalText(platform::PathText(output)).c_str(),
                entries.size());
    return 0;
}
