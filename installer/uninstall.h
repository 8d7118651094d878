// Removing an installation: the confirming first process, the worker that removes the folder the first process ran
// from, and the guarded removal of the folder itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The worker's copy on Windows: "tavri-uninstall-" + 16 hex digits + ".exe" in the user's temporary folder. Earlier
// versions left "tavri-uninstall-" + 12 hex digits, a folder holding "TavriClassicUninstall-" + a process id, there
// (on Windows always); the next run removes either form.
inline constexpr std::string_view kWorkerCopyPrefix = "tavri-uninstall-";
inline constexpr std::string_view kOldWorkerFilePrefix = "TavriClassicUninstall-";

// What a name directly in the temporary folder is to the uninstaller: a worker copy of the current form, an earlier
// version's folder, or someone else's (anything else beginning "tavri-uninstall-" included).
enum class TempFolderName { Other, WorkerCopy, OldWorkerFolder };
TempFolderName KindOfTempFolderName(std::string_view name);

// Whether a name inside an earlier version's folder is the copy that version made there.
bool IsOldWorkerCopyName(std::string_view name);

// What the step before a last name decides: the name goes now; it stays this attempt and the step runs again at the
// next (what holds it may let go); or it stays, and more attempts cannot change that. A name that stays keeps the
// names after it and the folder (FolderKeptBy::LastStep); a step that gave Go does not run again.
enum class BeforeLast { Go, TryAgain, Stay };

// A name directly in the folder that a removal takes only once everything else in it is gone, and what runs right
// before it goes (none: it goes).
struct LastName {
    std::string name;
    std::function<BeforeLast()> before;
};

// The last names, in the order they go: each only once the one before it is gone.
using LastRemoval = std::vector<LastName>;

// What keeps a folder that a removal could not take, as far as it can be told.
enum class FolderKeptBy {
    Unknown,       // something in it could not be removed (a running game's file, most likely)
    MountPoint,    // a mount inside it, or the folder itself one; `what` names it
    FolderAround,  // all in it went, but the folder around it may not be written: the empty folder itself stays
    Program,       // a program works in it (Windows keeps a process's working folder); `what` names that program,
                   // empty when it cannot be learned
    LastStep,      // the `before` of a last name kept it: that name stays, and the caller knows why
};

// The text that tells why `folder` stays, naming `what` where the cause has one. FolderAround's says that the game
// is gone: nothing of it is left but an empty folder.
std::string FolderKeptText(FolderKeptBy kept_by, const std::string& folder, const std::string& what = {});

// Removes the folder and everything in it, but only when its last element is "Tavri Classic" (any letter case)
// and its path is absolute. Never follows a symbolic link and never descends into a mount point (bind mounts
// included): those make the removal fail instead, with a text that names the mount point. Up to ten attempts
// 250 ms apart (one where more cannot help: a mount, the folder around refusing); an existence check that fails
// counts as the folder still being there. The names of `last` go only once nothing else is left, so a removal that
// fails keeps them. A failure's `error` is FolderKeptText of what kept the folder, which `kept_by` (when given)
// receives.
bool RemoveInstallFolder(const std::string& folder, std::string& error, const LastRemoval& last = {},
                         FolderKeptBy* kept_by = nullptr);

// Starts the worker for `install_folder` (StartOwnProgramAgain: on Windows a copy in the temporary folder that the
// system deletes once the worker has ended, on Linux the uninstaller itself). False with the error text when it
// cannot be started (nothing is left behind).
bool LaunchUninstallWorker(const std::string& install_folder, std::string& error);

// Shows a result: (success, text).
using UninstallReport = std::function<void(bool, const std::string&)>;

// How long the worker waits for the first process and for a patcher at work in the folder.
struct UninstallWaits {
    std::uint32_t first_process_ms = 15000;
    std::uint32_t patcher_ms = 10000;
};

// The worker: waits for the first process; refuses a folder of another name; waits for a patcher at work in the
// folder (its lock), then holds that lock itself; refuses while the game runs from the folder (also from a file
// replaced or deleted since it started), and on Windows while another program works in it (naming that program);
// finds the shortcuts and the uninstall record that name the folder (those of a later install into another folder
// stay) while the folder is still there to be compared; removes everything in the folder, then the lock, then the
// shortcuts, the record once they are gone, and the uninstaller last of all, once the record is gone, each removal
// checked, so that a run cut short or refused at any point leaves an uninstaller wherever entries still lead to it.
// Every refusal comes before anything is removed, and a removal that fails leaves the uninstaller and the entries
// (put back when they had gone), so that running it again finishes the job: the report names what stayed and why
// (an entry this user may not remove, one on a read-only disk, one another program holds). Only an empty folder that
// the folder around it keeps is no failure: the game is gone, and the report says why the folder stays. Reports
// success only when the folder, every entry and the record are gone, naming any launcher at the install's own name
// that stays (another install's, or no launcher), then gives 0 on success and 4 on failure.
int RunUninstallWorker(const std::string& install_folder, std::uint32_t first_process_id, const UninstallReport& report,
                       const UninstallWaits& waits = {});

// Removes the worker copies that earlier runs left in the temporary folder (this user's, not run by any process),
// where the worker runs from such a copy (Windows); on Linux the worker runs from the uninstaller itself and nothing
// there is this program's.
void RemoveWorkerLeftovers();

// Leading decimal digits of the text (anything else gives 0).
std::uint32_t ParseProcessId(std::string_view text);
