// Speech bubbles over the speakers in the map view: what each speaker said last and until when it shows.
#pragma once

#include <cstdint>
#include <string>

struct UiState;

inline constexpr std::uint64_t kSpeechBubbleMs = 3500;
inline constexpr std::uint64_t kScriptBubbleMs = 5000;
inline constexpr std::uint8_t kScriptMessageBubble = 2;

// At most one bubble per speaker: a new one replaces the older.
struct SpeechBubble {
    std::uint32_t entity_id = 0;  // 0 stands for the local player's own echo
    std::uint8_t kind = 0;        // 0 speech, 1 shout, 2 script message
    std::string text;
    std::uint64_t expires_at = 0;  // SDL tick (ms) from which the bubble is dropped
};

// Speech packet 0x0D: a bubble over the entity from now on (3.5 s, 5 s for a script message), replacing its
// older one; speech and shouts also go to the chat log.
void AddSpeechBubble(UiState& ui, std::uint32_t entity_id, std::uint8_t kind, std::string text);

// The player's own say or shout line: "name: text" (or "name! text" for a shout) in the chat log and in a
// bubble over the local player. An empty text does nothing.
void ShowOwnSpeech(UiState& ui, const std::string& name, std::uint8_t kind, const std::string& text);

// The speaker left: its bubbles go, and so does this frame's bubble layout.
void RemoveSpeechBubble(UiState& ui, std::uint32_t entity_id);
void ClearSpeechBubbles(UiState& ui);
