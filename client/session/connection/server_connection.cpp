#include "client/session/connection/server_connection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "client/data/maps/map_grid.h"
#include "client/session/connection/login_handshake.h"
#include "client/session/connection/payload_io.h"
#include "client/session/connection/server_link.h"
#include "common/byte_order.h"
#include "platform/process.h"

namespace {

constexpr std::uint8_t kOpcodeCapability = 0x86;
constexpr std::uint8_t kOpcodeHeartbeat = 0x68;
constexpr std::uint8_t kOpcodeHeartbeatReply = 0x75;
constexpr std::uint8_t kOpcodeRegionRequest = 0x05;
constexpr std::uint8_t kOpcodeLogout = 0x0B;
constexpr std::uint8_t kOpcodeWalkConfirm = 0x26;
constexpr std::uint8_t kOpcodeMapInfo = 0x15;
constexpr int kCapabilityCount = 9;
constexpr int kRegionColumns = 19;
constexpr int kRegionRows = 17;
constexpr std::uint64_t kWalkConfirmLimitMs = 60000;
constexpr std::uint64_t kRoundTripRefreshMs = 1000;

// The nine capability requests go out once a map-server connection, before its first frame is handled or answered.
// False, with the connection ended, when one cannot go out.
bool AnnounceCapabilities(ServerConnection& connection) {
    if (connection.capabilities_sent) return true;
    for (int index = 0; index < kCapabilityCount; ++index) {
        if (!SendFrame(connection, BuildCapabilityRequest(index))) {
            connection.status_text = "Gagal mengirim kemampuan Classic ke map server";
            Disconnect(connection);
            return false;
        }
    }
    connection.capabilities_sent = true;
    std::fputs("[Network] Kemampuan Classic CLX/1..9 dikirim\n", stdout);
    std::fflush(stdout);
    return true;
}

bool IsHeartbeatFrame(const ServerConnection& connection, std::span<const std::uint8_t> frame) {
    return connection.state == ConnectionState::MapServer && frame.size() >= kFrameHeaderSize &&
           frame[3] == kOpcodeHeartbeat;
}

// The reply's payload: four zero bytes, then the heartbeat payload's first four.
bool AppendHeartbeatReplyTo(std::span<const std::uint8_t> heartbeat_payload, PacketFrame& replies) {
    if (heartbeat_payload.size() < 4) return false;
    const std::uint8_t payload[8] = {
        0, 0, 0, 0, heartbeat_payload[0], heartbeat_payload[1], heartbeat_payload[2], heartbeat_payload[3]};
    return AppendPacketFrame(replies, kOpcodeHeartbeatReply, payload, 0);
}

// Appends the reply to a heartbeat frame; false for a heartbeat of fewer than four payload bytes. The reply needs
// only the first four bytes, unscrambled by themselves (a byte's scramble depends on its place and the sequence byte
// alone), so that a flood of heartbeats costs no allocation each.
bool AppendHeartbeatReply(std::span<const std::uint8_t> heartbeat, PacketFrame& replies) {
    if (heartbeat.size() < kFrameHeaderSize + 4) return false;
    std::uint8_t echo[4];
    std::copy_n(heartbeat.begin() + kFrameHeaderSize, 4, echo);
    ScrambleBytes(echo, sizeof echo, heartbeat[4]);
    return AppendHeartbeatReplyTo(echo, replies);
}

void FailHeartbeat(ServerConnection& connection) {
    connection.status_text = "Gagal membalas heartbeat map server";
    Disconnect(connection);
}

void HandleMapServerFrame(ServerConnection& connection, std::span<const std::uint8_t> frame) {
    std::string ignored;
    Packet& packet = connection.scratch;
    if (!ParsePacketFrame(frame, packet, ignored)) return;
    if (!AnnounceCapabilities(connection)) return;

    const std::vector<std::uint8_t>& payload = packet.payload;
    if (packet.opcode == kOpcodeHeartbeat) {
        PacketFrame reply;
        if (!AppendHeartbeatReply(frame, reply) || !SendFrame(connection, reply)) FailHeartbeat(connection);
        return;
    }

    if (packet.opcode == kOpcodeWalkConfirm && payload.size() >= 9 && connection.walk_sent_ms != 0 &&
        payload[0] == connection.walk_direction && ReadU16BE(payload, 1) == connection.walk_x &&
        ReadU16BE(payload, 3) == connection.walk_y) {
        const std::uint64_t now = platform::MonotonicMs();
        const std::uint64_t elapsed = now >= connection.walk_sent_ms ? now - connection.walk_sent_ms : 0;
        connection.walk_confirm_ms = static_cast<std::int32_t>(std::min(elapsed, kWalkConfirmLimitMs));
        connection.walk_sent_ms = 0;
    }
    TraceReceivedPacket(connection.trace, packet.opcode, payload);

    if (connection.packet_callback) connection.packet_callback(packet.opcode, payload);

    if (packet.opcode == kOpcodeMapInfo && payload.size() > 5 && IsSocketOpen(connection)) {
        QueueMapRegionRequests(connection, ReadU16BE(payload, 2), ReadU16BE(payload, 4));
    }
}

// Whether the receive pass under way has used its time; never outside a pass.
bool ReceivePassSpent(const ServerConnection& connection) {
    return connection.receive_pass_end_ms != 0 && platform::MonotonicMs() >= connection.receive_pass_end_ms;
}

// The bytes read and not yet handled: the whole frames that wait and what is not yet cut.
std::size_t HeldBytes(const ServerConnection& connection) {
    return connection.receive_buffer.size() - connection.receive_start;
}

// A length field of 0 where the next frame would be cut: the stream cannot go on past it.
bool ZeroLengthWaits(const ServerConnection& connection) {
    const std::vector<std::uint8_t>& buffer = connection.receive_buffer;
    const std::size_t at = connection.receive_cut;
    return buffer.size() - at > 2 && buffer[at] == kFrameMarker && ReadBe16(&buffer[at + 1]) == 0;
}

// Drops the handled bytes at the front of the buffer.
void DropHandledBytes(ServerConnection& connection) {
    std::vector<std::uint8_t>& buffer = connection.receive_buffer;
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(connection.receive_start));
    connection.receive_cut -= connection.receive_start;
    connection.receive_start = 0;
}

