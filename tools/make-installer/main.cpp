// make-installer: builds the installer that players run, from the plain installer and the game's files.
//
//   make-installer --installer <plain installer> --output <file>
//                  --client <file> --patcher <file> --package <Tavri.tca> --version-file <file>
//                  [--icon <png>] [--add <name>=<file>]...
//
// The payload holds the client, the patcher, the asset package, the version file, a copy of the plain installer
// as the uninstaller, the launcher icon (our own title picture unless --icon names another) and every --add file.
// The programs are named as the plain installer's system names them (a Windows "MZ" installer gets
// "Tavri Classic.exe" and so on, whichever system this runs on), and a program of the other system is refused:
// its installer would install files that system cannot start. Names that the installer would refuse are refused
// here, before anything is written: one below another's file and a file named as the install's own maps folder
// (WriteInstaller asks the installer's own rule); so are two entries for the same file, of which the installer would
// keep only the later. Files below maps/ (map cache files shipped with the game) are taken.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ascii_case.h"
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

const char* SystemName(platform::TargetSystem system) {
    return system == platform::TargetSystem::Windows ? "Windows" : "Linux";
}

// Up to four first bytes of a file; empty when it cannot be read (the payload writer then says so).
std::string FileHead(const std::filesystem::path& file) {
    std::string head(4, '\0');
    const platform::Descriptor input = platform::OpenForReading(file);
    if (input.fd < 0) return {};
    std::size_t size = 0;
    while (size < head.size()) {
        const std::int64_t n = platform::ReadSome(input.fd, head.data() + size, head.size() - size);
        if (n <= 0) break;
        size += static_cast<std::size_t>(n);
    }
    head.resize(size);
    return head;
}

// The reason a payload file does not fit an installer for `system`: a program of the other system, or a name
// that only the other system's programs and libraries have. Empty when it fits.
std::string Mismatch(const PayloadEntry& entry, platform::TargetSystem system) {
    bool program = false;
    std::string_view leaf = entry.name;
    if (const std::size_t slash = leaf.find_last_of("/\\"); slash != std::string_view::npos)
        leaf.remove_prefix(slash + 1);
    const platform::TargetSystem other =
        system == platform::TargetSystem::Windows ? platform::TargetSystem::Linux : platform::TargetSystem::Windows;
    for (platform::ProgramFile file : platform::kProgramFiles) {
        if (EqualsIgnoringAsciiCase(leaf, platform::FileNameOn(other, file))) {
            return entry.name + " is a " + SystemName(other) + " file name, but the installer is for " +
                   SystemName(system);
        }
        if (EqualsIgnoringAsciiCase(leaf, platform::FileNameOn(system, file))) program = true;
    }
    platform::TargetSystem found{};
    const std::string head = program && !entry.source.empty() ? FileHead(entry.source) : std::string();
    if (platform::ExecutableSystemOf(head.data(), head.size(), found) && found != system) {
        return platform::PathText(entry.source) + " is a " + SystemName(found) + " program, but the installer is for " +
               SystemName(system);
    }
    return {};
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

    const std::string head = FileHead(installer);
    platform::TargetSystem system{};
    if (!platform::ExecutableSystemOf(head.data(), head.size(), system)) {
        PrintTerminalLine(stderr, "make-installer: " + platform::PathText(installer) +
                                      " is neither a Windows (MZ) nor a Linux (ELF) program");
        return 1;
    }
    using platform::FileNameOn;
    using platform::ProgramFile;
    std::vector<PayloadEntry> entries = {
        {std::string(FileNameOn(system, ProgramFile::Client)), client, {}},
        {std::string(FileNameOn(system, ProgramFile::Patcher)), patcher, {}},
        {std::string(platform::kAssetPackageFileName), package, {}},
        {std::string(platform::kVersionFileName), version, {}},
        {std::string(FileNameOn(system, ProgramFile::Uninstaller)), installer, {}},
    };
    for (const PayloadEntry& entry : entries) {
        if (const std::string reason = Mismatch(entry, system); !reason.empty()) {
            PrintTerminalLine(stderr, "make-installer: " + reason);
            return 1;
        }
    }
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
    for (const PayloadEntry& entry : extra) {
        if (const std::string reason = Mismatch(entry, system); !reason.empty()) {
            PrintTerminalLine(stderr, "make-installer: " + reason);
            return 1;
        }
    }
    entries.insert(entries.end(), extra.begin(), extra.end());

    std::string error;
    if (!WriteInstaller(installer, entries, output, error)) {
        PrintTerminalLine(stderr, "make-installer: " + error);
        return 1;
    }
    std::printf("make-installer: %s with %zu files for %s\n", TerminalText(platform::PathText(output)).c_str(),
                entries.size(), SystemName(system));
    return 0;
}
