/*
 * Runs TCP sockets over Windows Sockets for both ends of a connection. A client resolves a host to
 * addresses and connects to one of them within a time limit; a server listens on an IPv4 address
 * and accepts. The sockets handed out are non-blocking, so SendSome and ReceiveSome report
 * WouldBlock instead of waiting, and WaitSockets tells when to try again. The layer must be
 * started before any socket is made; resolving, connecting and listening see to that themselves.
 */
#include "platform/net.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h:
#include <mstcpip.h>

#include <cstring>
#include <mutex>

#include "platform/backend.h"
#include "platform/windows/win32_text.h"

namespace platform {
namespace {

SOCKET Sock(SocketHandle socket) {
    return static_cast<SOCKET>(socket);
}

// Maps the system's invalid value to kInvalidSocket, so that callers have a single value to
// compare with.
SocketHandle Handle(SOCKET socket) {
    return socket == INVALID_SOCKET ? kInvalidSocket : static_cast<SocketHandle>(socket);
}

// A stream socket that programs we start never inherit.
SOCKET NewSocket(int family, int type, int protocol) {
    // Inheritance is ruled out at creation: clearing it afterwards would leave a moment in which
    // another thread could start a program that inherits the socket.
    return ::WSASocketW(family, type, protocol, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

bool IsWouldBlock(int error) {
    return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
}

}  // namespace

bool StartNetworking() {
    // Started once and kept for the process: the layer counts its starts, and nothing needs it stopped early.
    static std::once_flag once;
    static bool started = false;
    // Threads that arrive during the first call wait for it to end, so none reads started too
    // early. A failed start is remembered too and not tried again.
    std::call_once(once, [] {
        WSADATA data{};
        started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

// Does nothing on purpose: after a real stop, call_once would keep StartNetworking from starting
// the layer again while it still returned true.
void StopNetworking() {}

bool backend::SystemResolveTcpHost(const std::string& host, std::uint16_t port, std::vector<ResolvedAddress>& addresses,
                                   std::string& error) {
    addresses.clear();
    if (!StartNetworking()) {
        error = "Windows Sockets cannot start";
        return false;
    }
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW* list = nullptr;
    const std::wstring service = std::to_wstring(port);
    // GetAddrInfoW returns its error code directly, so the text comes from result and not from
    // WSAGetLastError. The port goes in as decimal text and comes back inside each address found.
    const int result = ::GetAddrInfoW(win32::Widen(host).c_str(), service.c_str(), &hints, &list);
    if (result != 0) {
        error = win32::ErrorText(static_cast<DWORD>(result));
        return false;
    }
    // The list is freed right after this call whatever it returns, so addresses must not keep
    // pointers into it.
    const bool found = backend::TakeResolvedAddresses(list, addresses, error);
    ::FreeAddrInfoW(list);
    return found;
}

// Sets socket only when the result is Connected; on every other path it stays kInvalidSocket.
ConnectResult ConnectSocket(const ResolvedAddress& address, int timeout_ms, SocketHandle& socket,
                            const WaitAbandon& abandon) {
    socket = kInvalidSocket;
    if (!StartNetworking()) return ConnectResult::Failed;
    SOCKET s = NewSocket(address.family, address.socket_type, address.protocol);
    if (s == INVALID_SOCKET) return ConnectResult::Failed;
    // Game requests are small and must leave at once: a step sent right after a turn would otherwise wait for
    // the turn's acknowledgement.
    const BOOL on = TRUE;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    // Set before connect, so that the wait is bounded by timeout_ms and can be abandoned, instead
    // of lasting as long as the system's own connect attempt.
    u_long non_blocking = 1;
    if (::ioctlsocket(s, FIONBIO, &non_blocking) != 0) {
        ::closesocket(s);
        return ConnectResult::Failed;
    }
    const auto* target = reinterpret_cast<const sockaddr*>(address.address.data());
    if (::connect(s, target, static_cast<int>(address.address.size())) != 0) {
        // WSAEWOULDBLOCK means the attempt is under way, and AwaitConnection waits for its
        // outcome. Any other error is final.
        if (::WSAGetLastError() != WSAEWOULDBLOCK) {
            ::closesocket(s);
            return ConnectResult::Failed;
        }
        const ConnectResult result = backend::AwaitConnection(Handle(s), timeout_ms, abandon);
        if (result != ConnectResult::Connected) return result;
    }
    socket = Handle(s);
    return ConnectResult::Connected;
}

// Sends until everything is handed over or the socket takes no more. sent is valid with every
// status: if 6 of 10 bytes go out before the socket would block, the result is WouldBlock with
// sent at 6, and the caller goes on from data + 6. A size of 0 gives Done without a send.
IoStatus SendSome(SocketHandle socket, const void* data, std::size_t size, std::size_t& sent, int& error_code) {
    sent = 0;
    error_code = 0;
    const auto* bytes = static_cast<const char*>(data);
    while (sent < size) {
        // send takes an int length, so a piece is capped at 2^30 bytes, which fits; 3 GiB is
        // offered in at least three pieces.
        const int piece = static_cast<int>(std::min<std::size_t>(size - sent, 1u << 30));
        const int result = ::send(Sock(socket), bytes + sent, piece, 0);
        if (result > 0) {
            sent += static_cast<std::size_t>(result);
            continue;
        }
        if (result == 0) return IoStatus::Closed;
        const int error = ::WSAGetLastError();
        if (error == WSAEINTR) continue;
        if (IsWouldBlock(error)) return IoStatus::WouldBlock;
        error_code = error;
        return IoStatus::Failed;
    }
    return IoStatus::Done;
}

// Returns after the first successful recv, so Done means at least one byte here, not a full buffer
// as SendSome's Done means all bytes. Capacity must be at least 1, because a result of 0 is taken
// as the peer's orderly close.
IoStatus ReceiveSome(SocketHandle socket, void* data, std::size_t capacity, std::size_t& received, int& error_code) {
    received = 0;
    error_code = 0;
    const int piece = static_cast<int>(std::min<std::size_t>(capacity, 1u << 30));
    for (;;) {
        const int result = ::recv(Sock(socket), static_cast<char*>(data), piece, 0);
        if (result > 0) {
            received = static_cast<std::size_t>(result);
            return IoStatus::Done;
        }
        if (result == 0) return IoStatus::Closed;
        const int error = ::WSAGetLastError();
        if (error == WSAEINTR) continue;
        if (IsWouldBlock(error)) return IoStatus::WouldBlock;
        // A reset is the peer's end as much as an orderly close is, but it is reported as the failure it is.
        error_code = error;
        return IoStatus::Failed;
    }
}

// Tells how a non-blocking connect ended, from the error stored on the socket. Reading SO_ERROR
// also clears it, so the answer should be used the first time. A query that itself fails counts as
// a failed connection.
bool backend::ConnectionFailed(SocketHandle socket) {
    int socket_error = 0;
    int error_size = sizeof socket_error;
    return ::getsockopt(Sock(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&socket_error), &error_size) != 0 ||
           socket_error != 0;
}

// Gives 1 for any event, including an error or hang-up, because revents is not examined; 1
// therefore does not prove that the socket is usable. 0 is a time-out and -1 a failed poll.
int backend::PollSocketOnce(SocketHandle socket, bool want_write, int timeout_ms) {
    WSAPOLLFD entry{};
    entry.fd = Sock(socket);
    entry.events = static_cast<SHORT>(want_write ? POLLWRNORM : POLLRDNORM);
    const int ready = ::WSAPoll(&entry, 1, timeout_ms);
    if (ready < 0) return -1;
    return ready > 0 ? 1 : 0;
}

int WaitSockets(std::vector<SocketWait>& sockets, int timeout_ms) {
    std::vector<WSAPOLLFD> entries;
    entries.reserve(sockets.size());
    for (const SocketWait& wait : sockets) {
        WSAPOLLFD entry{};
        entry.fd = Sock(wait.socket);
        entry.events = static_cast<SHORT>(POLLRDNORM | (wait.want_write ? POLLWRNORM : 0));
        entries.push_back(entry);
    }
    // WSAPoll rejects an empty list, so the time-out is slept through here; a negative one returns
    // at once instead of waiting forever.
    if (entries.empty()) {
        if (timeout_ms > 0) ::Sleep(static_cast<DWORD>(timeout_ms));
        return 0;
    }
    const int ready = ::WSAPoll(entries.data(), static_cast<ULONG>(entries.size()), timeout_ms);
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        // After a time-out or a failed poll every flag is cleared, so no result of an earlier wait
        // survives.
        const SHORT got = ready > 0 ? entries[i].revents : 0;
        // A hang-up or error counts as readable, so that the caller's next ReceiveSome meets the
        // close or the failure.
        sockets[i].readable = (got & (POLLRDNORM | POLLHUP | POLLERR)) != 0;
        sockets[i].writable = (got & POLLWRNORM) != 0;
    }
    // A failed poll looks like a time-out to the caller.
    return ready < 0 ? 0 : ready;
}

bool SetNonBlocking(SocketHandle socket) {
    u_long on = 1;
    return ::ioctlsocket(Sock(socket), FIONBIO, &on) == 0;
}

void CloseSocket(SocketHandle socket) {
    if (socket != kInvalidSocket) ::closesocket(Sock(socket));
}

bool QueryTcpRoundTripMicroseconds(SocketHandle socket, std::uint32_t& microseconds) {
    microseconds = 0;
    if (socket == kInvalidSocket) return false;
    // SIO_TCP_INFO (Windows 10 1703 and later) gives the smoothed round-trip time in microseconds.
    DWORD version = 0;
    // The structure must match the version number passed in: 0 selects TCP_INFO_v0. A system
    // without this query makes the call fail, and the function returns false with microseconds at
    // 0.
    TCP_INFO_v0 info{};
    DWORD returned = 0;
    if (::WSAIoctl(Sock(socket), SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &returned, nullptr,
                   nullptr) != 0 ||
        returned < sizeof info) {
        return false;
    }
    microseconds = static_cast<std::uint32_t>(info.RttUs);
    return true;
}

bool MakeSocketPair(SocketHandle& first, SocketHandle& second) {
    // Windows has no socketpair: a listener on the loopback accepts our own connection.
    std::string error;
    // Port 0 lets the system pick a free port, which LocalPort reads back below.
    SocketHandle listener = ListenTcp("127.0.0.1", 0, 1, error);
    if (listener == kInvalidSocket) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(LocalPort(listener));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    SOCKET client = NewSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // This connect blocks, yet one thread can do both ends: the system completes the connection
    // into the listener's backlog before anyone accepts it.
    bool ok =
        client != INVALID_SOCKET && ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    SocketHandle accepted = kInvalidSocket;
    if (ok) {
        WSAPOLLFD entry{};
        entry.fd = Sock(listener);
        entry.events = POLLRDNORM;
        // The listener is non-blocking, so accepting waits for the poll, at most 5 seconds. The
        // accept comes last in the condition, so whenever ok ends up false there is no accepted
        // socket to close.
        ok = ::WSAPoll(&entry, 1, 5000) > 0 && (accepted = AcceptConnection(listener)) != kInvalidSocket;
    }
    CloseSocket(listener);
    if (!ok) {
        if (client != INVALID_SOCKET) ::closesocket(client);
        return false;
    }
    const BOOL on = TRUE;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    first = Handle(client);
    second = accepted;
    return SetNonBlocking(first) && SetNonBlocking(second);
}

// Takes a numeric IPv4 address only, not a host name. error is written only on failure.
SocketHandle ListenTcp(const std::string& address, std::uint16_t port, int backlog, std::string& error) {
    if (!StartNetworking()) {
        error = "Windows Sockets cannot start";
        return kInvalidSocket;
    }
    sockaddr_in ipv4{};
    ipv4.sin_family = AF_INET;
    ipv4.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &ipv4.sin_addr) != 1) {
        error = "not an IPv4 address: " + address;
        return kInvalidSocket;
    }
    SOCKET s = NewSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        error = win32::ErrorText(static_cast<DWORD>(::WSAGetLastError()));
        return kInvalidSocket;
    }
    // Another program may not take over the port while we listen (SO_REUSEADDR means that on Windows).
    const BOOL on = TRUE;
    ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
    u_long non_blocking = 1;
    if (::bind(s, reinterpret_cast<const sockaddr*>(&ipv4), sizeof ipv4) != 0 || ::listen(s, backlog) != 0 ||
        ::ioctlsocket(s, FIONBIO, &non_blocking) != 0) {
        // The error is read before closesocket, which could overwrite it.
        error = win32::ErrorText(static_cast<DWORD>(::WSAGetLastError()));
        ::closesocket(s);
        return kInvalidSocket;
    }
    return Handle(s);
}

// Returns the port in host byte order for either address family. 0 stands for failure, as a bound
// socket never has port 0.
std::uint16_t LocalPort(SocketHandle socket) {
    sockaddr_storage local{};
    int size = sizeof local;
    if (::getsockname(Sock(socket), reinterpret_cast<sockaddr*>(&local), &size) != 0) return 0;
    if (local.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port);
    if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
    return 0;
}

// Gives kInvalidSocket both when no connection is waiting and when accepting fails; the two are
// not told apart.
SocketHandle AcceptConnection(SocketHandle listener) {
    SOCKET s = ::accept(Sock(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET) return kInvalidSocket;
    // An accepted socket takes the listener's blocking mode on Windows; it is made non-blocking and kept from
    // programs we start.
    ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    if (!SetNonBlocking(Handle(s))) {
        ::closesocket(s);
        return kInvalidSocket;
    }
    return Handle(s);
}

}  // namespace platform
