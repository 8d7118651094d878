/*
 * Keeps the numbers in the order they were added, so the first match is an entity's oldest number
 * and the front is the oldest of all. Expired numbers go first, so they count towards neither
 * limit.
 */
#include "client/ui/overlays/damage_numbers.h"

#include <algorithm>

#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"

void AddDamageNumber(UiState& ui, std::uint32_t entity_id, std::int32_t amount, std::uint8_t flag) {
    if (entity_id == 0 || (amount == 0 && flag != kDamageMiss)) return;
    const std::uint64_t now = GetUiTicks();
    RemoveExpiredDamageNumbers(ui, now);

    auto& numbers = ui.damage_numbers;
    std::size_t same_entity = 0;
    for (DamageNumber& number : numbers) {
        if (number.entity_id != entity_id) continue;
        // The minimum only ever shortens a life: a number due to end at 900 ends at 480 when the
        // next hit comes at 300.
        number.end = std::min(number.end, now + kDamageNumberCutMs);
        ++same_entity;
    }
    // Two numbers already stand, so the older one makes room for the new one.
    if (same_entity > 1) {
        numbers.erase(std::find_if(numbers.begin(), numbers.end(),
                                   [entity_id](const DamageNumber& number) { return number.entity_id == entity_id; }));
    }
    if (numbers.size() >= kDamageNumberLimit) numbers.erase(numbers.begin());
    numbers.push_back(DamageNumber{entity_id, amount, flag, now, now + kDamageNumberMs});
}

void RemoveExpiredDamageNumbers(UiState& ui, std::uint64_t now) {
    std::erase_if(ui.damage_numbers, [now](const DamageNumber& number) { return now >= number.end; });
}
