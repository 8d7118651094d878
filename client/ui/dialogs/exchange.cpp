#include "client/ui/dialogs/exchange_steps.h"

#include <algorithm>
#include <limits>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/exchange.h"
#include "client/ui/dialogs/item_picker.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/dialogs/server_dialog.h"
#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"
#include "common/packet_reader.h"

namespace {

using C = DialogCommand;

constexpr std::uint8_t kSubStart = 0;
constexpr std::uint8_t kSubAskAmount = 1;
constexpr std::uint8_t kSubItem = 2;
constexpr std::uint8_t kSubGold = 3;
constexpr std::uint8_t kSubCancelled = 4;
constexpr std::uint8_t kSubCompleted = 5;

constexpr std::uint16_t kIconBase = 0xC000;
constexpr std::uint16_t kNoIcon = 0xFFFF;
constexpr std::uint32_t kStackLimit = 255;

constexpr std::int64_t kFocusOk = 0;
constexpr std::int64_t kFocusCancel = 2;
constexpr std::int64_t kFocusNone = -1;

const InventorySlot* UsedSlot(const UiState& ui, std::uint8_t slot) {
    if (slot < 1 || slot > kSlotCount) return nullptr;
    const InventorySlot& item = ui.inventory[slot - 1];
    return item.used ? &item : nullptr;
}

void OpenItemAmountInput(UiState& ui, std::uint8_t slot, std::uint32_t count) {
    ui.exchange_amount_slot = slot;
    ui.exchange_amount_max = std::min(count, kStackLimit);
    ui.exchange_amount_text.clear();
    ui.exchange_amount_is_gold = false;
    ShowDialogKind(ui, DialogKind::ExchangeAmount, kFocusNone);
}

bool ApplyStart(UiState& ui, PacketReader& reader) {
    std::uint32_t partner = 0;
    std::string name;
    std::uint16_t value = 0;
    if (!ReadU32(reader, partner) || !ReadShortString(reader, name) || !ReadU16(reader, value)) return false;
    // The exchange shown before, if any, is given up first: its cancel goes to its own partner.
    OpenServerDialog(ui, DialogKind::Exchange, kFocusOk);
    ui.exchange_partner_id = partner;
    ui.exchange_partner_name = std::move(name);
    ui.exchange_partner_value = value;
    ui.exchange_own_items.clear();
    ui.exchange_partner_items.clear();
    ui.exchange_own_gold = 0;
    ui.exchange_partner_gold = 0;
    ui.exchange_picker_row = 0;
    ui.exchange_picker_top = 0;
    ui.exchange_amount_slot = 0;
    ui.exchange_amount_text.clear();
    ui.exchange_amount_is_gold = false;
    return true;
}

bool ApplyAskAmount(UiState& ui, PacketReader& reader) {
    std::uint8_t slot = 0;
    if (!ReadU8(reader, slot) || slot < 1 || slot > kSlotCount) return false;
    // The slot may have emptied since the server asked: then there is nothing to ask for.
    if (const InventorySlot* item = UsedSlot(ui, slot)) OpenItemAmountInput(ui, slot, item->amount);
    return true;
}

bool ApplyItem(UiState& ui, PacketReader& reader) {
    std::uint8_t side = 0;
    std::uint16_t icon = 0;
    std::uint8_t colour = 0;
    std::string name;
    if (!ReadU8(reader, side) || !SkipBytes(reader, 1) || !ReadU16(reader, icon) || !ReadU8(reader, colour) ||
        !ReadShortString(reader, name)) {
        return false;
    }
    if (icon >= kIconBase && icon != kNoIcon) icon = static_cast<std::uint16_t>(icon - kIconBase);
    std::vector<ExchangeItem>& items = side == 0 ? ui.exchange_own_items : ui.exchange_partner_items;
    if (items.size() < kExchangeItemLimit) items.push_back({icon, colour, std::move(name)});
    ShowDialogKind(ui, DialogKind::Exchange, kFocusOk);
    return true;
}

bool ApplyGold(UiState& ui, PacketReader& reader) {
    std::uint8_t side = 0;
    std::uint32_t amount = 0;
    if (!ReadU8(reader, side) || !ReadU32(reader, amount)) return false;
    (side == 0 ? ui.exchange_own_gold : ui.exchange_partner_gold) = amount;
    return true;
}

bool ApplyEnd(UiState& ui, std::uint8_t sub_type, PacketReader& reader) {
    std::uint8_t flag = 0;
    std::string message;
    if (!ReadU8(reader, flag) || !ReadShortString(reader, message)) return false;
    if (sub_type == kSubCompleted && flag != 0) {
        const bool was_locked = ui.exchange_locked;
        ui.exchange_locked = true;
        ShowDialogKind(ui, DialogKind::Exchange, ui.exchange_confirmed ? kFocusCancel : kFocusOk);
        if (!was_locked) {
            AppendNoticeText(ui, ui.exchange_confirmed ? kExchangeWaitingNotice : kExchangePartnerAgreedNotice);
        }
        return true;
    }
    if (message.empty()) message = sub_type == kSubCompleted ? kExchangeCompletedText : kExchangeCancelledText;
    if (sub_type == kSubCompleted) {
        const std::string name = GetExchangePartnerShortName(ui);
        AppendNoticeText(ui, name.empty()
                                 ? "Transaksi selesai. Barang telah diterima kedua pemain."
                                 : "Transaksi dengan " + name + " selesai. Barang telah diterima kedua pemain.");
    }
    // The end of an exchange that another dialog has replaced (the player's answer to it is this end) leaves that
    // dialog shown: its text goes to the notice log.
    const bool other_dialog_shown = ui.dialog_kind != DialogKind::None && !IsExchangeShown(ui);
    // The exchange is over: a step still waiting for it has nothing left to change.
    std::erase_if(ui.exchange_actions,
                  [&](const ExchangeAction& action) { return action.partner_id == ui.exchange_partner_id; });
    ui.exchange_partner_id = 0;
    ui.exchange_confirmed = false;
    ui.exchange_locked = false;
    if (other_dialog_shown) {
        AppendNoticeText(ui, message);
    } else {
        OpenPopupText(ui, std::move(message));
    }
    return true;
}

}  // namespace

