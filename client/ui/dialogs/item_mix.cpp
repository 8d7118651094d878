
#include <algorithm>
#include <utility>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/item_picker.h"
#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

using C = DialogCommand;

constexpr std::uint32_t kStackLimit = 255;

const InventorySlot* UsedSlot(const UiState& ui, std::uint8_t slot) {
    if (slot < 1 || slot > kSlotCount) return nullptr;
    const InventorySlot& item = ui.inventory[slot - 1];
    return item.used ? &item : nullptr;
}

MixEntry* ListedEntry(UiState& ui, std::uint8_t slot) {
    const auto at = std::find_if(ui.mix_items.begin(), ui.mix_items.end(),
                                 [slot](const MixEntry& entry) { return entry.slot == slot; });
    return at == ui.mix_items.end() ? nullptr : &*at;
}

bool IsMixKind(const UiState& ui) {
    return IsDialogKindIn(ui.dialog_kind, DialogKind::ItemMix, DialogKind::MixAmount);
}

// A used slot that is not listed yet, in one of the mix kinds.
const InventorySlot* PickableSlot(UiState& ui, std::uint8_t slot) {
    if (!IsMixKind(ui) || ListedEntry(ui, slot) != nullptr) return nullptr;
    return UsedSlot(ui, slot);
}

void RemoveSelectedEntry(UiState& ui) {
    const std::int64_t row = ui.mix_selected_row;
    if (row < 0 || static_cast<std::uint64_t>(row) >= ui.mix_items.size()) return;
    ui.mix_items.erase(ui.mix_items.begin() + row);
    if (ui.mix_items.empty()) {
        ui.mix_selected_row = -1;
    } else {
        ui.mix_selected_row = std::min<std::int64_t>(row, static_cast<std::int64_t>(ui.mix_items.size()) - 1);
    }
}

}  // namespace

void OpenItemMixDialog(UiState& ui) {
    ui.side_panel_mode = SidePanelMode::Items;
    ui.item_page = 0;
    ui.mix_items.clear();
    ui.mix_request.clear();
    CloseMixAmountInput(ui);
    ui.mix_picker_row = 0;
    ui.mix_picker_top = 0;
    ui.mix_selected_row = -1;
    ShowDialogKind(ui, DialogKind::ItemMix, 0);
}

bool PickMixItem(UiState& ui, std::uint8_t slot) {
    const InventorySlot* item = PickableSlot(ui, slot);
    if (item == nullptr) return false;
    if (item->amount <= 1) {
        if (!AddMixItem(ui, slot)) return false;
        ui.dialog_kind = DialogKind::ItemMix;
        return true;
    }
    ui.mix_amount_slot = slot;
    ui.mix_amount_max = static_cast<std::uint8_t>(std::min(item->amount, kStackLimit));
    ui.mix_amount_text.clear();
    ui.mix_amount_open = true;
    ui.dialog_kind = DialogKind::MixAmount;
    return true;
}

bool AddMixItem(UiState& ui, std::uint8_t slot) {
    const InventorySlot* item = PickableSlot(ui, slot);
    if (item == nullptr || ui.mix_items.size() >= kMixItemLimit) return false;
    ui.mix_items.push_back({slot, 1, item->mix_flag});
    return true;
}

bool CommitMixAmount(UiState& ui) {
    std::uint64_t typed = 0;
    if (!IsMixAmountInputActive(ui) || ui.mix_amount_slot == 0 || !ParseTypedAmount(ui.mix_amount_text, typed)) {
        return false;
    }
    const auto amount = static_cast<std::uint8_t>(std::min<std::uint64_t>(typed, ui.mix_amount_max));
    if (amount == 0) return false;
    const std::uint8_t slot = ui.mix_amount_slot;
    const std::uint8_t flag = slot <= kSlotCount ? ui.inventory[slot - 1].mix_flag : 0;
    if (MixEntry* listed = ListedEntry(ui, slot)) {
        listed->amount = amount;
        listed->flag = flag;
    } else if (ui.mix_items.size() >= kMixItemLimit) {
        return false;
    } else {
        ui.mix_items.push_back({slot, amount, flag});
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
                ui.mix_picker_row = slots.empty() ? 0 : slots.front();
            } else if (command == C::Ok && !ui.mix_items.empty()) {
                ui.mix_request = ui.mix_items;
                CloseActiveDialog(ui);
            }
            return;
        case DialogKind::MixItemPicker:
            if (back) {
                ui.dialog_kind = DialogKind::ItemMix;
            } else if (command == C::Add && ui.mix_picker_row != 0) {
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
    ScrollPickerTop(GetPickerSlots(ui, true).size(), ui.mix_picker_top, steps);
    return true;
}

bool TakeMixRequest(UiState& ui, std::vector<MixEntry>& list) {
    if (ui.mix_request.empty()) return false;
    list = std::move(ui.mix_request);
    ui.mix_request.clear();
    return true;
}

namespace {

bool InstallItemMixDialogHooks() {
    DialogKindHooks hooks;
    hooks.run = RunItemMixDialogCommand;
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
