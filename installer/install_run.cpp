#include "installer/install_run.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "common/entry_places.h"
#include "common/running_game.h"
#include "installer/install_folder.h"
#include "platform/desktop.h"
#include "platform/file_names.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/spawn.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxVersionLength = 32;
// How deep below the install folder an interrupted extraction's folders are looked through.
constexpr int kLeftoverDepth = 8;

bool IsRegularFile(const fs::path& path) {
    return platform::LookAtEntry(path).kind == platform::EntryKind::File;
}

// The map-cache folder, never taken over from an existing link.
bool CreateMapsFolder(const fs::path& install_folder) {
    fs::path maps = install_folder / kMapsFolderName;
    std::error_code ec;
    fs::create_directory(maps, ec);
    return platform::LookAtEntry(maps).kind == platform::EntryKind::Folder;
}

// Makes the launcher in the shell folder; false with the reason when it cannot be made. A system that names no such
// folder (the user turned the desktop folder off) is asked for none.
bool CreateShortcutIn(platform::ShellFolder where, const fs::path& install_folder, std::string& reason) {
    fs::path folder = platform::ShellFolderPath(where);
    if (folder.empty()) return true;
    return platform::CreateFolders(folder, &reason) &&
           CreateGameShortcut(folder / platform::PathFromText(platform::ShortcutFileName(kProductName)), install_folder,
                              &reason);
}

// True when the folder holds nothing but an interrupted extraction's temporary files, in it or in folders below it
// that hold some and nothing else (the extraction makes the folders of its files as it goes); `found` tells whether
// there was one. Links are not followed. An empty folder below counts as the user's.
bool HoldsOnlyLeftovers(const fs::path& folder, int depth, bool& found) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        const platform::EntryKind kind = platform::LookAtEntry(entry).kind;
        bool below = false;
        if (kind == platform::EntryKind::Folder && depth > 0 && HoldsOnlyLeftovers(entry, depth - 1, below) && below) {
            found = true;
            continue;
        }
        if (kind != platform::EntryKind::File || !IsExtractionLeftover(platform::PathText(entry.filename()))) {
            return false;
        }
        found = true;
    }
    return !ec;
}

std::string Megabytes(std::uint64_t bytes) {
    return std::to_string(bytes / 1048576 + (bytes % 1048576 != 0 ? 1 : 0)) + " MB";
}

// The nearest of the folder and its ancestors that exists.
fs::path ExistingAncestor(fs::path folder) {
    while (platform::LookAtEntry(folder).kind == platform::EntryKind::Missing && folder.has_relative_path()) {
        folder = folder.parent_path();
    }
    return folder;
}

// Removes the folder and the ancestors the run made, each only when empty, up to (not including) `kept`.
void RemoveMadeFolders(fs::path folder, const fs::path& kept) {
    while (folder != kept && folder.has_relative_path() && platform::RemoveEmptyFolder(folder)) {
        folder = folder.parent_path();
    }
}

}  // namespace

std::string MissingRuntimeFile(const CheckedPayload& payload, const std::vector<std::string>& required) {
    for (const std::string& name : required) {
        bool found = false;
        for (const PayloadFile& file : payload.files) found = found || (file.folders.empty() && file.leaf == name);
        if (!found) return name;
    }
    return {};
}

std::string StillRunningText(const std::string& file) {
    return "Tavri Classic masih berjalan:\n" + file +
           "\n\nTutup Tavri Classic lalu coba lagi. Belum ada file yang diubah.";
}

