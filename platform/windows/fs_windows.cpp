#include "platform/fs.h"

#include <windows.h>
// After windows.h:
#include <fcntl.h>
#include <io.h>
#include <sddl.h>
#include <shlobj.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/backend.h"
#include "platform/crypto.h"
#include "platform/process.h"
#include "platform/windows/win32_files.h"
#include "platform/windows/win32_text.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

std::string ErrnoText(const char* step, const fs::path& path) {
    return std::string(step) + " " + PathText(path) + ": " + std::strerror(errno);
}

// Twelve random hexadecimal digits: a name no other program can guess or claim first.
std::wstring RandomPart() {
    unsigned char random[6] = {};
    RandomBytes(random, sizeof random);
    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring part;
    for (unsigned char b : random) {
        part.push_back(kHex[b >> 4]);
        part.push_back(kHex[b & 15]);
    }
    return part;
}

}  // namespace

fs::path ExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return fs::path(buffer);
        }
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string PerUserDataRoot() {
    auto value = GetEnvironment("LOCALAPPDATA");
    if (value && !value->empty()) return *value;
    PWSTR known = nullptr;
    std::string root;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &known)) && known) {
        root = win32::Narrow(known);
    }
    ::CoTaskMemFree(known);
    return root;
}

fs::path TempFolder() {
    wchar_t buffer[MAX_PATH + 2] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH + 1) return {};
    std::wstring text(buffer, length);
    while (text.size() > 3 && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
    return fs::path(text);
}

EntryInfo LookAtEntry(const fs::path& path) {
    return win32::LookAtPath(path);
}

bool backend::NobodyHoldsFile(const fs::path& path) {
    // Opened for writing and deletion and shared with no one, as the replace needs it: a running program's file, a
    // loaded library, a file another program holds open (these give ETXTBSY) and a read-only file all refuse.
    // Nothing is written.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        win32::SetErrnoOfFileCall(path, ::GetLastError());
        return false;
    }
    ::CloseHandle(file);
    return true;
}

Descriptor OpenForReading(const fs::path& path, std::uint64_t* size) {
    if (ShouldFailFileOperation(FileFault::Open, path)) return Descriptor();
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // A folder cannot be opened as a file at all; it is not a regular file, as on every system, rather than
        // one that cannot be read.
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            errno = EINVAL;
        } else {
            win32::SetErrnoFromWin32(code);
        }
        return Descriptor();
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // Only a file on a disk: never a pipe, a console or a device such as NUL that a name may stand for.
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::CloseHandle(file);
        errno = EINVAL;
        return Descriptor();
    }
    if (size) *size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return Descriptor(win32::DescriptorOf(file, _O_RDONLY));
}

Descriptor CreateNewFile(const fs::path& path, unsigned) {
    if (ShouldFailFileOperation(FileFault::Create)) return Descriptor();
    // CREATE_NEW fails on any existing entry, a link or junction included, so nothing is written through one.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        win32::SetErrnoFromWin32(::GetLastError());
        return Descriptor();
    }
    return Descriptor(win32::DescriptorOf(file, 0));
}

namespace {

// The descriptor again, with only the right to append: each write through it lands at the file's end as it is then.
Descriptor AppendingOnly(Descriptor file) {
    if (file.fd < 0) return file;
    HANDLE appending = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), win32::HandleOf(file.fd), ::GetCurrentProcess(), &appending,
                           FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, FALSE, 0)) {
        win32::SetErrnoFromWin32(::GetLastError());
        return Descriptor();
    }
    return Descriptor(win32::DescriptorOf(appending, 0));
}

Descriptor OpenToRewrite(const fs::path& path, unsigned mode) {
    const EntryInfo info = LookAtEntry(path);
    if (info.kind == EntryKind::Missing) return CreateNewFile(path, mode);
    if (info.kind != EntryKind::File) {
        errno = info.kind == EntryKind::Link ? ELOOP : EINVAL;
        return Descriptor();
    }
    // The file itself, never a link in its place: the open refuses to follow a reparse point that appeared since.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        win32::SetErrnoFromWin32(::GetLastError());
        return Descriptor();
    }
    BY_HANDLE_FILE_INFORMATION opened{};
    // Only a file on a disk: never a pipe or a device that took the name since it was looked at.
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &opened) ||
        (opened.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
        !::SetEndOfFile(file)) {
        ::CloseHandle(file);
        errno = ELOOP;
        return Descriptor();
    }
    return Descriptor(win32::DescriptorOf(file, 0));
}

}  // namespace

Descriptor RewriteFile(const fs::path& path, unsigned mode, WritePlace place) {
    Descriptor file = OpenToRewrite(path, mode);
    if (place == WritePlace::AtEnd) return AppendingOnly(std::move(file));
    return file;
}

std::int64_t ReadSome(int fd, void* data, std::size_t size) {
    HANDLE file = win32::HandleOf(fd);
    DWORD read = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(file, data, piece, &read, nullptr)) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) return 0;
        win32::SetErrnoFromWin32(code);
        return -1;
    }
    return static_cast<std::int64_t>(read);
}

bool ReadAt(int fd, std::uint64_t offset, void* data, std::size_t size) {
    HANDLE file = win32::HandleOf(fd);
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD read = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!::ReadFile(file, p, piece, &read, &at) || read == 0) return false;
        p += read;
        size -= read;
        offset += read;
    }
    return true;
}

