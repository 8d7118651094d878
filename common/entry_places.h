// Where an install put its entries (the desktop's and the menu's launcher, the uninstall record), written down in the
// install folder so that the uninstaller and the patcher find them whatever their own environment says: started from
// a file manager or a menu, they lack the variables (XDG_DATA_HOME, XDG_CONFIG_HOME) of the terminal the install ran
// from.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uninstall_record.h"

// The name the install's launchers and its uninstall record go by.
inline constexpr std::string_view kProductName = "Tavri Classic";

// The file in the install folder; it goes with the uninstaller, once the entries are gone.
inline constexpr std::string_view kEntryPlacesFileName = ".install-entries";

enum class EntryPlaceKind { DesktopLauncher, MenuLauncher, Record };

struct EntryPlace {
    EntryPlaceKind kind = EntryPlaceKind::Record;
    std::filesystem::path path;
};

// The places this run's environment gives, where the system names one: the desktop's and the menu's launcher of the
// game and the uninstall record.
std::vector<EntryPlace> EntryPlacesOfThisRun();

// The places written down in the install folder, in their order; none where there is no such file (an install made
// before they were written down) or it cannot be read. Only a place of its kind's shape counts: an absolute path
// ending in the launcher's file name, a record's place (platform::IsUninstallRecordPlace).
std::vector<EntryPlace> ReadEntryPlaces(const std::filesystem::path& install_folder);

// Writes down `places` in the install folder after those written there already (an earlier install into this folder
// from another environment), each once; a place holding a line break or another control character is refused. False
// with `error`.
bool WriteEntryPlaces(const std::filesystem::path& install_folder, const std::vector<EntryPlace>& places,
                      std::string* error = nullptr);

// Where the uninstaller and the patcher look: the places written down, then this run's, each once (this run's alone for
// an install made before the places were written down).
std::vector<EntryPlace> EntryPlacesToLookAt(const std::filesystem::path& install_folder);

// An uninstall record as it was read, and where.
struct FoundRecord {
    std::filesystem::path place;
    platform::UninstallRecord record;
};

// The uninstall records at the record places among `places` that name `install_folder` (SameFolder), in their order:
// those of this install. A record there that names another folder is another install's, which took the place over.
std::vector<FoundRecord> RecordsOfInstall(const std::vector<EntryPlace>& places, const std::string& install_folder);