// Cuts the whole frames that follow those already cut. A heartbeat of the map server is answered here, whatever
// waits before it: all of a cut's replies go out as one write. Every other frame waits, in order, moved up over the
// heartbeats and over the stray bytes before a frame marker, which are dropped. A zero length field stops the cut:
// the frames before it are handled first.
void CutFrames(ServerConnection& connection) {
    std::vector<std::uint8_t>& buffer = connection.receive_buffer;
    std::size_t kept = connection.receive_cut;  // where the next waiting frame goes
    std::size_t at = kept;                      // where the next frame is looked for
    PacketFrame replies;
    while (buffer.size() - at > 2) {
        if (buffer[at] != kFrameMarker) {
            ++at;
            continue;
        }
        const std::size_t size = ReadBe16(&buffer[at + 1]) + std::size_t{3};
        if (size == 3 || buffer.size() - at < size) break;
        const std::span<const std::uint8_t> frame(buffer.data() + at, size);
        if (IsHeartbeatFrame(connection, frame)) {
            // A capability request that cannot go out ends the connection (and empties the buffer).
            if (!AnnounceCapabilities(connection)) return;
            if (!AppendHeartbeatReply(frame, replies)) {
                FailHeartbeat(connection);
                return;
            }
        } else {
            if (kept != at) std::memmove(buffer.data() + kept, buffer.data() + at, size);
            kept += size;
        }
        at += size;
    }
    buffer.erase(buffer.begin() + static_cast<std::ptrdiff_t>(kept), buffer.begin() + static_cast<std::ptrdiff_t>(at));
    connection.receive_cut = kept;
    if (!replies.empty() && !SendFrame(connection, replies)) FailHeartbeat(connection);
}

