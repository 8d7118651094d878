/*
 * Reads the kernel's mount table for this process and parses it into mount points.
 */
#include "platform/mounts.h"

#include "platform/fs.h"

namespace platform {

bool ReadMountPoints(std::vector<std::filesystem::path>& out, std::string* error) {
    std::string text;
    if (!ReadFileBytes("/proc/self/mountinfo", text, 64u << 20)) {
        if (error) *error = "cannot read /proc/self/mountinfo";
        return false;
    }
    out = ParseMountInfo(text);
    // Text that yields no entry counts as failure, though the read succeeded.
    if (out.empty()) {
        if (error) *error = "/proc/self/mountinfo lists no mount point";
        return false;
    }
    return true;
}

}  // namespace platform
