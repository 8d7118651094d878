// File helpers that several Windows backends share: C runtime descriptors over Win32 handles, looking at a name
// without following a reparse point, removing a name itself, and the owner-only security of private files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/fs.h"

namespace platform::win32 {

// The Win32 handle behind a descriptor of this layer.
HANDLE HandleOf(int fd);

// A descriptor that owns `handle` (closed on failure); -1 when the runtime has no slot left.
int DescriptorOf(HANDLE handle, int flags);

// What a path names, without following a reparse point; with its identity when `identity` is given.
struct PathIdentity {
    std::uint64_t device = 0;
    std::uint64_t id = 0;
    bool mount_point = false;  // a junction whose target is a whole volume
};
EntryInfo LookAtPath(const std::filesystem::path& path, PathIdentity* identity = nullptr);

// Removes the file, symbolic link or junction at `path` (for a link or junction only the link). A real folder is
// removed only with `folder_too` and only when empty. True when nothing is left by that name. A read-only file's name
// goes as well, and the file keeps its read-only attribute for its other names (a hard link elsewhere). A file that a
// program holds gives ETXTBSY: one that it runs or has loaded, keeps open without sharing its deletion, or keeps open
// sharing it (then the system takes the name only once the program lets go, as Wine always does).
bool RemoveEntryItself(const std::filesystem::path& path, bool folder_too);

// Sets errno for a call on the file at `path` that failed with `code` (GetLastError, taken right after the call):
// ETXTBSY where a program holds the file (it runs it or has it loaded, keeps it open without sharing what the call
// needs, or keeps a name whose removal waits for it to let go), else as SetErrnoFromWin32 maps the code.
void SetErrnoOfFileCall(const std::filesystem::path& path, DWORD code);

// Security attributes that give the current user alone access (and are not inherited by child processes).
class PrivateSecurity {
public:
    PrivateSecurity();
    ~PrivateSecurity();
    PrivateSecurity(const PrivateSecurity&) = delete;
    PrivateSecurity& operator=(const PrivateSecurity&) = delete;
    SECURITY_ATTRIBUTES* Attributes() { return descriptor_ ? &attributes_ : nullptr; }

private:
    SECURITY_ATTRIBUTES attributes_{};
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

// The current user's security identifier as text ("S-1-5-21-..."); empty when it cannot be read.
std::wstring CurrentUserSid();

}  // namespace platform::win32
