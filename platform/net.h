// TCP for the client and its loopback test server: name lookup, non-blocking stream sockets, sends that
// never raise a signal, readiness waits and the kernel's round-trip estimate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// A socket of this system. The invalid handle has all bits set, as the game's own code expects.
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle kInvalidSocket = -1;

// Starts and stops the socket layer of the system (nothing to do on Linux).
bool StartNetworking();
void StopNetworking();

// One address that a name resolved to, ready to connect to.
struct ResolvedAddress {
    int family = 0;
    int socket_type = 0;
    int protocol = 0;
    std::vector<std::uint8_t> address;  // the system's socket address, as bytes
};

// Resolves a host name or address literal for a TCP stream of any address family. False with the resolver's text.
bool ResolveTcpHost(const std::string& host, std::uint16_t port, std::vector<ResolvedAddress>& addresses,
                    std::string& error);

// Test seam: replaces the lookup of ResolveTcpHost; an empty function restores the system's.
using HostResolver = std::function<bool(const std::string& host, std::uint16_t port,
                                        std::vector<ResolvedAddress>& addresses, std::string& error)>;
void SetHostResolverForTest(HostResolver resolver);

// Asked between the slices of a blocking wait: true ends the wait at once (the program is asked to quit, the player
// gave up). A signal that interrupts the wait asks it at once; otherwise it is asked every kWaitSliceMs.
using WaitAbandon = std::function<bool()>;
inline constexpr int kWaitSliceMs = 50;

enum class WaitResult { Ready, TimedOut, Abandoned, Failed };

// Waits until the socket can take more bytes (or has failed), at most `timeout_ms` in all: an interrupted wait goes on
// with the time that is left, never with the whole time again.
WaitResult WaitSocketWritable(SocketHandle socket, int timeout_ms, const WaitAbandon& abandon = {});

// ResolveTcpHost where `abandon` may end the wait: the lookup runs on a thread of its own, waited for in slices that
// ask `abandon`, since a name server that does not answer holds a lookup for the resolver's own time-outs, which no
// signal cuts short. Ready with the addresses, Failed with the resolver's text, or Abandoned at once (the lookup then
// ends unseen). Without `abandon` the lookup runs on the caller's thread.
WaitResult ResolveTcpHostWaiting(const std::string& host, std::uint16_t port, std::vector<ResolvedAddress>& addresses,
                                 std::string& error, const WaitAbandon& abandon);

// Result of one connection attempt.
enum class ConnectResult { Connected, Failed, TimedOut, Abandoned };

// Connects to one address, waiting at most `timeout_ms` (as WaitSocketWritable waits). On success the new socket is
// left non-blocking and close-on-exec; on failure no socket stays open.
ConnectResult ConnectSocket(const ResolvedAddress& address, int timeout_ms, SocketHandle& socket,
                            const WaitAbandon& abandon = {});

enum class IoStatus { Done, WouldBlock, Closed, Failed };

// Sends as much of the bytes as the socket takes now, without raising SIGPIPE. `sent` counts the bytes that
// went out; `error_code` is the system's error number on Failed.
IoStatus SendSome(SocketHandle socket, const void* data, std::size_t size, std::size_t& sent, int& error_code);

// Receives up to `capacity` bytes. Closed means the peer ended the stream.
IoStatus ReceiveSome(SocketHandle socket, void* data, std::size_t capacity, std::size_t& received, int& error_code);

// Waits until the socket can take more bytes (or has failed). False on time-out.
bool WaitWritable(SocketHandle socket, int timeout_ms);

// One socket of a readiness wait.
struct SocketWait {
    SocketHandle socket = kInvalidSocket;
    bool want_write = false;
    bool readable = false;  // data, a new connection, the peer's end or an error
    bool writable = false;
};

// Waits until one of the sockets is ready or the time-out passes (-1 waits without limit). Returns how many
// sockets are ready.
int WaitSockets(std::vector<SocketWait>& sockets, int timeout_ms);

bool SetNonBlocking(SocketHandle socket);
void CloseSocket(SocketHandle socket);

// The kernel's smoothed round-trip time of a TCP socket in microseconds. False when the socket is not a
// connected TCP socket or the system gives no estimate.
bool QueryTcpRoundTripMicroseconds(SocketHandle socket, std::uint32_t& microseconds);

// A pair of connected stream sockets, both non-blocking: stands in for a server in tests.
bool MakeSocketPair(SocketHandle& first, SocketHandle& second);

// A listening TCP socket on a numeric address (port 0 picks a free one), non-blocking. Invalid with `error`.
SocketHandle ListenTcp(const std::string& address, std::uint16_t port, int backlog, std::string& error);

// The local port of a bound socket; 0 when unknown.
std::uint16_t LocalPort(SocketHandle socket);

// Accepts one pending connection (non-blocking, close-on-exec); invalid when none waits.
SocketHandle AcceptConnection(SocketHandle listener);

}  // namespace platform
