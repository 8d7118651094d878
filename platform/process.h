// Process services: id, environment and the monotonic clock that tests can replace.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

std::uint32_t ProcessId();

// Value of an environment variable; nullopt when it is not set.
std::optional<std::string> GetEnvironment(const char* name);

// Milliseconds of a clock that never goes backwards.
std::uint64_t MonotonicMs();

// Test seam: replaces the monotonic clock; an empty function restores the system clock.
void SetMonotonicClockForTest(std::function<std::uint64_t()> clock);

}  // namespace platform
