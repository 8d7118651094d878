// The request sink of a capture run: it has no server, so the requests its page checks look for are counted, or
// their frames recorded, in the run's CaptureCounters instead of being sent. The open request, the help menu and
// the NPC click are counted and then take their live path as well (with a connection they still go out).
#pragma once

#include "client/shell/input/request_sink.h"
#include "client/shell/preview/capture_counters.h"

class CaptureRequests final : public RequestSink {
public:
    explicit CaptureRequests(CaptureCounters& counters) : counters_(counters) {}

    bool SendItemFrame(ServerConnection* connection, const PacketFrame& frame) override;
    void UseItem(UiState& ui, ServerConnection* connection, std::int32_t slot) override;
    bool Look(ServerConnection* connection) override;
    bool Open(ServerConnection* connection) override;
    bool Refresh(ServerConnection* connection) override;
    bool OpenHelpMenu(ServerConnection* connection) override;
    bool CastOnTarget(ServerConnection* connection, std::uint8_t slot, std::int32_t kind, std::uint32_t target,
                      std::int32_t x, std::int32_t y) override;
    bool ClickNpc(ServerConnection* connection, std::uint32_t id) override;
    bool SayWordMacro(ServerConnection* map_connection, std::string_view text) override;

private:
    CaptureCounters& counters_;
};
