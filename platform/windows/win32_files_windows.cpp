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
        SetErrnoFromWin32(code);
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

bool RemoveEntryItself(const std::filesystem::path& path, bool folder_too) {
    const EntryInfo info = LookAtPath(path);
    if (info.kind == EntryKind::Missing) return true;
    if (info.kind == EntryKind::Unknown) return false;
    if (info.kind == EntryKind::Folder && !folder_too) {
        errno = EISDIR;
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    const bool directory = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A junction or a folder link is a folder entry: RemoveDirectory removes the link, never what it points to.
    auto remove = [&] { return directory ? ::RemoveDirectoryW(path.c_str()) : ::DeleteFileW(path.c_str()); };
    if (remove()) return true;
    DWORD code = ::GetLastError();
    if (code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        ::SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
        if (remove()) return true;
        code = ::GetLastError();
    }
    SetErrnoFromWin32(code);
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