bool FileSizeOf(int fd, std::uint64_t& size) {
    LARGE_INTEGER value{};
    if (!::GetFileSizeEx(win32::HandleOf(fd), &value)) return false;
    size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

bool SetFileMode(int, unsigned) {
    return true;
}

bool RemoveFile(const fs::path& path) {
    if (ShouldFailFileOperation(FileFault::Remove, path)) return false;
    return win32::RemoveEntryItself(path, false);
}

bool RemoveEmptyFolder(const fs::path& path) {
    if (ShouldFailFileOperation(FileFault::Remove)) return false;
    if (::RemoveDirectoryW(path.c_str())) return true;
    const DWORD code = ::GetLastError();
    win32::SetErrnoFromWin32(code);
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

std::FILE* backend::ReadingStreamOf(int fd) {
    // Bytes as they are: no line ends turned and no end at a Ctrl+Z.
    if (::_setmode(fd, _O_BINARY) == -1) return nullptr;
    return ::_fdopen(fd, "rb");
}

bool SeekFileStream(std::FILE* file, std::uint64_t offset) {
    return offset <= static_cast<std::uint64_t>(INT64_MAX) &&
           ::_fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    if (ShouldFailFileOperation(FileFault::Write)) {
        return false;
    }
    HANDLE file = win32::HandleOf(fd);
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!::WriteFile(file, p, piece, &written, nullptr)) {
            win32::SetErrnoFromWin32(::GetLastError());
            return false;
        }
        p += written;
        size -= written;
    }
    return true;
}

bool SyncDescriptor(int fd) {
    if (ShouldFailFileOperation(FileFault::Fsync)) {
        return false;
    }
    if (::FlushFileBuffers(win32::HandleOf(fd))) return true;
    win32::SetErrnoFromWin32(::GetLastError());
    return false;
}

bool CloseDescriptor(int fd) {
    if (ShouldFailFileOperation(FileFault::Close)) {
        const int error = errno;
        ::_close(fd);
        errno = error;
        return false;
    }
    return ::_close(fd) == 0;
}

void CloseQuietly(int fd) {
    ::_close(fd);
}

bool RenameFile(const fs::path& from, const fs::path& to) {
    if (ShouldFailFileOperation(FileFault::Rename)) {
        ::SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    // Write-through: the call returns once the new name is on the disk, which stands in for a flush of the folder.
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    win32::SetErrnoFromWin32(::GetLastError());
    return false;
}

bool backend::LinkFile(const fs::path& existing, const fs::path& name) {
    if (ShouldFailFileOperation(FileFault::Link)) {
        return false;
    }
    if (::CreateHardLinkW(name.c_str(), existing.c_str(), nullptr)) return true;
    win32::SetErrnoFromWin32(::GetLastError());
    return false;
}

bool SyncFolder(const fs::path&) {
    // Windows cannot flush a folder; the write-through replace above already waits for its entries.
    return true;
}

unsigned backend::KeptFileMode(const fs::path&, unsigned mode) {
    return mode;  // Windows keeps no permission bits
}

AtomicWriteStep backend::ReplaceUnlessHeld(const fs::path& temp, const fs::path& target) {
    if (RenameFile(temp, target)) return AtomicWriteStep::None;
    // A FileHold opens the target without sharing deletion, so the replace meets a sharing violation.
    return ::GetLastError() == ERROR_SHARING_VIOLATION ? AtomicWriteStep::Held : AtomicWriteStep::Replace;
}

bool backend::ProcessMayBeRunning(std::uint32_t pid) {
    // A process that exists, even one this user may not open, still may own its temporary.
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return !ended;
}

bool HoldFile(const fs::path& path, FileHold& hold, std::string* error) {
    // Readers may share the file; nobody may write, rename or delete it while the hold lasts.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        win32::SetErrnoFromWin32(::GetLastError());
        SetError(error, ErrnoText("cannot hold", path));
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
        ::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        SetError(error, PathText(path) + " is not a regular file");
        return false;
    }
    const int fd = win32::DescriptorOf(file, _O_RDONLY);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot hold", path));
        return false;
    }
    ReleaseFileHold(hold);
    hold.fd = fd;
    return true;
}

fs::path MakePrivateTempFolder(std::string_view prefix, const fs::path& parent) {
    const fs::path base = parent.empty() ? TempFolder() : parent;
    if (base.empty()) return {};
    win32::PrivateSecurity security;
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path folder = base / (win32::Widen(prefix) + RandomPart());
        if (::CreateDirectoryW(folder.c_str(), security.Attributes())) return folder;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    win32::SetErrnoFromWin32(::GetLastError());
    return {};
}

Descriptor MakePrivateTempFile(const fs::path& folder, std::string_view prefix, fs::path& path) {
    if (ShouldFailFileOperation(FileFault::Create)) return Descriptor();
    win32::PrivateSecurity security;
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path candidate = folder / (win32::Widen(prefix) + RandomPart());
        HANDLE file =
            ::CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                          security.Attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            path = candidate;
            return Descriptor(win32::DescriptorOf(file, 0));
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    win32::SetErrnoFromWin32(::GetLastError());
    return Descriptor();
}

}  // namespace platform
