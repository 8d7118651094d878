/*
 * Applies the server's exchange packets to the interface state and turns the commands of the
 * exchange window, its item picker and its amount input into queued steps. ApplyExchangePacket
 * reads the sub-type and passes the rest to one handler, which reads its fields in full before it
 * changes anything, so a packet cut short leaves the state as it was. Nothing is sent from here:
 * the steps wait in the exchange record until the frame loop takes them. The dialog commands
 * arrive through a hook installed before main.
 */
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
// This sub-type has two meanings: with a non-zero flag byte it is a confirmation and the exchange
// goes on, with zero it ends the exchange.
constexpr std::uint8_t kSubCompleted = 5;

constexpr std::uint16_t kIconBase = 0xC000;
constexpr std::uint16_t kNoIcon = 0xFFFF;

// Values for `editor_button_focus`; the picker and the amount input open with -1, no button
// focused.
constexpr std::int64_t kFocusOk = 0;
constexpr std::int64_t kFocusCancel = 2;
constexpr std::int64_t kFocusNone = -1;

// Prepares the input for part of a stack, whether the server asked or the player picked the item.
// It sets only the amount fields; the caller opens the dialog.
void SetItemAmountInput(UiState& ui, std::uint8_t slot, std::uint32_t count) {
    ui.exchange_amount_slot = slot;
    ui.exchange_amount_max = std::min(count, kItemStackLimit);
    ui.exchange_amount_text.clear();
    ui.exchange_amount_is_gold = false;
}

// A step of the running exchange shows its window only where nothing of the exchange is shown: the window stays
// where the player dragged it, and the picker or the amount being typed stays as it is.
bool ShowExchangeWindow(UiState& ui, std::int64_t focus) {
    // True means the exchange window itself is the open dialog. With the picker or the amount
    // input open the result is false, and ApplyEnd then leaves the focus alone.
    if (IsExchangeShown(ui)) return ui.dialog_kind == DialogKind::Exchange;
    OpenServerDialog(ui, DialogKind::Exchange, focus);
    return true;
}

bool ApplyStart(UiState& ui, PacketReader& reader) {
    std::uint32_t partner = 0;
    std::string name;
    std::uint16_t value = 0;
    if (!ReadU32(reader, partner) || !ReadShortString(reader, name) || !ReadU16(reader, value)) return false;
    // The exchange before, if any, is given up first: its cancel goes to its own partner.
    StartExchange(ui, partner, std::move(name), value);
    OpenServerDialog(ui, DialogKind::Exchange, kFocusOk);
    // The picker and amount fields lie outside the exchange record, so making the record new does
    // not reset them.
    ui.exchange_picker_row = 0;
    ui.exchange_picker_top = 0;
    ui.exchange_amount_slot = 0;
    ui.exchange_amount_text.clear();
    ui.exchange_amount_is_gold = false;
    return true;
}

bool ApplyAskAmount(UiState& ui, PacketReader& reader) {
    std::uint8_t slot = 0;
    // A slot out of range makes the packet malformed. An empty slot or an exchange already over is
    // only bad timing, so those cases return true below.
    if (!ReadU8(reader, slot) || slot < 1 || slot > kSlotCount) return false;
    // The slot may have emptied since the server asked: then there is nothing to ask for.
    const InventorySlot* item = GetUsedInventorySlot(ui, slot);
    if (!IsExchangeRunning(ui) || item == nullptr) return true;
    // Asked again for the stack whose amount the player is typing: the digits stay.
    if (ui.dialog_kind == DialogKind::ExchangeAmount && !ui.exchange_amount_is_gold &&
        ui.exchange_amount_slot == slot) {
        return true;
    }
    OpenServerDialog(ui, DialogKind::ExchangeAmount, kFocusNone);
    SetItemAmountInput(ui, slot, item->amount);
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
    if (!IsExchangeRunning(ui)) return true;
    // 0xC012 is stored as 0x0012, while 0x0012 and 0xFFFF stay as they came.
    if (icon >= kIconBase && icon != kNoIcon) icon = static_cast<std::uint16_t>(icon - kIconBase);
    std::vector<ExchangeItem>& items = side == 0 ? ui.exchange.own_items : ui.exchange.partner_items;
    // An item past the limit is dropped without an error, since the packet itself was well formed.
    if (items.size() < kExchangeItemLimit) items.push_back({icon, colour, std::move(name)});
    ShowExchangeWindow(ui, kFocusOk);  // only a row more
    return true;
}

