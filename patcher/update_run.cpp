#include "patcher/update_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "common/entry_places.h"
#include "common/folder_identity.h"
#include "common/running_game.h"
#include "common/terminal_text.h"
#include "patcher/patcher_window.h"
#include "patcher/update_download.h"
#include "patcher/update_failure.h"
#include "platform/file_names.h"
#include "platform/folder_handle.h"
#include "platform/folder_lock.h"
#include "platform/fs.h"
#include "platform/mounts.h"
#include "platform/quit_request.h"
#include "platform/remove_tree.h"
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

int ErrorBox(const std::string& text, int exit_code) {
    ShowPatcherBox(MessageIcon::Error, MessageButtons::Ok, text);
    return exit_code;
}

// Whether a program of the install runs from its folder: the game, or one left running through an update (another
// patcher does not count), as the installer and the uninstaller ask it.
bool GameRuns(const fs::path& folder) {
    return !RunningGameFile(folder, platform::ProgramFile::Patcher).empty();
}

// The fetch failure's question, also asked when the folder cannot be written or, once every file is new, the version
// file: "Ya" starts the installed client (nothing with --check-only) and gives 0, unless it does not start; "Tidak"
// gives `no_code`. While the game runs the reason is all: a second one is never offered.
int OfferInstalledClient(const std::string& reason, int no_code, const fs::path& folder, bool start_client) {
    if (GameRuns(folder)) {
        ShowPatcherBox(MessageIcon::Warning, MessageButtons::Ok, reason);
        return no_code;
    }
    MessageAnswer answer = ShowPatcherBox(MessageIcon::Warning, MessageButtons::YesNo,
                                          reason + "\n\nJalankan client yang sudah terpasang?");
    if (answer != MessageAnswer::Yes) return no_code;
    if (!start_client) return kExitOk;
    return StartClient(folder) ? kExitOk : no_code;
}

// The end of a run that leaves the install up to date (`updated`: this run put new files in): the client starts,
// unless a program of the install runs from the folder, which would make it a second game; then the box says that the
// install is up to date and the running game takes what is new when it starts again, and the run is done.
int StartClientAfterRun(const fs::path& folder, bool updated) {
    if (GameRuns(folder)) {
        ShowPatcherBox(MessageIcon::Information, MessageButtons::Ok,
                       updated ? "Pembaruan sudah terpasang. Tavri Classic sedang berjalan dan memakai pembaruan ini "
                                 "saat dijalankan kembali."
                               : "Client sudah versi terbaru. Tavri Classic sudah berjalan.");
        return kExitOk;
    }
    if (StartClient(folder)) return kExitOk;
    return updated ? kExitClientNotStartedUpdated : kExitClientNotStartedUpToDate;
}

// Ends the run as a failed step is told: the question that offers the installed game, or the box of its text.
int EndRun(const RunOutcome& outcome, const fs::path& folder, bool start_client) {
    if (outcome.end == RunEnd::Question) {
        return OfferInstalledClient(outcome.text, outcome.exit_code, folder, start_client);
    }
    return ErrorBox(outcome.text, outcome.exit_code);
}

// Whether the folder `entry` (`path`, inside the open folder `parent`) is a mount point: another file system, or a
// bind mount, attached at its name.
bool IsMountPoint(const platform::FolderHandle& parent, const platform::FolderEntry& entry, const fs::path& path) {
    platform::FolderEntry parent_entry;
    if (entry.mount_point || (platform::IdentityOf(parent, parent_entry) && parent_entry.device != entry.device)) {
        return true;
    }
    std::error_code ec;
    const std::string text = platform::PathText(fs::canonical(path, ec));
    std::vector<fs::path> points;
    if (ec || !platform::ReadMountPoints(points)) return false;
    for (const fs::path& point : points) {
        if (platform::PathText(point) == text) return true;
    }
    return false;
}

enum class UpdateFolder { Made, InstallGone, Failed };

