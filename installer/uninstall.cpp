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
#include "common/entry_places.h"
#include "common/running_game.h"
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

// Whether a removal that failed with `error` failed because something holds the name (`held_open`: another program
// holds the file open, which Windows tells as a refusal).
bool IsHeld(int error, bool held_open) {
    return held_open || error == EBUSY || error == ETXTBSY;
}

struct RemovalResult {
    bool error = false;                     // something could not be removed
    bool blocked_by_mount = false;          // a mount point was left alone
    std::string mount_point;                // the first one met
    bool emptied = false;                   // all in the folder went (the folder's own removal came to be tried)
    int folder_error = 0;                   // why that removal failed (errno), 0 when it reported none
    BeforeLast last_step = BeforeLast::Go;  // what the `before` of a last name decided, where one kept it
    std::string stuck;                      // the first name that could not be removed (its path)
    int stuck_error = 0;                    // and why (errno)
    bool stuck_held = false;                // another program holds it

    // Something at `path` could not be removed, for `code`.
    void Stuck(const std::string& path, int code, bool held = false) {
        error = true;
        if (!stuck.empty()) return;
        stuck = path;
        stuck_error = code;
        stuck_held = IsHeld(code, held);
    }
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

// A folder that would not go as empty though every name in it went (a file system that keeps a removed file that a
// program holds open under a new name, or a program that writes in it meanwhile): the first name in it now, as held.
void StuckInFolder(const platform::FolderHandle& parent, const std::string& name, const std::string& path, int code,
                   RemovalResult& result) {
    platform::FolderHandle folder;
    std::vector<std::string> names;
    if ((code == ENOTEMPTY || code == EEXIST) && platform::OpenSubfolder(parent, name, false, folder) &&
        platform::ListFolder(folder, names) && !names.empty()) {
        result.Stuck(path + platform::kPathSeparator + names.front(), EBUSY);
        return;
    }
    result.Stuck(path, code);
}

// Removes `name` in the open folder `parent`. `path` is its link-free absolute path and `parent_device` the
// device of the folder it is in.
// `last` (the top level only) names the entries that go only once all others are gone.
void RemoveEntry(const platform::FolderHandle& parent, const std::string& name, const std::string& path,
                 std::uint64_t parent_device, const MountGuard& mounts, RemovalResult& result,
                 LastStep* last = nullptr) {
    platform::FolderEntry entry;
    if (!platform::LookAtEntryIn(parent, name, entry)) {
        result.Stuck(path, errno);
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
        if (!platform::RemoveFileIn(parent, name)) {
            const int code = errno;
            result.Stuck(path, code, platform::IsHeldAgainstRemoval(platform::PathFromText(path)));
        }
        return;
    }
    platform::FolderHandle child;
    platform::FolderEntry opened;
    if (!platform::OpenSubfolder(parent, name, false, child)) {
        result.Stuck(path, errno);
        return;
    }
    if (!platform::IdentityOf(child, opened) || opened.device != entry.device || opened.id != entry.id) {
        // Swapped for something else between the look and the open: leave it.
        result.Stuck(path, EBUSY);
        return;
    }
    std::vector<std::string> children;
    if (!platform::ListFolder(child, children)) {
        result.Stuck(path, errno);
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
        const int code = errno;
        if (emptied) result.folder_error = code;
        if (result.stuck.empty()) StuckInFolder(parent, name, path, code, result);
        result.error = true;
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

// Whether the name that stayed stays whatever further attempts do: one this user may not remove, or one on a read-only
// disk. Windows tells a file that another program holds as one without permission too, so there only a read-only
// disk is sure.
bool NoAttemptCanHelp(const RemovalResult& result) {
    if (result.stuck.empty() || result.stuck_held) return false;
    if (result.stuck_error == EROFS) return true;
    return !WorkingFolderIsKept() && (result.stuck_error == EACCES || result.stuck_error == EPERM);
}

// What kept the folder after a removal that failed, and the mount point, the program or the name that did.
FolderKept KeptBy(const RemovalResult& result, const fs::path& folder) {
    FolderKept kept;
    if (result.last_step != BeforeLast::Go) {
        kept.by = FolderKeptBy::LastStep;
        return kept;
    }
    if (result.blocked_by_mount && !result.error) {
        kept.by = FolderKeptBy::MountPoint;
        kept.what = result.mount_point;
        return kept;
    }
    if (WorkingFolderIsKept()) {
        kept.what = platform::PathText(platform::ProgramWorkingInside(folder));
        // Once all in it went, what keeps the folder itself is a program that holds it open, whether or not it can be
        // named: Windows denies the removal of a folder in use with the code it gives for no permission, or takes it
        // and keeps the folder until the program lets it go (Wine, or a holder that shares deletion).
        const int code = result.folder_error;
        if (!kept.what.empty() || (result.emptied && (code == EACCES || code == 0))) {
            kept.by = FolderKeptBy::Program;
            return kept;
        }
    } else if (FolderAroundRefuses(result)) {
        kept.by = FolderKeptBy::FolderAround;
        return kept;
    }
    // A game started meanwhile holds (Windows) or fills what it runs from; anything else is named as it is.
    if (!RunningGameFile(folder, platform::ProgramFile::Uninstaller).empty()) {
        kept.by = FolderKeptBy::Game;
        kept.what.clear();
        return kept;
    }
    kept.by = FolderKeptBy::Name;
    kept.what = result.stuck.empty() ? platform::PathText(folder) : result.stuck;
    kept.why = WhyItStays(result.stuck.empty() ? result.folder_error : result.stuck_error, result.stuck_held);
    return kept;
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

// Something that stayed, as the player knows it, where it is and why.
struct Left {
    std::string label;
    std::string where;  // its path, or the registry key
    std::string why;
};

// How the player knows a name in the install folder that stayed.
constexpr std::string_view kFolderContentLabel = "Isi folder instalasi";

// Each thing that stayed, and why.
std::string LeftLines(const std::vector<Left>& left) {
    std::string text;
    for (const Left& item : left) text += item.label + " tidak dapat dihapus: " + item.why + "\n" + item.where + "\n\n";
    return text;
}

// The report of an uninstall that left something: each thing that stayed and why, and where the uninstaller that
// finishes the job stays (empty: it is gone too), with the record when one stays.
std::string LeftText(const std::vector<Left>& left, const std::string& uninstaller, bool record_stays) {
    std::string text = "Tavri Classic belum terhapus seluruhnya.\n\n" + LeftLines(left);
    if (uninstaller.empty()) return text + "Hapus sendiri yang tertinggal itu.";
    return text +
           (record_stays ? "Uninstaller tetap ada, bersama entri uninstaller, agar penghapusan dapat diselesaikan:\n"
                         : "Uninstaller tetap ada agar penghapusan dapat diselesaikan:\n") +
           uninstaller + "\n\nAtasi hal itu, lalu jalankan uninstaller lagi.";
}

// The launchers at the install's own name, at `places`, that stay once every entry of this install went: another
// install's, or a file there that is no launcher. Each is named with the program it starts, so that the report of a
// finished job never passes over a launcher that the player still sees.
std::string LaunchersLeftText(const std::vector<EntryPlace>& places) {
    std::string text;
    for (const EntryPlace& place : places) {
        if (place.kind == EntryPlaceKind::Record) continue;
        if (platform::LookAtEntry(place.path).kind == platform::EntryKind::Missing) continue;
        const platform::ShellFolder where = place.kind == EntryPlaceKind::DesktopLauncher
                                                ? platform::ShellFolder::Desktop
                                                : platform::ShellFolder::ApplicationsMenu;
        platform::Shortcut shortcut;
        const std::string why = platform::ReadShortcut(place.path, shortcut)
                                    ? "milik instalasi lain, menjalankan " + platform::PathText(shortcut.target) + "."
                                    : "bukan shortcut Tavri Classic yang dapat dibaca.";
        text += "\n\n" + std::string(LauncherLabel(where)) + " tidak dihapus: " + why + "\n" +
                platform::PathText(place.path);
    }
    return text;
}

// The launchers and the uninstall records of one install at the places given, as they were found while its folder
// still existed: a path through a symbolic link (a home or games folder that is a link) names the same folder as the
// link-free one only while both can be looked up. A launcher at the name that cannot be read (another program holds
// it without sharing) may be this install's: it is looked at again when the entries go, and stays while it cannot be
// read.
class OwnEntries {
public:
    OwnEntries(const std::string& install_folder, const std::vector<EntryPlace>& places)
        : install_folder_(install_folder) {
        for (FoundRecord& found : RecordsOfInstall(places, install_folder)) {
            records_.push_back({std::move(found.place), std::move(found.record), State::Found});
        }
        for (const EntryPlace& place : places) {
            if (place.kind == EntryPlaceKind::Record) continue;
            Launcher launcher;
            launcher.where = place.kind == EntryPlaceKind::DesktopLauncher ? platform::ShellFolder::Desktop
                                                                           : platform::ShellFolder::ApplicationsMenu;
            launcher.link = place.path;
            launcher.state = State::Unread;
            int error = 0;
            if (ReadOwn(launcher, error) || (error != 0 && launcher.state == State::Unread)) {
                launchers_.push_back(std::move(launcher));
            }
        }
    }

    // Removes each one that still is what was found (a later install into another folder may have taken it over), the
    // launchers first and the records only once they are gone, each removal checked. Go when none is left; otherwise
    // Left names what stays, and TryAgain says that another program holds one, which it may soon let go. Run
    // again, it tries what is left.
    BeforeLast Remove() {
        left_.clear();
        bool held = RemoveLaunchers(false);
        // A record leads to the uninstaller: it stays with it while anything else does.
        for (Record& record : records_) {
            if (record.state != State::Found || !left_.empty()) continue;
            platform::UninstallRecord now;
            if (!platform::ReadUninstallRecordAt(record.place, now) ||
                now.install_location != record.found.install_location) {
                record.state = State::Gone;
            } else if (platform::DeleteUninstallRecordAt(record.place)) {
                record.state = State::Removed;
            } else {
                const int error = errno;
                held = held || IsHeld(error, false);
                left_.push_back({"Entri uninstaller", platform::PathText(record.place), WhyItStays(error, false)});
            }
        }
        return left_.empty() ? BeforeLast::Go : held ? BeforeLast::TryAgain : BeforeLast::Stay;
    }

    // After a removal of the folder that failed: the launchers whose program is gone start nothing and go (Left names
    // one that cannot); the others stay with the records.
    void RemoveDeadLaunchers() {
        left_.clear();
        RemoveLaunchers(true);
    }

    // Writes back the records Remove took, unless something else has taken their place since: they lead to the
    // uninstaller that stays. A launcher is never written back: it starts the patcher, which went with the folder.
    void PutBackRecords() {
        for (Record& record : records_) {
            platform::UninstallRecord now;
            if (record.state == State::Removed && !platform::ReadUninstallRecordAt(record.place, now) &&
                platform::WriteUninstallRecordAt(record.place, record.found)) {
                record.state = State::Found;
            }
        }
    }

    // Whether a record of this install is at one of its places now.
    bool RecordStays() const {
        return std::any_of(records_.begin(), records_.end(), [](const Record& record) {
            platform::UninstallRecord now;
            return platform::ReadUninstallRecordAt(record.place, now) &&
                   now.install_location == record.found.install_location;
        });
    }

    // What the last Remove or RemoveDeadLaunchers left.
    const std::vector<Left>& LeftBehind() const { return left_; }

private:
    static constexpr std::uint64_t kMaxEntryBytes = 1 << 20;
    // Unread: at the name, not yet read; Gone: went, or is another's, without us.
    enum class State { Missing, Unread, Found, Removed, Gone };
    struct Launcher {
        platform::ShellFolder where = platform::ShellFolder::Desktop;
        fs::path link;
        platform::Shortcut found;
        State state = State::Missing;
    };
    struct Record {
        fs::path place;
        platform::UninstallRecord found;
        State state = State::Missing;
    };

    // Removes the launchers that are still this install's (`only_dead`: those whose program is gone); true when one
    // that stays is held by another program.
    bool RemoveLaunchers(bool only_dead) {
        bool held = false;
        for (Launcher& launcher : launchers_) {
            if (launcher.state != State::Found && launcher.state != State::Unread) continue;
            int error = 0;
            if (ReadOwn(launcher, error)) {
                if (only_dead && platform::LookAtEntry(launcher.found.target).kind != platform::EntryKind::Missing) {
                    continue;
                }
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
                             WhyItStays(error, this_held)});
        }
        return held;
    }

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
    std::vector<Record> records_;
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

// A file of the folder that finishes the job, kept in memory to be put back should the folder stay after it went.
struct KeptFile {
    fs::path path;
    std::string bytes;
    bool kept = false;
    unsigned mode = 0644;

    KeptFile(fs::path file, std::uint64_t limit, unsigned file_mode) : path(std::move(file)), mode(file_mode) {
        kept = platform::LookAtEntry(path).kind == platform::EntryKind::File &&
               platform::ReadFileBytes(path, bytes, limit);
    }
    void PutBack() const {
        if (!kept || platform::LookAtEntry(path).kind != platform::EntryKind::Missing) return;
        platform::AtomicWriteOptions options;
        options.mode = mode;
        platform::WriteFileAtomic(path, bytes, nullptr, options);
    }
};

// Everything the worker does to the folder and the entries that lead to it; false with the text to show, true with
// the text to show in place of the usual one when the folder stays all the same (empty, kept by the folder around).
bool UninstallFolder(const std::string& install_folder, const UninstallWaits& waits, std::string& text) {
    std::string normal;
    if (!CheckFolderName(install_folder, normal, text)) return false;
    const fs::path folder = platform::PathFromText(normal);
    platform::FolderLock lock;
    if (!TakePatcherLock(folder, waits.patcher_ms, lock)) {
        text = PatcherBusyText(normal);
        return false;
    }
    // The game's own programs must not run; an earlier uninstaller run from the folder is no game.
    if (const std::string running = RunningGameFile(folder, platform::ProgramFile::Uninstaller); !running.empty()) {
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
    const std::string places_name(kEntryPlacesFileName);
    const KeptFile uninstaller(folder / uninstaller_name, kPayloadMaxDataLength, platform::kExecutableMode);
    const KeptFile places(folder / places_name, 1 << 20, 0644);
    const std::vector<EntryPlace> entry_places = EntryPlacesToLookAt(folder);
    OwnEntries entries(install_folder, entry_places);
    // The lock goes once all else has gone (Windows removes no folder while a file in it is open, and the lock
    // file is removed after it was let go), then the entries, then the places they were at, and the uninstaller last
    // of all, only once they are gone: a run cut short or refused anywhere leaves an uninstaller that can finish the
    // job wherever an entry still leads, and it finds them where the install put them.
    const LastRemoval last{{std::string(platform::kPatcherLockFileName),
                            [&lock] {
                                platform::ReleaseFolderLock(lock);
                                return BeforeLast::Go;
                            }},
                           {places_name, [&entries] { return entries.Remove(); }},
                           {uninstaller_name, {}}};
    FolderKept kept;
    if (RemoveInstallFolder(normal, text, last, &kept)) {
        // The folder may have gone before its last names came to be removed, and the entries with them.
        if (entries.Remove() != BeforeLast::Go) {
            text = LeftText(entries.LeftBehind(), {}, false);
            return false;
        }
        text = std::string(kRemovedText) + LaunchersLeftText(entry_places);
        return true;
    }
    // The uninstaller and the entries went with everything else; no run can take the empty folder that is left.
    if (kept.by == FolderKeptBy::FolderAround) {
        text += LaunchersLeftText(entry_places);
        return true;
    }
    // Whatever stopped the removal, what finishes the job stays: put back when it went.
    if (platform::LookAtEntry(folder).kind == platform::EntryKind::Folder) {
        uninstaller.PutBack();
        places.PutBack();
        entries.PutBackRecords();
    }
    if (kept.by != FolderKeptBy::LastStep) entries.RemoveDeadLaunchers();
    std::vector<Left> left;
    if (kept.by == FolderKeptBy::Name) left.push_back({std::string(kFolderContentLabel), kept.what, kept.why});
    left.insert(left.end(), entries.LeftBehind().begin(), entries.LeftBehind().end());
    if (kept.by == FolderKeptBy::Name || kept.by == FolderKeptBy::LastStep) {
        const bool stays = platform::LookAtEntry(uninstaller.path).kind == platform::EntryKind::File;
        text = LeftText(left, stays ? platform::PathText(uninstaller.path) : std::string(), entries.RecordStays());
    } else if (!left.empty()) {
        text += "\n\n" + LeftLines(left);
        text.resize(text.size() - 2);
    }
    return false;
}

// An earlier run's copy, unless a process still runs it.
void RemoveUnusedCopy(const fs::path& copy) {
    if (!platform::IsProgramInUse(copy)) platform::RemoveFile(copy);
}

}  // namespace

std::string WhyItStays(int error, bool held) {
    if (IsHeld(error, held)) return "sedang dipakai oleh program lain atau oleh sistem.";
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

std::string FolderKeptText(const FolderKept& kept, const std::string& folder) {
    switch (kept.by) {
        case FolderKeptBy::MountPoint:
            return "Folder instalasi tidak dapat dihapus karena ada mount point (drive atau folder lain yang "
                   "dipasang) di:\n" +
                   kept.what + "\n\nLepaskan mount tersebut lalu jalankan uninstaller lagi.";
        case FolderKeptBy::FolderAround:
            return std::string(kRemovedText) +
                   "\n\nFolder instalasi yang sudah kosong tetap ada karena folder di atasnya tidak dapat ditulis:\n" +
                   folder + "\n\nFolder kosong itu dapat dihapus oleh pemilik folder di atasnya.";
        case FolderKeptBy::Program:
            if (kept.what.empty()) {
                return "Folder instalasi tidak dapat dihapus karena sedang dibuka oleh program lain:\n" + folder +
                       "\n\nTutup program yang membuka folder itu lalu jalankan uninstaller lagi.";
            }
            return "Folder instalasi tidak dapat dihapus karena sedang dipakai oleh program lain:\n" + kept.what +
                   "\n\nTutup program itu lalu jalankan uninstaller lagi.";
        case FolderKeptBy::Name:
            return "Tavri Classic belum terhapus seluruhnya.\n\n" +
                   LeftLines({{std::string(kFolderContentLabel), kept.what, kept.why}}) +
                   "Atasi hal itu, lalu jalankan uninstaller lagi.";
        case FolderKeptBy::Game:
        case FolderKeptBy::LastStep:  // the caller tells why
            break;
    }
    return "Folder instalasi tidak dapat dihapus. Tutup Tavri Classic lalu coba lagi.\n\n" + folder;
}

bool RemoveInstallFolder(const std::string& folder, std::string& error, const LastRemoval& last, FolderKept* kept) {
    std::string normal;
    if (!CheckFolderName(folder, normal, error)) return false;
    fs::path path = platform::PathFromText(normal);
    // The folder around cannot be reached: the folder stays whole, for the system's reason.
    const auto unreachable = [&](int code) {
        const FolderKept told{FolderKeptBy::Name, normal, WhyItStays(code, false)};
        error = FolderKeptText(told, normal);
        if (kept) *kept = told;
        return false;
    };
    std::string name = platform::PathText(path.filename());
    platform::FolderHandle parent;
    if (!platform::OpenFolder(path.parent_path(), parent, true)) {
        if (errno == ENOENT) return true;  // nothing of it is left
        return unreachable(errno);
    }
    // Mount points are listed without links, so the folder is compared in the same form.
    std::error_code ec;
    std::string root = platform::PathText(fs::canonical(path.parent_path(), ec));
    if (ec || root.empty()) return unreachable(ec ? ec.value() : ENOENT);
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
            result.Stuck(root, errno);  // without the table, bind mounts cannot be told apart: touch nothing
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
        if (presence == Presence::Unknown) result.Stuck(root, errno);
        // A mount point stays whatever we do, and so does a folder around that refuses, a last name whose step says
        // so and a name this user may not remove: more attempts cannot help.
        if (result.blocked_by_mount && !result.error) break;
        if (FolderAroundRefuses(result) || result.last_step == BeforeLast::Stay || NoAttemptCanHelp(result)) break;
        if (attempt < kRemoveAttempts) std::this_thread::sleep_for(kRetryDelay);
    }
    if (!removed) {
        const FolderKept told = KeptBy(result, path);
        error = FolderKeptText(told, normal);
        if (kept) *kept = told;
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
