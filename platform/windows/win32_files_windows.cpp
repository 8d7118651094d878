#include <windows.h>
// After windows.h:
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <sddl.h>
#include <winioctl.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/process_wait.h"
#include "platform/windows/win32_files.h"
#include "platform/windows/win32_text.h"

namespace platform::win32 {
namespace {

// The head of a mount-point (junction) reparse buffer, as the file system returns it.
struct MountPointReparseData {
    DWORD tag;
    WORD data_length;
    WORD reserved;
    WORD substitute_offset;
    WORD substitute_length;
    WORD print_offset;
    WORD print_length;
    wchar_t path[1];
};

// True when the junction open as `file` points at a whole volume ("\??\Volume{...}\"): a mounted file system.
bool TargetsVolume(HANDLE file) {
    std::vector<unsigned char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD returned = 0;
    if (!::DeviceIoControl(file, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(), static_cast<DWORD>(buffer.size()),
                           &returned, nullptr) ||
        returned < offsetof(MountPointReparseData, path)) {
        return false;
    }
    MountPointReparseData head{};
    std::memcpy(&head, buffer.data(), offsetof(MountPointReparseData, path));
    if (head.tag != IO_REPARSE_TAG_MOUNT_POINT) return false;
    const std::size_t start = offsetof(MountPointReparseData, path) + head.substitute_offset;
    if (start + head.substitute_length > returned) return false;
    std::wstring target(head.substitute_length / sizeof(wchar_t), L'\0');
    std::memcpy(target.data(), buffer.data() + start, target.size() * sizeof(wchar_t));
    return target.rfind(L"\\??\\Volume{", 0) == 0;
}

// The status of the system call behind the last failure of this thread (ntdll's RtlGetLastNtStatus).
using LastNtStatus = LONG(NTAPI*)();
const LastNtStatus kLastNtStatus = reinterpret_cast<LastNtStatus>(
    reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetLastNtStatus")));

bool SameSid(PSID owner, const std::wstring& user) {
    LPWSTR text = nullptr;
    if (!owner || user.empty() || !::ConvertSidToStringSidW(owner, &text)) return false;
    const bool same = user == text;
    ::LocalFree(text);
    return same;
}

}  // namespace

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

int DescriptorOf(HANDLE handle, int flags) {
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        ::CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

std::wstring CurrentUserSid() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::wstring sid;
    LPWSTR text = nullptr;
    if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
        sid = text;
        ::LocalFree(text);
    }
    ::CloseHandle(token);
    return sid;
}

EntryInfo LookAtPath(const std::filesystem::path& path, PathIdentity* identity) {
    EntryInfo info;
    HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        SetErrnoOfFileCall(path, code);
        const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
                             code == ERROR_INVALID_NAME || code == ERROR_FILENAME_EXCED_RANGE ||
                             code == ERROR_BAD_NETPATH || code == ERROR_DIRECTORY;
        info.kind = missing ? EntryKind::Missing : EntryKind::Unknown;
        return info;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        // A device name such as NUL or CON, which Windows finds in every folder.
        info.kind = EntryKind::Other;
    } else if (!::GetFileInformationByHandle(file, &data)) {
        SetErrnoFromWin32(::GetLastError());
        info.kind = EntryKind::Unknown;
    } else {
        const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        bool link = false;
        bool volume = false;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            FILE_ATTRIBUTE_TAG_INFO tag{};
            // Only name surrogates (symbolic links, junctions, mount points) lead elsewhere; other reparse
            // points (compressed or cloud files) are the file itself.
            if (::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag)) {
                link = IsReparseTagNameSurrogate(tag.ReparseTag);
                volume = tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT && TargetsVolume(file);
            } else {
                link = true;
            }
        }
        info.kind = link ? EntryKind::Link : folder ? EntryKind::Folder : EntryKind::File;
        if (info.kind == EntryKind::File) {
            info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        }
        if (identity) {
            identity->device = data.dwVolumeSerialNumber;
            identity->id = (static_cast<std::uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
            identity->mount_point = volume;
        }
        PSID owner = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                              &descriptor) == ERROR_SUCCESS) {
            static const std::wstring user = CurrentUserSid();
            info.owned = SameSid(owner, user);
        }
        if (descriptor) ::LocalFree(descriptor);
    }
    ::CloseHandle(file);
    return info;
}

