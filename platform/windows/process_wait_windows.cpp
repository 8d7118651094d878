#include <windows.h>
// After windows.h:
#include <tlhelp32.h>

#include <string>

#include "platform/process_wait.h"
#include "platform/windows/win32_text.h"

namespace platform {

bool WaitForProcessExit(std::uint32_t pid, std::uint32_t timeout_ms) {
    if (pid == 0) return true;
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) {
        // No process has that id (any more); one we may not open is running all the same.
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    }
    const bool ended = ::WaitForSingleObject(process, timeout_ms) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

bool IsProgramInUse(const std::filesystem::path& program) {
    // A running program's image, and a library it loaded, cannot be opened for writing however the opener shares
    // it: that is exactly what a replace or a delete would run into.
    HANDLE file = ::CreateFileW(program.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(file);
    return false;
}

namespace {

// The folder as the system names program images: its final path without the "\\?\" prefix; empty when it cannot
// be opened as a folder.
std::wstring FinalFolderPath(const std::filesystem::path& folder) {
    HANDLE handle =
        ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    std::wstring path(32768, L'\0');
    DWORD length = 0;
    if (::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_DOS);
    }
    ::CloseHandle(handle);
    if (length == 0 || length >= path.size()) return {};
    path.resize(length);
    if (path.starts_with(L"\\\\?\\UNC\\")) {
        path.replace(0, 8, L"\\\\");
    } else if (path.starts_with(L"\\\\?\\")) {
        path.erase(0, 4);
    }
    return path;
}

bool SameTextIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace

std::filesystem::path ProgramRunningInside(const std::filesystem::path& folder,
                                           const std::vector<std::string>& ignored) {
    std::wstring prefix = FinalFolderPath(folder);
    if (prefix.empty()) return {};
    if (prefix.back() != L'\\') prefix.push_back(L'\\');
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return {};
    const DWORD self = ::GetCurrentProcessId();
    std::filesystem::path found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    std::wstring image(32768, L'\0');
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more && found.empty();
         more = ::Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == 0 || entry.th32ProcessID == self) continue;
        HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process) continue;  // another user's, or one that has ended since the snapshot
        DWORD length = static_cast<DWORD>(image.size());
        const bool named = ::QueryFullProcessImageNameW(process, 0, image.data(), &length) != 0;
        ::CloseHandle(process);
        if (!named || length <= prefix.size()) continue;
        const std::wstring_view program(image.data(), length);
        if (!SameTextIgnoringCase(program.substr(0, prefix.size()), prefix)) continue;
        const std::wstring_view inside = program.substr(prefix.size());
        bool skip = false;
        for (const std::string& name : ignored) skip = skip || SameTextIgnoringCase(inside, win32::Widen(name));
        if (!skip) found = std::filesystem::path(std::wstring(program));
    }
    ::CloseHandle(snapshot);
    return found;
}

}  // namespace platform
