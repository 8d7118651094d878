// What a scripted capture run counts instead of sending: with --capture there is no connection, and the senders of
// the checked requests raise these counters (and remember the last cast and NPC click, and the frames of item
// commands) so the page's checks can tell what the input would have sent.
#pragma once

#include <cstdint>
#include <vector>

#include "client/session/connection/packet_frame.h"

struct CaptureCounters {
    std::uint32_t item_uses = 0;
    std::uint32_t help_clicks = 0;
    std::uint32_t refresh_requests = 0;
    std::uint32_t word_macro_sends = 0;
    std::uint32_t open_requests = 0;
    std::uint32_t look_requests = 0;
    std::uint32_t casts = 0;
    std::uint8_t cast_slot = 0;  // of the last counted cast
    std::uint32_t cast_target = 0;
    std::uint32_t npc_clicks = 0;
    std::uint32_t npc_click_target = 0;          // the id of the last NPC click
    std::vector<PacketFrame> recorded_requests;  // item commands, the throw answer and the gold gift
    std::uint32_t scripted_clock_ms = 0;         // the timeline of queued mouse events
};
