// The private temporary folder that the asset package is unpacked into. A run holds a lock file beside its folder
// for as long as the folder exists, so that a later run can tell the folder of a crashed run (lock file not held)
// from one in use, and removes only the former.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/folder_lock.h"

// "tavri-assets-" and six random characters; the lock file has the same name plus ".lock".
inline constexpr const char* kAssetFolderPrefix = "tavri-assets-";

struct ExtractedAssets {
    std::filesystem::path root;
    std::filesystem::path data_folder;    // root/data/client once unpacked
    std::filesystem::path config_folder;  // root/config once unpacked
    std::filesystem::path lock_file;
    std::unique_ptr<platform::FolderLock> lock;  // held while `root` exists
};

// Removes the leftovers of dead runs from the system's temporary folder ($TMPDIR, else /tmp), then creates a new
// private folder there (0700) and takes its lock.
bool MakeAssetFolder(ExtractedAssets& assets, std::string& error);

// Removes the folder and its lock file when this run holds the lock, and empties the record. Errors are ignored.
void RemoveExtractedAssets(ExtractedAssets& assets);

// Removes every asset folder in `temp_folder` whose lock file exists and is held by no run, with its lock file.
// Folders without a lock file, links and what belongs to another user stay.
void RemoveLeftoverAssetFolders(const std::filesystem::path& temp_folder);
