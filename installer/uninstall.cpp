#include "installer/uninstall.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "installer/install_folder.h"
#include "installer/install_run.h"
#include "installer/system_error.h"
#include "platform/desktop.h"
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
constexpr std::uint32_t kFirstProcessWaitMs = 15000;

struct RemovalResult {
    bool error = false;            // something could not be removed
    bool blocked_by_mount = false;  // a mount point was left alone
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

// Removes `name` in the open folder `parent_fd`. `path` is its link-free absolute path and `parent_dev` the
// device of the folder it is in.
void RemoveEntry(int parent_fd, const std::string& name, const std::string& path, dev_t parent_dev,
                 const MountGuard& mounts, RemovalResult& result) {
    struct stat st {};
    if (::fstatat(parent_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) result.error = true;
        return;
    }
    if (mounts.Contains(path) || (S_ISDIR(st.st_mode) && st.st_dev != parent_dev)) {
        result.blocked_by_mount = true;
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        // Files, links (the link itself, never its target) and hard links (only this name).
        if (::unlinkat(parent_fd, name.c_str(), 0) != 0 && errno != ENOENT) result.error = true;
        return;
    }
    int fd = ::openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        // Swapped for something else between the look and the open: leave it.
        if (fd >= 0) ::close(fd);
        result.error = true;
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        result.error = true;
        return;
    }
    std::vector<std::string> children;
    while (dirent* entry = ::readdir(dir)) {
        std::string child = entry->d_name;
        if (child != "." && child != "..") children.push_back(std::move(child));
    }
    const bool blocked_before = result.blocked_by_mount;
    result.blocked_by_mount = false;
    for (const std::string& child : children) {
        RemoveEntry(::dirfd(dir), child, path + "/" + child, st.st_dev, mounts, result);
    }
    ::closedir(dir);
    // A folder that holds a mount point cannot become empty; trying would only add a second failure.
    if (!result.blocked_by_mount && ::unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
        result.error = true;
    }
    result.blocked_by_mount = result.blocked_by_mount || blocked_before;
}

enum class Presence { Gone, Present, Unknown };

Presence LookAt(int parent_fd, const std::string& name) {
    struct stat st {};
    if (::fstatat(parent_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return Presence::Present;
    return errno == ENOENT ? Presence::Gone : Presence::Unknown;
}

bool CopyOwnProgram(const fs::path& from, const fs::path& to) {
    std::string bytes;
    if (!platform::ReadFileBytes(from, bytes)) return false;
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) return false;
    bool ok = platform::WriteAll(fd, bytes.data(), bytes.size());
    ok = platform::CloseDescriptor(fd) && ok;
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// The worker removes its own copy and the private folder around it, but only when it really runs as such a
// copy: a worker started from anywhere else leaves its program alone.
void RemoveOwnWorkerCopy(std::uint32_t first_process_id) {
    fs::path self = platform::ExecutablePath();
    if (self.empty() || self.filename() != std::string(kWorkerFilePrefix) + std::to_string(first_process_id)) return;
    fs::path folder = self.parent_path();
    if (folder.filename().string().rfind(kWorkerFolderPrefix, 0) != 0) return;
    ::unlink(self.c_str());
    ::rmdir(folder.c_str());  // only when empty
}

}  // namespace

bool RemoveInstallFolder(const std::string& folder, std::string& error) {
    std::string normal = LexicallyNormalFolder(folder);
    if (!fs::path(normal).is_absolute() || !EqualsIgnoringAsciiCase(LastFolderElement(normal), kInstallFolderName)) {
        error = "Uninstaller menolak folder yang bukan Tavri Classic:\n" + normal;
        return false;
    }
    const std::string failure = "Folder instalasi tidak dapat dihapus. Tutup Tavri Classic lalu coba lagi.\n\n" + normal;
    fs::path path(normal);
    std::string name = path.filename().string();
    int parent_fd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent_fd < 0) {
        if (errno == ENOENT) return true;  // nothing of it is left
        error = failure;
        return false;
    }
    // Mount points are listed without links, so the folder is compared in the same form.
    char* real_parent = ::realpath(path.parent_path().c_str(), nullptr);
    std::string root = real_parent ? std::string(real_parent) : std::string();
    std::free(real_parent);
    if (root.empty()) {
        ::close(parent_fd);
        error = failure;
        return false;
    }
    root = (root == "/" ? "" : root) + "/" + name;
    struct stat parent_st {};
    ::fstat(parent_fd, &parent_st);

    bool removed = false;
    for (int attempt = 1; attempt <= kRemoveAttempts && !removed; ++attempt) {
        RemovalResult result;
        std::vector<fs::path> points;
        MountGuard mounts;
        if (!platform::ReadMountPoints(points)) {
            result.error = true;  // without the table, bind mounts cannot be told apart: touch nothing
        } else {
            for (const fs::path& p : points) {
                std::string text = p.string();
                if (text == root || text.rfind(root + "/", 0) == 0) mounts.points.push_back(text);
            }
            RemoveEntry(parent_fd, name, root, parent_st.st_dev, mounts, result);
        }
        Presence presence = LookAt(parent_fd, name);
        if (presence == Presence::Gone) {
            removed = true;
            break;
        }
        // A mount point stays whatever we do: more attempts cannot help.
        if (result.blocked_by_mount && !result.error) break;
        if (attempt < kRemoveAttempts) std::this_thread::sleep_for(kRetryDelay);
    }
    ::close(parent_fd);
    if (!removed) error = failure;
    return removed;
}

bool LaunchUninstallWorker(const std::string& install_folder, std::string& error) {
    fs::path temp = platform::MakePrivateTempFolder(kWorkerFolderPrefix);
    if (temp.empty()) {
        error = FormatSystemError("Membuka folder sementara");
        return false;
    }
    std::string pid = std::to_string(platform::ProcessId());
    fs::path copy = temp / (std::string(kWorkerFilePrefix) + pid);
    fs::path self = platform::ExecutablePath();
    if (self.empty() || !CopyOwnProgram(self, copy)) {
        error = FormatSystemError("Menyiapkan uninstaller", self.empty() ? ENOENT : errno);
        ::rmdir(temp.c_str());
        return false;
    }
    std::string start_error;
    errno = 0;
    if (!platform::StartProcess(copy, {"--uninstall-worker", install_folder, pid}, temp, nullptr, &start_error)) {
        error = FormatSystemError("Menjalankan uninstaller", errno != 0 ? errno : ENOEXEC);
        ::unlink(copy.c_str());
        ::rmdir(temp.c_str());
        return false;
    }
    return true;
}

int RunUninstallWorker(const std::string& install_folder, std::uint32_t first_process_id,
                       const UninstallReport& report) {
    if (first_process_id != 0) platform::WaitForProcessExit(first_process_id, kFirstProcessWaitMs);
    for (platform::ShellFolder where : {platform::ShellFolder::Desktop, platform::ShellFolder::ApplicationsMenu}) {
        fs::path folder = platform::ShellFolderPath(where);
        if (!folder.empty()) ::unlink((folder / platform::ShortcutFileName(kProductName)).c_str());
    }
    platform::DeleteUninstallRecord();
    std::string error;
    bool ok = RemoveInstallFolder(install_folder, error);
    if (report) report(ok, ok ? "Tavri Classic berhasil dihapus dari komputer." : error);
    RemoveOwnWorkerCopy(first_process_id);
    return ok ? 0 : 4;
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
