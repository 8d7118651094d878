/*
 * Turns a press into a snapshot of what lay under the pointer and counts it as part of a run only
 * while that snapshot matches the one kept from the run's first press. The functions that build a
 * snapshot only read the state; CountPress replaces the kept one when a run starts,
 * IsPressTargetUnchanged compares against it later, and ForgetFirstPress clears it.
 */
#include "client/ui/dialogs/double_click.h"

#include <span>
#include <utility>
#include <variant>

#include "client/ui/dialogs/user_list.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/ui_state.h"

namespace {

bool IsNpcList(DialogKind kind) {
    return kind == DialogKind::NpcMenu || kind == DialogKind::MerchantBuy || kind == DialogKind::MerchantSell;
}

bool IsBoardList(DialogKind kind) {
    return kind == DialogKind::BoardList || kind == DialogKind::PostList || kind == DialogKind::MailList;
}

// A row that showed nothing, or an empty slot, was nothing to act on. The item counts as the same while it is
// named and drawn the same; a stack's amount may change under it.
bool IsSameTarget(const PressTarget& a, const PressTarget& b) {
    // An inventory target has no shown entry, so the used flag of its item has to stand in for
    // one.
    const bool something = !std::holds_alternative<std::monostate>(a.shown) || a.item.used;
    return something && a.list == b.list && a.owner == b.owner && a.row == b.row && a.shown == b.shown &&
           IsSameItem(a.item, b.item);
}

}  // namespace

PressTarget NpcListPressTarget(const UiState& ui, std::uint64_t row) {
    PressTarget target{ui.dialog_kind, ui.npc_id, row, {}, {}};
    if (!IsNpcList(ui.dialog_kind)) return target;
    if (ui.dialog_kind == DialogKind::NpcMenu) {
        if (row < ui.npc_menu_rows.size()) target.shown = ui.npc_menu_rows[row];
    } else if (row < ui.merchant_rows.size()) {
        target.shown = ui.merchant_rows[row];
        // A sell row shows the item as the list came; a slot changed since makes the next press a first one.
        if (ui.dialog_kind == DialogKind::MerchantSell) target.item = GetInventorySlot(ui, ui.merchant_rows[row].slot);
    }
    return target;
}

PressTarget BoardListPressTarget(const UiState& ui, std::uint64_t row) {
    const DialogKind kind = ui.dialog_kind;
    // For a post list the owner is the board, so the same row of another board starts a new run.
    PressTarget target{kind, kind == DialogKind::PostList ? ui.board_id : 0u, row, {}, {}};
    if (IsBoardList(kind) && row < ui.board_rows.size()) target.shown = ui.board_rows[row];
    return target;
}

PressTarget UserListPressTarget(const UiState& ui, std::size_t column, std::uint64_t row) {
    PressTarget target{DialogKind::UserList, column, row, {}, {}};
    if (ui.dialog_kind != DialogKind::UserList) return target;
    const std::span<const UserListEntry* const> entries = GetUserListColumn(ui, column);
    if (row < entries.size()) target.shown = *entries[row];
    return target;
}

PressTarget InventoryPressTarget(const UiState& ui, std::uint8_t slot) {
    return {DialogKind::None, 0, slot, {}, GetInventorySlot(ui, slot)};
}

std::int32_t CountPress(UiState& ui, PressTarget target, std::int32_t clicks) {
    FirstPress& first = ui.first_press;
    // Raised before the check on `clicks`, so a synthetic press still counts as one that fell on a
    // target.
    ++first.taken;
    if (clicks < 1) {
        ForgetFirstPress(ui);
        return clicks;
    }
    const bool goes_on = first.clicks >= 1 && clicks > first.clicks && IsSameTarget(first.target, target);
    if (!goes_on) {
        first.target = std::move(target);
        first.clicks = clicks;
    }
    // If SDL's press 2 finds a changed item, 2 is kept and the result is 1; press 3 on that same
    // item then gives 3 - 2 + 1 = 2, a double click.
    return clicks - first.clicks + 1;
}

bool IsPressTargetUnchanged(const UiState& ui, const PressTarget& now) {
    return ui.first_press.clicks >= 1 && IsSameTarget(ui.first_press.target, now);
}

std::uint64_t CountedPresses(const UiState& ui) {
    return ui.first_press.taken;
}

// The `taken` counter is left alone, because it counts presses across runs.
void ForgetFirstPress(UiState& ui) {
    ui.first_press.target = PressTarget{};
    ui.first_press.clicks = 0;
}
