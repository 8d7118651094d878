#include "client/session/connection/server_connection.h"

#include <algorithm>
#include <cstdio>
#include <limits>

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
constexpr int kMaxMapSide = 500;
constexpr int kRegionColumns = 19;
constexpr int kRegionRows = 17;
constexpr std::uint64_t kWalkConfirmLimitMs = 60000;
constexpr std::uint64_t kRoundTripRefreshMs = 1000;

void HandleMapServerFrame(ServerConnection& connection, std::span<const std::uint8_t> frame) {
    std::string ignored;
    Packet& packet = connection.scratch;
    if (!ParsePacketFrame(frame, packet, ignored)) return;

    if (!connection.capabilities_sent) {
        for (int index = 0; index < kCapabilityCount; ++index) {
            if (!SendFrame(connection, BuildCapabilityRequest(index))) {
                connection.status_text = "Gagal mengirim kemampuan Classic ke map server";
                Disconnect(connection);
                return;
            }
        }
        connection.capabilities_sent = true;
        std::fputs("[Network] Kemampuan Classic CLX/1..9 dikirim\n", stdout);
        std::fflush(stdout);
    }

    const std::vector<std::uint8_t>& payload = packet.payload;
    if (packet.opcode == kOpcodeHeartbeat) {
        if (payload.size() < 4 || !SendFrame(connection, BuildHeartbeatReply(payload))) {
            connection.status_text = "Gagal membalas heartbeat map server";
            Disconnect(connection);
        }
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
    // Packets a pass left come first; no more is read while they wait, so the buffer stays within what one pass
    // reads.
    connection.receive_pass_end_ms = platform::MonotonicMs() + connection.receive_pass_budget_ms;
    ExtractFrames(connection);
    std::size_t read_this_pass = 0;
    while (IsSocketOpen(connection) && !ReceivePassSpent(connection)) {
        std::vector<std::uint8_t>& buffer = connection.receive_buffer;
        if (connection.receive_start > 0) {
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(connection.receive_start));
            connection.receive_start = 0;
        }
        const std::size_t old_size = buffer.size();
        buffer.resize(old_size + kReceiveChunkBytes);
        std::size_t received = 0;
        int error_code = 0;
        const platform::IoStatus status = platform::ReceiveSome(connection.socket, buffer.data() + old_size,
                                                                kReceiveChunkBytes, received, error_code);
        buffer.resize(old_size + received);
        if (status == platform::IoStatus::Done) {
            ExtractFrames(connection);
            read_this_pass += received;
            if (read_this_pass >= kReceivePassLimitBytes) break;
            continue;
        }
        if (status == platform::IoStatus::Closed) {
            LoseConnection(connection, "Koneksi server ditutup");
            return;
        }
        if (status == platform::IoStatus::Failed) {
            LoseConnection(connection, "Kesalahan socket: " + std::to_string(error_code));
            return;
        }
        break;
    }
    connection.receive_pass_end_ms = 0;
    if (!IsSocketOpen(connection)) return;
    FlushSendQueue(connection);
    CheckHandshakeTimeout(connection);
}

void ExtractFrames(ServerConnection& connection) {
    // Handlers may close or even replace the socket; both empty the buffer and reset the start, so the loop
    // always reads the fields afresh.
    while (connection.receive_buffer.size() - connection.receive_start > 2) {
        const std::uint8_t* head = connection.receive_buffer.data() + connection.receive_start;
        const std::size_t available = connection.receive_buffer.size() - connection.receive_start;
        if (head[0] != kFrameMarker) {
            ++connection.receive_start;
            continue;
        }
        const std::size_t length = ReadBe16(head + 1);
        if (length == 0) {
            if (InLoginHandshake(connection)) {
                EndLoginAttempt(connection, "Panjang packet server tidak valid");
                return;
            }
            connection.status_text = "Panjang packet server tidak valid";
            Disconnect(connection);
            return;
        }
        if (available < length + 3) break;
        connection.receive_start += length + 3;
        HandleServerFrame(connection, std::span<const std::uint8_t>(head, length + 3));
        if (!IsSocketOpen(connection)) return;
        if (ReceivePassSpent(connection)) break;
    }
    if (connection.receive_start >= connection.receive_buffer.size()) {
        connection.receive_buffer.clear();
        connection.receive_start = 0;
    }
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
    if (heartbeat_payload.size() < 4) return {};
    const std::uint8_t payload[8] = {
        0, 0, 0, 0, heartbeat_payload[0], heartbeat_payload[1], heartbeat_payload[2], heartbeat_payload[3]};
    return BuildPacketFrame(kOpcodeHeartbeatReply, payload, 0);
}

PacketFrame BuildRegionRequest(int x, int y, int width, int height, std::uint16_t check_value) {
    std::vector<std::uint8_t> payload;
    payload.reserve(8);
    AppendU16BE(payload, static_cast<std::uint16_t>(std::clamp(x, 0, 65535)));
    AppendU16BE(payload, static_cast<std::uint16_t>(std::clamp(y, 0, 65535)));
    payload.push_back(static_cast<std::uint8_t>(std::clamp(width, 1, 255)));
    payload.push_back(static_cast<std::uint8_t>(std::clamp(height, 1, 255)));
    AppendU16BE(payload, check_value);
    return BuildPacketFrame(kOpcodeRegionRequest, payload, 0);
}

PacketFrame BuildLogoutRequest() {
    return BuildPacketFrame(kOpcodeLogout, {}, 0);
}
