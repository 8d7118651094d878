// The file layer's test seam, the same on every system.
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/fs.h"

namespace platform {
namespace {

struct FaultSlot {
    bool armed = false;
    int skip = 0;
    int error = EIO;
    int times = 1;
};
std::mutex g_fault_mutex;
std::array<FaultSlot, static_cast<std::size_t>(FileFault::Remove) + 1> g_faults;
int g_stop_after = -1;  // operations that still run before the process ends; -1: never
int g_stop_code = 0;
std::atomic<bool> g_any_fault{false};

}  // namespace

void InjectFileFault(FileFault fault, int skip, int error, int times) {
    std::lock_guard lock(g_fault_mutex);
    g_faults[static_cast<std::size_t>(fault)] = {times > 0, skip, error, times};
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
    g_stop_after = -1;
    g_any_fault = false;
}

bool ShouldFailFileOperation(FileFault fault) {
    if (!g_any_fault.load(std::memory_order_relaxed)) return false;
    std::lock_guard lock(g_fault_mutex);
    if (g_stop_after == 0) std::_Exit(g_stop_code);
    if (g_stop_after > 0) --g_stop_after;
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

}  // namespace platform
