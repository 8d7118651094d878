#include <cstdio>

#include "platform/backend.h"
#include "platform/spawn.h"

namespace platform::backend {

void KeepEarlyPrinted(EarlyEnd& early, const char* data, std::size_t size) {
    // Passed on as it comes, so that a terminal shows it at once and whole, whatever is kept of it.
    std::fwrite(data, 1, size, stderr);
    std::fflush(stderr);
    early.printed.append(data, size);
    if (early.printed.size() > kMaxEarlyPrinted) early.printed.erase(0, early.printed.size() - kMaxEarlyPrinted);
}

}  // namespace platform::backend
