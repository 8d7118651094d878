/*
 * Looks up hosts and waits for sockets in a way that the caller can break off. Both waits are cut
 * into slices of kWaitSliceMs, and the caller's `abandon` is asked between them. A lookup cannot
 * be interrupted, so it runs on a detached thread that shares its state with the waiter; a socket
 * wait polls again until its deadline. The resolver is replaceable, and a mutex guards the
 * replacement.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/backend.h"
#include "platform/net.h"

namespace platform {
namespace {

std::mutex g_resolver_mutex;
HostResolver g_test_resolver;

// Returns a copy, so the lookup itself runs without the lock and a resolver replaced meanwhile
// does not disturb it.
HostResolver CurrentResolver() {
    const std::lock_guard<std::mutex> lock(g_resolver_mutex);
    if (g_test_resolver) return g_test_resolver;
    return backend::SystemResolveTcpHost;
}

// A lookup on its own thread; whoever lets go of it last, the thread or the waiter, frees it.
struct Lookup {
    // Guards the fields below, which the lookup thread fills and the waiter takes.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool found = false;
    std::vector<ResolvedAddress> addresses;
    std::string error;
};

}  // namespace

bool ResolveTcpHost(const std::string& host, std::uint16_t port, std::vector<ResolvedAddress>& addresses,
                    std::string& error) {
    return CurrentResolver()(host, port, addresses, error);
}

void SetHostResolverForTest(HostResolver resolver) {
    const std::lock_guard<std::mutex> lock(g_resolver_mutex);
    g_test_resolver = std::move(resolver);
}

WaitResult ResolveTcpHostWaiting(const std::string& host, std::uint16_t port, std::vector<ResolvedAddress>& addresses,
                                 std::string& error, const WaitAbandon& abandon) {
    const auto found = [&](bool ok) { return ok ? WaitResult::Ready : WaitResult::Failed; };
    const HostResolver resolver = CurrentResolver();
    if (!abandon) return found(resolver(host, port, addresses, error));
    const auto lookup = std::make_shared<Lookup>();
    try {
        // Everything is captured by value because the thread may outlive this call and the
        // caller's strings.
        std::thread([lookup, resolver, host, port] {
            // Resolved into locals without the lock: wait_for must regain the mutex to return, so
            // holding it here would keep the waiter from asking `abandon`.
            std::vector<ResolvedAddress> resolved;
            std::string text;
            const bool ok = resolver(host, port, resolved, text);
            const std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->found = ok;
            lookup->addresses = std::move(resolved);
            lookup->error = std::move(text);
            lookup->done = true;
            lookup->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be started, so the lookup blocks the caller and `abandon` is not asked.
        return found(resolver(host, port, addresses, error));
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(lookup->mutex);
            // The predicate covers a lookup that finished before the wait began as well as
            // spurious wake-ups.
            if (lookup->finished.wait_for(lock, std::chrono::milliseconds(kWaitSliceMs),
                                          [&lookup] { return lookup->done; })) {
                addresses = std::move(lookup->addresses);
                error = std::move(lookup->error);
                return found(lookup->found);
            }
        }
        // Asked after the lock is released. On abandonment `addresses` and `error` stay as the
        // caller passed them.
        if (abandon()) return WaitResult::Abandoned;
    }
}

WaitResult WaitSocketWritable(SocketHandle socket, int timeout_ms, const WaitAbandon& abandon) {
    // One deadline for the whole wait, on the system's clock: a signal that cuts a slice short must not give the
    // wait its time anew.
    const std::uint64_t limit = static_cast<std::uint64_t>(std::max(timeout_ms, 0));
    const std::uint64_t start = backend::SystemMonotonicMs();
    for (;;) {
        const std::uint64_t now = backend::SystemMonotonicMs();
        // The values are unsigned, so both differences are held at 0 instead of wrapping to a huge
        // time.
        const std::uint64_t used = now >= start ? now - start : 0;
        const std::uint64_t left = limit > used ? limit - used : 0;
        // With a limit of 120 ms and an `abandon`, full slices run 50, 50 and 20 ms, then a last
        // poll of 0 ms ends in TimedOut. A time-out of zero or less still polls once.
        const std::uint64_t slice = abandon ? std::min<std::uint64_t>(left, kWaitSliceMs) : left;
        const int ready = backend::PollSocketOnce(socket, true, static_cast<int>(slice));
        if (ready > 0) return WaitResult::Ready;
        if (ready < 0) return WaitResult::Failed;
        if (abandon && abandon()) return WaitResult::Abandoned;
        if (left == 0) return WaitResult::TimedOut;
    }
}

// Takes over the socket unless it connects: every other result closes it, so the caller must not
// use or close it again.
ConnectResult backend::AwaitConnection(SocketHandle socket, int timeout_ms, const WaitAbandon& abandon) {
    ConnectResult result = ConnectResult::Failed;
    switch (WaitSocketWritable(socket, timeout_ms, abandon)) {
        case WaitResult::Ready:
            // A socket also turns writable when its connection attempt fails, so readiness alone
            // does not prove a connection.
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

// A time-out and a failed poll both come back as false.
bool WaitWritable(SocketHandle socket, int timeout_ms) {
    return WaitSocketWritable(socket, timeout_ms) == WaitResult::Ready;
}

}  // namespace platform
