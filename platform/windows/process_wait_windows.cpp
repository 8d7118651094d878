#include <windows.h>
// After windows.h:
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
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

bool IsHeldAgainstRemoval(const std::filesystem::path& path) {
    // Asking for the right to delete, sharing everything: only a holder that shares no deletion stands in the way.
    HANDLE file = ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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

// A program image's headers as they begin its file: their length, and where the image's base address lies in them
// (the one field that the loader rewrites when it places the image elsewhere; the eight bytes there hold it in 64-bit
// and in 32-bit images alike). False for anything else.
constexpr std::size_t kHeaderBytes = 4096;
bool ImageHeaders(const unsigned char* bytes, std::size_t size, std::size_t& length, std::size_t& base_at) {
    const auto read32 = [&](std::size_t at) {
        DWORD value = 0;
        if (at + sizeof value <= size) std::memcpy(&value, bytes + at, sizeof value);
        return value;
    };
    const std::size_t nt = read32(0x3C);
    if (size < 2 || bytes[0] != 'M' || bytes[1] != 'Z' || nt > size - 4 || read32(nt) != IMAGE_NT_SIGNATURE) {
        return false;
    }
    const std::size_t optional = nt + 4 + sizeof(IMAGE_FILE_HEADER);
    base_at = optional + offsetof(IMAGE_OPTIONAL_HEADER64, ImageBase);
    length = std::min<std::size_t>(read32(optional + offsetof(IMAGE_OPTIONAL_HEADER64, SizeOfHeaders)), size);
    return base_at + sizeof(ULONGLONG) <= length;
}

// Whether `file` holds the image that the process runs from `base`: the same headers, but for the base address.
bool HoldsRunningImage(HANDLE process, const void* base, const std::filesystem::path& file) {
    unsigned char loaded[kHeaderBytes] = {};
    unsigned char stored[kHeaderBytes] = {};
    SIZE_T got = 0;
    if (!::ReadProcessMemory(process, base, loaded, sizeof loaded, &got)) return false;
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    DWORD read = 0;
    const bool whole = ::ReadFile(handle, stored, sizeof stored, &read, nullptr) != 0;
    ::CloseHandle(handle);
    std::size_t length = 0;
    std::size_t base_at = 0;
    if (!whole || !ImageHeaders(stored, read, length, base_at) || got < length) return false;
    std::memset(loaded + base_at, 0, sizeof(ULONGLONG));
    std::memset(stored + base_at, 0, sizeof(ULONGLONG));
    return std::memcmp(loaded, stored, length) == 0;
}

// The first answer of `look` (a path; empty for a process that is not the one sought) for the processes of the
// system but this one, each opened with `access`; a process that cannot be opened (another user's, or one that has
// ended since the list was taken) is passed by.
template <typename Look>
std::filesystem::path FirstProcessWhere(DWORD access, Look look) {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return {};
    const DWORD self = ::GetCurrentProcessId();
    std::filesystem::path found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more && found.empty();
         more = ::Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == 0 || entry.th32ProcessID == self) continue;
        HANDLE process = ::OpenProcess(access, FALSE, entry.th32ProcessID);
        if (!process) continue;
        found = look(entry.th32ProcessID, process);
        ::CloseHandle(process);
    }
    ::CloseHandle(snapshot);
    return found;
}

// The program file a process runs, as the system names it, into `image`; false when it cannot be told.
bool ImageNameOf(HANDLE process, std::wstring& image) {
    image.assign(32768, L'\0');
    DWORD length = static_cast<DWORD>(image.size());
    if (!::QueryFullProcessImageNameW(process, 0, image.data(), &length)) return false;
    image.resize(length);
    return true;
}

// The file below `folder` (no junction or link followed) that a process runs as its program from `base`: one of the
// files in use as a program there whose headers are its image's.
std::filesystem::path RunningImageBelow(HANDLE process, const void* base, const std::filesystem::path& folder,
                                        int depth) {
    WIN32_FIND_DATAW found{};
    HANDLE listing = ::FindFirstFileW((folder / L"*").c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE) return {};
    std::filesystem::path image;
    do {
        const std::wstring_view name(found.cFileName);
        if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
        const std::filesystem::path entry = folder / found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (depth > 0) image = RunningImageBelow(process, base, entry, depth - 1);
        } else if (IsProgramInUse(entry) && HoldsRunningImage(process, base, entry)) {
            image = entry;
        }
    } while (image.empty() && ::FindNextFileW(listing, &found));
    ::FindClose(listing);
    return image;
}

