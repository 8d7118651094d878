// Process services: id, environment and the monotonic clock that tests can replace.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

std::uint32_t ProcessId();

// Value of an environment variable; nullopt when it is not set.
std::optional<std::string> GetEnvironment(const char* name);

// The program's arguments as UTF-8 text, in place of `main`'s own: on Windows they are read again from the
// system's wide command line, since the C runtime hands `main` its arguments in the ANSI code page, which cannot
// spell every name; on Linux `argv` is kept. `argc` and `argv` point into this object while it lives.
class Utf8Arguments {
public:
    Utf8Arguments(int& argc, char**& argv);
    Utf8Arguments(const Utf8Arguments&) = delete;
    Utf8Arguments& operator=(const Utf8Arguments&) = delete;

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

// Milliseconds of a clock that never goes backwards.
std::uint64_t MonotonicMs();

// Test seam: replaces the monotonic clock; an empty function restores the system clock.
void SetMonotonicClockForTest(std::function<std::uint64_t()> clock);

// The resident size of a running process in KiB (pid 0: this process), or the highest it has been with `peak`;
// 0 once the process has ended or when it cannot be read. For the benchmarks and tests that watch memory.
std::uint64_t ResidentSizeKiB(int pid = 0, bool peak = false);

// This process's memory as the performance overlay shows it: the pages it holds in memory (working set) and the
// memory only it uses (private bytes). Zero fields when they cannot be read.
struct ProcessMemory {
    std::uint64_t working_set_bytes = 0;
    std::uint64_t private_bytes = 0;
};
ProcessMemory ReadProcessMemory();

// Processor time this process has used in the kernel and in user mode together, in units of 100 ns; false when
// it cannot be read.
bool ReadProcessCpuTime(std::uint64_t& time_100ns);

// Processors that may run this process; at least 1.
std::uint32_t ProcessorCount();

}  // namespace platform