// Makes .update inside the install folder, never the install folder itself: one that is gone (uninstalled while the
// manifest was on its way) stays gone. Anything but a folder at the name .update (a link, a file) is the patcher's
// to clear and goes first, so that nothing is written through it. A mount at .update is in the way: what it shows
// is not the patcher's, and no rename would reach the install folder from it. Failed with `failed`: the errno, and
// the entry in the way.
UpdateFolder MakeUpdateFolder(const fs::path& folder, FailedStep& failed) {
    platform::FolderHandle install;
    if (!platform::OpenFolder(folder, install, true)) {
        if (errno == ENOENT) return UpdateFolder::InstallGone;
        failed.error = errno;
        return UpdateFolder::Failed;
    }
    const fs::path update_folder = folder / kUpdateFolderName;
    platform::FolderEntry entry;
    if (platform::LookAtEntryIn(install, kUpdateFolderName, entry) && entry.kind != platform::EntryKind::Folder &&
        entry.kind != platform::EntryKind::Missing && !platform::RemoveFileIn(install, kUpdateFolderName)) {
        failed.error = errno;
        failed.path = platform::PathText(update_folder);
        return UpdateFolder::Failed;
    }
    platform::FolderHandle update;
    if (!platform::OpenSubfolder(install, kUpdateFolderName, true, update)) {
        failed.error = errno;
        return UpdateFolder::Failed;
    }
    if (platform::IdentityOf(update, entry) && IsMountPoint(install, entry, update_folder)) {
        failed.error = EBUSY;
        failed.path = platform::PathText(update_folder);
        return UpdateFolder::Failed;
    }
    return UpdateFolder::Made;
}

// Opens the install folder when .update in it is a folder of its own (not a link, not missing, not a mount);
// false otherwise.
bool OpenHoldingUpdateFolder(const fs::path& folder, platform::FolderHandle& install) {
    platform::FolderEntry entry;
    return platform::OpenFolder(folder, install, true) && platform::LookAtEntryIn(install, kUpdateFolderName, entry) &&
           entry.kind == platform::EntryKind::Folder && !IsMountPoint(install, entry, folder / kUpdateFolderName);
}

// Whether a mount lies at `path` or inside it; also when the system's table of mounts cannot be read, since what a
// folder holds cannot then be told from what a mount shows.
bool MountAtOrInside(const fs::path& path) {
    std::error_code ec;
    const std::string root = platform::PathText(fs::canonical(path, ec));
    std::vector<fs::path> points;
    if (ec || root.empty() || !platform::ReadMountPoints(points)) return true;
    for (const fs::path& point : points) {
        const std::string text = platform::PathText(point);
        if (text == root || text.starts_with(root + platform::kPathSeparator)) return true;
    }
    return false;
}

// The patcher's own names inside .update: the download and the backup of each file an update may replace, as the
// system finds them (on Windows in any letter case).
bool IsDownloadName(const std::string& name) {
    for (const std::string& file : UpdatableFileNames()) {
        if (SameEntryName(name, file + kDownloadSuffix)) return true;
    }
    return false;
}
// The file a backup name stands for; empty for any other name.
std::string FileOfBackupName(const std::string& name) {
    for (const std::string& file : UpdatableFileNames()) {
        if (SameEntryName(name, file + kBackupSuffix)) return file;
    }
    return {};
}

