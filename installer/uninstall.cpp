#include "installer/uninstall.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "installer/install_folder.h"
#include "installer/install_run.h"
#include "installer/payload.h"
#include "installer/system_error.h"
#include "platform/desktop.h"
#include "platform/folder_handle.h"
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
    bool error = false;             // something could not be removed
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

// Removes `name` in the open folder `parent`. `path` is its link-free absolute path and `parent_device` the
// device of the folder it is in.
void RemoveEntry(const platform::FolderHandle& parent, const std::string& name, const std::string& path,
                 std::uint64_t parent_device, const MountGuard& mounts, RemovalResult& result) {
    platform::FolderEntry entry;
    if (!platform::LookAtEntryIn(parent, name, entry)) {
        result.error = true;
        return;
    }
    if (entry.kind == platform::EntryKind::Missing) return;
    const bool folder = entry.kind == platform::EntryKind::Folder;
    if (mounts.Contains(path) || entry.mount_point || (folder && entry.device != parent_device)) {
        result.blocked_by_mount = true;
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
        RemoveEntry(child, grandchild, path + platform::kPathSeparator + grandchild, entry.device, mounts, result);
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

bool CopyOwnProgram(const fs::path& from, const fs::path& to) {
    std::string bytes;
    // The uninstaller is one of the payload's files, which are never larger.
    if (!platform::ReadFileBytes(from, bytes, kPayloadMaxDataLength)) return false;
    int fd = platform::CreateNewFile(to, 0700);
    if (fd < 0) return false;
    bool ok = platform::WriteAll(fd, bytes.data(), bytes.size());
    ok = platform::CloseDescriptor(fd) && ok;
    if (!ok) platform::RemoveFile(to);
    return ok;
}

// The worker removes its own copy and the private folder around it, but only when it really runs as such a
// copy: a worker started from anywhere else leaves its program alone.
void RemoveOwnWorkerCopy(std::uint32_t first_process_id) {
    fs::path self = platform::ExecutablePath();
    if (self.empty() || self.filename() != std::string(kWorkerFilePrefix) + std::to_string(first_process_id)) return;
    fs::path folder = self.parent_path();
    if (folder.filename().string().rfind(kWorkerFolderPrefix, 0) != 0) return;
    platform::RemoveFile(self);
    platform::RemoveEmptyFolder(folder);  // only when empty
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

}  // namespace

bool RemoveInstallFolder(const std::string& folder, std::string& error) {
    std::string normal = LexicallyNormalFolder(folder);
    if (!fs::path(normal).is_absolute() || !EqualsIgnoringAsciiCase(LastFolderElement(normal), kInstallFolderName)) {
        error = "Uninstaller menolak folder yang bukan Tavri Classic:\n" + normal;
        return false;
    }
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
    for (int attempt = 1; attempt <= kRemoveAttempts && !removed; ++attempt) {
        RemovalResult result;
        std::vector<fs::path> points;
        MountGuard mounts;
        if (!platform::ReadMountPoints(points)) {
            result.error = true;  // without the table, bind mounts cannot be told apart: touch nothing
        } else {
            for (const fs::path& p : points) {
                std::string text = platform::PathText(p);
                if (text == root || text.rfind(root + platform::kPathSeparator, 0) == 0) mounts.points.push_back(text);
            }
            RemoveEntry(parent, name, root, parent_entry.device, mounts, result);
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
        platform::RemoveEmptyFolder(temp);
        return false;
    }
    std::string start_error;
    errno = 0;
    if (!platform::StartProcess(copy, {"--uninstall-worker", install_folder, pid}, temp, nullptr, &start_error)) {
        error = FormatSystemError("Menjalankan uninstaller", errno != 0 ? errno : ENOEXEC);
        platform::RemoveFile(copy);
        platform::RemoveEmptyFolder(temp);
        return false;
    }
    return true;
}

int RunUninstallWorker(const std::string& install_folder, std::uint32_t first_process_id,
                       const UninstallReport& report) {
    if (first_process_id != 0) platform::WaitForProcessExit(first_process_id, kFirstProcessWaitMs);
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