void SetErrnoOfFileCall(const std::filesystem::path& path, DWORD code) {
    // The system's own status of the call tells a name that waits for its removal from a refusal, which both give
    // as access denied; it is read before any other call can replace it.
    constexpr LONG kDeletePending = static_cast<LONG>(0xC0000056);
    const bool removal_pending =
        code == ERROR_ACCESS_DENIED && kLastNtStatus != nullptr && kLastNtStatus() == kDeletePending;
    if (code == ERROR_SHARING_VIOLATION || removal_pending || (code == ERROR_ACCESS_DENIED && IsProgramInUse(path))) {
        errno = ETXTBSY;
        return;
    }
    SetErrnoFromWin32(code);
}

namespace {

// True when nothing is left by the name whose removal was just taken; false with ETXTBSY when it stays, because a
// program keeps the file open sharing its deletion: the system takes the name only once the program lets go.
bool NameIsGone(const std::filesystem::path& path) {
    if (LookAtPath(path).kind == EntryKind::Missing) return true;
    errno = ETXTBSY;
    return false;
}

// Removes the name of a read-only file. The attribute belongs to the file, which other names (hard links) share: it
// is taken away only for the removal, through a handle of the file itself, and given back before that handle lets
// the file go, so that the names that stay keep the file as it was.
bool RemoveReadOnlyName(const std::filesystem::path& path) {
    HANDLE file = ::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        SetErrnoOfFileCall(path, ::GetLastError());
        return false;
    }
    FILE_BASIC_INFO kept{};
    bool removed = false;
    DWORD code = ERROR_SUCCESS;
    if (::GetFileInformationByHandleEx(file, FileBasicInfo, &kept, sizeof kept)) {
        // Times of 0 stay as they are: only the attributes change.
        FILE_BASIC_INFO change{};
        change.FileAttributes = kept.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
        if (change.FileAttributes == 0) change.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        removed = ::SetFileInformationByHandle(file, FileBasicInfo, &change, sizeof change) &&
                  ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
        if (!removed) code = ::GetLastError();
        change.FileAttributes = kept.FileAttributes;
        ::SetFileInformationByHandle(file, FileBasicInfo, &change, sizeof change);
    } else {
        code = ::GetLastError();
    }
    ::CloseHandle(file);
    if (!removed) {
        SetErrnoOfFileCall(path, code);
        return false;
    }
    return NameIsGone(path);
}

}  // namespace

bool RemoveEntryItself(const std::filesystem::path& path, bool folder_too) {
    const EntryInfo info = LookAtPath(path);
    if (info.kind == EntryKind::Missing) return true;
    if (info.kind == EntryKind::Unknown) return false;
    if (info.kind == EntryKind::Folder && !folder_too) {
        errno = EISDIR;
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    const bool read_only = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    DWORD code = ERROR_SUCCESS;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // A junction or a folder link is a folder entry: RemoveDirectory removes the link, never what it points to.
        // A folder has no other name, so its read-only attribute may simply go.
        if (::RemoveDirectoryW(path.c_str())) return true;
        code = ::GetLastError();
        if (code == ERROR_ACCESS_DENIED && read_only) {
            ::SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
            if (::RemoveDirectoryW(path.c_str())) return true;
            code = ::GetLastError();
        }
        SetErrnoFromWin32(code);
    } else {
        if (::DeleteFileW(path.c_str())) return NameIsGone(path);
        code = ::GetLastError();
        if (code == ERROR_ACCESS_DENIED && read_only) return RemoveReadOnlyName(path);
        SetErrnoOfFileCall(path, code);
    }
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

PrivateSecurity::PrivateSecurity() {
    const std::wstring user = CurrentUserSid();
    if (user.empty()) return;
    // Protected (nothing inherited from above), full access for the user alone, passed on to what is created inside.
    const std::wstring sddl = L"D:P(A;OICI;FA;;;" + user + L")";
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor_, nullptr)) {
        descriptor_ = nullptr;
        return;
    }
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = descriptor_;
    attributes_.bInheritHandle = FALSE;
}

PrivateSecurity::~PrivateSecurity() {
    if (descriptor_) ::LocalFree(descriptor_);
}

}  // namespace platform::win32
