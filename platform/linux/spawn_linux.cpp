#include "platform/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/fs.h"

extern char** environ;

namespace platform {

namespace {

// Starts the file at `path` with `name` as its program name (argv[0]).
bool Spawn(const std::string& path, const std::string& name, const std::vector<std::string>& arguments,
           const std::filesystem::path& working_folder, StartedProcess* started, std::string* error) {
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
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error) *error = "cannot start " + name + ": " + std::strerror(rc);
        errno = rc;
        return false;
    }
    if (started) started->pid = pid;
    return true;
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
    return Spawn(program.string(), program.string(), arguments, working_folder, started, error);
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
    if (copy.fd >= 0 &&
        Spawn("/proc/self/fd/" + std::to_string(copy.fd), self.string(), arguments, working_folder, nullptr, nullptr)) {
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
