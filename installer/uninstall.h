// Removing an installation: the confirming first process, the worker copy that removes the folder the first
// process ran from, and the guarded removal of the folder itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

inline constexpr std::string_view kWorkerFilePrefix = "TavriClassicUninstall-";
inline constexpr std::string_view kWorkerFolderPrefix = "tavri-uninstall-";

// Removes the folder and everything in it, but only when its last element is "Tavri Classic" (any letter case)
// and its path is absolute. Never follows a symbolic link and never descends into a mount point (bind mounts
// included): those make the removal fail instead. Up to ten attempts 250 ms apart; an existence check that
// fails counts as the folder still being there.
bool RemoveInstallFolder(const std::string& folder, std::string& error);

// Copies the running program into a new private temporary folder and starts the copy as the worker for
// `install_folder`. False with the error text when the copy cannot be made or started (nothing is left behind).
bool LaunchUninstallWorker(const std::string& install_folder, std::string& error);

// Shows a result: (success, text).
using UninstallReport = std::function<void(bool, const std::string&)>;

// The worker: waits up to 15 s for the first process, removes the shortcuts and the uninstall record that name
// `install_folder` (those of a later install into another folder stay), then the folder, reports, and removes its
// own copy. 0 on success, 4 on failure.
int RunUninstallWorker(const std::string& install_folder, std::uint32_t first_process_id,
                       const UninstallReport& report);

// Leading decimal digits of the text (anything else gives 0).
std::uint32_t ParseProcessId(std::string_view text);
