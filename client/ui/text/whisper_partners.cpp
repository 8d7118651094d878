/*
 * Checks a name byte by byte and keeps the partner list in the interface state ordered from oldest
 * to newest.
 */
#include "client/ui/text/whisper_partners.h"

#include <algorithm>
#include <utility>

#include "client/ui/state/ui_state.h"

namespace {

constexpr std::size_t kPartnerNameMaxBytes = 16;

bool IsPartnerByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

bool IsValidWhisperPartner(std::string_view name) {
    return !name.empty() && name.size() <= kPartnerNameMaxBytes && std::all_of(name.begin(), name.end(), IsPartnerByte);
}

void RememberWhisperPartner(UiState& ui, std::string name) {
    if (!IsValidWhisperPartner(name)) return;
    // Erased before it is appended, so a repeated name moves to the end instead of standing twice
    // and the list stays in age order for the erase below.
    std::erase(ui.whisper_partners, name);
    ui.whisper_partners.push_back(name);
    if (ui.whisper_partners.size() > kWhisperPartnerLimit) ui.whisper_partners.erase(ui.whisper_partners.begin());
    ui.last_whisper_partner = std::move(name);
}