bool ApplyExchangePacket(UiState& ui, std::span<const std::uint8_t> payload) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t sub_type = 0;
    if (!ReadU8(reader, sub_type)) return false;
    switch (sub_type) {
        case kSubStart:
            return ApplyStart(ui, reader);
        case kSubAskAmount:
            return ApplyAskAmount(ui, reader);
        case kSubItem:
            return ApplyItem(ui, reader);
        case kSubGold:
            return ApplyGold(ui, reader);
        case kSubCancelled:
        case kSubCompleted:
            return ApplyEnd(ui, sub_type, reader);
        default:
            return false;
    }
}

bool TakeExchangeAction(UiState& ui, std::uint8_t& kind, std::uint32_t& partner_id, std::uint8_t& slot,
                        std::uint32_t& amount) {
    if (ui.exchange_actions.empty()) return false;
    const ExchangeAction action = ui.exchange_actions.front();
    ui.exchange_actions.erase(ui.exchange_actions.begin());
    kind = action.kind;
    partner_id = action.partner_id;
    slot = action.slot;
    amount = action.amount;
    return true;
}

void RunExchangeDialogCommand(UiState& ui, DialogCommand command) {
    const bool back = command == C::Close || command == C::Cancel;
    switch (ui.dialog_kind) {
        case DialogKind::Exchange:
            if (back) {
                CloseActiveDialog(ui);  // queues the cancel
            } else if (command == C::Add) {
                ui.exchange_picker_row = 0;
                ui.exchange_picker_top = 0;
                ShowDialogKind(ui, DialogKind::ExchangeItemPicker, kFocusNone);
            } else if (command == C::Ok) {
                QueueExchangeAction(ui, kExchangeActionOk);
                ui.exchange_confirmed = true;
                ui.exchange_locked = true;
                ui.editor_button_focus = kFocusCancel;
            }
            return;
        case DialogKind::ExchangeItemPicker:
            if (back) {
                CloseActiveDialog(ui);
            } else if (command == C::Add) {
                const std::uint8_t slot = ui.exchange_picker_row;
                const InventorySlot* item = UsedSlot(ui, slot);
                if (item == nullptr) return;
                if (item->amount < 2) {
                    QueueExchangeAction(ui, kExchangeActionOfferItem, slot);
                    ui.dialog_kind = DialogKind::Exchange;
                    ui.editor_button_focus = kFocusOk;
                } else {
                    OpenItemAmountInput(ui, slot, item->amount);
                }
            }
            return;
        case DialogKind::ExchangeAmount:
            if (back) {
                CloseActiveDialog(ui);
            } else if (command == C::Ok) {
                CommitExchangeAmount(ui);
            }
            return;
        default:
            return;
    }
}