// Clears .update of what lies at the patcher's own names, and of nothing else: a file or folder of the player's
// there stays. Before the downloads (`up_to_date` false): the downloads of earlier runs, which this run's replace
// anyway, and the backups of files that are at their names (old versions), so that the room they take counts as
// free; a backup whose file is missing stays, the only copy of that file. Once the install is up to date: every one
// of them, and the folder when nothing else is in it. A folder at one of the patcher's names goes with what is in
// it, never through a link and never into a mount. False with `failed` (the errno and the entry) when an entry
// cannot be cleared; before the downloads the first one stops it.
bool ClearUpdateFolder(const fs::path& folder, bool up_to_date, FailedStep& failed) {
    platform::FolderHandle install;
    if (!OpenHoldingUpdateFolder(folder, install)) return true;
    const fs::path update_folder = folder / kUpdateFolderName;
    bool cleared = true;
    auto refused = [&](const std::string& name, int error) {
        cleared = false;
        failed.error = error;
        failed.path = platform::PathText(update_folder / platform::PathFromText(name));
        SayFileFailure("clear", update_folder / platform::PathFromText(name), error);
        return !up_to_date;
    };
    {
        platform::FolderHandle update;
        std::vector<std::string> names;
        if (!platform::OpenSubfolder(install, kUpdateFolderName, false, update) ||
            !platform::ListFolder(update, names)) {
            refused("", errno);
            return false;
        }
        for (const std::string& name : names) {
            const std::string backup_of = FileOfBackupName(name);
            if (!IsDownloadName(name) && backup_of.empty()) continue;
            platform::FolderEntry inside;
            if (!platform::LookAtEntryIn(update, name, inside)) {
                if (refused(name, errno)) return false;
                continue;
            }
            // Only a regular file at a backup's name can be a file's only copy; a link there is not the patcher's.
            if (!up_to_date && inside.kind == platform::EntryKind::File && !backup_of.empty() &&
                platform::LookAtEntry(folder / platform::PathFromText(backup_of)).kind ==
                    platform::EntryKind::Missing) {
                continue;
            }
            bool gone = false;
            if (inside.kind == platform::EntryKind::Folder) {
                const fs::path path = update_folder / platform::PathFromText(name);
                if (MountAtOrInside(path)) {
                    errno = EBUSY;
                } else {
                    gone = platform::RemoveTree(path);
                }
            } else {
                gone = platform::RemoveFileIn(update, name);
            }
            if (!gone && refused(name, errno)) return false;
        }
    }
    if (up_to_date) platform::RemoveFolderIn(install, kUpdateFolderName);
    return cleared;
}

// The uninstall records of this install show the release that is installed now: those that name this folder, where
// the install put them (a patcher started from the menu lacks the environment of the terminal the install ran from).
void UpdateRecordVersion(const fs::path& folder, const std::string& release) {
    const std::string shown = platform::RecordDisplayVersion(release);
    for (const FoundRecord& found : RecordsOfInstall(EntryPlacesToLookAt(folder), platform::PathText(folder))) {
        std::string error;
        if (found.record.display_version != shown &&
            !platform::SetUninstallRecordVersionAt(found.place, shown, &error)) {
            PrintTerminalLine(stderr, "[Patcher] " + error);
        }
    }
}

// What a run that leaves the install up to date does last: nothing of earlier failures stays behind. False with
// `failed` when something of them could not be removed.
bool FinishUpToDate(const fs::path& folder, const std::string& release, FailedStep& failed) {
    failed.step = RunStep::CleanUp;
    bool finished = ClearUpdateFolder(folder, true, failed);
    if (!platform::RemoveFile(folder / kFailureReportName)) {
        failed.error = errno;
        failed.path = platform::PathText(folder / kFailureReportName);
        SayFileFailure("remove", folder / kFailureReportName, failed.error);
        finished = false;
    }
    UpdateRecordVersion(folder, release);
    return finished;
}

// Where an entry's download and the backup of its old file lie in .update.
fs::path DownloadPathOf(const fs::path& update_folder, const UpdateFileEntry& entry) {
    return update_folder / platform::PathFromText(entry.file_name + kDownloadSuffix);
}
fs::path BackupPathOf(const fs::path& update_folder, const UpdateFileEntry& entry) {
    return update_folder / platform::PathFromText(entry.file_name + kBackupSuffix);
}

// Whether every installed file to be replaced can be (FileCanBeReplaced): not a folder, and on Windows no program
// runs it, has it loaded or keeps it open. Asked before anything of the update is made, so that a game that runs is
// told before the downloads and no name of its file is made in .update, and again before the first replace, for a
// game started meanwhile. False with `failed` (ReplaceCheck) for the first that cannot.
bool AllCanBeReplaced(const fs::path& folder, const std::vector<UpdateFileEntry>& downloads, FailedStep& failed) {
    for (const UpdateFileEntry& entry : downloads) {
        const fs::path target = folder / platform::PathFromText(entry.file_name);
        if (!platform::FileCanBeReplaced(target)) {
            failed = {.step = RunStep::ReplaceCheck, .error = errno, .name = entry.name};
            SayFileFailure("replace", target, failed.error);
            return false;
        }
    }
    return true;
}

