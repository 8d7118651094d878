// Where the game's archives lie, the paths the command line can override, and the check of the archives without
// which the client cannot run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The marker file of a client data folder.
inline constexpr const char* kDataFolderMarker = "Xint.dat";

// The archives checked at start-up, in the order they are tried.
inline constexpr const char* kRequiredArchives[] = {"char.dat",  "efx.dat", "misc.dat", "mon.dat", "Mus000.dat",
                                                    "Tavri.dat", "snd.dat", "Tile.dat", "Xint.dat"};

struct RequiredArchiveRecord {
    std::string name;
    std::uint64_t entry_count = 0;
};

// A non-empty `data_root` unchanged; else `<executable folder>/data/client` or `<working folder>/data/client`,
// whichever holds Xint.dat first; else the executable's candidate. Never fails.
std::filesystem::path FindClientDataFolder(const std::filesystem::path& data_root);

// The same search with the two folders given, for callers (and tests) that know them.
std::filesystem::path FindClientDataFolderIn(const std::filesystem::path& data_root,
                                             const std::filesystem::path& executable_folder,
                                             const std::filesystem::path& working_folder);

// Folder of the running program; the working folder when the program's own path cannot be read.
std::filesystem::path GetProgramFolder();

// `--character-data` when given, else the data folder's char.dat.
std::filesystem::path GetCharacterDataPath(const std::filesystem::path& character_data_option,
                                           const std::filesystem::path& data_folder);

// `--map` as given (empty when absent).
std::filesystem::path GetMapFileOption(const std::filesystem::path& map_option);

// `--maps-root` when given, else the program's `maps` folder.
std::filesystem::path GetMapsFolder(const std::filesystem::path& maps_root_option);

// Opens each required archive in order and records its entry count; stops at the first that fails, with that
// archive's error text. Nothing stays open afterwards.
bool OpenRequiredArchives(const std::filesystem::path& data_folder, std::vector<RequiredArchiveRecord>& records,
                          std::string& error);
