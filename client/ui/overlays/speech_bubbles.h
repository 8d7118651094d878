// Speech bubbles over the speakers in the map view: what each speaker said last and until when it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "client/ui/state/speech_bubbles_records.h"

struct UiState;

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
