/*
 * Builds the list of offered slots afresh from the inventory and moves a highlight and a scroll
 * position over it, both kept by the caller. The highlight is a slot number and `top` an index
 * into the list, so the highlight can outlive a slot that is no longer offered. The typed amounts
 * of the dialogs are parsed here as well.
 */
#include "client/ui/dialogs/item_picker.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "client/ui/state/ui_state.h"

std::vector<std::uint8_t> GetPickerSlots(const UiState& ui, bool skip_mix_listed) {
    std::vector<std::uint8_t> slots;
    for (std::size_t i = 0; i < ui.inventory.size(); ++i) {
        if (!ui.inventory[i].used) continue;
        const auto slot = static_cast<std::uint8_t>(i + 1);
        if (skip_mix_listed && std::any_of(ui.mix_items.begin(), ui.mix_items.end(),
                                           [slot](const MixEntry& entry) { return entry.slot == slot; })) {
            continue;
        }
        slots.push_back(slot);
    }
    return slots;
}

std::uint8_t GetPickerSlotAtRow(const std::vector<std::uint8_t>& slots, std::uint64_t top, std::uint64_t row) {
    // `top` is checked before the subtraction, which would wrap when unsigned. With 8 slots and
    // top 5, rows 0 to 2 are filled and row 3 gives 0.
    if (row >= kPickerRows || top >= slots.size() || row >= slots.size() - top) return 0;
    return slots[top + row];
}

std::uint64_t GetPickerMaxTop(std::size_t count) {
    return count > kPickerRows ? count - kPickerRows : 0;
}

void CyclePickerHighlight(const std::vector<std::uint8_t>& slots, std::uint8_t& highlighted, std::uint64_t& top,
                          std::int32_t delta) {
    if (slots.empty() || delta == 0) return;
    const std::uint64_t count = slots.size();
    const auto at = std::find(slots.begin(), slots.end(), highlighted);
    std::uint64_t position = 0;
    if (at == slots.end() || highlighted == 0) {
        position = delta < 0 ? count - 1 : 0;
    } else {
        const auto current = static_cast<std::uint64_t>(at - slots.begin());
        // Adding count - 1 steps back without going below 0: among 5 slots, up from position 0
        // gives (0 + 4) % 5 = 4.
        position = delta < 0 ? (current + count - 1) % count : (current + 1) % count;
    }
    highlighted = slots[position];
    if (position < top) {
        top = position;
    } else if (position >= top + kPickerRows) {
        // Position 8 with top 2 lies just below the shown rows; top becomes 3 and the highlight
        // sits in the last row.
        top = position - (kPickerRows - 1);
    }
}

void ScrollPickerTop(std::size_t count, std::uint64_t& top, std::int64_t steps) {
    if (steps < 0) {
        // INT64_MIN has no positive counterpart, so negating it would overflow.
        const std::uint64_t down = steps == INT64_MIN ? UINT64_MAX : static_cast<std::uint64_t>(-steps);
        const std::uint64_t limit = GetPickerMaxTop(count);
        // Compared with the room left, so that a huge step cannot wrap: 10 slots, top 3 and 5
        // steps down stop at 4.
        top = top >= limit || down >= limit - top ? limit : top + down;
    } else if (steps > 0) {
        const auto up = static_cast<std::uint64_t>(steps);
        top = up >= top ? 0 : top - up;
    }
}

bool ParseTypedAmount(std::string_view text, std::uint64_t& value) {
    if (text.empty()) return false;
    std::uint64_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12a". `value` is written only on success.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}
