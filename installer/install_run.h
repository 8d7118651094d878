// What an install does between the Install click and the finished installation, without the window: create the
// folder, extract the payload, check the runtime files, create the map-cache folder, write the uninstall record
// and the shortcuts that start the patcher.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/widgets/message_box.h"
#include "installer/payload.h"
#include "platform/uninstall_record.h"

inline constexpr std::string_view kPackageFileName = "Tavri.tca";
inline constexpr std::string_view kVersionFileName = "Tavri.version";
inline constexpr std::string_view kIconFileName = "Tavri Classic.png";
inline constexpr std::string_view kMapsFolderName = "maps";
inline constexpr std::string_view kDefaultDisplayVersion = "1.0.4";
inline constexpr std::string_view kProductName = "Tavri Classic";

// The five files that must exist after extraction, in the order they are checked.
std::vector<std::string> RequiredRuntimeFiles();

// First line of the folder's version file, without one trailing CR, when it has 1 to 32 characters that are
// all digits or "."; otherwise "1.0.4".
std::string ReadDisplayVersion(const std::filesystem::path& install_folder);

// The record's eight values for an install folder.
platform::UninstallRecord MakeUninstallRecord(const std::string& install_folder);

bool WriteUninstallEntry(const std::string& install_folder, std::string* error = nullptr);

// A launcher at `link` that starts the folder's patcher without arguments.
bool CreateGameShortcut(const std::filesystem::path& link, const std::filesystem::path& install_folder,
                        std::string* error = nullptr);

// True when installing into the folder needs the user's consent first: it exists and holds something, yet no
// uninstall record names it and none of the runtime files is in it. An empty folder and an earlier install are
// installed into without a question. Uninstalling removes the folder with everything in it, the user's files too.
bool IsForeignFolder(const std::string& install_folder);

// The question before installing into such a folder, naming it; "Tidak" is the default.
widgets::MessageBoxRequest ForeignFolderQuestion(const std::string& install_folder);

struct InstallChoice {
    std::string install_folder;  // already normalised
    bool desktop_shortcut = true;
    bool menu_shortcut = true;
};

// The whole install run; false with the error text that the window shows. The payload is checked before anything
// is written; shortcut failures do not fail it.
bool RunInstall(const std::filesystem::path& installer, const InstallChoice& choice, const ExtractProgress& progress,
                std::string& error);

// Starts the folder's patcher without arguments, in the folder; the result is not examined.
void StartInstalledPatcher(const std::string& install_folder);
