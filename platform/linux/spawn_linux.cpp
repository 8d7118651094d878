#include "platform/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/fs.h"
#include "platform/quit_request.h"

extern char** environ;

namespace platform {

namespace {

// Starts the file at `path` with `name` as its program name (argv[0]); `error_fd` (when not -1) becomes its error
// stream.
bool Spawn(const std::string& path, const std::string& name, const std::vector<std::string>& arguments,
           const std::filesystem::path& working_folder, int error_fd, pid_t& pid, std::string* error) {
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(name);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!working_folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
    if (error_fd >= 0) posix_spawn_file_actions_adddup2(&actions, error_fd, STDERR_FILENO);
    pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error) *error = "cannot start " + name + ": " + std::strerror(rc);
        errno = rc;
        return false;
    }
    return true;
}

// The loader's own words for a library it cannot load: "<program>: error while loading shared libraries: <library>:
// <reason>" (then exit code 127).
void ReadLoaderWords(EarlyEnd& early) {
    constexpr std::string_view kWords = "error while loading shared libraries: ";
    const std::size_t at = early.printed.find(kWords);
    if (at == std::string::npos) return;
    early.loader_failed = true;
    const std::size_t start = at + kWords.size();
    const std::size_t end = early.printed.find(": ", start);
    if (end != std::string::npos && end > start) early.library = early.printed.substr(start, end - start);
}

// A sealed copy of the program's file in memory, named `name` (memfd), close-on-exec; -1 when the system makes none.
Descriptor InMemoryCopy(const std::filesystem::path& program, std::string_view name) {
    constexpr unsigned kAllowRunning = 0x0010U;  // MFD_EXEC: kernels from 6.3 on ask that a copy to be run say so
    const std::string label(name);
    Descriptor copy(::memfd_create(label.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING | kAllowRunning));
    if (copy.fd < 0 && errno == EINVAL)
        copy = Descriptor(::memfd_create(label.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING));
    std::uint64_t size = 0;
    Descriptor source = OpenForReading(program, &size);
    if (copy.fd < 0 || source.fd < 0) return {};
    for (std::uint64_t done = 0; done < size;) {
        const ssize_t sent = ::sendfile(copy.fd, source.fd, nullptr, static_cast<std::size_t>(size - done));
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return {};
        done += static_cast<std::uint64_t>(sent);
    }
    // Nothing can change the copy from here on, whoever else may reach it.
    if (::fcntl(copy.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) return {};
    return copy;
}

}  // namespace

bool StartProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& working_folder, StartedProcess* started, std::string* error) {
    pid_t pid = -1;
    if (!Spawn(program.native(), PathText(program), arguments, working_folder, -1, pid, error)) return false;
    if (started) started->pid = pid;
    return true;
}

bool StartWatchedProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& working_folder, std::uint32_t watch_ms, EarlyEnd& early,
                         std::string* error) {
    early = {};
    int pipe_ends[2] = {-1, -1};
    if (::pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int pipe_error = errno;
        if (error) *error = "cannot start " + PathText(program) + ": " + std::strerror(pipe_error);
        errno = pipe_error;
        return false;
    }
    // The program's end of the pipe is an ordinary blocking one: only the reading end here waits for nothing.
    ::fcntl(pipe_ends[1], F_SETFL, 0);
    pid_t pid = -1;
    const bool started =
        Spawn(program.native(), PathText(program), arguments, working_folder, pipe_ends[1], pid, error);
    const int start_error = errno;
    ::close(pipe_ends[1]);
    if (!started) {
        ::close(pipe_ends[0]);
        errno = start_error;
        return false;
    }
    // Real time, whatever clock a test puts in front of MonotonicMs.
    const std::uint64_t deadline = backend::SystemMonotonicMs() + watch_ms;
    bool pipe_open = true;
    char buffer[4096];
    for (;;) {
        // What lies in the pipe goes first, so that a program that printed and ended is told with its words; a
        // slice takes a bounded part of it, so that a program that writes without end cannot stretch the watch.
        for (int reads = 0; reads < 16; ++reads) {
            const ssize_t n = pipe_open ? ::read(pipe_ends[0], buffer, sizeof buffer) : -1;
            if (n > 0) {
                backend::KeepEarlyPrinted(early, buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0) pipe_open = false;  // every writer closed it: it ended, or handed its stream on
            break;
        }
        int status = 0;
        if (early.ended) break;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            early.ended = true;
            if (WIFSIGNALED(status)) early.signal = WTERMSIG(status);
            if (WIFEXITED(status)) early.code = static_cast<std::uint32_t>(WEXITSTATUS(status));
            continue;  // once more for what it wrote just before its end
        }
        const std::uint64_t now = backend::SystemMonotonicMs();
        if (now >= deadline || QuitRequested()) break;
        // Short slices: the program's end shows only through waitpid, which does not wait here.
        pollfd entry{pipe_ends[0], POLLIN, 0};
        ::poll(&entry, pipe_open ? 1 : 0, static_cast<int>(std::min<std::uint64_t>(deadline - now, 10)));
    }
    ::close(pipe_ends[0]);
    ReadLoaderWords(early);
    return true;
}

bool StartOwnProgramAgain(const std::vector<std::string>& arguments, std::string_view copy_prefix,
                          const std::filesystem::path& working_folder, StartAgainStep* failed_step,
                          std::string* error) {
    const std::filesystem::path self = ExecutablePath();
    if (failed_step) *failed_step = StartAgainStep::Start;
    if (self.empty()) {
        errno = ENOENT;
        if (error) *error = "cannot read this program's path";
        return false;
    }
    // The started program runs from the copy, which its descriptor names in the started process until the start
    // has read it (close-on-exec then takes it away), and then from no file of any folder.
    const Descriptor copy = InMemoryCopy(self, copy_prefix);
    pid_t pid = -1;
    if (copy.fd >= 0 && Spawn("/proc/self/fd/" + std::to_string(copy.fd), PathText(self), arguments, working_folder, -1,
                              pid, nullptr)) {
        if (failed_step) *failed_step = StartAgainStep::None;
        return true;
    }
    // A system that runs no program from memory (vm.memfd_noexec, no /proc): the program's own file, which Linux
    // lets go on running when its name is removed.
    if (!StartProcess(self, arguments, working_folder, nullptr, error)) return false;
    if (failed_step) *failed_step = StartAgainStep::None;
    return true;
}

int WaitForProcess(const StartedProcess& process) {
    if (process.pid <= 0) return -1;
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(process.pid, &status, 0);
        if (r == process.pid) break;
        if (r < 0 && errno == EINTR) continue;
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
