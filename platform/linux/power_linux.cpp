#include "platform/power.h"

namespace platform {

// Linux schedules a background process like any other; there is no throttling to turn off.
bool DisablePowerThrottling() {
    return false;
}

}  // namespace platform
