// The client's requests about what it does in the world: walking, turning, attacking, casting, looking, opening,
// clicking and asking about entities, refreshing the view, world-map warps, the minimap's warp list, mounting,
// picking up and its own status. A builder returns the whole frame, or an empty one when it refuses its input.
// A sender sends nothing and returns false unless the connection is on the map server; otherwise it sends the
// frame whole and returns whether every byte went out. Senders never queue, retry or report: the caller decides
// what the player sees.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/session/connection/packet_frame.h"
#include "client/session/connection/server_connection.h"

// The cells that the 472 x 360 pixel view shows after one step from (x, y) in the direction.
struct WalkViewRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const WalkViewRect&) const = default;
};

WalkViewRect ComputeWalkViewRect(std::int32_t direction, std::int32_t x, std::int32_t y, std::int32_t map_width,
                                 std::int32_t map_height);

// 0x06: the step and the view it asks the server to check with the region check value of those cells.
PacketFrame BuildWalkRequest(std::int32_t direction, std::int32_t x, std::int32_t y, std::int32_t map_width,
                             std::int32_t map_height, std::uint16_t region_check);
// Writes the trace's send line (also for a send that then fails) and, when the frame went out whole, marks the
// walk as awaiting its confirmation for the round-trip measurement.
bool SendWalk(ServerConnection& connection, std::int32_t direction, std::int32_t x, std::int32_t y,
              std::int32_t map_width, std::int32_t map_height, std::int32_t view_x, std::int32_t view_y,
              std::uint16_t region_check);
// The second form of the walk request, naming only the strip of cells that enters the view; 0x32 when that strip
// lies outside the map. No live sender uses it.
PacketFrame BuildWalkEdgeRequest(std::int32_t direction, std::int32_t x, std::int32_t y, std::int32_t map_width,
                                 std::int32_t map_height, std::int32_t view_x, std::int32_t view_y);

bool SendTurn(ServerConnection& connection, std::int32_t direction);  // 0x11

PacketFrame BuildAttackRequest();  // 0x13
bool SendAttack(ServerConnection& connection);

// 0x0F. Kind 1 carries the text (at most 63 bytes) and a zero; kind 2 the target and its cell, row first. A slot
// outside 1..52 gives an empty frame.
PacketFrame BuildCastSpellRequest(std::int32_t slot, std::int32_t kind, std::uint32_t target_id, std::string_view text,
                                  std::int32_t x, std::int32_t y);
bool SendCastSpell(ServerConnection& connection, std::int32_t slot, std::int32_t kind, std::uint32_t target_id,
                   std::string_view text, std::int32_t x, std::int32_t y);

PacketFrame BuildLookRequest();  // 0x09
bool SendLookRequest(ServerConnection& connection);
PacketFrame BuildOpenRequest();  // 0x20
bool SendOpenRequest(ServerConnection& connection);

// 0x43. The click with id 0xFFFFFFFF is the help request; the sender refuses id 0.
PacketFrame BuildClickRequest(std::uint32_t id);
bool SendClick(ServerConnection& connection, std::uint32_t id);
PacketFrame BuildSubpathChatRequest();
bool SendSubpathChatRequest(ServerConnection& connection);

PacketFrame BuildEntityRequest(std::uint32_t id);  // 0x0C
// The body of the missing-object callback: it reaches the connection through its owner at call time, so that it
// keeps working after the connection is replaced. False for no connection, id 0 or not on the map server.
bool RequestMissingObject(const std::unique_ptr<ServerConnection>& owner, std::uint32_t id);

bool SendRefreshRequest(ServerConnection& connection);  // 0x38

// 0x3F; the values are cut to 16 bits.
PacketFrame BuildWorldMapWarpRequest(std::int32_t map_id, std::int32_t x, std::int32_t y);

PacketFrame BuildMinimapRequest();  // 0x7A
bool SendMinimapRequest(ServerConnection& connection);
PacketFrame BuildMountRequest();  // 0x1B
bool SendMountRequest(ServerConnection& connection);
PacketFrame BuildPickUpRequest(std::int32_t flag);  // 0x07, the low byte of the flag
bool SendPickUp(ServerConnection& connection, std::int32_t flag);

bool SendStatusRequest(ServerConnection& connection);  // 0x2D
