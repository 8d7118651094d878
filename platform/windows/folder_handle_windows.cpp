#include "platform/folder_handle.h"

#include <windows.h>

#include <cerrno>

#include "platform/backend.h"
#include "platform/windows/win32_files.h"
#include "platform/windows/win32_text.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

HANDLE Handle(const FolderHandle& folder) {
    return reinterpret_cast<HANDLE>(folder.handle);
}

void Close(FolderHandle& folder) {
    backend::CloseFolderHandle(folder.handle);
    folder.handle = -1;
}

fs::path Inside(const FolderHandle& folder, const std::string& name) {
    return folder.path / PathFromText(name);
}

// The path the system reaches an open folder by; empty when it cannot tell.
std::wstring FinalPathOf(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

// The path through which the names inside a folder opened at `opened` are reached as spelled: "\\?\" and the whole
// path, as the system made `opened` whole to open it. A plain path drops a trailing dot or blank from its last name
// ("notes." would be looked up as "notes"), so a name that a tool made through such a path could be listed but never
// looked at or removed. A path of that form (a folder opened inside another) stays as it is.
fs::path ExtendedPathOf(const fs::path& opened) {
    if (opened.native().starts_with(L"\\\\?\\")) return opened;
    std::wstring full(32768, L'\0');
    const DWORD length = ::GetFullPathNameW(opened.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size()) return opened;
    full.resize(length);
    if (full.starts_with(L"\\\\.\\")) return full;  // a device's own path
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// True when `child`, opened as `name` inside `parent`, is that entry itself and not a place that the name leads
// to. Windows marks its links and junctions as reparse points, which OpenFolder refuses; Wine shows a Unix
// symbolic link as a plain folder, so the folder's resolved path is what tells it apart. When the system cannot
// say where either folder lies, nothing is refused on a guess.
bool ReachedDirectly(HANDLE parent, HANDLE child, const std::wstring& name) {
    std::wstring expected = FinalPathOf(parent);
    const std::wstring reached = FinalPathOf(child);
    if (expected.empty() || reached.empty()) return true;
    if (expected.back() != L'\\') expected += L'\\';
    expected += name;
    const auto same = [&](const std::wstring& path) {
        return ::CompareStringOrdinal(path.c_str(), static_cast<int>(path.size()), reached.c_str(),
                                      static_cast<int>(reached.size()), TRUE) == CSTR_EQUAL;
    };
    // Wine gives the final path of a name that ends in dots or blanks without them, as a plain path would spell it.
    std::wstring shortened = expected;
    while (shortened.back() == L'.' || shortened.back() == L' ') shortened.pop_back();
    return same(expected) || same(shortened);
}

}  // namespace

void backend::CloseFolderHandle(std::intptr_t handle) {
    if (handle != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

bool OpenFolder(const fs::path& path, FolderHandle& folder, bool follow_link) {
    Close(folder);
    // Shared for reading and writing but not for deleting: while the handle is open nobody can rename, remove or
    // replace the folder (or a folder above it), so the names resolved through its path stay inside it.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE handle = ::CreateFileW(path.empty() ? L"." : path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        win32::SetErrnoFromWin32(::GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (!follow_link && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)) {
        ::CloseHandle(handle);
        errno = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? ELOOP : ENOTDIR;
        return false;
    }
    folder.handle = reinterpret_cast<std::intptr_t>(handle);
    folder.path = ExtendedPathOf(path.empty() ? fs::path(L".") : path);
    return true;
}

bool OpenSubfolder(const FolderHandle& parent, const std::string& name, bool create, FolderHandle& folder) {
    const fs::path path = Inside(parent, name);
    if (create && ShouldFailFileOperation(FileFault::Create)) return false;
    if (create && !::CreateDirectoryW(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        win32::SetErrnoFromWin32(::GetLastError());
        return false;
    }
    FolderHandle opened;
    if (!OpenFolder(path, opened, false)) return false;
    if (!ReachedDirectly(Handle(parent), Handle(opened), path.filename().wstring())) {
        errno = ELOOP;
        return false;
    }
    folder = std::move(opened);
    return true;
}

bool LookAtEntryIn(const FolderHandle& folder, const std::string& name, FolderEntry& entry) {
    win32::PathIdentity identity;
    const EntryInfo info = win32::LookAtPath(Inside(folder, name), &identity);
    if (info.kind == EntryKind::Unknown) return false;
    entry.kind = info.kind;
    entry.device = identity.device;
    entry.id = identity.id;
    entry.mount_point = identity.mount_point;
    return true;
}

bool IdentityOf(const FolderHandle& folder, FolderEntry& entry) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(Handle(folder), &info)) return false;
    entry.kind = EntryKind::Folder;
    entry.device = info.dwVolumeSerialNumber;
    entry.id = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    entry.mount_point = false;
    return true;
}

bool ListFolder(const FolderHandle& folder, std::vector<std::string>& names) {
    names.clear();
    WIN32_FIND_DATAW found{};
    HANDLE search =
        ::FindFirstFileExW((folder.path / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(win32::Narrow(name));
    } while (::FindNextFileW(search, &found));
    const bool complete = ::GetLastError() == ERROR_NO_MORE_FILES;
    ::FindClose(search);
    return complete;
}

Descriptor CreateNewFileIn(const FolderHandle& folder, const std::string& name, unsigned mode) {
    return CreateNewFile(Inside(folder, name), mode);
}

bool RenameIn(const FolderHandle& folder, const std::string& from, const std::string& to) {
    return RenameFile(Inside(folder, from), Inside(folder, to));
}

bool RemoveFileIn(const FolderHandle& folder, const std::string& name) {
    if (ShouldFailFileOperation(FileFault::Remove, Inside(folder, name))) return false;
    return win32::RemoveEntryItself(Inside(folder, name), false);
}

bool RemoveFolderIn(const FolderHandle& folder, const std::string& name) {
    if (ShouldFailFileOperation(FileFault::Remove, Inside(folder, name))) return false;
    return win32::RemoveEntryItself(Inside(folder, name), true);
}

bool SyncFolderHandle(const FolderHandle&) {
    // Windows cannot flush a folder; the write-through rename already waited for its entries.
    return true;
}

void AdviseSequentialRead(int) {}

}  // namespace platform
