/*
 * Answers the input's requests during a capture run by raising counters_ for the page's checks.
 * Most requests stop here and report success without touching the connection, while Open,
 * OpenHelpMenu and ClickNpc also go on to LiveRequests and return its result.
 */
#include "client/shell/preview/capture_requests.h"

bool CaptureRequests::SendItemFrame(ServerConnection*, const PacketFrame& frame) {
    // Keeps a copy of the whole frame, so the checks can read its content and the order of the
    // requests.
    counters_.recorded_requests.push_back(frame);
    return true;
}

void CaptureRequests::UseItem(UiState&, ServerConnection*, std::int32_t) {
    ++counters_.item_uses;
}

bool CaptureRequests::Look(ServerConnection*) {
    ++counters_.look_requests;
    return true;
}

bool CaptureRequests::Open(ServerConnection* connection) {
    ++counters_.open_requests;
    return LiveRequests().Open(connection);
}

bool CaptureRequests::Refresh(ServerConnection*) {
    ++counters_.refresh_requests;
    return true;
}

bool CaptureRequests::OpenHelpMenu(ServerConnection* connection) {
    ++counters_.help_clicks;
    return LiveRequests().OpenHelpMenu(connection);
}

bool CaptureRequests::CastOnTarget(ServerConnection*, std::uint8_t slot, std::int32_t, std::uint32_t target,
                                   std::int32_t, std::int32_t) {
    ++counters_.casts;
    // Only the latest cast is remembered: after two casts the count is 2, but slot and target are
    // those of the second.
    counters_.cast_slot = slot;
    counters_.cast_target = target;
    return true;
}

bool CaptureRequests::ClickNpc(ServerConnection* connection, std::uint32_t id) {
    const bool sent = LiveRequests().ClickNpc(connection, id);
    // Counted whether or not the live request reported success.
    ++counters_.npc_clicks;
    counters_.npc_click_target = id;
    return sent;
}

bool CaptureRequests::SayWordMacro(ServerConnection*, std::string_view) {
    ++counters_.word_macro_sends;
    return true;
}