bool ApplyGold(UiState& ui, PacketReader& reader) {
    std::uint8_t side = 0;
    std::uint32_t amount = 0;
    if (!ReadU8(reader, side) || !ReadU32(reader, amount)) return false;
    // Side 0 is the player and any other value the partner. The amount replaces the earlier one
    // and is not added to it.
    if (IsExchangeRunning(ui)) (side == 0 ? ui.exchange.own_gold : ui.exchange.partner_gold) = amount;
    return true;
}

bool ApplyEnd(UiState& ui, std::uint8_t sub_type, PacketReader& reader) {
    std::uint8_t flag = 0;
    std::string message;
    if (!ReadU8(reader, flag) || !ReadShortString(reader, message)) return false;
    if (sub_type == kSubCompleted && flag != 0) {
        // A confirmation that comes after the exchange ended or was given up has no window left to lock.
        if (!IsExchangeRunning(ui)) return true;
        // Kept from before the lock is set, so that a repeated confirmation does not write its
        // notice again.
        const bool was_locked = ui.exchange.locked;
        ui.exchange.locked = true;
        // A player who has already confirmed can only cancel, so Cancel gets the focus; otherwise
        // Ok does, as the answer is still due.
        const std::int64_t focus = ui.exchange.confirmed ? kFocusCancel : kFocusOk;
        // Set again here because ShowExchangeWindow does not touch the focus of a window that is
        // already open.
        if (ShowExchangeWindow(ui, focus)) ui.editor_button_focus = focus;
        if (!was_locked) {
            AppendNoticeText(ui, ui.exchange.confirmed ? kExchangeWaitingNotice : kExchangePartnerAgreedNotice);
        }
        return true;
    }
    // The exchange shown, if any, is the one this end closes only when the end is the running exchange's: a
    // completion, or a cancelled end with no cancel of an earlier exchange waiting for it.
    const bool exchange_shown = IsExchangeShown(ui);
    std::string partner_name;
    const ExchangeEnd end = TakeExchangeEnd(ui, sub_type == kSubCompleted, partner_name);
    if (end == ExchangeEnd::None) return true;
    if (message.empty()) message = sub_type == kSubCompleted ? kExchangeCompletedText : kExchangeCancelledText;
    if (sub_type == kSubCompleted) {
        const std::string name = ShortExchangePartnerName(partner_name);
        AppendNoticeText(ui, name.empty()
                                 ? "Transaksi selesai. Barang telah diterima kedua pemain."
                                 : "Transaksi dengan " + name + " selesai. Barang telah diterima kedua pemain.");
    }
    // An end that closes no dialog shown (the answer to a cancel that another dialog, or another exchange, caused)
    // leaves that dialog shown: its text goes to the notice log.
    const bool closes_what_is_shown =
        ui.dialog_kind == DialogKind::None || (end == ExchangeEnd::Running && exchange_shown);
    // If the player gave up an exchange and now has a merchant list open, the late answer goes to
    // the log; with no dialog open, the same answer pops up.
    if (closes_what_is_shown) {
        OpenPopupText(ui, std::move(message));
    } else {
        AppendNoticeText(ui, message);
    }
    return true;
}

}  // namespace

// False stands for an empty or short payload, an unknown sub-type or a slot out of range. True
// also covers a valid packet that came too late to change anything.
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

