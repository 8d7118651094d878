// The records and constants of server_connection.h without its functions: what other headers need of it, without
// including it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "client/session/connection/movement_trace.h"
#include "client/session/connection/packet_frame.h"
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
// Milliseconds a pass may spend handling packets; what is left waits for the next frame's pass, in order.
inline constexpr std::uint64_t kReceivePassBudgetMs = 4;
// While this many bytes of packets wait to be handled, a pass reads no more.
inline constexpr std::size_t kReceiveHeldLimitBytes = 256 * 1024;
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
    std::size_t receive_start = 0;  // bytes at the front of the buffer already handled
    std::size_t receive_cut = 0;    // up to here the buffer holds whole frames that wait, in order, to be handled
    // The peer's end or the socket's failure, read while frames still waited: the status the connection is lost
    // with once they were handled. Empty otherwise.
    std::string receive_end;
    std::uint64_t receive_pass_end_ms = 0;  // when the receive pass under way stops handling frames; 0 outside one
    std::uint64_t receive_pass_budget_ms = kReceivePassBudgetMs;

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
    // Asked during the waits that hold the caller (connecting, the rest of a frame): true ends the wait at once, and
    // `wait_abandoned` then tells the caller that its attempt was given up, not failed.
    platform::WaitAbandon abandon_wait;
    bool wait_abandoned = false;

    Packet scratch;  // reused for every received frame so that a packet costs no allocation but its payload

    ServerConnection() = default;
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;
};
