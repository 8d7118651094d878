// Where the game screen's requests that a capture page checks go. A player's run sends each one on its connection
// (LiveRequests); a capture run has no server, and keeps them for its page's checks instead
// (shell/preview/capture_requests.h). The run's mode picks the sink (Requests in client_run.h), so the key and mouse
// handlers read as the game. Every other request goes straight out on the connection.
#pragma once

#include <cstdint>
#include <string_view>

#include "client/session/connection/packet_frame.h"

struct ServerConnection;
struct UiState;

// The click that opens the server's help menu: the F1 key and the toolbar's help button send it.
constexpr std::uint32_t kHelpMenuClick = 0xFFFFFFFF;

// `connection` may be null in every call. Each answers whether the request went out (or was kept); telling the
// player of a refusal is the caller's, except where a call says otherwise.
class RequestSink {
public:
    virtual ~RequestSink() = default;

    // An item command, the throw answer, the gold gift or the weapon's take-off, as its whole frame.
    virtual bool SendItemFrame(ServerConnection* connection, const PacketFrame& frame) = 0;
    // The use request of inventory slot 1..52 when it holds an item; tells a refusal in the notice log itself.
    virtual void UseItem(UiState& ui, ServerConnection* connection, std::int32_t slot) = 0;
    virtual bool Look(ServerConnection* connection) = 0;
    virtual bool Open(ServerConnection* connection) = 0;
    virtual bool Refresh(ServerConnection* connection) = 0;
    virtual bool OpenHelpMenu(ServerConnection* connection) = 0;
    virtual bool CastOnTarget(ServerConnection* connection, std::uint8_t slot, std::int32_t kind, std::uint32_t target,
                              std::int32_t x, std::int32_t y) = 0;
    // False only when a send failed: without a connection there is nothing to send and nothing to complain of.
    virtual bool ClickNpc(ServerConnection* connection, std::uint32_t id) = 0;
    // A word macro's chat line; `map_connection` is null unless the run is on the map server. False when it had
    // nowhere to go (the caller shows it offline); a send that fails is logged here.
    virtual bool SayWordMacro(ServerConnection* map_connection, std::string_view text) = 0;
};

// The use request of inventory slot 1..52 when it holds an item; a refusal or no connection is told in the notice
// log. `connection` may be null.
void SendItemUse(UiState& ui, ServerConnection* connection, std::int32_t slot);

// The sink of a player's run: every request goes out on the connection.
RequestSink& LiveRequests();
