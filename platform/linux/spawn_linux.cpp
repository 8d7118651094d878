#include "platform/spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fs.h"

extern char** environ;

namespace platform {

bool StartProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& working_folder, StartedProcess* started, std::string* error) {
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(PathText(program));
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!working_folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error) *error = "cannot start " + PathText(program) + ": " + std::strerror(rc);
        errno = rc;
        return false;
    }
    if (started) started->pid = pid;
    return true;
}

bool StartOwnProgramAgain(const std::vector<std::string>& arguments, std::string_view,
                          const std::filesystem::path& working_folder, StartAgainStep* failed_step,
                          std::string* error) {
    const std::filesystem::path self = ExecutablePath();
    if (failed_step) *failed_step = StartAgainStep::Start;
    if (self.empty()) {
        errno = ENOENT;
        if (error) *error = "cannot read this program's path";
        return false;
    }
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
