#include "installer/uninstall.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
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
constexpr std::string_view kRemovedText = "Tavri Classic berhasil dihapus dari komputer.";
constexpr auto kRetryDelay = std::chrono::milliseconds(250);

struct RemovalResult {
    bool error = false;                     // something could not be removed
    bool blocked_by_mount = false;          // a mount point was left alone
    std::string mount_point;                // the first one met
    bool emptied = false;                   // all in the folder went (the folder's own removal came to be tried)
    int folder_error = 0;                   // why that removal failed (errno), 0 when it reported none
    BeforeLast last_step = BeforeLast::Go;  // what the `before` of a last name decided, where one kept it
};

// The top level's names to remove last, and how many of their `before` steps ran.
struct LastStep {
    const LastRemoval* last = nullptr;
    std::size_t befores_done = 0;
    bool Holds(const std::string& name) const {
        return std::any_of(last->begin(), last->end(), [&](const LastName& l) { return l.name == name; });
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
    for (const std::string& grandchild : children) {
        if (last && last->Holds(grandchild)) continue;
        RemoveEntry(child, grandchild, path + platform::kPathSeparator + grandchild, entry.device, mounts, result);
    }
    // The last names stay while anything else does, each while the one before it does: what is left can then still
    // be removed the same way.
    for (std::size_t i = 0; last && i < last->last->size() && !result.error && !result.blocked_by_mount; ++i) {
        const LastName& step = (*last->last)[i];
        if (last->befores_done == i) {
            result.last_step = step.before ? step.before() : BeforeLast::Go;
            if (result.last_step != BeforeLast::Go) {
                result.error = true;
                break;
            }
            last->befores_done = i + 1;
        }
        RemoveEntry(child, step.name, path + platform::kPathSeparator + step.name, entry.device, mounts, result);
    }
    child = platform::FolderHandle();
    // A folder that holds a mount point cannot become empty; trying would only add a second failure.
    const bool emptied = last && !result.error && !result.blocked_by_mount;
    if (emptied) result.emptied = true;
    if (!result.blocked_by_mount && !platform::RemoveFolderIn(parent, name)) {
        result.error = true;
        if (emptied) result.folder_error = errno;
    } else if (emptied) {
        result.folder_error = 0;
    }
    result.blocked_by_mount = result.blocked_by_mount || blocked_before;
}

enum class Presence { Gone, Present, Unknown };

Presence LookAt(const platform::FolderHandle& parent, const std::string& name) {
    platform::FolderEntry entry;
    if (!platform::LookAtEntryIn(parent, name, entry)) return Presence::Unknown;
    return entry.kind == platform::EntryKind::Missing ? Presence::Gone : Presence::Present;
}

// Whether this system keeps a folder that a process works in from being removed (Windows); Linux removes it all the
// same, and the process works on in a folder without a name.
bool WorkingFolderIsKept() {
    return platform::ThisSystem() == platform::TargetSystem::Windows;
}

// Whether all in the folder went and the folder around it refused the removal of the folder itself: removing a name
// takes writing the folder it is in, and only this last name is one in the folder around (Linux; see KeptBy for
// Windows).
bool FolderAroundRefuses(const RemovalResult& result) {
    if (WorkingFolderIsKept() || !result.emptied) return false;
    const int code = result.folder_error;
    return code == EACCES || code == EPERM || code == EROFS;
}

// What kept the folder after a removal that failed, and the mount point or the program that did.
FolderKeptBy KeptBy(const RemovalResult& result, const fs::path& folder, std::string& what) {
    if (result.last_step != BeforeLast::Go) return FolderKeptBy::LastStep;
    if (result.blocked_by_mount && !result.error) {
        what = result.mount_point;
        return FolderKeptBy::MountPoint;
    }
    if (WorkingFolderIsKept()) {
        what = platform::PathText(platform::ProgramWorkingInside(folder));
        // Once all in it went, what keeps the folder itself is a program that holds it open, whether or not it can be
        // named: Windows denies the removal of a folder in use with the code it gives for no permission, or takes it
        // and keeps the folder until the program lets it go (Wine, or a holder that shares deletion).
        const int code = result.folder_error;
        if (!what.empty() || (result.emptied && (code == EACCES || code == 0))) return FolderKeptBy::Program;
        return FolderKeptBy::Unknown;
    }
    return FolderAroundRefuses(result) ? FolderKeptBy::FolderAround : FolderKeptBy::Unknown;
}

// The refusal before anything is removed when a program works in the folder (Windows), naming it.
std::string FolderInUseText(const std::string& program) {
    return "Folder instalasi sedang dipakai oleh program lain:\n" + program +
           "\n\nTutup program itu lalu coba lagi. Belum ada file yang diubah.";
}

// A launcher of the install in `install_folder`: it starts a program in that folder, from that folder (or from
// none named).
bool IsLauncherOf(const platform::Shortcut& shortcut, const std::string& install_folder) {
    const std::string working = platform::PathText(shortcut.working_folder);
    return SameFolder(platform::PathText(shortcut.target.parent_path()), install_folder) &&
           (working.empty() || SameFolder(working, install_folder));
}

// Whether a removal that failed with `error` failed because something holds the name (`held_open`: another program
// holds the file open, which Windows tells as a refusal).
bool IsHeld(int error, bool held_open) {
    return held_open || error == EBUSY || error == ETXTBSY;
}

// Why an entry stayed, as the system told it (`held`: IsHeld), in the words the player can act on.
std::string WhyEntryStays(int error, bool held) {
    if (held) return "sedang dipakai oleh program lain atau oleh sistem.";
    switch (error) {
        case EROFS:
            return "tempatnya hanya dapat dibaca (read-only).";
        case EACCES:
        case EPERM:
            return "tidak ada izin untuk menghapusnya.";
        default:
            return "kode sistem " + std::to_string(error) + ".";
    }
}

// Where a launcher of the install's own name lies in the shell folder; empty where the system names no such folder.
fs::path LauncherPath(platform::ShellFolder where) {
    const fs::path folder = platform::ShellFolderPath(where);
    if (folder.empty()) return {};
    return folder / platform::PathFromText(platform::ShortcutFileName(kProductName));
}

// The launchers at the install's own name that stay once every entry of this install went: another install's, or a
// file there that is no launcher. Each is named with the program it starts, so that the report of a finished job
// never passes over a launcher that the player still sees.
std::string LaunchersLeftText() {
    std::string text;
    for (platform::ShellFolder where : {platform::ShellFolder::Desktop, platform::ShellFolder::ApplicationsMenu}) {
        const fs::path link = LauncherPath(where);
        if (link.empty() || platform::LookAtEntry(link).kind == platform::EntryKind::Missing) continue;
        platform::Shortcut shortcut;
        const std::string why = platform::ReadShortcut(link, shortcut)
                                    ? "milik instalasi lain, menjalankan " + platform::PathText(shortcut.target) + "."
                                    : "bukan shortcut Tavri Classic yang dapat dibaca.";
        text += "\n\n" + std::string(LauncherLabel(where)) + " tidak dihapus: " + why + "\n" + platform::PathText(link);
    }
    return text;
}

// The launchers and the uninstall record of one install, as they were found while its folder still existed: a path
// through a symbolic link (a home or games folder that is a link) names the same folder as the link-free one only
// while both can be looked up. A launcher at the name that cannot be read (another program holds it without sharing)
// may be this install's: it is looked at again when the entries go, and stays while it cannot be read.
class OwnEntries {
public:
    explicit OwnEntries(const std::string& install_folder) : install_folder_(install_folder) {
        for (platform::ShellFolder where : {platform::ShellFolder::Desktop, platform::ShellFolder::ApplicationsMenu}) {
            Launcher launcher;
            launcher.where = where;
            launcher.link = LauncherPath(where);
            if (launcher.link.empty()) continue;
            launcher.state = State::Unread;
            int error = 0;
            if (ReadOwn(launcher, error) || (error != 0 && launcher.state == State::Unread)) {
                launchers_.push_back(std::move(launcher));
            }
        }
        if (platform::ReadUninstallRecord(record_) && SameFolder(record_.install_location, install_folder)) {
            record_state_ = State::Found;
        }
    }