// Handles the frames that wait, in order, at least one and no more once the pass's time is spent. When none waits,
// a zero length field or the peer's end that was read behind them ends the connection.
void HandleCutFrames(ServerConnection& connection) {
    // Handlers may close or even replace the socket; both empty the buffer, so the loop reads the fields afresh.
    while (connection.receive_start < connection.receive_cut) {
        const std::uint8_t* head = connection.receive_buffer.data() + connection.receive_start;
        const std::size_t size = ReadBe16(head + 1) + std::size_t{3};
        connection.receive_start += size;
        HandleServerFrame(connection, std::span<const std::uint8_t>(head, size));
        if (!IsSocketOpen(connection)) return;
        if (ReceivePassSpent(connection)) return;
    }
    if (connection.receive_start < connection.receive_cut) return;
    if (ZeroLengthWaits(connection)) {
        if (InLoginHandshake(connection)) {
            EndLoginAttempt(connection, "Panjang packet server tidak valid");
            return;
        }
        connection.status_text = "Panjang packet server tidak valid";
        Disconnect(connection);
        return;
    }
    if (!connection.receive_end.empty()) {
        const std::string status = std::move(connection.receive_end);
        LoseConnection(connection, status);
        return;
    }
    DropHandledBytes(connection);
}

void FlushSendQueue(ServerConnection& connection) {
    if (connection.state != ConnectionState::MapServer) return;
    for (std::size_t sent = 0; sent < kQueuedFramesPerPass && !connection.send_queue.empty(); ++sent) {
        if (!IsSocketOpen(connection) || !SendFrame(connection, connection.send_queue.front())) return;
        connection.send_queue.pop_front();
    }
}

}  // namespace

ServerConnection::~ServerConnection() {
    Disconnect(*this);
    if (sockets_available) platform::StopNetworking();
}

std::unique_ptr<ServerConnection> CreateServerConnection() {
    auto connection = std::make_unique<ServerConnection>();
    connection->sockets_available = platform::StartNetworking();
    return connection;
}

void ReplaceServerConnection(std::unique_ptr<ServerConnection>& owner, std::unique_ptr<ServerConnection> next) {
    std::unique_ptr<ServerConnection> previous = std::move(owner);
    owner = std::move(next);
    previous.reset();
}

void PumpNetwork(ServerConnection& connection) {
    // Frames a pass left come first. Reading goes on past the pass's time, cutting frames and answering the
    // heartbeats among them, while fewer than kReceiveHeldLimitBytes wait; the rest stays in the socket.
    connection.receive_pass_end_ms = platform::MonotonicMs() + connection.receive_pass_budget_ms;
    HandleCutFrames(connection);
    std::size_t read_this_pass = 0;
    while (IsSocketOpen(connection) && connection.receive_end.empty() && !ZeroLengthWaits(connection) &&
           read_this_pass < kReceivePassLimitBytes && HeldBytes(connection) < kReceiveHeldLimitBytes) {
        std::vector<std::uint8_t>& buffer = connection.receive_buffer;
        // Handled bytes go once they are as many as those held, so that each byte moves at most about once.
        if (connection.receive_start > 0 && connection.receive_start >= HeldBytes(connection)) {
            DropHandledBytes(connection);
        }
        const std::size_t old_size = buffer.size();
        buffer.resize(old_size + kReceiveChunkBytes);
        std::size_t received = 0;
        int error_code = 0;
        const platform::IoStatus status = platform::ReceiveSome(connection.socket, buffer.data() + old_size,
                                                                kReceiveChunkBytes, received, error_code);
        buffer.resize(old_size + received);
        if (status == platform::IoStatus::Done) {
            read_this_pass += received;
            CutFrames(connection);
            if (IsSocketOpen(connection) && !ReceivePassSpent(connection)) HandleCutFrames(connection);
            continue;
        }
        if (status == platform::IoStatus::WouldBlock) break;
        const std::string end = status == platform::IoStatus::Closed
                                    ? std::string("Koneksi server ditutup")
                                    : "Kesalahan socket: " + std::to_string(error_code);
        // Frames read before the end are still handled, in later passes when this one's time is spent.
        connection.receive_end = end;
        if (connection.receive_start == connection.receive_cut || !ReceivePassSpent(connection)) {
            HandleCutFrames(connection);
        }
        break;
    }
    connection.receive_pass_end_ms = 0;
    if (!IsSocketOpen(connection)) return;
    FlushSendQueue(connection);
    CheckHandshakeTimeout(connection);
}

void ExtractFrames(ServerConnection& connection) {
    CutFrames(connection);
    if (IsSocketOpen(connection)) HandleCutFrames(connection);
}

