// Starting other programs (the patcher starts the client, the installer starts the patcher and its uninstall worker).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct StartedProcess {
    int pid = -1;
};

// Starts `program` with `arguments` (not including the program name) in `working_folder` (empty: the current one).
// The arguments are passed as they are, never through a shell. False with `error` when the start failed.
bool StartProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& working_folder, StartedProcess* started, std::string* error);

// How a started program fared in its first moments (StartWatchedProcess).
struct EarlyEnd {
    bool ended = false;          // it ended within the watch
    std::uint32_t code = 0;      // its exit code (Windows: also the system's status, 0xC0000135 for a missing library)
    int signal = 0;              // Linux: the signal that ended it; 0 when it exited
    bool loader_failed = false;  // the system's loader could not load it or a library it needs
    std::string library;         // that library, where the loader's words name it
    std::string printed;         // what it wrote on its error stream within the watch (the last 16 KiB of it)
};

// Whether the program failed to start: it ended within the watch, by a signal or with an exit code other than 0.
inline bool FailedAtStart(const EarlyEnd& early) {
    return early.ended && (early.signal != 0 || early.code != 0);
}

// Starts `program` as StartProcess does and watches it for at most `watch_ms`, since a program that the system cannot
// load (a library missing or damaged) ends within milliseconds, and says so only on its error stream. What it writes
// there meanwhile is kept in `early` and passed on to this program's own error stream as it comes. The watch ends at
// once when the program ends, or when this program is asked to quit; never later. The program then runs on by
// itself, never waited for; its error stream has no reader after the watch, so what it writes there later is dropped
// (the write fails; on Linux it ignores SIGPIPE from its start when this program does, as every program of the game
// does once it catches quit requests). False with `error` when it could not be started at all.
bool StartWatchedProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& working_folder, std::uint32_t watch_ms, EarlyEnd& early,
                         std::string* error);

// The step at which StartOwnProgramAgain failed.
enum class StartAgainStep { None, TempFolder, Copy, Start };

// Starts this program again with `arguments`, as a process that goes on after this one and may remove the folder
// that this program's file lies in: the started process holds no file of that folder. Linux starts a sealed copy in
// memory (named `copy_prefix`), which no folder holds and no temporary folder (which may well forbid running
// programs) is needed for; a file system in user space or over the network keeps a removed file that a program runs
// under a new name in its folder, which then never empties. Where the system runs no program from memory, the
// program's own file is started. Windows keeps a running program's file, so there a copy named `copy_prefix` + random
// hex + ".exe" in the user's temporary folder is started; the copy is opened to be deleted when closed and the
// started process inherits the only handle that keeps it, so the system deletes it once that process has ended, with
// no rights beyond the user's. False with `failed_step`, `error` and errno when it cannot be started; no copy is left
// then.
bool StartOwnProgramAgain(const std::vector<std::string>& arguments, std::string_view copy_prefix,
                          const std::filesystem::path& working_folder, StartAgainStep* failed_step, std::string* error);

// Waits for a started process; returns its exit code, or -1 when it did not exit normally or cannot be waited for.
int WaitForProcess(const StartedProcess& process);

}  // namespace platform
