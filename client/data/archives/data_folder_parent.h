// The client's extension archives, HD packages and loose sprites lie one level above the game's data folder.
#pragma once

#include <filesystem>

// The parent of the data folder; a trailing separator ("data/client/") does not count as a level.
inline std::filesystem::path GetDataFolderParent(const std::filesystem::path& data_folder) {
    std::filesystem::path folder = data_folder;
    if (!folder.has_filename()) folder = folder.parent_path();
    return folder.parent_path();
}
