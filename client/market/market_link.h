// The market's side of packet 0x90: the bodies of the three callbacks through which the client's entry function
// joins the panel to the map-server connection. Requests go straight onto the socket as whole frames, never
// through the connection's queue; replies come from the dispatcher's receive callback.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/market/market_panel.h"
#include "client/session/connection/server_connection.h"
#include "client/session/packets/protocol_session.h"

// The live connected callback: a connection exists and is on the map server with its socket open.
bool IsMarketServerConnected(const std::unique_ptr<ServerConnection>& owner);

// The live send callback: frames the 49-byte request as client packet 0x90 with sequence byte 0 and sends it
// whole. False without a map-server connection, for any other length, or when the frame did not go out (a
// frame cut short on the wire drops the connection instead of leaving the stream out of step).
bool SendMarketPacket(const std::unique_ptr<ServerConnection>& owner, const std::vector<std::uint8_t>& request);

// Installs the three live callbacks: connected and send on the panel, receive (ApplyMarketReply on the panel)
// on the session. The callbacks keep references to all three objects, which must outlive them.
void InstallLiveMarketCallbacks(MarketPanel& panel, ProtocolSession& session,
                                const std::unique_ptr<ServerConnection>& owner);
