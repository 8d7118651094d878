// The file layer's test seam, the same on every system.
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/fs.h"

namespace platform {
namespace {

struct FaultSlot {
    bool armed = false;
    int skip = 0;
    int error = EIO;
    int times = 1;
};
// A fault of one name only.
struct NamedFault {
    FileFault fault = FileFault::Remove;
    std::filesystem::path path;  // Comparable
    int error = EIO;
    int times = 1;
};
std::mutex g_fault_mutex;
std::array<FaultSlot, static_cast<std::size_t>(FileFault::Open) + 1> g_faults;
std::vector<NamedFault> g_named_faults;
int g_stop_after = -1;  // operations that still run before the process ends; -1: never
int g_stop_code = 0;
std::atomic<bool> g_any_fault{false};

// The form in which a fault's path and an operation's path are compared: lexically normal, and without Windows' "\\?\"
// prefix, through which the file layer reaches the names inside an open folder as spelled ("\\?\UNC\" stands for
// "\\"), so that a fault named by a plain path still finds the operation.
std::filesystem::path Comparable(const std::filesystem::path& path) {
    using Text = std::filesystem::path::string_type;
    const Text verbatim = {'\\', '\\', '?', '\\'};
    const Text verbatim_unc = {'\\', '\\', '?', '\\', 'U', 'N', 'C', '\\'};
    Text text = path.native();
    if (text.starts_with(verbatim_unc)) {
        text.replace(0, verbatim_unc.size(), Text{'\\', '\\'});
    } else if (text.starts_with(verbatim)) {
        text.erase(0, verbatim.size());
    }
    std::filesystem::path plain;
    plain.assign(std::move(text));  // the system's own text, as it was: nothing to convert
    return plain.lexically_normal();
}

}  // namespace

void InjectFileFault(FileFault fault, int skip, int error, int times) {
    std::lock_guard lock(g_fault_mutex);
    g_faults[static_cast<std::size_t>(fault)] = {times > 0, skip, error, times};
    g_any_fault = true;
}

void InjectFileFaultAt(FileFault fault, const std::filesystem::path& path, int error, int times) {
    if (times <= 0) return;
    std::lock_guard lock(g_fault_mutex);
    g_named_faults.push_back({fault, Comparable(path), error, times});
    g_any_fault = true;
}

void StopProcessAfterFileOperations(int count, int exit_code) {
    std::lock_guard lock(g_fault_mutex);
    g_stop_after = count;
    g_stop_code = exit_code;
    g_any_fault = true;
}

void ClearFileFaults() {
    std::lock_guard lock(g_fault_mutex);
    g_faults = {};
    g_named_faults.clear();
    g_stop_after = -1;
    g_any_fault = false;
}

namespace {

// The decision of both forms, under the lock; `path` is null where the operation names none.
bool ShouldFail(FileFault fault, const std::filesystem::path* path) {
    // An open for reading changes nothing on the disk: a stop before it leaves what a stop after the operation before
    // it leaves, so it is no instant of its own.
    if (fault != FileFault::Open) {
        if (g_stop_after == 0) std::_Exit(g_stop_code);
        if (g_stop_after > 0) --g_stop_after;
    }
    if (path && !g_named_faults.empty()) {
        const std::filesystem::path normal = Comparable(*path);
        for (auto it = g_named_faults.begin(); it != g_named_faults.end(); ++it) {
            if (it->fault != fault || it->path != normal) continue;
            errno = it->error;
            if (--it->times == 0) g_named_faults.erase(it);
            return true;
        }
    }
    FaultSlot& slot = g_faults[static_cast<std::size_t>(fault)];
    if (!slot.armed) return false;
    if (slot.skip > 0) {
        --slot.skip;
        return false;
    }
    slot.armed = --slot.times > 0;
    errno = slot.error;
    return true;
}

}  // namespace

bool ShouldFailFileOperation(FileFault fault) {
    if (!g_any_fault.load(std::memory_order_relaxed)) return false;
    std::lock_guard lock(g_fault_mutex);
    return ShouldFail(fault, nullptr);
}

bool ShouldFailFileOperation(FileFault fault, const std::filesystem::path& path) {
    if (!g_any_fault.load(std::memory_order_relaxed)) return false;
    std::lock_guard lock(g_fault_mutex);
    return ShouldFail(fault, &path);
}

}  // namespace platform