void OpenExchangeGoldInput(UiState& ui) {
    ui.exchange_amount_is_gold = true;
    ui.exchange_amount_slot = 0;
    ui.exchange_amount_max =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(ui.gold, std::numeric_limits<std::uint32_t>::max()));
    ui.exchange_amount_text.clear();
    ShowDialogKind(ui, DialogKind::ExchangeAmount, kFocusNone);
}

bool HighlightExchangePickerRow(UiState& ui, std::uint64_t row) {
    if (ui.dialog_kind != DialogKind::ExchangeItemPicker) return false;
    ui.exchange_picker_row = GetPickerSlotAtRow(GetPickerSlots(ui, false), ui.exchange_picker_top, row);
    return true;
}

bool CycleExchangeItemPicker(UiState& ui, std::int32_t delta) {
    if (ui.dialog_kind != DialogKind::ExchangeItemPicker || delta == 0) return false;
    CyclePickerHighlight(GetPickerSlots(ui, false), ui.exchange_picker_row, ui.exchange_picker_top, delta);
    return true;
}

bool ScrollExchangeItemPicker(UiState& ui, std::int64_t steps) {
    if (ui.dialog_kind != DialogKind::ExchangeItemPicker || steps == 0) return false;
    ScrollPickerTop(GetPickerSlots(ui, false).size(), ui.exchange_picker_top, steps);
    return true;
}

bool CommitExchangeAmount(UiState& ui) {
    std::uint64_t amount = 0;
    if (ui.dialog_kind != DialogKind::ExchangeAmount || !ParseTypedAmount(ui.exchange_amount_text, amount)) {
        return false;
    }
    if (amount > ui.exchange_amount_max || (amount == 0 && !ui.exchange_amount_is_gold)) return false;
    if (ui.exchange_amount_is_gold) {
        QueueExchangeAction(ui, kExchangeActionOfferGold, 0, static_cast<std::uint32_t>(amount));
    } else {
        QueueExchangeAction(ui, kExchangeActionOfferPart, ui.exchange_amount_slot, static_cast<std::uint32_t>(amount));
    }
    ui.exchange_amount_slot = 0;
    ui.exchange_amount_text.clear();
    ui.exchange_amount_is_gold = false;
    ui.dialog_kind = DialogKind::Exchange;
    ui.editor_button_focus = kFocusOk;
    return true;
}

std::string GetExchangePartnerShortName(const UiState& ui) {
    std::string name = ui.exchange_partner_name.substr(0, ui.exchange_partner_name.find('('));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

namespace {

bool InstallExchangeDialogHooks() {
    DialogKindHooks hooks;
    hooks.run = RunExchangeDialogCommand;
    InstallDialogKindHooks(DialogKind::Exchange, DialogKind::ExchangeAmount, hooks);
    return true;
}

}  // namespace

// Installed before main; client/ui/CMakeLists.txt names the flag so that every program linking the interface
// library links this file too.
extern "C" const bool tavri_exchange_dialog_hooks = InstallExchangeDialogHooks();
