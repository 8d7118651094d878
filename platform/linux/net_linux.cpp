/*
 * Wraps Linux TCP sockets in small calls that tell would-block, closed and failed apart, so a
 * caller need not read errno. An outgoing connection starts with name resolution, whose addresses
 * ConnectSocket takes one at a time; an incoming one passes through ListenTcp and
 * AcceptConnection. Both paths yield non-blocking sockets, so a WouldBlock from SendSome or
 * ReceiveSome is answered by waiting in WaitSockets and trying again. No state is kept between
 * calls: a handle is a plain file descriptor, and its holder ends it with CloseSocket.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/backend.h"

namespace platform {
namespace {

int Fd(SocketHandle socket) {
    return static_cast<int>(socket);
}

bool IsWouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

// Linux sockets need no process-wide setup, so this succeeds without doing anything and
// StopNetworking has nothing to undo.
bool StartNetworking() {
    return true;
}
void StopNetworking() {}

bool backend::SystemResolveTcpHost(const std::string& host, std::uint16_t port, std::vector<ResolvedAddress>& addresses,
                                   std::string& error) {
    addresses.clear();
    addrinfo hints{};
    // Both IPv4 and IPv6 answers are wanted; fixing the socket type below keeps getaddrinfo from
    // listing the same address once per type.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    int result = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (result != 0) {
        error = ::gai_strerror(result);
        return false;
    }
    // The list is freed right after this call, so nothing in addresses may point into it.
    const bool found = backend::TakeResolvedAddresses(list, addresses, error);
    ::freeaddrinfo(list);
    return found;
}

ConnectResult ConnectSocket(const ResolvedAddress& address, int timeout_ms, SocketHandle& socket,
                            const WaitAbandon& abandon) {
    // The caller's handle stays invalid unless the result is Connected.
    socket = kInvalidSocket;
    int fd = ::socket(address.family, address.socket_type | SOCK_NONBLOCK | SOCK_CLOEXEC, address.protocol);
    if (fd < 0) return ConnectResult::Failed;
    // Game requests are small and must leave at once: a step sent right after a turn would otherwise wait for
    // the turn's acknowledgement.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const auto* target = reinterpret_cast<const sockaddr*>(address.address.data());
    const auto length = static_cast<socklen_t>(address.address.size());
    // A non-blocking connect that a signal interrupts goes on by itself, as if it had said EINPROGRESS.
    if (::connect(fd, target, length) != 0) {
        if (errno != EINPROGRESS && errno != EINTR) {
            ::close(fd);
            return ConnectResult::Failed;
        }
        const ConnectResult result = backend::AwaitConnection(fd, timeout_ms, abandon);
        if (result != ConnectResult::Connected) return result;
    }
    socket = fd;
    return ConnectResult::Connected;
}

// Sends until everything is taken or the kernel's buffer is full. On WouldBlock, sent still counts
// what went out: if 600 of 1000 bytes were taken, the caller must go on from byte 600, not from
// the start. A size of 0 is Done at once.
IoStatus SendSome(SocketHandle socket, const void* data, std::size_t size, std::size_t& sent, int& error_code) {
    sent = 0;
    error_code = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (sent < size) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which by default ends the process; with it the call fails with EPIPE.
        ssize_t result = ::send(Fd(socket), bytes + sent, size - sent, MSG_NOSIGNAL);
        if (result > 0) {
            sent += static_cast<std::size_t>(result);
            continue;
        }
        if (result == 0) return IoStatus::Closed;
        if (errno == EINTR) continue;
        if (IsWouldBlock(errno)) return IoStatus::WouldBlock;
        error_code = errno;
        return IoStatus::Failed;
    }
    return IoStatus::Done;
}

// Done means at least one byte came, not that the buffer is full. Capacity must be above 0, since
// recv answers 0 for an empty buffer and that would read as Closed.
IoStatus ReceiveSome(SocketHandle socket, void* data, std::size_t capacity, std::size_t& received, int& error_code) {
    received = 0;
    error_code = 0;
    for (;;) {
        ssize_t result = ::recv(Fd(socket), data, capacity, 0);
        if (result > 0) {
            received = static_cast<std::size_t>(result);
            return IoStatus::Done;
        }
        if (result == 0) return IoStatus::Closed;
        if (errno == EINTR) continue;
        if (IsWouldBlock(errno)) return IoStatus::WouldBlock;
        error_code = errno;
        return IoStatus::Failed;
    }
}

// Reading SO_ERROR also clears it, so a connection's failure shows up here once; a second call may
// find no error.
bool backend::ConnectionFailed(SocketHandle socket) {
    int socket_error = 0;
    socklen_t error_size = sizeof socket_error;
    return ::getsockopt(Fd(socket), SOL_SOCKET, SO_ERROR, &socket_error, &error_size) != 0 || socket_error != 0;
}

int backend::PollSocketOnce(SocketHandle socket, bool want_write, int timeout_ms) {
    pollfd entry{Fd(socket), static_cast<short>(want_write ? POLLOUT : POLLIN), 0};
    const int ready = ::poll(&entry, 1, timeout_ms);
    // A signal counts as "not ready yet", like a time-out, so the caller gets control back and
    // decides whether to wait on.
    if (ready < 0) return errno == EINTR ? 0 : -1;
    return ready > 0 ? 1 : 0;
}

// Waits for input on all the sockets, and for room to send where want_write is set. Returns how
// many have an event, 0 on time-out or failure; the flags are rewritten for each entry either way.
int WaitSockets(std::vector<SocketWait>& sockets, int timeout_ms) {
    std::vector<pollfd> entries;
    entries.reserve(sockets.size());
    for (const SocketWait& wait : sockets) {
        short events = POLLIN;
        if (wait.want_write) events = static_cast<short>(events | POLLOUT);
        entries.push_back(pollfd{Fd(wait.socket), events, 0});
    }
    int ready;
    do {
        ready = ::poll(entries.data(), entries.size(), timeout_ms);
    } while (ready < 0 && errno == EINTR);
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        const short got = ready > 0 ? entries[i].revents : 0;
        // A hang-up or error counts as readable, so that the caller's next ReceiveSome runs into
        // it and reports it.
        sockets[i].readable = (got & (POLLIN | POLLHUP | POLLERR)) != 0;
        sockets[i].writable = (got & POLLOUT) != 0;
    }
    return ready < 0 ? 0 : ready;
}

bool SetNonBlocking(SocketHandle socket) {
    // The present flags are read first because F_SETFL replaces the whole set.
    int flags = ::fcntl(Fd(socket), F_GETFL, 0);
    return flags >= 0 && ::fcntl(Fd(socket), F_SETFL, flags | O_NONBLOCK) == 0;
}

void CloseSocket(SocketHandle socket) {
    if (socket != kInvalidSocket) ::close(Fd(socket));
}

bool QueryTcpRoundTripMicroseconds(SocketHandle socket, std::uint32_t& microseconds) {
    microseconds = 0;
    if (socket == kInvalidSocket) return false;
    tcp_info info{};
    // getsockopt takes the room available in size and leaves there the length it filled, which the
    // check below relies on.
    socklen_t size = sizeof info;
    if (::getsockopt(Fd(socket), IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
    // Older kernels fill a shorter record; the round-trip field must be inside what they wrote.
    if (size < offsetof(tcp_info, tcpi_rtt) + sizeof info.tcpi_rtt) return false;
    microseconds = info.tcpi_rtt;
    return true;
}

bool MakeSocketPair(SocketHandle& first, SocketHandle& second) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) return false;
    first = fds[0];
    second = fds[1];
    return true;
}

// Takes a dotted IPv4 address only, no host name or IPv6. With port 0 the kernel picks a free
// port, which LocalPort can then tell.
SocketHandle ListenTcp(const std::string& address, std::uint16_t port, int backlog, std::string& error) {
    sockaddr_in ipv4{};
    ipv4.sin_family = AF_INET;
    ipv4.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &ipv4.sin_addr) != 1) {
        error = "not an IPv4 address: " + address;
        return kInvalidSocket;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return kInvalidSocket;
    }
    // Lets a restarted program bind its port while old connections on it still linger in
    // TIME_WAIT.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&ipv4), sizeof ipv4) != 0 || ::listen(fd, backlog) != 0) {
        // The message is taken before close, which may change errno.
        error = std::strerror(errno);
        ::close(fd);
        return kInvalidSocket;
    }
    return fd;
}

// Gives 0 when the name cannot be read or the socket is neither IPv4 nor IPv6, such as an end from
// MakeSocketPair.
std::uint16_t LocalPort(SocketHandle socket) {
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    if (::getsockname(Fd(socket), reinterpret_cast<sockaddr*>(&local), &size) != 0) return 0;
    if (local.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port);
    if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
    return 0;
}

SocketHandle AcceptConnection(SocketHandle listener) {
    int fd;
    do {
        // On Linux an accepted socket does not inherit the listener's non-blocking mode, so it is
        // asked for here. With no connection pending, accept4 fails at once and the result is
        // kInvalidSocket, the same as for an error.
        fd = ::accept4(Fd(listener), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? kInvalidSocket : fd;
}

}  // namespace platform