    // Removes each one that still is what was found (a later install into another folder may have taken it over), the
    // launchers first and the record only once they are gone, each removal checked. Go when none is left; otherwise
    // LeftText names what stays, and TryAgain says that another program holds one, which it may soon let go. Run
    // again, it tries what is left.
    BeforeLast Remove() {
        left_.clear();
        bool held = false;
        for (Launcher& launcher : launchers_) {
            if (launcher.state != State::Found && launcher.state != State::Unread) continue;
            int error = 0;
            if (ReadOwn(launcher, error)) {
                if (platform::RemoveFile(launcher.link)) {
                    launcher.state = State::Removed;
                    continue;
                }
                error = errno;
            }
            if (error == 0) continue;  // gone, or not this install's
            const bool this_held = IsHeld(error, platform::IsHeldAgainstRemoval(launcher.link));
            held = held || this_held;
            left_.push_back({std::string(LauncherLabel(launcher.where)), platform::PathText(launcher.link),
                             WhyEntryStays(error, this_held)});
        }
        // The record leads to the uninstaller: it stays with it while anything else does.
        if (record_state_ == State::Found && left_.empty()) {
            platform::UninstallRecord now;
            if (!platform::ReadUninstallRecord(now) || now.install_location != record_.install_location) {
                record_state_ = State::Gone;
            } else if (platform::DeleteUninstallRecord()) {
                record_state_ = State::Removed;
            } else {
                const int error = errno;
                held = IsHeld(error, false);  // nothing else is left
                left_.push_back({"Entri uninstaller", platform::PathText(platform::UninstallRecordPath()),
                                 WhyEntryStays(error, held)});
            }
        }
        return left_.empty() ? BeforeLast::Go : held ? BeforeLast::TryAgain : BeforeLast::Stay;
    }

