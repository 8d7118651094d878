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
// removed only with `folder_too` and only when empty. True when nothing is left by that name.
bool RemoveEntryItself(const std::filesystem::path& path, bool folder_too);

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