// The room that the backups of the files to be replaced take: none for a file that .update can hold a second name
// of, its size for one whose backup will be a copy (a file system without hard links, a system that refuses them:
// Linux under fs.protected_hardlinks for a file of another user). A second name that fails means a copy only where a
// new file can take that name in .update and the file can be read: a .update this user may not write, or a path too
// long for the name, is told as what it is (UpdateFile), and so is a file this user may neither link nor read
// (Backup), before the space is counted and anything is fetched. False with `failed` then.
bool CopiedBackupsSize(const fs::path& folder, const fs::path& update_folder,
                       const std::vector<UpdateFileEntry>& downloads, std::uint64_t& size, FailedStep& failed) {
    size = 0;
    for (const UpdateFileEntry& entry : downloads) {
        const fs::path target = folder / platform::PathFromText(entry.file_name);
        const fs::path backup = BackupPathOf(update_folder, entry);
        const platform::EntryInfo old = platform::LookAtEntry(target);
        if (old.kind != platform::EntryKind::File || platform::SecondNameCanBeMade(target, backup)) continue;
        if (platform::CreateNewFile(backup, 0600).fd < 0) {
            failed.step = RunStep::UpdateFile;
            failed.error = errno;
            failed.path = platform::PathText(backup);
            SayFileFailure("create", backup, failed.error);
            return false;
        }
        platform::RemoveFile(backup);
        if (platform::OpenForReading(target).fd < 0) {
            failed = {.step = RunStep::Backup,
                      .error = errno,
                      .name = entry.name,
                      .path = platform::PathText(target),
                      .others = !old.owned};
            SayFileFailure("read", target, failed.error);
            return false;
        }
        size = SumOfSizes(size, old.size);
    }
    return true;
}

// Whether the install folder takes a new name, as each replace gives one: false with errno where the system
// refuses (a folder this user may not write beside a .update that they may).
bool InstallFolderTakesNewNames(const fs::path& folder) {
    fs::path probe;
    if (platform::MakePrivateTempFile(folder, ".patcher-probe-", probe).fd < 0) return false;
    platform::RemoveFile(probe);
    return true;
}

// Puts the verified downloads in the place of the installed files, all of them or none. Every target is checked
// first (ReplaceCheck); then each old file gets a second name in .update (its backup) and keeps its own until its
// new one takes the name in one rename, so that a run stopped at any instant leaves every listed file there, old or
// new, and a backup or rename that still fails can give the files replaced before it their old contents back
// (Replace). Only when that too fails does the install stay part new (ReplaceUnfinished): the version file is still
// the old one, so the next run compares the files again and fetches what differs. False with `failed`: the step,
// its errno and the file that stopped it.
bool ReplaceFiles(const fs::path& folder, const fs::path& update_folder, const std::vector<UpdateFileEntry>& downloads,
                  FailedStep& failed) {
    if (!AllCanBeReplaced(folder, downloads, failed)) return false;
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
        return whole;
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
            SayFileFailure("replace", step.target, error);
            const bool whole = put_back();
            failed = {
                .step = whole ? RunStep::Replace : RunStep::ReplaceUnfinished, .error = error, .name = entry.name};
            // A refusal is the file's own (a program holds it, it is immutable) unless the install folder takes no
            // new name at all.
            if (whole && KindOfFailure(error) == FailureKind::Refused && !InstallFolderTakesNewNames(folder)) {
                const FailedStep refusing_folder{.step = RunStep::InstallFolder, .error = errno};
                SayFileFailure("make a file in", folder, refusing_folder.error);
                if (OutcomeOf(refusing_folder).end != RunEnd::GoesOn) failed = refusing_folder;
            }
            return false;
        }
        done.push_back(step);
    }
    platform::SyncFolder(folder);
    // A backup that stays is an old version at the patcher's own name, which the clean-up takes.
    for (const Step& step : done) platform::RemoveFile(step.backup);
    return true;
}