    // Writes back what Remove took, unless something else has taken its place since.
    void PutBack() {
        for (Launcher& launcher : launchers_) {
            if (launcher.state != State::Removed ||
                platform::LookAtEntry(launcher.link).kind != platform::EntryKind::Missing) {
                continue;
            }
            platform::AtomicWriteOptions options;
            options.mode = platform::kExecutableMode;  // as launchers are made
            platform::WriteFileAtomic(launcher.link, launcher.bytes, nullptr, options);
        }
        platform::UninstallRecord now;
        if (record_state_ == State::Removed && !platform::ReadUninstallRecord(now)) {
            platform::WriteUninstallRecord(record_);
        }
    }

    // The report of a Remove that left something: each entry that stayed and why, and where the uninstaller that
    // finishes the job stays (empty: it is gone too, with the folder).
    std::string LeftText(const std::string& uninstaller) const {
        std::string text = "Tavri Classic belum terhapus seluruhnya.\n\n";
        for (const Left& left : left_) {
            text += left.label + " tidak dapat dihapus: " + left.why + "\n" + left.where + "\n\n";
        }
        if (uninstaller.empty()) return text + "Hapus sendiri yang tertinggal itu.";
        return text +
               "Uninstaller tetap ada, bersama shortcut dan entri uninstaller, agar penghapusan dapat diselesaikan:\n" +
               uninstaller + "\n\nAtasi hal itu, lalu jalankan uninstaller lagi.";
    }

private:
    static constexpr std::uint64_t kMaxEntryBytes = 1 << 20;
    // Unread: at the name, not yet read; Gone: went, or is another's, without us.
    enum class State { Missing, Unread, Found, Removed, Gone };
    struct Launcher {
        platform::ShellFolder where = platform::ShellFolder::Desktop;
        fs::path link;
        platform::Shortcut found;
        std::string bytes;
        State state = State::Missing;
    };
    struct Left {
        std::string label;  // as the player knows it
        std::string where;  // its path, or the registry key
        std::string why;
    };
    // Reads the launcher again: true when it is this install's (as found, or the first time read, as one of the
    // folder); false with `error` 0 when it went or is another's (then Gone), with errno when it cannot be read.
    bool ReadOwn(Launcher& launcher, int& error) const {
        error = 0;
        platform::Shortcut now;
        std::string bytes;
        if (platform::ReadShortcut(launcher.link, now)) {
            const bool ours = launcher.state == State::Unread ? IsLauncherOf(now, install_folder_)
                                                              : now.target == launcher.found.target &&
                                                                    now.working_folder == launcher.found.working_folder;
            if (ours && platform::ReadFileBytes(launcher.link, bytes, kMaxEntryBytes)) {
                if (launcher.state == State::Unread) launcher.found = now;
                launcher.bytes = std::move(bytes);
                launcher.state = State::Found;
                return true;
            }
            if (!ours) {
                launcher.state = State::Gone;
                return false;
            }
        } else if (platform::ReadFileBytes(launcher.link, bytes, kMaxEntryBytes)) {
            launcher.state = State::Gone;  // no launcher (any more): not ours
            return false;
        }
        error = errno;
        if (platform::LookAtEntry(launcher.link).kind == platform::EntryKind::Missing) {
            launcher.state = State::Gone;
            error = 0;
        }
        return false;
    }

