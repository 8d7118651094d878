// Speech bubbles over the speakers in the map view.
#pragma once

#include <cstdint>
#include <string>

// At most one bubble per speaker: a new one replaces the older.
struct SpeechBubble {
    std::uint32_t entity_id = 0;  // 0 stands for the local player's own echo
    std::uint8_t kind = 0;        // 0 speech, 1 shout, 2 script message
    std::string text;
    std::uint64_t expires_at = 0;  // SDL tick (ms) from which the bubble is dropped
};