// A listed file whose backup lies in .update but that is itself missing (a run of an earlier patcher, which moved
// each old file aside before its new one took the name, stopped in between) gets its backup back, so that the
// installed game starts even when the server cannot be reached. Only a regular file there is a backup the patcher
// made: a link (to a folder or file anywhere) or a folder at that name is never put in the install, and goes with the
// clean-up. A backup whose file is there is an old version left behind: it goes with the clean-up too. False with
// `failed` when a file cannot be put back.
bool PutBackMissingFiles(const fs::path& folder, FailedStep& failed) {
    platform::FolderHandle install;
    if (!OpenHoldingUpdateFolder(folder, install)) return true;
    bool put_back = false;
    bool all = true;
    for (const std::string& name : UpdatableFileNames()) {
        const fs::path target = folder / platform::PathFromText(name);
        const fs::path backup = folder / kUpdateFolderName / platform::PathFromText(name + kBackupSuffix);
        if (platform::LookAtEntry(backup).kind != platform::EntryKind::File ||
            platform::LookAtEntry(target).kind != platform::EntryKind::Missing) {
            continue;
        }
        if (platform::RenameFile(backup, target)) {
            put_back = true;
            PrintTerminalLine(stderr, "[Patcher] put back " + name + " from an interrupted update");
        } else {
            failed = {.step = RunStep::PutBack, .error = errno, .name = name};
            all = false;
            SayFileFailure("put back", target, failed.error);
        }
    }
    if (put_back) platform::SyncFolder(folder);
    return all;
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
    if (platform::WriteFileAtomic(folder / platform::kVersionFileName, version)) return true;
    const int write_error = errno;
    SayFileFailure("save", folder / platform::kVersionFileName, write_error);
    errno = write_error;
    return false;
}

std::string ClientNotStartedText(const std::string& start_error, const platform::EarlyEnd& early) {
    std::string text = "Tavri Classic tidak dapat dijalankan.";
    if (!start_error.empty()) return text + "\n" + start_error;
    if (early.loader_failed) {
        text +=
            "\nPustaka yang dibutuhkan tidak dapat dimuat" + (early.library.empty() ? "" : ": " + early.library) + ".";
    }
    char code[16];
    std::snprintf(code, sizeof code, early.code >= 0xC0000000u ? "0x%08X" : "%u", early.code);
    text += early.signal != 0 ? "\nClient berhenti saat mulai (sinyal " + std::to_string(early.signal) + ")."
                              : "\nClient berhenti saat mulai (kode keluar " + std::string(code) + ").";
    // Its last lines: what the loader or the client said last is what tells why.
    std::string_view printed = early.printed;
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r')) printed.remove_suffix(1);
    std::size_t from = printed.size();
    for (int lines = 0; lines < kClientLinesShown && from != 0; ++lines) {
        const std::size_t end = printed.rfind('\n', from - 1);
        from = end == std::string_view::npos ? 0 : end;
    }
    if (from != 0) ++from;
    if (!printed.empty()) text += "\n\n" + TerminalText(printed.substr(from), LineFeeds::Kept);
    return text;
}