    std::string install_folder_;
    std::vector<Launcher> launchers_;
    platform::UninstallRecord record_;
    State record_state_ = State::Missing;
    std::vector<Left> left_;
};

// The folder's normal form, when it is one the uninstaller may remove; false with the refusal otherwise.
bool CheckFolderName(const std::string& folder, std::string& normal, std::string& error) {
    normal = LexicallyNormalFolder(folder);
    if (!platform::PathFromText(normal).is_absolute() ||
        !EqualsIgnoringAsciiCase(LastFolderElement(normal), kInstallFolderName)) {
        error = "Uninstaller menolak folder yang bukan Tavri Classic:\n" + normal;
        return false;
    }
    return true;
}

// Everything the worker does to the folder and the entries that lead to it; false or true with the text to show
// (which names what stays all the same: the empty folder that the folder around keeps, another install's launchers).
bool UninstallFolder(const std::string& install_folder, const UninstallWaits& waits, std::string& text) {
    std::string normal;
    if (!CheckFolderName(install_folder, normal, text)) return false;
    const fs::path folder = platform::PathFromText(normal);
    platform::FolderLock lock;
    if (!TakePatcherLock(folder, waits.patcher_ms, lock)) {
        text = PatcherBusyText(normal);
        return false;
    }
    // The worker may be running the uninstaller itself (Linux); the game's own programs must not run.
    if (const std::string running = RunningGameFile(folder, true); !running.empty()) {
        text = StillRunningText(running);
        return false;
    }
    // Windows would let every file go and then keep the folder while a program (a command prompt) works in it.
    if (WorkingFolderIsKept()) {
        if (const std::string program = platform::PathText(platform::ProgramWorkingInside(folder)); !program.empty()) {
            text = FolderInUseText(program);
            return false;
        }
    }
    const std::string uninstaller_name(platform::FileNameOf(platform::ProgramFile::Uninstaller));
    const fs::path uninstaller = folder / platform::PathFromText(uninstaller_name);
    std::string uninstaller_bytes;
    const bool kept = platform::LookAtEntry(uninstaller).kind == platform::EntryKind::File &&
                      platform::ReadFileBytes(uninstaller, uninstaller_bytes, kPayloadMaxDataLength);
    OwnEntries entries(install_folder);
    // The lock goes once all else has gone (Windows removes no folder while a file in it is open, and the lock
    // file is removed after it was let go), then the entries, and the uninstaller last of all, only once they are
    // gone: a run cut short or refused anywhere leaves an uninstaller that can finish the job wherever an entry
    // still leads.
    const LastRemoval last{{std::string(platform::kPatcherLockFileName),
                            [&lock] {
                                platform::ReleaseFolderLock(lock);
                                return BeforeLast::Go;
                            }},
                           {uninstaller_name, [&entries] { return entries.Remove(); }}};
    FolderKeptBy kept_by = FolderKeptBy::Unknown;
    if (RemoveInstallFolder(normal, text, last, &kept_by)) {
        // The folder may have gone before its last names came to be removed, and the entries with them.
        if (entries.Remove() != BeforeLast::Go) {
            text = entries.LeftText({});
            return false;
        }
        text = std::string(kRemovedText) + LaunchersLeftText();
        return true;
    }
    // The uninstaller and the entries went with everything else; no run can take the empty folder that is left.
    if (kept_by == FolderKeptBy::FolderAround) {
        text += LaunchersLeftText();
        return true;
    }
    if (kept_by == FolderKeptBy::LastStep) text = entries.LeftText(platform::PathText(uninstaller));
    // Whatever stopped the removal, the uninstaller and the entries stay for the next try: put back when they went.
    if (platform::LookAtEntry(folder).kind == platform::EntryKind::Folder) {
        if (kept && platform::LookAtEntry(uninstaller).kind == platform::EntryKind::Missing) {
            platform::AtomicWriteOptions options;
            options.mode = platform::kExecutableMode;
            platform::WriteFileAtomic(uninstaller, uninstaller_bytes, nullptr, options);
        }
        entries.PutBack();
    }
    return false;
}

// An earlier run's copy, unless a process still runs it.
void RemoveUnusedCopy(const fs::path& copy) {
    if (!platform::IsProgramInUse(copy)) platform::RemoveFile(copy);
}

}  // namespace