// The same command means different things in the three dialogs, so the open dialog is looked at
// first. A command that a dialog does not know is ignored.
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
                // Both flags are set at once, without waiting for the server, but the exchange
                // keeps running until the end packet comes.
                ui.exchange.confirmed = true;
                ui.exchange.locked = true;
                ui.editor_button_focus = kFocusCancel;
            }
            return;
        case DialogKind::ExchangeItemPicker:
            if (back) {
                CloseActiveDialog(ui);
            } else if (command == C::Add) {
                // Despite its name, `exchange_picker_row` holds an inventory slot number, not a
                // position in the list. If that slot has no item in use, the picker stays open.
                const std::uint8_t slot = ui.exchange_picker_row;
                const InventorySlot* item = GetUsedInventorySlot(ui, slot);
                if (item == nullptr) return;
                // A single item leaves no amount to choose, so it is offered whole and the
                // exchange window returns; a stack of 2 or more goes through the amount input.
                if (item->amount < 2) {
                    QueueExchangeAction(ui, kExchangeActionOfferItem, slot);
                    ui.dialog_kind = DialogKind::Exchange;
                    ui.editor_button_focus = kFocusOk;
                } else {
                    SetItemAmountInput(ui, slot, item->amount);
                    ShowDialogKind(ui, DialogKind::ExchangeAmount, kFocusNone);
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
    // The queued step carries a 32-bit amount, so a larger sum of gold is capped at 4294967295.
    ui.exchange_amount_max =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(ui.gold, std::numeric_limits<std::uint32_t>::max()));
    ui.exchange_amount_text.clear();
    ShowDialogKind(ui, DialogKind::ExchangeAmount, kFocusNone);
}

bool HighlightExchangePickerRow(UiState& ui, std::uint64_t row) {
    if (ui.dialog_kind != DialogKind::ExchangeItemPicker) return false;
    // The slot is stored rather than the row, so the highlight stays with its item when the list
    // scrolls.
    ui.exchange_picker_row = GetPickerSlotAtRow(GetPickerSlots(ui, false), ui.exchange_picker_top, row);
    return true;
}

bool CycleExchangeItemPicker(UiState& ui, std::int32_t delta) {
    if (ui.dialog_kind != DialogKind::ExchangeItemPicker || delta == 0) return false;
    // Both the highlight and the first row are handed over, so that the view can follow the
    // highlight.
    CyclePickerHighlight(GetPickerSlots(ui, false), ui.exchange_picker_row, ui.exchange_picker_top, delta);
    return true;
}

bool ScrollExchangeItemPicker(UiState& ui, std::int64_t steps) {
    if (ui.dialog_kind != DialogKind::ExchangeItemPicker || steps == 0) return false;
    // Only the first row is handed over: scrolling leaves the highlighted slot as it is, even out
    // of view.
    ScrollPickerTop(GetPickerSlots(ui, false).size(), ui.exchange_picker_top, steps);
    return true;
}

// On refused input nothing is queued and the dialog keeps its digits, so the player can correct
// them.
bool CommitExchangeAmount(UiState& ui) {
    std::uint64_t amount = 0;
    if (ui.dialog_kind != DialogKind::ExchangeAmount || !ParseTypedAmount(ui.exchange_amount_text, amount)) {
        return false;
    }
    // For a stack of 30, amounts 1 to 30 pass and 0 or 31 are refused; gold may also be 0. This
    // bound also keeps the casts to 32 bits below from losing digits.
    if (amount > ui.exchange_amount_max || (amount == 0 && !ui.exchange_amount_is_gold)) return false;
    if (ui.exchange_amount_is_gold) {
        QueueExchangeAction(ui, kExchangeActionOfferGold, 0, static_cast<std::uint32_t>(amount));
    } else {
        // Must be queued before the slot is cleared below, or the step would name slot 0.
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
    return ShortExchangePartnerName(ui.exchange.partner_name);
}

namespace {

// Runs during static initialisation, where the order between source files is not fixed, so it must
// not rely on globals that another file sets up at run time. The result only serves to initialise
// the flag below.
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