bool StartClient(const fs::path& folder) {
    std::string error;
    platform::EarlyEnd early;
    const fs::path client = folder / std::string(platform::FileNameOf(platform::ProgramFile::Client));
    if (platform::StartWatchedProcess(client, {}, folder, kClientWatchMs, early, &error)) {
        if (!platform::FailedAtStart(early)) return true;
        error.clear();
    } else {
        PrintTerminalLine(stderr, "[Patcher] " + error);
    }
    ShowPatcherBox(MessageIcon::Error, MessageButtons::Ok, ClientNotStartedText(error, early));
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
    // A failed step ends the run as it is told (OutcomeOf), unless it lets the run go on: then its line on the error
    // stream was all, and this gives -1.
    auto told = [&](const FailedStep& failed) {
        const RunOutcome outcome = OutcomeOf(failed);
        return outcome.end == RunEnd::GoesOn ? -1 : EndRun(outcome, folder, start_client);
    };
    FailedStep failed;

    platform::FolderLock lock;
    std::string lock_error;
    const platform::FolderLockResult locked =
        platform::LockFolder(folder, platform::kPatcherLockFileName, lock, &lock_error);
    const int lock_errno = errno;
    // Unless another patcher (or the uninstaller) is at work here, a file that an interrupted update left only in
    // .update goes back first of all, whatever the server then answers.
    if (locked != platform::FolderLockResult::Busy && !PutBackMissingFiles(folder, failed)) {
        if (const int code = told(failed); code >= 0) return code;
    }
    if (locked != platform::FolderLockResult::Acquired) {
        PrintTerminalLine(stderr, "[Patcher] " + lock_error);
        // Only another patcher holding the lock means a run is under way; a lock that cannot be made at all (a
        // folder this user may not write, a read-only mount, a dangling link) must not keep the game from starting.
        if (locked == platform::FolderLockResult::Failed) return told({.step = RunStep::Lock, .error = lock_errno});
        ShowPatcherBox(MessageIcon::Information, MessageButtons::Ok,
                       "Patcher untuk folder ini sedang berjalan. Tunggu hingga selesai.");
        return kExitAlreadyRunning;
    }

    SetPatcherStatus("Memeriksa pembaruan Tavri Classic...", 0);
    std::string error;
    std::string body;
    if (!FetchManifestText(manifest_url, body, error)) {
        if (platform::QuitRequested()) return kExitStopped;
        return OfferInstalledClient(error, kExitFetchFailed, folder, start_client);
    }

    UpdateManifest manifest;
    if (!ParseUpdateManifest(body, manifest, error)) return ErrorBox(error, kExitManifestInvalid);
    bool same_version = ReadLocalVersion(folder) == manifest.release_version;

    std::vector<UpdateFileEntry> downloads;
    for (const UpdateFileEntry& entry : manifest.files) {
        if (platform::QuitRequested()) return kExitStopped;
        SetPatcherStatus("Memeriksa " + entry.name + "...", -1);
        std::string digest;
        // A file that is missing, or cannot be looked at or read, is fetched like one that differs: the steps that
        // write it then tell what the system refuses. A local file larger than the release's cannot be it: it is
        // fetched again without reading it whole.
        if (!ComputeFileSha256(folder / platform::PathFromText(entry.file_name), digest, entry.size) ||
            digest != entry.sha256) {
            downloads.push_back(entry);
        }
    }

    if (downloads.empty()) {
        // The files are the release's: a version file that cannot be written now is tried again by the next run,
        // and never keeps the game from starting.
        if (!same_version && !WriteLocalVersion(folder, manifest.release_version)) {
            if (const int code = told({.step = RunStep::UpToDateVersion, .error = errno}); code >= 0) return code;
        }
        if (!FinishUpToDate(folder, manifest.release_version, failed)) {
            if (const int code = told(failed); code >= 0) return code;
        }
        SetPatcherStatus("Client sudah versi terbaru.", kProgressRange);
        if (!start_client) return kExitOk;
        return StartClientAfterRun(folder, false);
    }

    if (!AllCanBeReplaced(folder, downloads, failed)) return told(failed);
    fs::path update_folder = folder / kUpdateFolderName;
    // Until the backups are counted, a full disk says what the downloads need.
    failed = {.step = RunStep::UpdateFolder, .space_needed = FreeSpaceNeeded(downloads)};
    switch (MakeUpdateFolder(folder, failed)) {
        case UpdateFolder::Made:
            break;
        case UpdateFolder::InstallGone:
            return ErrorBox("Folder instalasi sudah tidak ada, jadi pembaruan tidak dapat dipasang.",
                            kExitNoUpdateFolder);
        case UpdateFolder::Failed:
            return told(failed);
    }
    // What earlier runs left at the patcher's own names goes before the space is counted: this run would replace it
    // anyway.
    std::uint64_t copied_backups = 0;
    if (!ClearUpdateFolder(folder, false, failed) ||
        !CopiedBackupsSize(folder, update_folder, downloads, copied_backups, failed)) {
        platform::RemoveEmptyFolder(update_folder);
        return told(failed);
    }
    const std::uint64_t space_needed = FreeSpaceNeeded(downloads, copied_backups);
    std::error_code space_error;
    fs::space_info space = fs::space(update_folder, space_error);
    if (space_error || !EnoughFreeSpace(space.available, downloads, copied_backups)) {
        return told({.step = RunStep::UpdateFolder, .error = ENOSPC, .space_needed = space_needed});
    }

    const int count = static_cast<int>(downloads.size());
    // Takes the downloads of this run out of .update, and the folder with them when nothing else is in it.
    auto drop_downloads = [&] {
        for (const UpdateFileEntry& entry : downloads) platform::RemoveFile(DownloadPathOf(update_folder, entry));
        platform::RemoveEmptyFolder(update_folder);
    };
    for (int i = 0; i < count; ++i) {
        const UpdateFileEntry& entry = downloads[static_cast<std::size_t>(i)];
        fs::path temp = DownloadPathOf(update_folder, entry);
        std::string received;
        bool verified = false;
        RunOutcome local;  // a failure of this computer that ends the run
        for (int attempt = 1; attempt <= 2 && !verified && local.end == RunEnd::GoesOn && !platform::QuitRequested();
             ++attempt) {
            received.clear();
            UpdateFileEntry request = entry;
            request.url = BuildDownloadUrl(entry.url, entry.sha256, attempt);
            FailedStep local_failure{.name = entry.name, .space_needed = space_needed};
            verified = DownloadUpdateFile(request, temp, i, count, error, &local_failure) &&
                       VerifyUpdateFile(temp, entry, received);
            // A failure the download's own attempts may get past (an I/O error while writing) counts as a failed
            // attempt; a file that cannot be made is this computer's failure, which names it.
            if (local_failure.error != 0) {
                local = OutcomeOf(local_failure);
                if (local_failure.step == RunStep::Download && local.end == RunEnd::StepFailed) local = {};
            }
        }
        if (platform::QuitRequested()) {
            // Asked to quit (a closed terminal, a signal): nothing was put in place, and nothing is left behind.
            drop_downloads();
            return kExitStopped;
        }
        if (local.end != RunEnd::GoesOn) {
            // Not the server's fault: no second attempt, no report for the admin. The files verified so far go too:
            // they would only take room, and the next run fetches them again in any case.
            drop_downloads();
            return EndRun(local, folder, start_client);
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

    if (!ReplaceFiles(folder, update_folder, downloads, failed)) {
        failed.space_needed = space_needed;
        const RunOutcome outcome = OutcomeOf(failed);
        // Where every file is old again and the run ends as a local failure, the verified downloads give their room
        // back, as a download that meets a full disk does.
        if (outcome.end != RunEnd::StepFailed) drop_downloads();
        return EndRun(outcome, folder, start_client);
    }

    // The new files are in: whatever the version file then meets, the install is the release and nothing of the run
    // stays behind.
    const bool version_written = WriteLocalVersion(folder, manifest.release_version);
    const int version_error = errno;
    FailedStep clean_up;
    const bool finished = FinishUpToDate(folder, manifest.release_version, clean_up);
    if (!version_written) {
        if (const int code = told({.step = RunStep::Version, .error = version_error}); code >= 0) return code;
    }
    if (!finished) {
        if (const int code = told(clean_up); code >= 0) return code;
    }
    SetPatcherStatus("Pembaruan selesai. Menjalankan Tavri Classic...", kProgressRange);
    // Asked to quit while the verified files went in: the update is complete, but the client is not started.
    if (platform::QuitRequested()) return kExitStopped;
    if (!start_client) return kExitOk;
    return StartClientAfterRun(folder, true);
}
