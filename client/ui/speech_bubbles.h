// Speech bubbles over the speakers in the map view: what each speaker said last and until when it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct UiState;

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

// Speech packet 0x0D: a bubble over the entity from now on (3.5 s, 5 s for a script message), replacing its
// older one; speech and shouts also go to the chat log. Bubbles that have expired go first.
void AddSpeechBubble(UiState& ui, std::uint32_t entity_id, std::uint8_t kind, std::string text,
                     const SpeakerPresence& present = {});

// The player's own say or shout line: "name: text" (or "name! text" for a shout) in the chat log and in a
// bubble over the local player. An empty text does nothing.
void ShowOwnSpeech(UiState& ui, const std::string& name, std::uint8_t kind, const std::string& text);

// The speaker's bubble, or null.
const SpeechBubble* FindSpeechBubble(const UiState& ui, std::uint32_t entity_id);

// Drops the bubbles that have expired by `now` (a tick count); the others keep their order.
void RemoveExpiredSpeechBubbles(UiState& ui, std::uint64_t now);

// The speaker left: its bubbles go, and so does this frame's bubble layout.
void RemoveSpeechBubble(UiState& ui, std::uint32_t entity_id);
void ClearSpeechBubbles(UiState& ui);