// The file inside `folder` that the process runs as its program now, where the name the system gives (Wine: the
// one it was started from, even after a move) holds another file or none; empty when it cannot be told.
std::filesystem::path MovedProgramOf(DWORD pid, const std::filesystem::path& folder) {
    constexpr int kDepth = 8;
    HANDLE modules = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (modules == INVALID_HANDLE_VALUE) return {};
    MODULEENTRY32W program{};
    program.dwSize = sizeof program;
    const bool listed = ::Module32FirstW(modules, &program) != 0;
    ::CloseHandle(modules);
    HANDLE process = listed ? ::OpenProcess(PROCESS_VM_READ, FALSE, pid) : nullptr;
    if (!process) return {};
    const std::filesystem::path image = RunningImageBelow(process, program.modBaseAddr, folder, kDepth);
    ::CloseHandle(process);
    return image;
}

}  // namespace

std::filesystem::path ProgramRunningInside(const std::filesystem::path& folder,
                                           const std::vector<std::string>& ignored) {
    std::wstring prefix = FinalFolderPath(folder);
    if (prefix.empty()) return {};
    if (prefix.back() != L'\\') prefix.push_back(L'\\');
    std::wstring image;
    return FirstProcessWhere(PROCESS_QUERY_LIMITED_INFORMATION, [&](DWORD pid, HANDLE process) {
        std::filesystem::path found;
        if (!ImageNameOf(process, image) || image.size() <= prefix.size()) return found;
        if (!SameTextIgnoringCase(std::wstring_view(image).substr(0, prefix.size()), prefix)) return found;
        const std::wstring_view inside = std::wstring_view(image).substr(prefix.size());
        for (const std::string& name : ignored) {
            if (SameTextIgnoringCase(inside, win32::Widen(name))) return found;
        }
        found = std::filesystem::path(image);
        // A name that no longer holds the running program: the file it runs from lies elsewhere in the folder, or
        // is gone (then the name it had stands).
        if (!IsProgramInUse(found)) {
            const std::filesystem::path moved = MovedProgramOf(pid, prefix);
            if (!moved.empty()) found = moved;
        }
        return found;
    });
}

namespace {

// The head of the system's process parameters, up to the working folder (winternl.h leaves these fields unnamed);
// the same layout in 32-bit and 64-bit processes, each with its own pointer size.
struct ProcessParametersHead {
    ULONG maximum_length;
    ULONG length;
    ULONG flags;
    ULONG debug_flags;
    HANDLE console;
    ULONG console_flags;
    HANDLE input;
    HANDLE output;
    HANDLE error;
    UNICODE_STRING working_folder;
};

// The working folder of a process as it set it (with a trailing backslash); empty when it cannot be read.
std::wstring WorkingFolderOf(HANDLE process) {
    using QueryInformation = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    static const auto query = reinterpret_cast<QueryInformation>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    if (query == nullptr || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) < 0 ||
        basic.PebBaseAddress == nullptr) {
        return {};
    }
    const auto read = [&](const void* at, void* into, std::size_t size) {
        SIZE_T got = 0;
        return ::ReadProcessMemory(process, at, into, size, &got) && got == size;
    };
    PRTL_USER_PROCESS_PARAMETERS parameters = nullptr;
    ProcessParametersHead head{};
    const auto* peb = reinterpret_cast<const char*>(basic.PebBaseAddress);
    if (!read(peb + offsetof(PEB, ProcessParameters), &parameters, sizeof parameters) || parameters == nullptr ||
        !read(parameters, &head, sizeof head) || head.working_folder.Buffer == nullptr) {
        return {};
    }
    std::wstring folder(head.working_folder.Length / sizeof(wchar_t), L'\0');
    if (folder.empty() || !read(head.working_folder.Buffer, folder.data(), folder.size() * sizeof(wchar_t))) return {};
    return folder;
}

}  // namespace

std::filesystem::path ProgramWorkingInside(const std::filesystem::path& folder) {
    const std::wstring root = FinalFolderPath(folder);
    if (root.empty()) return {};
    const std::wstring prefix = root.back() == L'\\' ? root : root + L'\\';
    std::wstring image;
    return FirstProcessWhere(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, [&](DWORD, HANDLE process) {
        // Compared as the system reaches the folder, so that a short name or a junction on the way does not hide it.
        const std::wstring working = FinalFolderPath(WorkingFolderOf(process));
        const bool inside =
            !working.empty() &&
            (SameTextIgnoringCase(working, root) ||
             (working.size() > prefix.size() && SameTextIgnoringCase(working.substr(0, prefix.size()), prefix)));
        return inside && ImageNameOf(process, image) ? std::filesystem::path(image) : std::filesystem::path();
    });
}

}  // namespace platform
