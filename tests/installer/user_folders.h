// A home folder of its own for a test: the settings, data and desktop folders all point into a temporary folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "installer/payload_writer.h"
#include "platform/file_names.h"
#include "tests/support/temp_folder.h"

struct UserFolders {
    TempFolder root;
    std::filesystem::path home = root / "home";
    ScopedEnv home_env{"HOME", home.c_str()};
    ScopedEnv config_env{"XDG_CONFIG_HOME", nullptr};
    ScopedEnv data_env{"XDG_DATA_HOME", nullptr};
    ScopedEnv local_env{"LOCALAPPDATA", nullptr};

    UserFolders() { std::filesystem::create_directories(home); }
    std::filesystem::path Desktop() const { return home / "Desktop"; }
    std::filesystem::path Menu() const { return home / ".local/share/applications"; }
    std::filesystem::path Record() const { return home / ".config/tavri-classic/uninstall.ini"; }
};

// The files a release payload holds, by their names on this system.
inline std::vector<PayloadEntry> ReleaseEntries(const std::string& version = "1.0.9\r\n") {
    using platform::FileNameOf;
    using platform::ProgramFile;
    std::vector<PayloadEntry> entries = {
        {std::string(FileNameOf(ProgramFile::Client)),
         {},
         "\x7f"
         "ELF client"},
        {std::string(FileNameOf(ProgramFile::Patcher)), {}, "#!/bin/sh\necho started > patcher-started\n"},
        {"Tavri.tca", {}, std::string(5000, 'p')},
        {std::string(FileNameOf(ProgramFile::Uninstaller)),
         {},
         "\x7f"
         "ELF uninstaller"},
        {"Tavri Classic.png", {}, "\x89PNG icon"},
    };
    if (!version.empty()) entries.push_back({"Tavri.version", {}, version});
    return entries;
}

// desktop-file-validate's verdict on a launcher; true when the tool is missing.
inline bool DesktopFileValid(const std::filesystem::path& file, std::string* output = nullptr) {
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) return true;
    std::string command = "desktop-file-validate '" + file.string() + "' > '" + file.string() + ".log' 2>&1";
    int rc = std::system(command.c_str());
    if (output) *output = TempFolder::Read(file.string() + ".log");
    std::filesystem::remove(file.string() + ".log");
    return rc == 0;
}
