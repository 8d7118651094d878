// What an install does between the Install click and the finished installation, without the window: create the
// folder, extract the payload, check the runtime files, create the map-cache folder, write the uninstall record
// and the shortcuts that start the patcher.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/widgets/message_box.h"
#include "installer/payload.h"
#include "platform/desktop.h"
#include "platform/folder_lock.h"
#include "platform/uninstall_record.h"

inline constexpr std::string_view kIconFileName = "Tavri Classic.png";

// The five files that must exist after an install, in the order they are checked.
std::vector<std::string> RequiredRuntimeFiles();

// The four of them that the extraction test (--install-test) asks for: the version file is not required there.
std::vector<std::string> ExtractionTestFiles();

// The first of the `required` files that the payload lacks; empty when it has them all. Asked before anything is
// written, and of the folder again after extraction.
std::string MissingRuntimeFile(const CheckedPayload& payload, const std::vector<std::string>& required);

// "Tavri Classic masih berjalan" with the file that shows it, before anything was changed.
std::string StillRunningText(const std::string& file);

// Takes the lock of a patcher at work in the folder (platform::kPatcherLockFileName), waiting at most `wait_ms`
// while a patcher holds it. False when one still does; true also when no lock can be made at all (a patcher cannot
// hold one either). Installing and uninstalling hold it while they change the folder.
bool TakePatcherLock(const std::filesystem::path& folder, std::uint32_t wait_ms, platform::FolderLock& lock);

// "Patcher Tavri Classic sedang memperbarui folder ini" with the folder, before anything was changed.
std::string PatcherBusyText(const std::string& install_folder);

// "Ruang disk tidak cukup ..." with the folder, the space needed and the space there is.
std::string DiskFullText(const std::string& install_folder, std::uint64_t needed, std::uint64_t available);

// Bytes this user may still write on the disk of the folder, or of its nearest existing ancestor; false when it
// cannot be told.
bool AvailableSpace(const std::filesystem::path& folder, std::uint64_t& bytes);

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
// uninstall record names it (at the places the folder's earlier install wrote down, or where this run's environment
// points: RecordsOfInstall) and none of the runtime files is in it. An empty folder, one that holds only the
// temporary files of an interrupted extraction, and an earlier install are installed into without a question.
// Uninstalling removes the folder with everything in it, the user's files too.
bool IsForeignFolder(const std::string& install_folder);

// The question before installing into such a folder, naming it; "Tidak" is the default.
widgets::MessageBoxRequest ForeignFolderQuestion(const std::string& install_folder);

struct InstallChoice {
    std::string install_folder;  // already normalised
    bool desktop_shortcut = true;
    bool menu_shortcut = true;
};

// Writes a checked payload into the install folder (made when missing) and then runs `finish` (may be empty). Before
// anything is written: the payload's `required` runtime files, a folder name this system cannot keep as spelled
// (UnkeptFolderNameText), what stands in the way of its paths
// (CheckNothingInTheWay), a patcher at work in an existing folder (whose lock the install then holds), a running game
// in the folder and the space on the disk, each with its own error text. A failure
// after that takes back the files and folders this run made (files it replaced keep their new bytes: the earlier
// install's uninstaller and record are there for them). What an interrupted earlier install left anywhere in the folder
// goes first (RemoveExtractionLeftovers). The install run and the test mode both write through it.
bool InstallPayload(const CheckedPayload& payload, const std::string& install_folder,
                    const std::vector<std::string>& required, const ExtractProgress& progress,
                    const std::function<bool(std::string&)>& finish, std::string& error);

// The name the player knows a launcher by, as the window's check boxes call it: "Shortcut di Desktop" or "Shortcut di
// Start Menu" (the menu's, on every system).
std::string_view LauncherLabel(platform::ShellFolder where);

// A launcher that the install was asked for and could not make, and the system's reason.
struct LauncherNotMade {
    platform::ShellFolder where = platform::ShellFolder::Desktop;  // Desktop or ApplicationsMenu
    std::string reason;
};

// The whole install run; false with the error text that the window shows: the payload checked (CheckPayload), then
// InstallPayload with the map-cache folder, the places of the entries written down in the folder (entry_places.h)
// and the uninstall record as its end, then the launchers asked for. A launcher that cannot be made does not fail it:
// it goes into `not_made` (when given), in the order asked.
bool RunInstall(const std::filesystem::path& installer, const InstallChoice& choice, const ExtractProgress& progress,
                std::string& error, std::vector<LauncherNotMade>* not_made = nullptr);

// The text of the box at the end of an install that succeeded: where the game went and, by the name of its check box,
// each launcher asked for that could not be made, with the reason.
std::string InstalledText(const std::string& install_folder, const std::vector<LauncherNotMade>& not_made);

// Starts the folder's patcher without arguments, in the folder; the result is not examined.
void StartInstalledPatcher(const std::string& install_folder);
