#include "platform/process_wait.h"

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/fs.h"
#include "platform/process.h"

namespace platform {

namespace {

// A zombie still answers kill(pid, 0), so the state letter in /proc/<pid>/stat decides.
bool IsRunning(std::uint32_t pid) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return false;
    char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

}  // namespace

bool WaitForProcessExit(std::uint32_t pid, std::uint32_t timeout_ms) {
    if (pid == 0) return true;
#ifdef SYS_pidfd_open
    long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0);
    if (fd >= 0) {
        std::uint64_t deadline = MonotonicMs() + timeout_ms;
        bool ended = false;
        for (;;) {
            std::uint64_t now = MonotonicMs();
            int wait = now >= deadline ? 0 : static_cast<int>(deadline - now);
            pollfd entry{static_cast<int>(fd), POLLIN, 0};
            int ready = ::poll(&entry, 1, wait);
            if (ready > 0) {
                ended = true;
                break;
            }
            if (ready == 0 || errno != EINTR) break;
        }
        ::close(static_cast<int>(fd));
        return ended;
    }
    if (errno == ESRCH) return true;
#endif
    // Kernels without process descriptors: look every 50 ms.
    std::uint64_t deadline = MonotonicMs() + timeout_ms;
    while (IsRunning(pid)) {
        if (MonotonicMs() >= deadline) return false;
        ::usleep(50000);
    }
    return true;
}

bool IsHeldAgainstRemoval(const std::filesystem::path&) {
    return false;
}

bool IsProgramInUse(const std::filesystem::path& program) {
    struct stat target {};
    if (::stat(program.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) return false;
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) return false;
    bool used = false;
    while (const dirent* entry = ::readdir(processes)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        // The link leads to the program's file even after it was removed or replaced; processes of other users
        // cannot be looked at (and cannot be in the way of this user's files either).
        struct stat running {};
        if (::stat(("/proc/" + name + "/exe").c_str(), &running) == 0 && running.st_dev == target.st_dev &&
            running.st_ino == target.st_ino) {
            used = true;
            break;
        }
    }
    ::closedir(processes);
    return used;
}

std::filesystem::path ProgramRunningInside(const std::filesystem::path& folder,
                                           const std::vector<std::string>& ignored) {
    // The links in /proc name programs by their link-free path, so the folder is looked for in that form.
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::canonical(folder, ec);
    if (ec || !std::filesystem::is_directory(root, ec)) return {};
    std::string prefix = PathText(root);
    if (prefix.back() != '/') prefix.push_back('/');
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) return {};
    const std::string self = std::to_string(::getpid());
    constexpr std::string_view kDeleted = " (deleted)";
    std::vector<char> link(8192);
    std::filesystem::path found;
    while (const dirent* entry = ::readdir(processes)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name == self) continue;
        // The link follows the program's file when it is renamed, and says " (deleted)" once that file has no name
        // left (removed, or replaced by another file renamed over it). Other users' processes cannot be read.
        const ssize_t length = ::readlink(("/proc/" + name + "/exe").c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) continue;
        std::string program(link.data(), static_cast<std::size_t>(length));
        if (program.ends_with(kDeleted)) program.resize(program.size() - kDeleted.size());
        if (!program.starts_with(prefix)) continue;
        const std::string inside = program.substr(prefix.size());
        if (std::find(ignored.begin(), ignored.end(), inside) != ignored.end()) continue;
        found = PathFromText(program);
        break;
    }
    ::closedir(processes);
    return found;
}

}  // namespace platform

namespace platform {

std::filesystem::path ProgramWorkingInside(const std::filesystem::path& folder) {
    // The working-folder links in /proc name folders by their link-free path, as ProgramRunningInside's do programs.
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::canonical(folder, ec);
    if (ec || !std::filesystem::is_directory(root, ec)) return {};
    const std::string exact = PathText(root);
    const std::string prefix = exact.back() == '/' ? exact : exact + "/";
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) return {};
    const std::string self = std::to_string(::getpid());
    constexpr std::string_view kDeleted = " (deleted)";
    std::vector<char> link(8192);
    const auto read_link = [&](const std::string& path) {
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) return std::string();
        return std::string(link.data(), static_cast<std::size_t>(length));
    };
    std::filesystem::path found;
    while (const dirent* entry = ::readdir(processes)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name == self) continue;
        const std::string working = read_link("/proc/" + name + "/cwd");
        if (working != exact && !working.starts_with(prefix)) continue;
        std::string program = read_link("/proc/" + name + "/exe");
        if (program.ends_with(kDeleted)) program.resize(program.size() - kDeleted.size());
        if (program.empty()) continue;  // a kernel thread, or one that has ended meanwhile
        found = PathFromText(program);
        break;
    }
    ::closedir(processes);
    return found;
}

}  // namespace platform
