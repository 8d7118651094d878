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

#include "client/session/connection/movement_trace.h"
#include "client/session/connection/packet_frame.h"
#include "client/session/connection/server_connection_records.h"
#include "client/session/connection/server_link.h"
#include "platform/net.h"

std::unique_ptr<ServerConnection> CreateServerConnection();
// Takes the new connection first, then destroys the previous one.
void ReplaceServerConnection(std::unique_ptr<ServerConnection>& owner, std::unique_ptr<ServerConnection> next);

// One receive pass: handles the frames an earlier pass left, then reads until the socket would block (at most
// kReceivePassLimitBytes), cuts and handles frames, and sends queued frames. Once the pass has spent the
// connection's receive_pass_budget_ms it handles no more frames; what waits is the next pass's, in order. A
// heartbeat is answered in the pass that reads it, whatever waits before it, and reading goes on past the pass's
// time while fewer than kReceiveHeldLimitBytes wait, so that a burst of packets cannot hold the heartbeats behind it.
// The peer's end, read while frames wait, loses the connection once they were handled.
void PumpNetwork(ServerConnection& connection);
// Cuts the whole frames out of the receive buffer, answering the heartbeats among them, and handles the others;
// within a receive pass, at least one and no more once the pass's time is spent.
void ExtractFrames(ServerConnection& connection);
// Handles one cut frame according to the connection's state.
void HandleServerFrame(ServerConnection& connection, std::span<const std::uint8_t> frame);

// Sends the log-out request when on the map server, disconnects and drops any pending result.
void Logout(ServerConnection& connection);

// Queues the region requests that cover a width x height map, after emptying the queue.
void QueueMapRegionRequests(ServerConnection& connection, int width, int height);

bool IsMapConnected(const ServerConnection& connection);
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
