// The monotonic clock's test seam, the same on every system.
#include "platform/process.h"

#include <mutex>

#include "platform/backend.h"

namespace platform {
namespace {
std::mutex g_clock_mutex;
std::function<std::uint64_t()> g_test_clock;
}  // namespace

std::uint64_t MonotonicMs() {
    {
        std::lock_guard lock(g_clock_mutex);
        if (g_test_clock) return g_test_clock();
    }
    return backend::SystemMonotonicMs();
}

void SetMonotonicClockForTest(std::function<std::uint64_t()> clock) {
    std::lock_guard lock(g_clock_mutex);
    g_test_clock = std::move(clock);
}

}  // namespace platform