void HandleServerFrame(ServerConnection& connection, std::span<const std::uint8_t> frame) {
    if (frame.size() <= 3) return;
    switch (connection.state) {
        case ConnectionState::Idle:
            return;
        case ConnectionState::HelloSent:
        case ConnectionState::RequestSent:
            HandleLoginServerFrame(connection, frame);
            return;
        case ConnectionState::MapServer:
            HandleMapServerFrame(connection, frame);
            return;
    }
}

void Logout(ServerConnection& connection) {
    if (IsMapConnected(connection)) SendFrame(connection, BuildLogoutRequest());
    Disconnect(connection);
    connection.result_pending = false;
    connection.result_code = 0;
    connection.result_message.clear();
}

void QueueMapRegionRequests(ServerConnection& connection, int width, int height) {
    connection.send_queue.clear();
    if (width < 1 || height < 1 || width > kMaxMapSide || height > kMaxMapSide) return;
    for (int y = 0; y < height; y += kRegionRows) {
        const int rows = std::min(kRegionRows, height - y);
        for (int x = 0; x < width; x += kRegionColumns) {
            connection.send_queue.push_back(BuildRegionRequest(x, y, std::min(kRegionColumns, width - x), rows, 0));
        }
    }
}

bool IsMapConnected(const ServerConnection& connection) {
    return connection.state == ConnectionState::MapServer && IsSocketOpen(connection);
}

const std::string& GetConnectionStatusText(const ServerConnection& connection) {
    return connection.status_text;
}

std::int32_t GetWalkConfirmMs(const ServerConnection& connection) {
    return connection.walk_confirm_ms;
}

std::int32_t GetTcpRoundTripMs(ServerConnection& connection) {
    if (!IsMapConnected(connection)) return -1;
    const std::uint64_t now = platform::MonotonicMs();
    if (connection.round_trip_refresh_ms == 0 || now < connection.round_trip_refresh_ms ||
        now - connection.round_trip_refresh_ms >= kRoundTripRefreshMs) {
        connection.round_trip_ms = QueryTcpRoundTripMs(connection.socket);
        connection.round_trip_refresh_ms = now;
    }
    return connection.round_trip_ms;
}

std::int32_t QueryTcpRoundTripMs(platform::SocketHandle socket) {
    if (socket == platform::kInvalidSocket) return -1;
    std::uint32_t microseconds = 0;
    if (!platform::QueryTcpRoundTripMicroseconds(socket, microseconds) || microseconds == 0) return -1;
    const std::uint64_t ms = (std::uint64_t{microseconds} + 999) / 1000;
    return static_cast<std::int32_t>(std::min<std::uint64_t>(ms, std::numeric_limits<std::int32_t>::max()));
}

void SetPacketCallback(ServerConnection& connection, PacketCallback callback) {
    connection.packet_callback = std::move(callback);
}

void SetMapServerOverride(ServerConnection& connection, const std::string& host, std::uint16_t port) {
    connection.map_server_override_host = host;
    connection.map_server_override_port = port;
}

PacketFrame BuildCapabilityRequest(int index) {
    const std::uint8_t payload[4] = {'C', 'L', 'X', static_cast<std::uint8_t>(index + 1)};
    return BuildPacketFrame(kOpcodeCapability, payload, 0);
}

PacketFrame BuildHeartbeatReply(std::span<const std::uint8_t> heartbeat_payload) {
    PacketFrame reply;
    AppendHeartbeatReplyTo(heartbeat_payload, reply);
    return reply;
}

PacketFrame BuildRegionRequest(int x, int y, int width, int height, std::uint16_t check_value) {
    std::vector<std::uint8_t> payload;
    payload.reserve(8);
    AppendBe16(payload, static_cast<std::uint16_t>(std::clamp(x, 0, 65535)));
    AppendBe16(payload, static_cast<std::uint16_t>(std::clamp(y, 0, 65535)));
    payload.push_back(static_cast<std::uint8_t>(std::clamp(width, 1, 255)));
    payload.push_back(static_cast<std::uint8_t>(std::clamp(height, 1, 255)));
    AppendBe16(payload, check_value);
    return BuildPacketFrame(kOpcodeRegionRequest, payload, 0);
}

PacketFrame BuildLogoutRequest() {
    return BuildPacketFrame(kOpcodeLogout, {}, 0);
}
