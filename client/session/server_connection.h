// The client's single TCP connection to the game servers: the login handshake, then the map server, where every
// frame is unscrambled and handed to the packet callback. The socket is non-blocking and serviced by one receive
// pass per frame of the frame loop; there is no thread of its own.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/session/movement_trace.h"
#include "client/session/packet_frame.h"
#include "platform/net.h"

// Receives every map-server packet except the heartbeat. It must not destroy the connection it is called from.
using PacketCallback = std::function<void(std::uint8_t opcode, const std::vector<std::uint8_t>& payload)>;

enum class ConnectionState : std::uint32_t {
    Idle = 0,         // nothing in progress (also after every failure and completed account operation)
    HelloSent = 1,    // on the login server, the server's hello is awaited
    RequestSent = 2,  // the account request is out; its result and, after a log-in, the redirect are awaited
    MapServer = 3,    // redirected and map login sent; all traffic is game traffic
};

enum class LoginMode : std::int32_t { None = 0, LogIn = 1, NewAccount = 2, NewCharacterLook = 3, PasswordChange = 4 };

inline constexpr int kDefaultConnectTimeoutMs = 10000;
inline constexpr int kDefaultHandshakeTimeoutMs = 10000;
// How long a send may wait for the rest of a frame once part of it left.
inline constexpr int kPartialSendWaitMs = 1000;
inline constexpr std::size_t kReceiveChunkBytes = 8192;
// Bytes read in one pass at most, so that a flooding peer cannot hold the frame loop.
inline constexpr std::size_t kReceivePassLimitBytes = 256 * 1024;
inline constexpr std::size_t kQueuedFramesPerPass = 8;
inline constexpr std::uint8_t kLoginResultClientCode = 255;

struct ServerConnection {
    platform::SocketHandle socket = platform::kInvalidSocket;
    std::uint64_t round_trip_refresh_ms = 0;  // 0 = never
    std::int32_t round_trip_ms = -1;
    std::int32_t walk_confirm_ms = -1;
    std::uint64_t walk_sent_ms = 0;  // 0 = no walk awaits its confirmation
    std::uint32_t walk_x = 0;
    std::uint32_t walk_y = 0;
    std::uint8_t walk_direction = 0;
    bool sockets_available = false;
    bool capabilities_sent = false;
    ConnectionState state = ConnectionState::Idle;
    std::vector<std::uint8_t> receive_buffer;
    std::size_t receive_start = 0;  // bytes at the front of the buffer already cut into frames

    std::string user_name;
    std::string password;
    std::string old_password;
    std::string new_password;
    LoginMode mode = LoginMode::None;
    std::array<std::uint8_t, 4> look = {0, 0, 0, 0};  // appearance, gender, kingdom, totem
    bool result_pending = false;
    std::uint8_t result_code = 0;
    std::string result_message;

    std::string map_server_override_host;
    std::uint16_t map_server_override_port = 0;
    std::string status_text = "Mode lokal";
    PacketCallback packet_callback;
    MovementTrace trace;
    std::deque<PacketFrame> send_queue;

    // Limits on waiting for the server; tests shorten them.
    int connect_timeout_ms = kDefaultConnectTimeoutMs;
    int handshake_timeout_ms = kDefaultHandshakeTimeoutMs;
    int partial_send_wait_ms = kPartialSendWaitMs;
    std::uint64_t handshake_wait_start_ms = 0;  // when the current handshake step began waiting

    Packet scratch;  // reused for every received frame so that a packet costs no allocation but its payload

    ServerConnection() = default;
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;
};

std::unique_ptr<ServerConnection> CreateServerConnection();
// Takes the new connection first, then destroys the previous one.
void ReplaceServerConnection(std::unique_ptr<ServerConnection>& owner, std::unique_ptr<ServerConnection> next);

// Resolves and connects (closing any open socket first); the socket is then non-blocking.
bool ConnectTcp(ServerConnection& connection, const std::string& host, std::uint16_t port, std::string& error);
// Takes an already connected socket (a socketpair in tests) as if ConnectTcp had made it.
void AttachSocket(ServerConnection& connection, platform::SocketHandle socket);

// Sends a whole frame. False when the socket is closed, the frame is empty or no byte could go out now (the
// connection stays). When part of the frame left and the rest cannot follow within a short wait, the connection
// is closed, because the stream would no longer be in step with the server.
bool SendFrame(ServerConnection& connection, std::span<const std::uint8_t> frame);

// One receive pass: reads until the socket would block, cuts and handles frames, sends queued frames.
void PumpNetwork(ServerConnection& connection);
// Cuts every whole frame out of the receive buffer and handles it.
void ExtractFrames(ServerConnection& connection);
// Handles one cut frame according to the connection's state.
void HandleServerFrame(ServerConnection& connection, std::span<const std::uint8_t> frame);

// Closes the socket and resets the session state (state 0, passwords wiped); keeps the user name, the status
// text and a pending result.
void Disconnect(ServerConnection& connection);
// Closes the socket after the peer left or failed; the state keeps its value.
void CloseConnection(ServerConnection& connection);
// Sends the log-out request when on the map server, disconnects and drops any pending result.
void Logout(ServerConnection& connection);

// Queues the region requests that cover a width x height map, after emptying the queue.
void QueueMapRegionRequests(ServerConnection& connection, int width, int height);

bool IsMapConnected(const ServerConnection& connection);
bool IsSocketOpen(const ServerConnection& connection);
const std::string& GetConnectionStatusText(const ServerConnection& connection);
std::int32_t GetWalkConfirmMs(const ServerConnection& connection);
// Round-trip time on the map server, asked of the system at most once a second; -1 when unknown.
std::int32_t GetTcpRoundTripMs(ServerConnection& connection);
// The socket's TCP round-trip time in whole milliseconds, rounded up; -1 for a closed socket, on failure or 0.
std::int32_t QueryTcpRoundTripMs(platform::SocketHandle socket);
void SetPacketCallback(ServerConnection& connection, PacketCallback callback);
void SetMapServerOverride(ServerConnection& connection, const std::string& host, std::uint16_t port);

// Frames the connection sends by itself; the self-test builds them too.
PacketFrame BuildCapabilityRequest(int index);  // 'C', 'L', 'X', index + 1
PacketFrame BuildHeartbeatReply(std::span<const std::uint8_t> heartbeat_payload);
PacketFrame BuildRegionRequest(int x, int y, int width, int height, std::uint16_t check_value);
PacketFrame BuildLogoutRequest();
