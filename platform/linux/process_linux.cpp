#include "platform/process.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>

namespace platform {
namespace {
std::mutex g_clock_mutex;
std::function<std::uint64_t()> g_test_clock;
}  // namespace

std::uint32_t ProcessId() {
    return static_cast<std::uint32_t>(::getpid());
}

std::optional<std::string> GetEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::uint64_t MonotonicMs() {
    {
        std::lock_guard lock(g_clock_mutex);
        if (g_test_clock) return g_test_clock();
    }
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

void SetMonotonicClockForTest(std::function<std::uint64_t()> clock) {
    std::lock_guard lock(g_clock_mutex);
    g_test_clock = std::move(clock);
}

std::uint64_t ResidentSizeKiB(int pid, bool peak) {
    // A process that has ended but was not waited for yet still has a status, without memory lines.
    std::ifstream status(pid == 0 ? std::string("/proc/self/status") : "/proc/" + std::to_string(pid) + "/status");
    const std::string wanted = peak ? "VmHWM:" : "VmRSS:";
    std::string key;
    while (status >> key) {
        if (key == wanted) {
            std::uint64_t kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

}  // namespace platform
