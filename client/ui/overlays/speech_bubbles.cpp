/*
 * Keeps one bubble per speaker in a list with an index by entity id, newest at the back; id 0
 * stands for the local player. A new line first sweeps out expired bubbles, then replaces the
 * speaker's older one or, if there is none, goes in after room has been made. Changes go through
 * the indexed-list helpers so that list and index agree, and the earliest expiry is kept beside
 * them so that a sweep with nothing due can return at once.
 */
#include "client/ui/overlays/speech_bubbles.h"

#include <algorithm>
#include <utility>

#include "client/data/world/indexed_list.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/chat_log.h"

namespace {

constexpr std::uint8_t kShoutBubble = 1;

constexpr auto kSpeakerOf = [](const SpeechBubble& bubble) { return bubble.entity_id; };

// At the bound, an eighth of the bubbles goes in one pass: first the oldest of speakers the world does not hold
// (they are not drawn while it does not), then, to make up the number, the oldest of all.
void MakeRoomForBubble(UiState& ui, const SpeakerPresence& present) {
    if (ui.speech_bubbles.size() < kMaxSpeechBubbles) return;
    std::size_t room = kMaxSpeechBubbles / 8;
    if (present) {
        EraseIndexedIf(
            ui.speech_bubbles, ui.speech_bubble_index,
            [&](const SpeechBubble& bubble) {
                // Id 0, the local player's own bubble, is passed over without asking. Once room
                // reaches 0 the rest stay; whatever is left of it goes to the erase below.
                if (room == 0 || bubble.entity_id == 0 || present(bubble.entity_id)) return false;
                --room;
                return true;
            },
            kSpeakerOf);
    }
    EraseOldestIndexed(ui.speech_bubbles, ui.speech_bubble_index, room, kSpeakerOf);
}

void ReplaceBubble(UiState& ui, std::uint32_t entity_id, std::uint8_t kind, std::string text,
                   const SpeakerPresence& present) {
    const std::uint64_t now = GetUiTicks();
    RemoveExpiredSpeechBubbles(ui, now);
    const std::uint64_t lifetime = kind == kScriptMessageBubble ? kScriptBubbleMs : kSpeechBubbleMs;
    SpeechBubble bubble{entity_id, kind, std::move(text), now + lifetime};
    // A replaced bubble can leave this earlier than the true first expiry; that costs one needless
    // sweep, which sets it right.
    ui.speech_bubble_first_expiry =
        ui.speech_bubbles.empty() ? bubble.expires_at : std::min(ui.speech_bubble_first_expiry, bubble.expires_at);
    // Looked up only after the sweep, since erasing shifts positions. A replacement leaves the
    // count as it was, so that path makes no room.
    const std::size_t older = FindIndexed(ui.speech_bubbles, ui.speech_bubble_index, entity_id, kSpeakerOf);
    if (older != kNotIndexed) {
        ReplaceIndexedAtBack(ui.speech_bubbles, ui.speech_bubble_index, older, std::move(bubble), kSpeakerOf);
        return;
    }
    MakeRoomForBubble(ui, present);
    AppendIndexed(ui.speech_bubbles, ui.speech_bubble_index, std::move(bubble), kSpeakerOf);
}

}  // namespace

void AddSpeechBubble(UiState& ui, std::uint32_t entity_id, std::uint8_t kind, std::string text,
                     const SpeakerPresence& present) {
    if (kind != kScriptMessageBubble) AddChatLogEntry(ui, kind, text);
    ReplaceBubble(ui, entity_id, kind, std::move(text), present);
}

void ShowOwnSpeech(UiState& ui, const std::string& name, std::uint8_t kind, const std::string& text) {
    if (text.empty()) return;
    std::string line = name + (kind == kShoutBubble ? "! " : ": ") + text;
    AddChatLogEntry(ui, kind, line);
    ReplaceBubble(ui, 0, kind, std::move(line), {});
}

const SpeechBubble* FindSpeechBubble(const UiState& ui, std::uint32_t entity_id) {
    const std::size_t position = FindIndexed(ui.speech_bubbles, ui.speech_bubble_index, entity_id, kSpeakerOf);
    // Points into the list itself, so use it before the next change to the bubbles.
    return position == kNotIndexed ? nullptr : &ui.speech_bubbles[position];
}

void RemoveExpiredSpeechBubbles(UiState& ui, std::uint64_t now) {
    // The first expiry holds only for a list that changed through these functions.
    if (now < ui.speech_bubble_first_expiry && IndexAgrees(ui.speech_bubbles, ui.speech_bubble_index)) return;
    // With expiries 5000 and 6500 and now at 5200, the first goes and 6500 is kept. An emptied
    // list leaves the largest value, so later calls return early.
    std::uint64_t first = ~std::uint64_t{0};
    EraseIndexedIf(
        ui.speech_bubbles, ui.speech_bubble_index,
        [now, &first](const SpeechBubble& bubble) {
            if (now >= bubble.expires_at) return true;
            first = std::min(first, bubble.expires_at);
            return false;
        },
        kSpeakerOf);
    ui.speech_bubble_first_expiry = first;
}

void RemoveSpeechBubble(UiState& ui, std::uint32_t entity_id) {
    EraseIndexed(ui.speech_bubbles, ui.speech_bubble_index, entity_id, kSpeakerOf);
    ui.bubble_layout.clear();
}

void ClearSpeechBubbles(UiState& ui) {
    ClearIndexed(ui.speech_bubbles, ui.speech_bubble_index);
    ui.bubble_layout.clear();
}
