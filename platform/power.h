// Power management of the running process.
#pragma once

namespace platform {

// Asks the system not to slow the process down while its window is in the background (the frame loop paces
// itself). False when the system has no such service or refused; the caller only reports the result.
bool DisablePowerThrottling();

}  // namespace platform
