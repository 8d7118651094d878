// Waiting for a process that is not our child to end (the uninstall worker waits for the program that started it).
#pragma once

#include <cstdint>

namespace platform {

// Waits until the process with this id has ended, at most `timeout_ms`. True when it ended (or never existed)
// within the time; a process that has ended but was not yet collected by its parent counts as ended.
bool WaitForProcessExit(std::uint32_t pid, std::uint32_t timeout_ms);

}  // namespace platform
