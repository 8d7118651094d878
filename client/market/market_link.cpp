/*
 * Joins the market panel to the map-server connection: requests leave as single frames, and
 * replies come back through the session into the panel.
 */
#include "client/market/market_link.h"

#include "client/session/connection/packet_frame.h"

namespace {

constexpr std::uint8_t kMarketOpcode = 0x90;

}  // namespace

bool IsMarketServerConnected(const std::unique_ptr<ServerConnection>& owner) {
    return owner != nullptr && IsMapConnected(*owner) && IsSocketOpen(*owner);
}

bool SendMarketPacket(const std::unique_ptr<ServerConnection>& owner, const std::vector<std::uint8_t>& request) {
    // The connection test runs first because the next line dereferences the owner.
    if (!IsMarketServerConnected(owner) || request.size() != kMarketRequestSize) return false;
    return SendFrame(*owner, BuildPacketFrame(kMarketOpcode, request, 0));
}

// The lambdas refer to the unique_ptr itself, not to the connection in it, so a connection opened
// or replaced later is used without installing again.
void InstallLiveMarketCallbacks(MarketPanel& panel, ProtocolSession& session,
                                const std::unique_ptr<ServerConnection>& owner) {
    SetMarketCallbacks(
        panel, [&owner] { return IsMarketServerConnected(owner); },
        [&owner](const std::vector<std::uint8_t>& request) { return SendMarketPacket(owner, request); });
    SetMarketReceiveCallback(
        session, [&panel](const std::vector<std::uint8_t>& payload) { return ApplyMarketReply(panel, payload); });
}
