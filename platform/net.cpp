#include <algorithm>

#include "platform/backend.h"
#include "platform/net.h"

namespace platform {

WaitResult WaitSocketWritable(SocketHandle socket, int timeout_ms, const WaitAbandon& abandon) {
    // One deadline for the whole wait, on the system's clock: a signal that cuts a slice short must not give the
    // wait its time anew.
    const std::uint64_t limit = static_cast<std::uint64_t>(std::max(timeout_ms, 0));
    const std::uint64_t start = backend::SystemMonotonicMs();
    for (;;) {
        const std::uint64_t now = backend::SystemMonotonicMs();
        const std::uint64_t used = now >= start ? now - start : 0;
        const std::uint64_t left = limit > used ? limit - used : 0;
        const std::uint64_t slice = abandon ? std::min<std::uint64_t>(left, kWaitSliceMs) : left;
        const int ready = backend::PollSocketOnce(socket, true, static_cast<int>(slice));
        if (ready > 0) return WaitResult::Ready;
        if (ready < 0) return WaitResult::Failed;
        if (abandon && abandon()) return WaitResult::Abandoned;
        if (left == 0) return WaitResult::TimedOut;
    }
}

ConnectResult backend::AwaitConnection(SocketHandle socket, int timeout_ms, const WaitAbandon& abandon) {
    ConnectResult result = ConnectResult::Failed;
    switch (WaitSocketWritable(socket, timeout_ms, abandon)) {
        case WaitResult::Ready:
            result = ConnectionFailed(socket) ? ConnectResult::Failed : ConnectResult::Connected;
            break;
        case WaitResult::TimedOut:
            result = ConnectResult::TimedOut;
            break;
        case WaitResult::Abandoned:
            result = ConnectResult::Abandoned;
            break;
        case WaitResult::Failed:
            break;
    }
    if (result != ConnectResult::Connected) CloseSocket(socket);
    return result;
}

bool WaitWritable(SocketHandle socket, int timeout_ms) {
    return WaitSocketWritable(socket, timeout_ms) == WaitResult::Ready;
}

}  // namespace platform
