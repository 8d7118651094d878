#include "installer/uninstall.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/ascii_case.h"
#include "installer/install_folder.h"
#include "installer/install_run.h"
#include "installer/payload.h"
#include "installer/system_error.h"
#include "platform/desktop.h"
#include "platform/file_names.h"
#include "platform/folder_handle.h"
#include "platform/folder_lock.h"
#include "platform/fs.h"
#include "platform/mounts.h"
#include "platform/process.h"
#include "platform/process_wait.h"
#include "platform/spawn.h"
#include "platform/uninstall_record.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRemoveAttempts = 10;
constexpr auto kRetryDelay = std::chrono::milliseconds(250);

struct RemovalResult {
    bool error = false;             // something could not be removed
    bool blocked_by_mount = false;  // a mount point was left alone
    std::string mount_point;        // the first one met
};

// The top level's names to remove last, and whether their `before` step ran.
struct LastStep {
    const LastRemoval* last = nullptr;
    bool before_done = false;
    bool Holds(const std::string& name) const {
        return std::find(last->names.begin(), last->names.end(), name) != last->names.end();
    }
};

// Mount points at or below `root` (a path without links), as strings for quick comparison.
struct MountGuard {
    std::vector<std::string> points;
    bool Contains(const std::string& path) const {
        for (const std::string& p : points) {
            if (p == path) return true;
        }
        return false;
    }
};

// Removes `name` in the open folder `parent`. `path` is its link-free absolute path and `parent_device` the
// device of the folder it is in.
// `last` (the top level only) names the entries that go only once all others are gone.
void RemoveEntry(const platform::FolderHandle& parent, const std::string& name, const std::string& path,
                 std::uint64_t parent_device, const MountGuard& mounts, RemovalResult& result,
                 LastStep* last = nullptr) {
    platform::FolderEntry entry;
    if (!platform::LookAtEntryIn(parent, name, entry)) {
        result.error = true;
        return;
    }
    if (entry.kind == platform::EntryKind::Missing) return;
    const bool folder = entry.kind == platform::EntryKind::Folder;
    if (mounts.Contains(path) || entry.mount_point || (folder && entry.device != parent_device)) {
        result.blocked_by_mount = true;
        if (result.mount_point.empty()) result.mount_point = path;
        return;
    }
    if (!folder) {
        // Files, links and junctions (the link itself, never its target) and hard links (only this name).
        if (!platform::RemoveFileIn(parent, name)) result.error = true;
        return;
    }
    platform::FolderHandle child;
    platform::FolderEntry opened;
    if (!platform::OpenSubfolder(parent, name, false, child) || !platform::IdentityOf(child, opened) ||
        opened.device != entry.device || opened.id != entry.id) {
        // Swapped for something else between the look and the open: leave it.
        result.error = true;
        return;
    }
    std::vector<std::string> children;
    if (!platform::ListFolder(child, children)) {
        result.error = true;
        return;
    }
    const bool blocked_before = result.blocked_by_mount;
    result.blocked_by_mount = false;
    std::vector<std::string> later;
    for (const std::string& grandchild : children) {
        if (last && last->Holds(grandchild)) {
            later.push_back(grandchild);
            continue;
        }
        RemoveEntry(child, grandchild, path + platform::kPathSeparator + grandchild, entry.device, mounts, result);
    }
    // The last names stay while anything else does: what is left can then still be removed the same way.
    if (last && !result.error && !result.blocked_by_mount) {
        if (!last->before_done && last->last->before) last->last->before();
        last->before_done = true;
        for (const std::string& grandchild : later) {
            RemoveEntry(child, grandchild, path + platform::kPathSeparator + grandchild, entry.device, mounts, result);
        }
    }
    child = platform::FolderHandle();
    // A folder that holds a mount point cannot become empty; trying would only add a second failure.
    if (!result.blocked_by_mount && !platform::RemoveFolderIn(parent, name)) result.error = true;
    result.blocked_by_mount = result.blocked_by_mount || blocked_before;
}

enum class Presence { Gone, Present, Unknown };

Presence LookAt(const platform::FolderHandle& parent, const std::string& name) {
    platform::FolderEntry entry;
    if (!platform::LookAtEntryIn(parent, name, entry)) return Presence::Unknown;
    return entry.kind == platform::EntryKind::Missing ? Presence::Gone : Presence::Present;
}

