#include "platform/power.h"

#include <windows.h>

namespace platform {

// Windows 10 and later slow a background process's threads down ("EcoQoS") unless the process opts out; the frame
// loop keeps its own pace, so it asks for full speed. Older systems lack the class and refuse it.
bool DisablePowerThrottling() {
    PROCESS_POWER_THROTTLING_STATE state{};
    state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
    state.ControlMask = PROCESS_POWER_THROTTLING_EXECUTION_SPEED;
    state.StateMask = 0;
    return SetProcessInformation(GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof state) != FALSE;
}

}  // namespace platform