bool TakePatcherLock(const fs::path& folder, std::uint32_t wait_ms, platform::FolderLock& lock) {
    const std::uint64_t deadline = platform::MonotonicMs() + wait_ms;
    for (;;) {
        if (platform::LockFolder(folder, platform::kPatcherLockFileName, lock) != platform::FolderLockResult::Busy) {
            return true;
        }
        if (platform::MonotonicMs() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

std::string PatcherBusyText(const std::string& install_folder) {
    return "Patcher Tavri Classic sedang memperbarui folder ini:\n" + install_folder +
           "\n\nTunggu sampai patcher selesai, lalu coba lagi. Belum ada file yang diubah.";
}

std::string DiskFullText(const std::string& install_folder, std::uint64_t needed, std::uint64_t available) {
    return "Ruang disk tidak cukup untuk memasang Tavri Classic di:\n" + install_folder + "\n\nDiperlukan " +
           Megabytes(needed) + ", tersedia " + Megabytes(available) + ". Kosongkan ruang disk lalu coba lagi.";
}

bool AvailableSpace(const fs::path& folder, std::uint64_t& bytes) {
    std::error_code ec;
    const fs::space_info space = fs::space(ExistingAncestor(folder), ec);
    if (ec) return false;
    bytes = space.available;
    return true;
}

std::vector<std::string> RequiredRuntimeFiles() {
    return {
        std::string(platform::FileNameOf(platform::ProgramFile::Client)),
        std::string(platform::FileNameOf(platform::ProgramFile::Patcher)), std::string(platform::kAssetPackageFileName),
        std::string(platform::FileNameOf(platform::ProgramFile::Uninstaller)), std::string(platform::kVersionFileName)};
}

std::vector<std::string> ExtractionTestFiles() {
    std::vector<std::string> files = RequiredRuntimeFiles();
    std::erase(files, std::string(platform::kVersionFileName));
    return files;
}

std::string ReadDisplayVersion(const fs::path& install_folder) {
    fs::path file = install_folder / platform::kVersionFileName;
    if (platform::LookAtEntry(file).kind != platform::EntryKind::File)
        return std::string(platform::kDefaultRecordVersion);
    platform::Descriptor input = platform::OpenForReading(file);
    if (input.fd < 0) return std::string(platform::kDefaultRecordVersion);
    // A valid first line with its CR LF fits in these bytes; anything longer is refused anyway.
    char buffer[kMaxVersionLength + 3];
    std::size_t size = 0;
    while (size < sizeof buffer) {
        const std::int64_t n = platform::ReadSome(input.fd, buffer + size, sizeof buffer - size);
        if (n <= 0) break;
        size += static_cast<std::size_t>(n);
    }
    std::string_view text(buffer, size);
    std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    if (newline == std::string_view::npos && size == sizeof buffer) return std::string(platform::kDefaultRecordVersion);
    return platform::RecordDisplayVersion(line);
}

platform::UninstallRecord MakeUninstallRecord(const std::string& install_folder) {
    fs::path folder = platform::PathFromText(install_folder);
    platform::UninstallRecord record;
    record.display_name = kProductName;
    record.display_version = ReadDisplayVersion(folder);
    record.publisher = kProductName;
    record.install_location = install_folder;
    record.display_icon = platform::PathText(folder / platform::FileNameOf(platform::ProgramFile::Client)) + ",0";
    record.uninstall_string = platform::QuoteCommandArgument(platform::PathText(
                                  folder / platform::FileNameOf(platform::ProgramFile::Uninstaller))) +
                              " --uninstall";
    record.no_modify = 1;
    record.no_repair = 1;
    return record;
}

bool IsForeignFolder(const std::string& install_folder) {
    const fs::path folder = platform::PathFromText(install_folder);
    // A missing folder, or something else than a folder, is for the install itself to make or refuse.
    if (platform::LookAtEntry(folder).kind != platform::EntryKind::Folder) return false;
    // What an interrupted extraction left is the installer's own and is removed when it writes.
    bool found = false;
    if (HoldsOnlyLeftovers(folder, kLeftoverDepth, found)) return false;
    for (const std::string& name : RequiredRuntimeFiles()) {
        if (IsRegularFile(folder / platform::PathFromText(name))) return false;
    }
    return RecordsOfInstall(EntryPlacesToLookAt(folder), install_folder).empty();
}

widgets::MessageBoxRequest ForeignFolderQuestion(const std::string& install_folder) {
    widgets::MessageBoxRequest question;
    question.caption = "Tavri Classic Installer";
    question.text = "Folder tujuan sudah berisi file lain:\n\n" + install_folder +
                    "\n\nFile tersebut ikut terhapus bila Tavri Classic di-uninstall. Tetap pasang di folder ini?";
    question.icon = widgets::MessageIcon::Warning;
    question.buttons = widgets::MessageButtons::YesNo;
    question.default_answer = widgets::MessageAnswer::No;
    return question;
}

bool WriteUninstallEntry(const std::string& install_folder, std::string* error) {
    return platform::WriteUninstallRecord(MakeUninstallRecord(install_folder), error);
}

bool CreateGameShortcut(const fs::path& link, const fs::path& install_folder, std::string* error) {
    platform::Shortcut shortcut;
    shortcut.target = install_folder / platform::FileNameOf(platform::ProgramFile::Patcher);
    shortcut.working_folder = install_folder;
    shortcut.icon = install_folder / kIconFileName;
    shortcut.name = kProductName;
    shortcut.description = kProductName;
    return platform::CreateShortcut(link, shortcut, error);
}

bool InstallPayload(const CheckedPayload& payload, const std::string& install_folder,
                    const std::vector<std::string>& required, const ExtractProgress& progress,
                    const std::function<bool(std::string&)>& finish, std::string& error) {
    const fs::path folder = platform::PathFromText(install_folder);
    const auto folder_not_made = [&](const std::string& why) {
        error = "Folder instalasi tidak dapat dibuat:\n" + install_folder + "\n\n" + why;
        return false;
    };
    // A folder that this system would make under another name than the one given, an installer that cannot install a
    // whole game, or an install over a game that runs (Windows keeps its files; Linux would swap them under it), is
    // refused before anything is made, the folder included.
    if (const std::string unkept = UnkeptFolderNameText(install_folder); !unkept.empty()) {
        return folder_not_made(unkept);
    }
    if (const std::string missing = MissingRuntimeFile(payload, required); !missing.empty()) {
        error = "Verifikasi hasil instalasi gagal: runtime tidak lengkap. Tidak ada: " + missing;
        return false;
    }
    // Nothing is installed through a link, even one that leads to a folder, and nothing is begun that a link (or a
    // file where a folder goes) would stop half-way, with some files new and others old.
    if (!CheckNothingInTheWay(payload, error)) return false;
    // A patcher updating an earlier install would mix its files with ours. A folder still to be made has none; one
    // that holds no lock yet gets the lock file that every patcher run leaves there too.
    platform::FolderLock lock;
    const bool had_folder = platform::LookAtEntry(folder).kind == platform::EntryKind::Folder;
    const bool had_lock =
        platform::LookAtEntry(folder / platform::kPatcherLockFileName).kind != platform::EntryKind::Missing;
    if (had_folder && !TakePatcherLock(folder, 0, lock)) {
        error = PatcherBusyText(install_folder);
        return false;
    }
    // A refused or failed install leaves no lock file where there was none.
    const auto drop_lock = [&] {
        platform::ReleaseFolderLock(lock);  // Windows removes no file that is open
        if (had_folder && !had_lock) platform::RemoveFile(folder / platform::kPatcherLockFileName);
        return false;
    };
    if (const std::string running = RunningGameFile(folder, platform::ProgramFile::Installer); !running.empty()) {
        error = StillRunningText(running);
        return drop_lock();
    }
    // Space an interrupted earlier run took is given back before the space is counted.
    RemoveExtractionLeftovers(folder);
    const std::uint64_t needed = PayloadSpaceNeeded(payload);
    std::uint64_t available = 0;
    if (AvailableSpace(folder, available) && available < needed) {
        error = DiskFullText(install_folder, needed, available);
        return drop_lock();
    }
    const fs::path existing = ExistingAncestor(folder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        RemoveMadeFolders(folder, existing);
        return folder_not_made(ec ? ec.message() : std::string(std::strerror(ENOTDIR)));
    }
    PayloadWriteLog log;
    const bool had_maps = platform::LookAtEntry(folder / kMapsFolderName).kind != platform::EntryKind::Missing;
    // From here a failure takes back what this run made, so that nothing is left that no uninstaller knows of.
    const auto undo = [&] {
        UndoPayloadFiles(payload, log);
        if (!had_maps) platform::RemoveEmptyFolder(folder / kMapsFolderName);
        drop_lock();
        RemoveMadeFolders(folder, existing);
        return false;
    };
    if (!WritePayloadFiles(payload, progress, error, &log)) {
        undo();
        if (log.disk_full && AvailableSpace(folder, available)) error = DiskFullText(install_folder, needed, available);
        return false;
    }
    for (const std::string& name : required) {
        if (!IsRegularFile(folder / platform::PathFromText(name))) {
            error = "Verifikasi hasil instalasi gagal: runtime tidak lengkap. Tidak ada: " + name;
            return undo();
        }
    }
    if (finish && !finish(error)) return undo();
    return true;
}

bool RunInstall(const fs::path& installer, const InstallChoice& choice, const ExtractProgress& progress,
                std::string& error, std::vector<LauncherNotMade>* not_made) {
    const fs::path folder = platform::PathFromText(choice.install_folder);
    CheckedPayload payload;
    if (!CheckPayload(installer, folder, payload, error)) return false;
    const auto register_install = [&](std::string& failure) {
        // The places go down before the entries are made, so that no entry is ever where the uninstaller does not
        // look; a failed install leaves none of them where there were none.
        const fs::path places = folder / platform::PathFromText(kEntryPlacesFileName);
        const bool had_places = platform::LookAtEntry(places).kind != platform::EntryKind::Missing;
        if (CreateMapsFolder(folder) && WriteEntryPlaces(folder, EntryPlacesOfThisRun()) &&
            WriteUninstallEntry(choice.install_folder)) {
            return true;
        }
        if (!had_places) platform::RemoveFile(places);
        const fs::path maps = folder / kMapsFolderName;
        failure = platform::LookAtEntry(maps).kind == platform::EntryKind::Link
                      ? LinkInTheWayText(LinkPlace::FolderInside, platform::PathText(maps))
                      : "Folder cache map atau entri uninstaller tidak dapat dibuat.";
        return false;
    };
    if (!InstallPayload(payload, choice.install_folder, RequiredRuntimeFiles(), progress, register_install, error)) {
        return false;
    }
    for (const auto& [asked, where] : {std::pair{choice.desktop_shortcut, platform::ShellFolder::Desktop},
                                       std::pair{choice.menu_shortcut, platform::ShellFolder::ApplicationsMenu}}) {
        LauncherNotMade failed{where, {}};
        if (asked && !CreateShortcutIn(where, folder, failed.reason) && not_made) not_made->push_back(failed);
    }
    return true;
}

std::string_view LauncherLabel(platform::ShellFolder where) {
    return where == platform::ShellFolder::Desktop ? "Shortcut di Desktop" : "Shortcut di Start Menu";
}

std::string InstalledText(const std::string& install_folder, const std::vector<LauncherNotMade>& not_made) {
    std::string text = "Tavri Classic berhasil dipasang di:\n\n" + install_folder + "\n\n";
    for (const LauncherNotMade& launcher : not_made) {
        text += std::string(LauncherLabel(launcher.where)) + " tidak dapat dibuat:\n" + launcher.reason + "\n\n";
    }
    return text + "Klik Selesai untuk menutup installer.";
}

void StartInstalledPatcher(const std::string& install_folder) {
    fs::path folder = platform::PathFromText(install_folder);
    platform::StartProcess(folder / platform::FileNameOf(platform::ProgramFile::Patcher), {}, folder, nullptr, nullptr);
}