// A launcher of the install in `install_folder`: it starts a program in that folder, from that folder (or from
// none named).
bool IsLauncherOf(const fs::path& link, const std::string& install_folder) {
    platform::Shortcut shortcut;
    if (!platform::ReadShortcut(link, shortcut)) return false;
    const std::string working = platform::PathText(shortcut.working_folder);
    return SameFolder(platform::PathText(shortcut.target.parent_path()), install_folder) &&
           (working.empty() || SameFolder(working, install_folder));
}

// The folder's normal form, when it is one the uninstaller may remove; false with the refusal otherwise.
bool CheckFolderName(const std::string& folder, std::string& normal, std::string& error) {
    normal = LexicallyNormalFolder(folder);
    if (!fs::path(normal).is_absolute() || !EqualsIgnoringAsciiCase(LastFolderElement(normal), kInstallFolderName)) {
        error = "Uninstaller menolak folder yang bukan Tavri Classic:\n" + normal;
        return false;
    }
    return true;
}

// Everything the worker does to the folder; false with the text to show.
bool UninstallFolder(const std::string& install_folder, const UninstallWaits& waits, std::string& error) {
    std::string normal;
    if (!CheckFolderName(install_folder, normal, error)) return false;
    const fs::path folder = platform::PathFromText(normal);
    platform::FolderLock lock;
    if (!TakePatcherLock(folder, waits.patcher_ms, lock)) {
        error = PatcherBusyText(normal);
        return false;
    }
    // The worker may be running the uninstaller itself (Linux); the game's own programs must not run.
    if (const std::string running = RunningGameFile(folder, true); !running.empty()) {
        error = StillRunningText(running);
        return false;
    }
    const std::string uninstaller_name(platform::FileNameOf(platform::ProgramFile::Uninstaller));
    const fs::path uninstaller = folder / uninstaller_name;
    std::string uninstaller_bytes;
    const bool kept = platform::LookAtEntry(uninstaller).kind == platform::EntryKind::File &&
                      platform::ReadFileBytes(uninstaller, uninstaller_bytes, kPayloadMaxDataLength);
    // The lock goes last but one: Windows removes no folder while a file in it is open, and the lock file is
    // removed after it was let go.
    LastRemoval last{{uninstaller_name, std::string(platform::kPatcherLockFileName)},
                     [&lock] { platform::ReleaseFolderLock(lock); }};
    if (RemoveInstallFolder(normal, error, last)) return true;
    // Whatever stopped the removal, the uninstaller stays for the next try: put back when it went too.
    if (kept && platform::LookAtEntry(folder).kind == platform::EntryKind::Folder &&
        platform::LookAtEntry(uninstaller).kind == platform::EntryKind::Missing) {
        platform::AtomicWriteOptions options;
        options.mode = platform::kExecutableMode;
        platform::WriteFileAtomic(uninstaller, uninstaller_bytes, nullptr, options);
    }
    return false;
}

// An earlier run's copy, unless a process still runs it.
void RemoveUnusedCopy(const fs::path& copy) {
    if (!platform::IsProgramInUse(copy)) platform::RemoveFile(copy);
}

}  // namespace

bool RemoveInstallFolder(const std::string& folder, std::string& error, const LastRemoval& last) {
    std::string normal;
    if (!CheckFolderName(folder, normal, error)) return false;
    const std::string failure =
        "Folder instalasi tidak dapat dihapus. Tutup Tavri Classic lalu coba lagi.\n\n" + normal;
    fs::path path = platform::PathFromText(normal);
    std::string name = platform::PathText(path.filename());
    platform::FolderHandle parent;
    if (!platform::OpenFolder(path.parent_path(), parent, true)) {
        if (errno == ENOENT) return true;  // nothing of it is left
        error = failure;
        return false;
    }
    // Mount points are listed without links, so the folder is compared in the same form.
    std::error_code ec;
    std::string root = platform::PathText(fs::canonical(path.parent_path(), ec));
    if (ec || root.empty()) {
        error = failure;
        return false;
    }
    if (!root.empty() && platform::IsPathSeparator(root.back())) root.pop_back();  // "/" or a drive's "C:\\"
    root += platform::kPathSeparator + name;
    platform::FolderEntry parent_entry;
    platform::IdentityOf(parent, parent_entry);

    bool removed = false;
    RemovalResult result;
    LastStep last_step{&last};
    for (int attempt = 1; attempt <= kRemoveAttempts && !removed; ++attempt) {
        result = {};
        std::vector<fs::path> points;
        MountGuard mounts;
        if (!platform::ReadMountPoints(points)) {
            result.error = true;  // without the table, bind mounts cannot be told apart: touch nothing
        } else {
            for (const fs::path& p : points) {
                std::string text = platform::PathText(p);
                if (text == root || text.rfind(root + platform::kPathSeparator, 0) == 0) mounts.points.push_back(text);
            }
            RemoveEntry(parent, name, root, parent_entry.device, mounts, result, &last_step);
        }
        Presence presence = LookAt(parent, name);
        if (presence == Presence::Gone) {
            removed = true;
            break;
        }
        // A mount point stays whatever we do: more attempts cannot help.
        if (result.blocked_by_mount && !result.error) break;
        if (attempt < kRemoveAttempts) std::this_thread::sleep_for(kRetryDelay);
    }
    if (!removed) {
        error = result.blocked_by_mount && !result.error
                    ? "Folder instalasi tidak dapat dihapus karena ada mount point (drive atau folder lain yang "
                      "dipasang) di:\n" +
                          result.mount_point + "\n\nLepaskan mount tersebut lalu jalankan uninstaller lagi."
                    : failure;
    }
    return removed;
}

