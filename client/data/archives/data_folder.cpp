/*
 * Settles which folders and files the client reads, then checks that the required archives open.
 * An explicit option wins over any search; without one, candidate folders are judged by the marker
 * file they hold.
 */
#include "client/data/archives/data_folder.h"

#include <system_error>

#include "client/data/archives/dat_archive.h"
#include "client/data/archives/file_name_case.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace {

// `<base>/data/client`, each step matched ignoring letter case when the folder was made on Windows.
fs::path DataFolderUnder(const fs::path& base) {
    // The inner step must be resolved first: if the disk has `Data/Client`, looking for `client`
    // inside `data` would find no folder to list.
    return ResolveFileNameCase(ResolveFileNameCase(base / "data") / "client");
}

// With the error code, a missing folder gives false instead of an exception; a directory bearing
// the marker's name does not count.
bool HoldsMarker(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(ResolveFileNameCase(folder / kDataFolderMarker), ec);
}

}  // namespace

fs::path GetProgramFolder() {
    fs::path program = platform::ExecutablePath();
    if (!program.empty()) return program.parent_path();
    std::error_code ec;
    return fs::current_path(ec);
}

fs::path FindClientDataFolderIn(const fs::path& data_root, const fs::path& executable_folder,
                                const fs::path& working_folder) {
    if (!data_root.empty()) return data_root;
    fs::path beside_program = DataFolderUnder(executable_folder);
    if (HoldsMarker(beside_program)) return beside_program;
    fs::path in_working_folder = DataFolderUnder(working_folder);
    if (HoldsMarker(in_working_folder)) return in_working_folder;
    // With no marker anywhere, the path beside the program is still returned, so a later open
    // fails on a concrete name.
    return beside_program;
}

fs::path FindClientDataFolder(const fs::path& data_root) {
    if (!data_root.empty()) return data_root;
    std::error_code ec;
    return FindClientDataFolderIn(data_root, GetProgramFolder(), fs::current_path(ec));
}

fs::path GetCharacterDataPath(const fs::path& character_data_option, const fs::path& data_folder) {
    return character_data_option.empty() ? data_folder / "char.dat" : character_data_option;
}

fs::path GetMapFileOption(const fs::path& map_option) {
    return map_option;
}

fs::path GetMapsFolder(const fs::path& maps_root_option) {
    return maps_root_option.empty() ? GetProgramFolder() / "maps" : maps_root_option;
}

bool OpenRequiredArchives(const fs::path& data_folder, std::vector<RequiredArchiveRecord>& records,
                          std::string& error) {
    // On failure the records keep the archives that opened before the failing one, which makes
    // their count its index in kRequiredArchives.
    records.clear();
    for (const char* name : kRequiredArchives) {
        DatArchive archive;
        if (!OpenDatArchive(archive, data_folder / name, error)) return false;
        records.push_back({name, GetDatEntryCount(archive)});
    }
    return true;
}