std::string FolderKeptText(FolderKeptBy kept_by, const std::string& folder, const std::string& what) {
    switch (kept_by) {
        case FolderKeptBy::MountPoint:
            return "Folder instalasi tidak dapat dihapus karena ada mount point (drive atau folder lain yang "
                   "dipasang) di:\n" +
                   what + "\n\nLepaskan mount tersebut lalu jalankan uninstaller lagi.";
        case FolderKeptBy::FolderAround:
            return std::string(kRemovedText) +
                   "\n\nFolder instalasi yang sudah kosong tetap ada karena folder di atasnya tidak dapat ditulis:\n" +
                   folder + "\n\nFolder kosong itu dapat dihapus oleh pemilik folder di atasnya.";
        case FolderKeptBy::Program:
            if (what.empty()) {
                return "Folder instalasi tidak dapat dihapus karena sedang dibuka oleh program lain:\n" + folder +
                       "\n\nTutup program yang membuka folder itu lalu jalankan uninstaller lagi.";
            }
            return "Folder instalasi tidak dapat dihapus karena sedang dipakai oleh program lain:\n" + what +
                   "\n\nTutup program itu lalu jalankan uninstaller lagi.";
        case FolderKeptBy::Unknown:
        case FolderKeptBy::LastStep:  // the caller tells why
            break;
    }
    return "Folder instalasi tidak dapat dihapus. Tutup Tavri Classic lalu coba lagi.\n\n" + folder;
}

bool RemoveInstallFolder(const std::string& folder, std::string& error, const LastRemoval& last,
                         FolderKeptBy* kept_by) {
    std::string normal;
    if (!CheckFolderName(folder, normal, error)) return false;
    if (kept_by) *kept_by = FolderKeptBy::Unknown;
    const std::string failure = FolderKeptText(FolderKeptBy::Unknown, normal);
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
        // A folder once emptied stays so: Windows may take its removal and keep it while a program holds it, and then
        // refuse even a look at it in the attempts after.
        const RemovalResult before = std::exchange(result, {});
        result.emptied = before.emptied;
        result.folder_error = before.folder_error;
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
        // A mount point stays whatever we do, and so does a folder around that refuses, and a last name whose step
        // says so: more attempts cannot help.
        if (result.blocked_by_mount && !result.error) break;
        if (FolderAroundRefuses(result) || result.last_step == BeforeLast::Stay) break;
        if (attempt < kRemoveAttempts) std::this_thread::sleep_for(kRetryDelay);
    }
    if (!removed) {
        std::string what;
        const FolderKeptBy by = KeptBy(result, path, what);
        error = FolderKeptText(by, normal, what);
        if (kept_by) *kept_by = by;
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
    std::string text;
    const bool ok = UninstallFolder(install_folder, waits, text);
    if (report) report(ok, text);
    return ok ? 0 : 4;
}

TempFolderName KindOfTempFolderName(std::string_view name) {
    if (!name.starts_with(kWorkerCopyPrefix)) return TempFolderName::Other;
    std::string_view random = name.substr(kWorkerCopyPrefix.size());
    const bool copy = random.ends_with(".exe");
    if (copy) random.remove_suffix(4);
    const bool hex = std::all_of(random.begin(), random.end(),
                                 [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    if (hex && copy && random.size() == 16) return TempFolderName::WorkerCopy;
    if (hex && !copy && random.size() == 12) return TempFolderName::OldWorkerFolder;
    return TempFolderName::Other;
}

bool IsOldWorkerCopyName(std::string_view name) {
    if (!name.starts_with(kOldWorkerFilePrefix)) return false;
    std::string_view id = name.substr(kOldWorkerFilePrefix.size());
    if (id.ends_with(".exe")) id.remove_suffix(4);
    return !id.empty() && id.size() <= 10 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void RemoveWorkerLeftovers() {
    // Only Windows starts the worker from a copy in the temporary folder; on Linux whatever lies there is another's.
    if (platform::ThisSystem() != platform::TargetSystem::Windows) return;
    const fs::path temp = platform::TempFolder();
    if (temp.empty()) return;
    std::error_code ec;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        const TempFolderName kind = KindOfTempFolderName(platform::PathText(entry.filename()));
        if (kind == TempFolderName::Other) continue;
        const platform::EntryInfo info = platform::LookAtEntry(entry);
        if (!info.owned) continue;
        if (kind == TempFolderName::WorkerCopy && info.kind == platform::EntryKind::File) {
            RemoveUnusedCopy(entry);
        } else if (kind == TempFolderName::OldWorkerFolder && info.kind == platform::EntryKind::Folder) {
            std::error_code inner;
            for (fs::directory_iterator copy(entry, inner), none; !inner && copy != none; copy.increment(inner)) {
                if (IsOldWorkerCopyName(platform::PathText(copy->path().filename())) &&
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