bool LaunchUninstallWorker(const std::string& install_folder, std::string& error) {
    const std::string pid = std::to_string(platform::ProcessId());
    // The worker starts outside the folder it removes (Windows removes no folder that a program works in).
    const fs::path working = platform::PathFromText(install_folder).parent_path();
    platform::StartAgainStep step = platform::StartAgainStep::None;
    std::string detail;
    errno = 0;
    if (platform::StartOwnProgramAgain({"--uninstall-worker", install_folder, pid}, kWorkerCopyPrefix, working, &step,
                                       &detail)) {
        return true;
    }
    const int code = errno != 0 ? errno : ENOEXEC;
    const char* what = step == platform::StartAgainStep::TempFolder ? "Membuka folder sementara"
                       : step == platform::StartAgainStep::Copy     ? "Menyiapkan uninstaller"
                                                                    : "Menjalankan uninstaller";
    error = FormatSystemError(what, code);
    return false;
}

int RunUninstallWorker(const std::string& install_folder, std::uint32_t first_process_id, const UninstallReport& report,
                       const UninstallWaits& waits) {
    if (first_process_id != 0) platform::WaitForProcessExit(first_process_id, waits.first_process_ms);
    std::string error;
    const bool ok = UninstallFolder(install_folder, waits, error);
    if (ok) {
        // The launchers and the record may by now belong to a later install into another folder: those stay.
        for (platform::ShellFolder where : {platform::ShellFolder::Desktop, platform::ShellFolder::ApplicationsMenu}) {
            fs::path folder = platform::ShellFolderPath(where);
            if (folder.empty()) continue;
            const fs::path link = folder / platform::PathFromText(platform::ShortcutFileName(kProductName));
            if (IsLauncherOf(link, install_folder)) platform::RemoveFile(link);
        }
        platform::UninstallRecord record;
        if (platform::ReadUninstallRecord(record) && SameFolder(record.install_location, install_folder)) {
            platform::DeleteUninstallRecord();
        }
    }
    if (report) report(ok, ok ? "Tavri Classic berhasil dihapus dari komputer." : error);
    return ok ? 0 : 4;
}

void RemoveWorkerLeftovers() {
    const fs::path temp = platform::TempFolder();
    if (temp.empty()) return;
    std::error_code ec;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        if (!platform::PathText(entry.filename()).starts_with(kWorkerCopyPrefix)) continue;
        const platform::EntryInfo info = platform::LookAtEntry(entry);
        if (!info.owned) continue;
        if (info.kind == platform::EntryKind::File) {
            RemoveUnusedCopy(entry);
        } else if (info.kind == platform::EntryKind::Folder) {
            std::error_code inner;
            for (fs::directory_iterator copy(entry, inner), none; !inner && copy != none; copy.increment(inner)) {
                if (platform::PathText(copy->path().filename()).starts_with(kOldWorkerFilePrefix) &&
                    platform::LookAtEntry(copy->path()).kind == platform::EntryKind::File) {
                    RemoveUnusedCopy(copy->path());
                }
            }
            platform::RemoveEmptyFolder(entry);  // only when nothing else is in it
        }
    }
}

std::uint32_t ParseProcessId(std::string_view text) {
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xFFFFFFFFu) return 0;
    }
    return static_cast<std::uint32_t>(value);
}
