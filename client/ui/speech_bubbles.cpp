/*
 * Received and own speech both end in ReplaceBubble, which drops the speaker's older bubble and
 * stamps the new expiry from the UI clock. Removing bubbles also empties the bubble layout.
 */
#include "client/ui/speech_bubbles.h"

#include <utility>

#include "client/ui/chat_log.h"
#include "client/ui/ui_clock.h"
#include "client/ui/ui_state.h"

namespace {

constexpr std::uint8_t kShoutBubble = 1;

void ReplaceBubble(UiState& ui, std::uint32_t entity_id, std::uint8_t kind, std::string text) {
    // Erasing before appending moves a repeat speaker to the end, keeping the list oldest first.
    std::erase_if(ui.speech_bubbles, [entity_id](const SpeechBubble& bubble) { return bubble.entity_id == entity_id; });
    const std::uint64_t lifetime = kind == kScriptMessageBubble ? kScriptBubbleMs : kSpeechBubbleMs;
    // At tick 10000, a shout expires at 13500, a script message at 15000.
    ui.speech_bubbles.push_back(SpeechBubble{entity_id, kind, std::move(text), GetUiTicks() + lifetime});
}

}  // namespace

void AddSpeechBubble(UiState& ui, std::uint32_t entity_id, std::uint8_t kind, std::string text) {
    // Logging comes first, since the move below gives the text away.
    if (kind != kScriptMessageBubble) AddChatLogEntry(ui, kind, text);
    ReplaceBubble(ui, entity_id, kind, std::move(text));
}

void ShowOwnSpeech(UiState& ui, const std::string& name, std::uint8_t kind, const std::string& text) {
    if (text.empty()) return;
    std::string line = name + (kind == kShoutBubble ? "! " : ": ") + text;
    AddChatLogEntry(ui, kind, line);
    ReplaceBubble(ui, 0, kind, std::move(line));
}

void RemoveSpeechBubble(UiState& ui, std::uint32_t entity_id) {
    std::erase_if(ui.speech_bubbles, [entity_id](const SpeechBubble& bubble) { return bubble.entity_id == entity_id; });
    ui.bubble_layout.clear();
}

void ClearSpeechBubbles(UiState& ui) {
    ui.speech_bubbles.clear();
    ui.bubble_layout.clear();
}
