/*
 * Answers questions about a process through Win32: its id, arguments, environment, clock, memory,
 * CPU time and usable processors. Text is fetched in the system's wide form and converted with
 * win32::Narrow. The functions stand alone and need no order of calls; the one value kept between
 * calls is the clock's frequency. Failures come back as a plain result (false, zero, no value or a
 * fallback), not as an exception thrown here.
 */
#include <windows.h>
// After windows.h:
#include <psapi.h>
#include <shellapi.h>

#include <bit>

#include "platform/backend.h"
#include "platform/process.h"
#include "platform/windows/win32_text.h"

namespace platform {

std::uint32_t ProcessId() {
    return static_cast<std::uint32_t>(::GetCurrentProcessId());
}

// Redirects the caller's argc and argv to strings this object owns, so it must outlive every use
// of argv.
Utf8Arguments::Utf8Arguments(int& argc, char**& argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return;  // the C runtime's arguments stay
    for (int i = 0; i < count; ++i) texts_.push_back(win32::Narrow(wide[i]));
    ::LocalFree(wide);
    // Pointers are taken only once all texts are in: a growing vector moves its strings, and a
    // short string's characters move with it.
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
    argc = count;
    argv = pointers_.data();
}

std::optional<std::string> GetEnvironment(const char* name) {
    // The wide block is the true one; the narrow copy of the C runtime holds only what the code page can show.
    const std::wstring wide_name = win32::Widen(name);
    ::SetLastError(ERROR_SUCCESS);
    // The size asked for counts the terminating null, the length copied later does not: "abc"
    // gives 4, then 3. A length that reaches the size therefore means the value grew.
    DWORD size = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (size == 0) {
        if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();
    }
    std::wstring value(size, L'\0');
    DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
    if (length >= size) return std::nullopt;  // changed between the two calls
    value.resize(length);
    return win32::Narrow(value);
}

std::uint64_t backend::SystemMonotonicMs() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f{};
        ::QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    const auto ticks = static_cast<std::uint64_t>(now.QuadPart);
    const auto per_second = static_cast<std::uint64_t>(frequency);
    // Whole seconds and the remainder are scaled apart, so that ticks * 1000 cannot overflow on a
    // long uptime. At 10,000,000 ticks a second, 12,345,678 ticks give 1000 + 234 = 1234 ms.
    return ticks / per_second * 1000u + ticks % per_second * 1000u / per_second;
}

// Pid 0 means this process, whose pseudo-handle needs no closing. Zero is also the answer when the
// process cannot be opened or queried.
std::uint64_t ResidentSizeKiB(int pid, bool peak) {
    HANDLE process = ::GetCurrentProcess();
    if (pid != 0) {
        process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
        if (!process) return 0;
        // An ended process keeps its record while a handle is open; it has no memory any more.
        if (::WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
            ::CloseHandle(process);
            return 0;
        }
    }
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    std::uint64_t kib = 0;
    if (::GetProcessMemoryInfo(process, &counters, sizeof counters)) {
        kib = (peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize) / 1024u;
    }
    if (pid != 0) ::CloseHandle(process);
    return kib;
}

}  // namespace platform

namespace platform {

ProcessMemory ReadProcessMemory() {
    ProcessMemory memory;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    // The size tells the system that the longer structure is meant; PrivateUsage exists only
    // there.
    counters.cb = sizeof counters;
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                               sizeof counters)) {
        memory.working_set_bytes = counters.WorkingSetSize;
        memory.private_bytes = counters.PrivateUsage;
    }
    return memory;
}

bool ReadProcessCpuTime(std::uint64_t& time_100ns) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return false;
    const auto value = [](const FILETIME& t) {
        return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    // Time is summed over all threads, so it can grow faster than the wall clock.
    time_100ns = value(kernel) + value(user);
    return true;
}

std::uint32_t ProcessorCount() {
    DWORD_PTR process_mask = 0, system_mask = 0;
    // Each set bit is a processor this process may run on: mask 0x0F gives 4. The mask can be zero
    // when the process spans processor groups; then all active processors count.
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process_mask, &system_mask) && process_mask != 0) {
        return static_cast<std::uint32_t>(std::popcount(static_cast<std::uint64_t>(process_mask)));
    }
    const DWORD count = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return count > 0 ? static_cast<std::uint32_t>(count) : 1u;
}

}  // namespace platform
