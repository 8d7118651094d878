// The records and constants of speech_bubbles.h without its functions, so that the interface state can hold them
// without including speech_bubbles.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

inline constexpr std::uint64_t kSpeechBubbleMs = 3500;
inline constexpr std::uint64_t kScriptBubbleMs = 5000;
inline constexpr std::uint8_t kScriptMessageBubble = 2;

// One bubble per speaker, and the speakers are the entities in the view, so a crowded market shows a few hundred
// at the most. A server that talks for ever new ids reaches the bound; then the oldest eighth of the bubbles goes,
// those of speakers the world does not hold first, so that the speakers on screen keep theirs.
inline constexpr std::size_t kMaxSpeechBubbles = 512;

// At most one bubble per speaker: a new one replaces the older.
struct SpeechBubble {
    std::uint32_t entity_id = 0;  // 0 stands for the local player's own echo
    std::uint8_t kind = 0;        // 0 speech, 1 shout, 2 script message
    std::string text;
    std::uint64_t expires_at = 0;  // SDL tick (ms) from which the bubble is dropped
};

// Whether the world holds the entity with this id. The session knows; the interface asks it only when its
// bubbles are at their bound. Empty: every speaker counts as held.
using SpeakerPresence = std::function<bool(std::uint32_t entity_id)>;
