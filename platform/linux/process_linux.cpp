#include "platform/process.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/backend.h"

namespace platform {

std::uint32_t ProcessId() {
    return static_cast<std::uint32_t>(::getpid());
}

Utf8Arguments::Utf8Arguments(int&, char**&) {}  // Linux hands the bytes over as they were given

std::optional<std::string> GetEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::uint64_t backend::SystemMonotonicMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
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

ProcessMemory ReadProcessMemory() {
    // The resident set is the working set; its anonymous part is what only this process holds.
    ProcessMemory memory;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        std::uint64_t kib = 0;
        if (key == "VmRSS:" && status >> kib) memory.working_set_bytes = kib * 1024;
        if (key == "RssAnon:" && status >> kib) memory.private_bytes = kib * 1024;
        status.ignore(4096, '\n');
    }
    return memory;
}

bool ReadProcessCpuTime(std::uint64_t& time_100ns) {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return false;
    const auto units = [](const timeval& time) {
        return static_cast<std::uint64_t>(time.tv_sec) * 10000000u + static_cast<std::uint64_t>(time.tv_usec) * 10u;
    };
    time_100ns = units(usage.ru_utime) + units(usage.ru_stime);
    return true;
}

std::uint32_t ProcessorCount() {
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<std::uint32_t>(count) : 1u;
}

}  // namespace platform
