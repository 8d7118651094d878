
/*
 * Keeps the ingredient list of the crafting window and moves the player between the list, the
 * picker and the amount input. A picked single item is listed at once, while a stack goes through
 * the amount input and is listed by CommitMixAmount. An entry holds a copy of its inventory item,
 * which is later compared with the slot to notice that the item has gone. OK copies the list into
 * `mix_request` before the window closes, since the closed hook empties `mix_items`;
 * TakeMixRequest then hands that copy out once.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/item_picker.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/world_texts.h"
#include "client/ui/text/chat_log.h"

namespace {

using C = DialogCommand;

// The pointer goes into `mix_items`, so it holds only until an entry is added or erased; nullptr
// means that the slot is not listed.
MixEntry* ListedEntry(UiState& ui, std::uint8_t slot) {
    const auto at = std::find_if(ui.mix_items.begin(), ui.mix_items.end(),
                                 [slot](const MixEntry& entry) { return entry.slot == slot; });
    return at == ui.mix_items.end() ? nullptr : &*at;
}

// The three kinds are consecutive (20 to 22), so the first and the last also cover the picker
// between them.
bool IsMixKind(const UiState& ui) {
    return IsDialogKindIn(ui.dialog_kind, DialogKind::ItemMix, DialogKind::MixAmount);
}

// A used slot that is not listed yet, in one of the mix kinds.
const InventorySlot* PickableSlot(UiState& ui, std::uint8_t slot) {
    if (!IsMixKind(ui) || ListedEntry(ui, slot) != nullptr) return nullptr;
    return GetUsedInventorySlot(ui, slot);
}

// The rows below move up one; the selection stays on its entry, or on the row of the one that went (the last row
// when that was the last).
void EraseEntry(UiState& ui, std::size_t row) {
    ui.mix_items.erase(ui.mix_items.begin() + static_cast<std::ptrdiff_t>(row));
    const auto erased = static_cast<std::int64_t>(row);
    std::int64_t& selected = ui.mix_selected_row;
    if (ui.mix_items.empty()) {
        selected = -1;
    } else if (selected > erased) {
        // With five entries and row 4 selected, erasing row 1 makes the selection 3, which is
        // still the same entry.
        --selected;
    } else if (selected == erased) {
        // The size is already the one after the erase: with three entries and the last row, 2,
        // selected and erased, min(2, 2 - 1) selects row 1.
        selected = std::min<std::int64_t>(erased, static_cast<std::int64_t>(ui.mix_items.size()) - 1);
    }
}

void RemoveSelectedEntry(UiState& ui) {
    const std::int64_t row = ui.mix_selected_row;
    // No selection is -1. The range is checked here because EraseEntry checks none.
    if (row < 0 || static_cast<std::uint64_t>(row) >= ui.mix_items.size()) return;
    EraseEntry(ui, static_cast<std::size_t>(row));
}

void TellIngredientLeft(UiState& ui, const InventorySlot& item) {
    AppendNoticeText(ui, std::string(kMixIngredientLeftText) + item.name + ".");
}

// The entries of `slot` (of every slot for 0) whose item is no longer in it leave the list, each told by name.
// The number that left.
std::size_t DropEntriesOutOfPlace(UiState& ui, std::uint8_t slot) {
    std::size_t dropped = 0;
    // The row advances only past an entry that stays, since erasing moves the next entry into the
    // current row.
    for (std::size_t row = 0; row < ui.mix_items.size();) {
        const MixEntry& entry = ui.mix_items[row];
        if ((slot != 0 && entry.slot != slot) || IsSameItem(entry.item, GetInventorySlot(ui, entry.slot))) {
            ++row;
            continue;
        }
        // Told before the erase: `entry` refers into the vector, and afterwards that place holds
        // the next entry or none.
        TellIngredientLeft(ui, entry.item);
        EraseEntry(ui, row);
        ++dropped;
    }
    return dropped;
}

// The amount typed for an item that left its slot: the input closes and the picker shows again, or will show when
// the dialog kept beneath another comes back.
void EndAmountForItemThatLeft(UiState& ui, const InventorySlot& item) {
    CloseMixAmountInput(ui);
    if (ui.dialog_kind == DialogKind::MixAmount) ui.dialog_kind = DialogKind::MixItemPicker;
    // A covered amount input must change its kind too, or it would come back as kind 22 without a
    // slot, where OK commits nothing.
    for (CoveredDialogRecord& kept : ui.covered_dialogs) {
        if (kept.kind == DialogKind::MixAmount) kept.kind = DialogKind::MixItemPicker;
    }
    TellIngredientLeft(ui, item);
}

}  // namespace

void OpenItemMixDialog(UiState& ui) {
    ui.side_panel_mode = SidePanelMode::Items;
    ui.item_page = 0;
    ui.mix_items.clear();
    // A list confirmed earlier but not yet taken by TakeMixRequest is dropped when the window
    // opens anew.
    ui.mix_request.clear();
    CloseMixAmountInput(ui);
    // `mix_picker_row` holds a slot number, 0 for none, while `mix_picker_top` is an index into
    // the offered slots.
    ui.mix_picker_row = 0;
    ui.mix_picker_top = 0;
    ui.mix_selected_row = -1;
    ShowDialogKind(ui, DialogKind::ItemMix, 0);
}

bool PickMixItem(UiState& ui, std::uint8_t slot) {
    const InventorySlot* item = PickableSlot(ui, slot);
    if (item == nullptr) return false;
    // A used slot with amount 0 counts as a single item too. The limit of ten is checked in
    // AddMixItem here, but for a stack only when its amount is committed.
    if (item->amount <= 1) {
        if (!AddMixItem(ui, slot)) return false;
        ui.dialog_kind = DialogKind::ItemMix;
        return true;
    }
    ui.mix_amount_slot = slot;
    // The limit is applied before the narrowing to 8 bits: a stack of 300 gives 255, where a bare
    // cast would give 44.
    ui.mix_amount_max = static_cast<std::uint8_t>(std::min(item->amount, kItemStackLimit));
    ui.mix_amount_text.clear();
    ui.mix_amount_open = true;
    ui.dialog_kind = DialogKind::MixAmount;
    return true;
}

bool AddMixItem(UiState& ui, std::uint8_t slot) {
    const InventorySlot* item = PickableSlot(ui, slot);
    if (item == nullptr || ui.mix_items.size() >= kMixItemLimit) return false;
    ui.mix_items.push_back({slot, 1, *item});
    return true;
}

bool CommitMixAmount(UiState& ui) {
    std::uint64_t typed = 0;
    if (!IsMixAmountInputActive(ui) || ui.mix_amount_slot == 0 || !ParseTypedAmount(ui.mix_amount_text, typed)) {
        return false;
    }
    // Limited before the cast, so 300 typed against a maximum of 20 becomes 20 rather than
    // wrapping to 44.
    const auto amount = static_cast<std::uint8_t>(std::min<std::uint64_t>(typed, ui.mix_amount_max));
    if (amount == 0) return false;
    const std::uint8_t slot = ui.mix_amount_slot;
    // The slot is read at commit, so the entry remembers the item as it is now and not as it was
    // when the input opened.
    const InventorySlot item = GetInventorySlot(ui, slot);
    // A listed slot is updated in place before the limit is looked at, so a full list does not
    // refuse it.
    if (MixEntry* listed = ListedEntry(ui, slot)) {
        listed->amount = amount;
        listed->item = item;
    } else if (ui.mix_items.size() >= kMixItemLimit) {
        return false;
    } else {
        ui.mix_items.push_back({slot, amount, item});
    }
    CloseMixAmountInput(ui);
    ui.dialog_kind = DialogKind::ItemMix;
    return true;
}

void CloseMixAmountInput(UiState& ui) {
    ui.mix_amount_open = false;
    ui.mix_amount_slot = 0;
    ui.mix_amount_max = 1;
    ui.mix_amount_text.clear();
}

void RunItemMixDialogCommand(UiState& ui, DialogCommand command) {
    const bool back = command == C::Close || command == C::Cancel;
    switch (ui.dialog_kind) {
        case DialogKind::ItemMix:
            if (back) {
                CloseActiveDialog(ui);
            } else if (command == C::Delete) {
                RemoveSelectedEntry(ui);
            } else if (command == C::Add) {
                const std::vector<std::uint8_t> slots = GetPickerSlots(ui, true);
                ui.dialog_kind = DialogKind::MixItemPicker;
                ui.mix_picker_top = 0;
                // With nothing to offer the highlight is 0, which Add in the picker ignores.
                ui.mix_picker_row = slots.empty() ? 0 : slots.front();
            } else if (command == C::Ok && DropEntriesOutOfPlace(ui, 0) == 0 && !ui.mix_items.empty()) {
                // An entry whose slot stayed empty since a reset is dropped here: the list that goes is the one
                // shown when OK was pressed, or the player presses it again over the list as it is now.
                ui.mix_request = ui.mix_items;
                CloseActiveDialog(ui);
            }
            return;
        case DialogKind::MixItemPicker:
            if (back) {
                ui.dialog_kind = DialogKind::ItemMix;
            } else if (command == C::Add && ui.mix_picker_row != 0) {
                // A refused pick, such as a single item with ten already listed, leaves the picker
                // showing.
                PickMixItem(ui, ui.mix_picker_row);
            }
            return;
        case DialogKind::MixAmount:
            if (back) {
                CloseMixAmountInput(ui);
                ui.dialog_kind = DialogKind::MixItemPicker;
            } else if (command == C::Ok) {
                CommitMixAmount(ui);
            }
            return;
        default:
            return;
    }
}

bool SelectMixListRow(UiState& ui, std::uint64_t row) {
    if (ui.dialog_kind != DialogKind::ItemMix) return false;
    // A click below the last entry clears the selection and still counts as handled.
    ui.mix_selected_row = row < ui.mix_items.size() ? static_cast<std::int64_t>(row) : -1;
    return true;
}

bool HighlightMixPickerRow(UiState& ui, std::uint64_t row) {
    if (ui.dialog_kind != DialogKind::MixItemPicker) return false;
    ui.mix_picker_row = GetPickerSlotAtRow(GetPickerSlots(ui, true), ui.mix_picker_top, row);
    return true;
}

bool CycleMixItemPicker(UiState& ui, std::int32_t delta) {
    if (ui.dialog_kind != DialogKind::MixItemPicker || delta == 0) return false;
    CyclePickerHighlight(GetPickerSlots(ui, true), ui.mix_picker_row, ui.mix_picker_top, delta);
    return true;
}

bool ScrollMixItemPicker(UiState& ui, std::int64_t steps) {
    if (ui.dialog_kind != DialogKind::MixItemPicker || steps == 0) return false;
    // Only the top moves, so the highlighted slot may scroll out of view; the next Up or Down
    // brings the top back to the highlight.
    ScrollPickerTop(GetPickerSlots(ui, true).size(), ui.mix_picker_top, steps);
    return true;
}

// Call this after the inventory has changed, with `before` as a copy of the old slot: a reference
// into the inventory would compare the new item with itself.
void FollowMixSlotChange(UiState& ui, std::uint8_t slot, const InventorySlot& before) {
    const InventorySlot& now = GetInventorySlot(ui, slot);
    // The item being typed for has no entry with a copy yet, so `before` is what tells whether it
    // went.
    if (ui.mix_amount_open && ui.mix_amount_slot == slot && !IsSameItem(before, now)) {
        EndAmountForItemThatLeft(ui, before);
    }
    DropEntriesOutOfPlace(ui, slot);
}

bool TakeMixRequest(UiState& ui, std::vector<MixEntry>& list) {
    if (ui.mix_request.empty()) return false;
    list = std::move(ui.mix_request);
    // A moved-from vector is valid but not guaranteed to be empty; clearing it makes the next call
    // return false.
    ui.mix_request.clear();
    return true;
}

namespace {

bool InstallItemMixDialogHooks() {
    DialogKindHooks hooks;
    hooks.run = RunItemMixDialogCommand;
    // `mix_request` is left alone here, because after OK it holds the confirmed list that still
    // waits to be sent.
    hooks.closed = [](UiState& ui) {
        ui.mix_items.clear();
        CloseMixAmountInput(ui);
        ui.mix_picker_row = 0;
        ui.mix_picker_top = 0;
        ui.mix_selected_row = -1;
    };
    InstallDialogKindHooks(DialogKind::ItemMix, DialogKind::MixAmount, hooks);
    return true;
}

}  // namespace

// Installed before main; client/ui/CMakeLists.txt names the flag so that every program linking the interface
// library links this file too.
extern "C" const bool tavri_item_mix_dialog_hooks = InstallItemMixDialogHooks();
