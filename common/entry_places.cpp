/*
 * Keeps a text file of key=path lines in the install folder and combines it with the places that
 * the current environment gives. Reading filters the lines by key and shape, and writing reads the
 * file first, so that earlier places stay ahead of new ones. Lists are merged through AddNew,
 * which keeps the first of two equal places and so preserves the order. RecordsOfInstall then
 * takes such a list and opens its record places to find those that belong to one install folder.
 */
#include "common/entry_places.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "common/folder_identity.h"
#include "platform/desktop.h"
#include "platform/fs.h"
#include "platform/text_lines.h"
#include "platform/uninstall_record.h"

namespace fs = std::filesystem;

namespace {

// Far above what a few places of each kind take; the oldest places give way first when it would be reached.
constexpr std::uint64_t kFileLimit = 64 * 1024;

struct KindName {
    EntryPlaceKind kind;
    std::string_view key;
};
// Used in both directions, by KeyOf for writing and by ReadEntryPlaces for reading. A kind without
// a row here would be written with an empty key, and reading would skip its line.
constexpr KindName kKinds[] = {
    {EntryPlaceKind::DesktopLauncher, "Desktop"},
    {EntryPlaceKind::MenuLauncher, "Menu"},
    {EntryPlaceKind::Record, "Record"},
};

std::string_view KeyOf(EntryPlaceKind kind) {
    for (const KindName& k : kKinds) {
        if (k.kind == kind) return k.key;
    }
    return {};
}

std::string LauncherFileName() {
    return platform::ShortcutFileName(kProductName);
}

// Whether the path has the shape of its kind's places, so that a damaged or planted file can name nothing else.
bool HasItsShape(const EntryPlace& place) {
    if (place.kind == EntryPlaceKind::Record) return platform::IsUninstallRecordPlace(place.path);
    return place.path.is_absolute() && SameEntryName(platform::PathText(place.path.filename()), LauncherFileName());
}

// The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative and
// count as below 0x20.
bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// The same place: one path (a record's key on Windows is no path on disk), or two paths of one file.
bool Same(const EntryPlace& a, const EntryPlace& b) {
    const std::string x = platform::PathText(a.path);
    const std::string y = platform::PathText(b.path);
    return a.kind == b.kind && (SameEntryName(x, y) || SameFolder(x, y));
}

// Adds each place of `more` that `places` lacks.
void AddNew(std::vector<EntryPlace>& places, const std::vector<EntryPlace>& more) {
    // Compared with the list as it grows, so a place that stands twice in `more` is also added
    // once.
    for (const EntryPlace& place : more) {
        if (std::none_of(places.begin(), places.end(), [&](const EntryPlace& p) { return Same(p, place); })) {
            places.push_back(place);
        }
    }
}

// Writes the places from index `from` on, one to a line, under a first line whose semicolon makes
// the reader skip it. Paths go out unescaped, so the caller must have refused those with line
// breaks.
std::string TextOf(const std::vector<EntryPlace>& places, std::size_t from) {
    std::string text = "; Tavri Classic: where the install put its entries\n";
    for (std::size_t i = from; i < places.size(); ++i) {
        text += std::string(KeyOf(places[i].kind)) + '=' + platform::PathText(places[i].path) + '\n';
    }
    return text;
}

}  // namespace

std::vector<EntryPlace> EntryPlacesOfThisRun() {
    std::vector<EntryPlace> places;
    for (const auto& [kind, where] :
         {std::pair{EntryPlaceKind::DesktopLauncher, platform::ShellFolder::Desktop},
          std::pair{EntryPlaceKind::MenuLauncher, platform::ShellFolder::ApplicationsMenu}}) {
        const fs::path folder = platform::ShellFolderPath(where);
        // With an empty folder the path would be the bare file name, a relative path that
        // HasItsShape would refuse when read back.
        if (!folder.empty()) places.push_back({kind, folder / platform::PathFromText(LauncherFileName())});
    }
    if (const fs::path record = platform::UninstallRecordPath(); !record.empty()) {
        places.push_back({EntryPlaceKind::Record, record});
    }
    return places;
}

std::vector<EntryPlace> ReadEntryPlaces(const fs::path& install_folder) {
    std::string text;
    std::vector<EntryPlace> places;
    if (!platform::ReadFileBytes(install_folder / platform::PathFromText(kEntryPlacesFileName), text, kFileLimit)) {
        return places;
    }
    std::vector<EntryPlace> read;
    platform::ForEachLine(text, [&](std::string_view line) {
        // Files with CR LF line ends are accepted too; a CR left on the line would become part of
        // the path.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The first equals sign ends the key, so a path that contains one itself stays whole.
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || equals == std::string_view::npos) return;
        for (const KindName& k : kKinds) {
            EntryPlace place{k.kind, platform::PathFromText(line.substr(equals + 1))};
            // A line with an unknown key or a path of the wrong shape is skipped without failing
            // the rest of the file.
            if (line.substr(0, equals) == k.key && HasItsShape(place)) read.push_back(std::move(place));
        }
    });
    // Passing the lines through AddNew into the empty list removes places that the file names
    // twice.
    AddNew(places, read);
    return places;
}

bool WriteEntryPlaces(const fs::path& install_folder, const std::vector<EntryPlace>& places, std::string* error) {
    // Checked before anything is read or written, so one refused place leaves the file as it was.
    // A line break inside a path would otherwise be read back as two lines.
    for (const EntryPlace& place : places) {
        if (HasControlCharacter(platform::PathText(place.path))) {
            if (error) *error = "a place of an entry holds a control character: " + platform::PathText(place.path);
            return false;
        }
    }
    std::vector<EntryPlace> all = ReadEntryPlaces(install_folder);
    AddNew(all, places);
    // The index of the first place kept. New places stand at the end, so raising it gives up the
    // oldest first, one at a time, until the text fits the limit that reading also passes.
    std::size_t from = 0;
    while (from < all.size() && TextOf(all, from).size() > kFileLimit) ++from;
    return platform::WriteFileAtomic(install_folder / platform::PathFromText(kEntryPlacesFileName), TextOf(all, from),
                                     error);
}

std::vector<EntryPlace> EntryPlacesToLookAt(const fs::path& install_folder) {
    std::vector<EntryPlace> places = ReadEntryPlaces(install_folder);
    // Where both lists name the same place, the written one stays and keeps its position.
    AddNew(places, EntryPlacesOfThisRun());
    return places;
}

std::vector<FoundRecord> RecordsOfInstall(const std::vector<EntryPlace>& places, const std::string& install_folder) {
    std::vector<FoundRecord> found;
    for (const EntryPlace& place : places) {
        FoundRecord record{place.path, {}};
        // The order of the tests matters: the install location is filled in by the read, so it is
        // compared only after a read that succeeded. Places of launchers are passed over without
        // being opened.
        if (place.kind == EntryPlaceKind::Record && platform::ReadUninstallRecordAt(place.path, record.record) &&
            SameFolder(record.record.install_location, install_folder)) {
            found.push_back(std::move(record));
        }
    }
    return found;
}
