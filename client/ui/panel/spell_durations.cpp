/*
 * Keeps the list of running spells: a packet adds, renews or ends an entry by name, and
 * RemoveExpiredDurations drops those whose end has come. Ends are absolute UI ticks, so `now` must
 * come from the same clock.
 */
#include "client/ui/panel/spell_durations.h"

#include <algorithm>

#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"

bool ApplyDurationPacket(UiState& ui, std::span<const std::uint8_t> payload) {
    if (payload.empty()) return false;
    const std::size_t name_size = payload[0];
    // One length byte, the name and 4 bytes of seconds: "Api" needs 3 + 5 = 8 bytes.
    if (payload.size() < name_size + 5) return false;
    const std::string name(payload.begin() + 1, payload.begin() + 1 + static_cast<std::ptrdiff_t>(name_size));
    const std::uint8_t* seconds_at = payload.data() + 1 + name_size;
    const std::uint32_t seconds = (std::uint32_t{seconds_at[0]} << 24) | (std::uint32_t{seconds_at[1]} << 16) |
                                  (std::uint32_t{seconds_at[2]} << 8) | std::uint32_t{seconds_at[3]};

    auto& durations = ui.spell_durations;
    const auto found = std::find_if(durations.begin(), durations.end(),
                                    [&name](const SpellDuration& duration) { return duration.name == name; });
    if (seconds == 0) {
        if (found != durations.end()) durations.erase(found);
        return true;
    }
    // Widened before multiplying, as 32 bits would overflow from 4294968 seconds on.
    const std::uint64_t end = GetUiTicks() + std::uint64_t{seconds} * 1000;
    if (found != durations.end()) {
        found->end_tick = end;
    } else {
        // Drops the entry added first, which need not be the next to end.
        if (durations.size() >= kSpellDurationLimit) durations.erase(durations.begin());
        durations.push_back(SpellDuration{name, end});
    }
    return true;
}

void RemoveExpiredDurations(UiState& ui, std::uint64_t now) {
    std::erase_if(ui.spell_durations, [now](const SpellDuration& duration) { return duration.end_tick <= now; });
}
