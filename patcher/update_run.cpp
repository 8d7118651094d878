#include "patcher/update_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "common/folder_identity.h"
#include "common/terminal_text.h"
#include "patcher/patcher_window.h"
#include "patcher/update_download.h"
#include "platform/file_names.h"
#include "platform/folder_handle.h"
#include "platform/folder_lock.h"
#include "platform/fs.h"
#include "platform/quit_request.h"
#include "platform/spawn.h"
#include "platform/uninstall_record.h"

namespace fs = std::filesystem;
using widgets::MessageAnswer;
using widgets::MessageButtons;
using widgets::MessageIcon;

namespace {

constexpr std::size_t kMaxVersionLine = 4 * 1048576;
constexpr const char* kDownloadSuffix = ".download";
constexpr const char* kBackupSuffix = ".previous";

// Sizes of files on the disk (up to 2^63 - 1 bytes each) add up beyond 64 bits: such a sum stays at the largest.
std::uint64_t SumOfSizes(std::uint64_t a, std::uint64_t b) {
    return a + b < a ? UINT64_MAX : a + b;
}

// The line of a space message that says how much the update needs.
std::string SpaceNeededText(std::uint64_t bytes) {
    return "\nPembaruan membutuhkan " + MegabytesText(bytes) + " ruang kosong.";
}

int ErrorBox(const std::string& text, int exit_code) {
    ShowPatcherBox(MessageIcon::Error, MessageButtons::Ok, text);
    return exit_code;
}

// Whether a listed file is there. Names that cannot exist count as missing; any other failure to look is an
// internal error that ends the run.
bool FileIsPresent(const fs::path& path) {
    const platform::EntryInfo info = platform::LookAtEntry(path);
    if (info.kind == platform::EntryKind::Missing) return false;
    if (info.kind != platform::EntryKind::Unknown) return true;
    throw fs::filesystem_error("cannot look up", path, std::error_code(errno, std::generic_category()));
}

// The fetch failure's question, also asked when the folder cannot be written: "Ya" starts the installed client
// (nothing with --check-only) and gives 0, unless it does not start; "Tidak" gives 2.
int OfferInstalledClient(const std::string& reason, const fs::path& folder, bool start_client) {
    MessageAnswer answer = ShowPatcherBox(MessageIcon::Warning, MessageButtons::YesNo,
                                          reason + "\n\nJalankan client yang sudah terpasang?");
    if (answer != MessageAnswer::Yes) return kExitFetchFailed;
    if (!start_client) return kExitOk;
    return StartClient(folder) ? kExitOk : kExitFetchFailed;
}

constexpr const char* kFolderNotWritable = "Folder instalasi tidak dapat ditulis, jadi pembaruan tidak dapat dipasang.";

// Whether a new file can be made in the folder; false only when the system says the folder may not be written
// (permissions, a read-only mount), not for other failures.
bool FolderRefusesNewFiles(const fs::path& folder) {
    fs::path probe;
    if (platform::MakePrivateTempFile(folder, ".patcher-probe-", probe).fd >= 0) {
        platform::RemoveFile(probe);
        return false;
    }
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

enum class UpdateFolder { Made, InstallGone, NoSpace, Failed };

// Makes .update inside the install folder, never the install folder itself: one that is gone (uninstalled while the
// manifest was on its way) stays gone. A link in the place of .update is removed first so that nothing is written
// through it.
UpdateFolder MakeUpdateFolder(const fs::path& folder) {
    platform::FolderHandle install;
    if (!platform::OpenFolder(folder, install, true)) {
        return errno == ENOENT ? UpdateFolder::InstallGone : UpdateFolder::Failed;
    }
    platform::FolderEntry entry;
    if (platform::LookAtEntryIn(install, kUpdateFolderName, entry) && entry.kind == platform::EntryKind::Link) {
        platform::RemoveFileIn(install, kUpdateFolderName);
    }
    platform::FolderHandle update;
    if (platform::OpenSubfolder(install, kUpdateFolderName, true, update)) return UpdateFolder::Made;
    return platform::IsDiskFull(errno) ? UpdateFolder::NoSpace : UpdateFolder::Failed;
}

// Opens the install folder when .update in it is a folder (not a link, not missing); false otherwise.
bool OpenHoldingUpdateFolder(const fs::path& folder, platform::FolderHandle& install) {
    platform::FolderEntry entry;
    return platform::OpenFolder(folder, install, true) && platform::LookAtEntryIn(install, kUpdateFolderName, entry) &&
           entry.kind == platform::EntryKind::Folder;
}

// Takes the files of this and earlier runs out of .update (downloads not used, backups of old files), and the folder
// with them when nothing else is in it. Only files and links directly inside go; what else someone put there stays.
void ClearUpdateFolder(const fs::path& folder) {
    platform::FolderHandle install;
    if (!OpenHoldingUpdateFolder(folder, install)) return;
    {
        platform::FolderHandle update;
        std::vector<std::string> names;
        if (!platform::OpenSubfolder(install, kUpdateFolderName, false, update) || !platform::ListFolder(update, names))
            return;
        for (const std::string& name : names) {
            platform::FolderEntry inside;
            if (platform::LookAtEntryIn(update, name, inside) &&
                (inside.kind == platform::EntryKind::File || inside.kind == platform::EntryKind::Link)) {
                platform::RemoveFileIn(update, name);
            }
        }
    }
    platform::RemoveFolderIn(install, kUpdateFolderName);
}

// The uninstall record shows the release that is installed now, when the record is this folder's.
void UpdateRecordVersion(const fs::path& folder, const std::string& release) {
    platform::UninstallRecord record;
    if (!platform::ReadUninstallRecord(record) || !SameFolder(record.install_location, platform::PathText(folder)))
        return;
    const std::string shown = platform::RecordDisplayVersion(release);
    std::string error;
    if (record.display_version != shown && !platform::SetUninstallRecordVersion(shown, &error)) {
        PrintTerminalLine(stderr, "[Patcher] " + error);
    }
}

// What a run that leaves the install up to date does last: nothing of earlier failures stays behind.
void FinishUpToDate(const fs::path& folder, const std::string& release) {
    ClearUpdateFolder(folder);
    platform::RemoveFile(folder / kFailureReportName);
    UpdateRecordVersion(folder, release);
}

// Where an entry's download and the backup of its old file lie in .update.
fs::path DownloadPathOf(const fs::path& update_folder, const UpdateFileEntry& entry) {
    return update_folder / platform::PathFromText(entry.file_name + kDownloadSuffix);
}
fs::path BackupPathOf(const fs::path& update_folder, const UpdateFileEntry& entry) {
    return update_folder / platform::PathFromText(entry.file_name + kBackupSuffix);
}

// The room that the backups of the files to be replaced take: none for a file that .update can hold a second name
// of, its size for one whose backup will be a copy (a file system without hard links, a system that refuses them).
std::uint64_t CopiedBackupsSize(const fs::path& folder, const fs::path& update_folder,
                                const std::vector<UpdateFileEntry>& downloads) {
    std::uint64_t size = 0;
    for (const UpdateFileEntry& entry : downloads) {
        const fs::path target = folder / platform::PathFromText(entry.file_name);
        const platform::EntryInfo old = platform::LookAtEntry(target);
        if (old.kind == platform::EntryKind::File &&
            !platform::SecondNameCanBeMade(target, BackupPathOf(update_folder, entry))) {
            size = SumOfSizes(size, old.size);
        }
    }
    return size;
}

enum class ReplaceOutcome { Done, NothingReplaced, PutBack, NoSpace, Unfinished };

// Puts the verified downloads in the place of the installed files, all of them or none. Every target is checked
// first; then each old file gets a second name in .update (its backup) and keeps its own until its new one takes
// the name in one rename, so that a run stopped at any instant leaves every listed file there, old or new, and a
// rename that still fails can give the files replaced before it their old contents back. Only when that too fails
// does the install stay part new (Unfinished): the version file is still the old one, so the next run compares the
// files again and fetches what differs. A backup that had to be a copy and found the disk full, once everything is
// put back, is NoSpace. `failed` names the file that stopped it.
ReplaceOutcome ReplaceFiles(const fs::path& folder, const fs::path& update_folder,
                            const std::vector<UpdateFileEntry>& downloads, std::string& failed) {
    for (const UpdateFileEntry& entry : downloads) {
        if (!platform::FileCanBeReplaced(folder / platform::PathFromText(entry.file_name))) {
            PrintTerminalLine(stderr, "[Patcher] cannot replace " + entry.file_name + ": " + std::strerror(errno));
            failed = entry.name;
            return ReplaceOutcome::NothingReplaced;
        }
    }
    struct Step {
        fs::path target;
        fs::path download;
        fs::path backup;
        bool had_old = false;
    };
    std::vector<Step> done;
    // Gives every replaced target its old file back (or its absence), the last first.
    auto put_back = [&] {
        bool whole = true;
        for (auto step = done.rbegin(); step != done.rend(); ++step) {
            const bool back = step->had_old ? platform::RenameFile(step->backup, step->target)
                                            : platform::RenameFile(step->target, step->download);
            whole = back && whole;
        }
        platform::SyncFolder(folder);
        return whole ? ReplaceOutcome::PutBack : ReplaceOutcome::Unfinished;
    };
    for (const UpdateFileEntry& entry : downloads) {
        Step step;
        step.target = folder / platform::PathFromText(entry.file_name);
        step.download = DownloadPathOf(update_folder, entry);
        step.backup = BackupPathOf(update_folder, entry);
        step.had_old = platform::LookAtEntry(step.target).kind != platform::EntryKind::Missing;
        // rename replaces a link at the target itself and never writes through it. A step that fails leaves the
        // target as it was.
        if ((step.had_old && !platform::KeepBackupOf(step.target, step.backup)) ||
            !platform::RenameFile(step.download, step.target)) {
            const int error = errno;
            PrintTerminalLine(stderr, "[Patcher] cannot replace " + entry.file_name + ": " + std::strerror(error));
            failed = entry.name;
            const ReplaceOutcome outcome = put_back();
            return outcome == ReplaceOutcome::PutBack && platform::IsDiskFull(error) ? ReplaceOutcome::NoSpace
                                                                                     : outcome;
        }
        done.push_back(step);
    }
    platform::SyncFolder(folder);
    for (const Step& step : done) platform::RemoveFile(step.backup);
    return ReplaceOutcome::Done;
}

// A listed file whose backup lies in .update but that is itself missing (a run of an earlier patcher, which moved
// each old file aside before its new one took the name, stopped in between) gets its backup back, so that the
// installed game starts even when the server cannot be reached. A backup whose file is there is an old version left
// behind: it stays for the clean-up of the next run that ends up to date.
void PutBackMissingFiles(const fs::path& folder) {
    platform::FolderHandle install;
    if (!OpenHoldingUpdateFolder(folder, install)) return;
    bool put_back = false;
    for (const std::string& name : UpdatableFileNames()) {
        const fs::path target = folder / platform::PathFromText(name);
        const fs::path backup = folder / kUpdateFolderName / platform::PathFromText(name + kBackupSuffix);
        const platform::EntryKind kept = platform::LookAtEntry(backup).kind;
        if ((kept != platform::EntryKind::File && kept != platform::EntryKind::Link) ||
            platform::LookAtEntry(target).kind != platform::EntryKind::Missing) {
            continue;
        }
        if (platform::RenameFile(backup, target)) {
            put_back = true;
            PrintTerminalLine(stderr, "[Patcher] put back " + name + " from an interrupted update");
        } else {
            PrintTerminalLine(stderr, "[Patcher] cannot put back " + name + ": " + std::strerror(errno));
        }
    }
    if (put_back) platform::SyncFolder(folder);
}

}  // namespace

fs::path GetOwnFolder() {
    return platform::ExecutablePath().parent_path();
}

std::string ReadLocalVersion(const fs::path& folder) {
    platform::Descriptor file = platform::OpenForReading(folder / platform::kVersionFileName);
    if (file.fd < 0) return {};
    std::string line;
    char buffer[4096];
    for (;;) {
        const std::int64_t n = platform::ReadSome(file.fd, buffer, sizeof buffer);
        if (n <= 0) break;
        std::string_view piece(buffer, static_cast<std::size_t>(n));
        std::size_t end = piece.find('\n');
        line.append(piece.substr(0, end));
        if (end != std::string_view::npos || line.size() > kMaxVersionLine) break;
    }
    return line;
}

bool WriteLocalVersion(const fs::path& folder, const std::string& version) {
    // A run killed before its rename would otherwise leave its temporary version file in the install for good.
    platform::RemoveDeadRunTemporaries(folder / platform::kVersionFileName);
    std::string error;
    if (platform::WriteFileAtomic(folder / platform::kVersionFileName, version, &error)) return true;
    PrintTerminalLine(stderr, "[Patcher] " + error);
    return false;
}

bool StartClient(const fs::path& folder) {
    std::string error;
    platform::StartedProcess process;
    fs::path client = folder / std::string(platform::FileNameOf(platform::ProgramFile::Client));
    if (platform::StartProcess(client, {}, folder, &process, &error)) return true;
    PrintTerminalLine(stderr, "[Patcher] " + error);
    return false;
}

std::string BuildDownloadUrl(const std::string& url, const std::string& digest, int attempt) {
    // The parameters belong to the query, before a fragment, which is never sent.
    const std::size_t fragment = std::min(url.find('#'), url.size());
    const std::string_view address(url.data(), fragment);
    return std::string(address) + (address.find('?') == std::string_view::npos ? "?" : "&") + "tvhash=" + digest +
           "&attempt=" + std::to_string(attempt) + url.substr(fragment);
}

bool VerifyUpdateFile(const fs::path& path, const UpdateFileEntry& entry, std::string& received) {
    std::uint64_t size = 0;
    if (platform::OpenForReading(path, &size).fd < 0 || size != entry.size) return false;
    std::string digest;
    if (!ComputeFileSha256(path, digest)) return false;
    received = digest;
    return digest == entry.sha256;
}

std::uint64_t FreeSpaceNeeded(const std::vector<UpdateFileEntry>& downloads, std::uint64_t copied_backups) {
    std::uint64_t needed = kFreeSpaceReserve;
    for (const UpdateFileEntry& entry : downloads) needed += entry.size;  // at most 5 x (2^53 - 1): no overflow
    return SumOfSizes(needed, copied_backups);
}

bool EnoughFreeSpace(std::uint64_t available, const std::vector<UpdateFileEntry>& downloads,
                     std::uint64_t copied_backups) {
    return available >= FreeSpaceNeeded(downloads, copied_backups);
}

std::string MegabytesText(std::uint64_t bytes) {
    return std::to_string(bytes / 1048576 + (bytes % 1048576 != 0 ? 1 : 0)) + " MB";
}

void WriteFailureReport(const fs::path& folder, const UpdateFileEntry& entry, const UpdateManifest& manifest,
                        const std::string& received_digest, const std::string& error_text) {
    std::string text = "File: " + entry.name + "\r\nVersion: " + manifest.release_version +
                       "\r\nExpected bytes: " + std::to_string(entry.size) + "\r\nExpected SHA256: " + entry.sha256 +
                       "\r\nReceived SHA256: " + received_digest + "\r\nDownload detail: " + error_text;
    fs::path path = folder / kFailureReportName;
    platform::RemoveFile(path);
    platform::Descriptor file = platform::CreateNewFile(path);
    if (file.fd < 0) return;
    platform::WriteAll(file.fd, text.data(), text.size());
    platform::CloseDescriptor(file);
}

int RunUpdate(const fs::path& folder, const std::string& manifest_url, bool start_client) {
    platform::FolderLock lock;
    std::string lock_error;
    const platform::FolderLockResult locked =
        platform::LockFolder(folder, platform::kPatcherLockFileName, lock, &lock_error);
    // Unless another patcher (or the uninstaller) is at work here, a file that an interrupted update left only in
    // .update goes back first of all, whatever the server then answers.
    if (locked != platform::FolderLockResult::Busy) PutBackMissingFiles(folder);
    if (locked != platform::FolderLockResult::Acquired) {
        PrintTerminalLine(stderr, "[Patcher] " + lock_error);
        // Only another patcher holding the lock means a run is under way; a lock that cannot be made at all (a
        // folder this user may not write, a read-only mount, a dangling link) must not keep the game from starting.
        if (locked == platform::FolderLockResult::Failed) {
            return OfferInstalledClient(kFolderNotWritable, folder, start_client);
        }
        ShowPatcherBox(MessageIcon::Information, MessageButtons::Ok,
                       "Patcher untuk folder ini sedang berjalan. Tunggu hingga selesai.");
        return kExitAlreadyRunning;
    }

    SetPatcherStatus("Memeriksa pembaruan Tavri Classic...", 0);
    std::string error;
    std::string body;
    if (!FetchManifestText(manifest_url, body, error)) {
        if (platform::QuitRequested()) return kExitStopped;
        return OfferInstalledClient(error, folder, start_client);
    }

    UpdateManifest manifest;
    if (!ParseUpdateManifest(body, manifest, error)) return ErrorBox(error, kExitManifestInvalid);
    bool same_version = ReadLocalVersion(folder) == manifest.release_version;

    std::vector<UpdateFileEntry> downloads;
    for (const UpdateFileEntry& entry : manifest.files) {
        if (platform::QuitRequested()) return kExitStopped;
        SetPatcherStatus("Memeriksa " + entry.name + "...", -1);
        fs::path local = folder / entry.file_name;
        std::string digest;
        // A local file larger than the release's cannot be it: it is fetched again without reading it whole.
        if (!FileIsPresent(local) || !ComputeFileSha256(local, digest, entry.size) || digest != entry.sha256) {
            downloads.push_back(entry);
        }
    }

    if (downloads.empty()) {
        if (!same_version && !WriteLocalVersion(folder, manifest.release_version)) {
            return ErrorBox("Versi lokal tidak dapat disimpan.", kExitVersionNotSaved);
        }
        FinishUpToDate(folder, manifest.release_version);
        SetPatcherStatus("Client sudah versi terbaru.", kProgressRange);
        if (!start_client) return kExitOk;
        return StartClient(folder) ? kExitOk : kExitClientNotStartedUpToDate;
    }

    fs::path update_folder = folder / kUpdateFolderName;
    const UpdateFolder made = MakeUpdateFolder(folder);
    if (made == UpdateFolder::InstallGone) {
        return ErrorBox("Folder instalasi sudah tidak ada, jadi pembaruan tidak dapat dipasang.", kExitNoUpdateFolder);
    }
    const std::string no_room =
        "Ruang kosong belum cukup untuk memverifikasi pembaruan. Kosongkan ruang lalu coba kembali.";
    if (made == UpdateFolder::NoSpace) {
        // No room even for the folder: what the backups would need cannot be told without it.
        return ErrorBox(no_room + SpaceNeededText(FreeSpaceNeeded(downloads)), kExitNoSpace);
    }
    if (made == UpdateFolder::Failed) {
        // A lock file left by an earlier run can be taken in a folder that cannot be written: the same question.
        if (FolderRefusesNewFiles(folder)) return OfferInstalledClient(kFolderNotWritable, folder, start_client);
        return ErrorBox("Folder sementara update tidak dapat dibuat.", kExitNoUpdateFolder);
    }
    const std::uint64_t copied_backups = CopiedBackupsSize(folder, update_folder, downloads);
    const std::string space_needed = SpaceNeededText(FreeSpaceNeeded(downloads, copied_backups));
    std::error_code space_error;
    fs::space_info space = fs::space(update_folder, space_error);
    if (space_error || !EnoughFreeSpace(space.available, downloads, copied_backups)) {
        return ErrorBox(no_room + space_needed, kExitNoSpace);
    }

    const int count = static_cast<int>(downloads.size());
    // Takes the downloads of the first `n` entries out of .update, and the folder with them when nothing else is in it.
    auto drop_downloads = [&](int n) {
        for (int j = 0; j < n; ++j) {
            platform::RemoveFile(DownloadPathOf(update_folder, downloads[static_cast<std::size_t>(j)]));
        }
        platform::RemoveEmptyFolder(update_folder);
    };
    for (int i = 0; i < count; ++i) {
        const UpdateFileEntry& entry = downloads[static_cast<std::size_t>(i)];
        fs::path temp = DownloadPathOf(update_folder, entry);
        std::string received;
        bool verified = false;
        LocalFailure local = LocalFailure::None;
        for (int attempt = 1; attempt <= 2 && !verified && local == LocalFailure::None && !platform::QuitRequested();
             ++attempt) {
            received.clear();
            UpdateFileEntry request = entry;
            request.url = BuildDownloadUrl(entry.url, entry.sha256, attempt);
            verified =
                DownloadUpdateFile(request, temp, i, count, error, &local) && VerifyUpdateFile(temp, entry, received);
        }
        if (platform::QuitRequested()) {
            // Asked to quit (a closed terminal, a signal): nothing was put in place, and nothing is left behind.
            drop_downloads(i + 1);
            return kExitStopped;
        }
        if (local == LocalFailure::NoTemporaryFile) {
            // .update refuses new files (left by a run under another user, a read-only mount) or the name is too
            // long for the system: no second attempt or report would help, and the files verified so far would only
            // take room from the next run.
            drop_downloads(i);
            return OfferInstalledClient(kFolderNotWritable, folder, start_client);
        }
        if (local == LocalFailure::DiskFull) {
            // Not the server's fault: no report for the admin. The files already verified go too, which gives the
            // full disk its space back; the next run fetches them again in any case.
            drop_downloads(i + 1);
            return ErrorBox(error + space_needed + " Kosongkan ruang lalu coba kembali.", kExitNoSpace);
        }
        if (!verified) {
            WriteFailureReport(folder, entry, manifest, received, error);
            platform::RemoveFile(temp);
            return ErrorBox("Unduhan belum lolos verifikasi: " + entry.name +
                                "\nCoba jalankan patcher kembali. Bila tetap gagal, kirim patcher-last-error.txt ke "
                                "admin.\nFile tersebut belum dipasang.",
                            kExitDownloadFailed);
        }
    }

    std::string failed;
    switch (ReplaceFiles(folder, update_folder, downloads, failed)) {
        case ReplaceOutcome::Done:
            break;
        case ReplaceOutcome::NothingReplaced:
            return ErrorBox(
                "File tidak dapat diganti: " + failed +
                    "\nFile itu sedang dipakai atau tidak dapat ditimpa. Belum ada file yang diganti. Tutup "
                    "Tavri Classic bila sedang berjalan, lalu jalankan patcher kembali.",
                kExitReplaceFailed);
        case ReplaceOutcome::PutBack:
            return ErrorBox("File tidak dapat diganti: " + failed +
                                "\nFile yang sudah diganti dikembalikan ke versi sebelumnya. Tutup Tavri Classic bila "
                                "sedang berjalan, lalu jalankan patcher kembali.",
                            kExitReplaceFailed);
        case ReplaceOutcome::NoSpace:
            // Every file is old again. As with a download that meets a full disk, the verified downloads give their
            // space back.
            drop_downloads(count);
            return ErrorBox(
                "Disk penuh saat memasang " + failed + "." + space_needed + " Kosongkan ruang lalu coba kembali.",
                kExitNoSpace);
        case ReplaceOutcome::Unfinished:
            return ErrorBox("File tidak dapat diganti: " + failed +
                                "\nPembaruan baru terpasang sebagian. Jalankan patcher kembali untuk menyelesaikannya.",
                            kExitReplaceFailed);
    }

    if (!WriteLocalVersion(folder, manifest.release_version)) {
        return ErrorBox("Versi lokal tidak dapat disimpan.", kExitVersionNotSaved);
    }
    FinishUpToDate(folder, manifest.release_version);
    SetPatcherStatus("Pembaruan selesai. Menjalankan Tavri Classic...", kProgressRange);
    // Asked to quit while the verified files went in: the update is complete, but the client is not started.
    if (platform::QuitRequested()) return kExitStopped;
    if (!start_client) return kExitOk;
    return StartClient(folder) ? kExitOk : kExitClientNotStartedUpdated;
}
