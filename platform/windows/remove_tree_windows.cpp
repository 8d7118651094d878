#include "platform/remove_tree.h"

#include <cerrno>
#include <string>
#include <vector>

#include "platform/folder_handle.h"

namespace platform {
namespace {

// Empties the open folder, which lies on `device`. Links and junctions go as themselves; a folder on another
// volume (a mount point) is never entered.
void RemoveContent(const FolderHandle& folder, std::uint64_t device) {
    std::vector<std::string> names;
    ListFolder(folder, names);
    for (const std::string& name : names) {
        FolderEntry entry;
        if (!LookAtEntryIn(folder, name, entry)) continue;
        if (entry.kind != EntryKind::Folder) {
            RemoveFileIn(folder, name);
            continue;
        }
        if (entry.mount_point || entry.device != device) continue;
        {
            FolderHandle child;
            FolderEntry opened;
            // The entry may have been swapped between the look and the open; only the folder looked at counts.
            if (!OpenSubfolder(folder, name, false, child) || !IdentityOf(child, opened) || opened.id != entry.id) {
                continue;
            }
            RemoveContent(child, device);
        }
        RemoveFolderIn(folder, name);
    }
}

}  // namespace

bool RemoveTree(const std::filesystem::path& path) {
    if (path.empty()) return true;
    if (ShouldFailFileOperation(FileFault::Remove)) return false;
    const std::filesystem::path parent_path = path.parent_path().empty() ? "." : path.parent_path();
    FolderHandle parent;
    if (!OpenFolder(parent_path, parent, true)) return LookAtEntry(path).kind == EntryKind::Missing;
    const std::string name = PathText(path.filename());
    FolderEntry entry;
    if (!LookAtEntryIn(parent, name, entry)) return false;
    if (entry.kind == EntryKind::Missing) return true;
    if (entry.kind != EntryKind::Folder) return RemoveFileIn(parent, name);
    // A folder that is itself a mount point is left as it is, like one inside.
    FolderEntry parent_entry;
    if (!IdentityOf(parent, parent_entry)) return false;
    if (entry.mount_point || parent_entry.device != entry.device) {
        errno = EBUSY;
        return false;
    }
    {
        FolderHandle folder;
        FolderEntry opened;
        if (!OpenSubfolder(parent, name, false, folder) || !IdentityOf(folder, opened) || opened.id != entry.id) {
            return false;
        }
        RemoveContent(folder, entry.device);
    }
    return RemoveFolderIn(parent, name);
}

}  // namespace platform
