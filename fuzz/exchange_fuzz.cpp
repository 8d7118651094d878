// Hands arbitrary bytes to the exchange packet (0x42) in the middle of a running exchange, then works the
// exchange and the item mix the way the player's keys and presses do, with the rest of the bytes as typed amounts.
// A refused packet must leave the exchange as it was, a handed-out action must belong to a running exchange and
// keep within its amount's limit, and the mix list must stay within ten unique, used slots (AddressSanitizer
// watches every read).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/exchange.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"

namespace {

void Stock(UiState& ui) {
    for (const std::uint8_t slot : std::initializer_list<std::uint8_t>{1, 2, 5, 9, 30, 52}) {
        InventorySlot& item = ui.inventory[slot - 1];
        item.used = true;
        item.amount = slot == 2 ? 1 : slot * 7u;
        item.name = "Bahan";
    }
}

void CheckMixList(const UiState& ui) {
    if (ui.mix_items.size() > kMixItemLimit) __builtin_trap();
    for (std::size_t i = 0; i < ui.mix_items.size(); ++i) {
        const MixEntry& entry = ui.mix_items[i];
        if (entry.slot < 1 || entry.slot > 52 || entry.amount == 0) __builtin_trap();
        for (std::size_t j = i + 1; j < ui.mix_items.size(); ++j) {
            if (ui.mix_items[j].slot == entry.slot) __builtin_trap();
        }
    }
    if (ui.mix_amount_open != (ui.mix_amount_slot != 0)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    UiState ui;
    Stock(ui);
    ui.gold = 1000;
    const std::uint8_t start[] = {0, 0, 0, 0x10, 0x03, 4, 'S', 'a', 'r', 'i', 0, 1};
    if (!ApplyExchangePacket(ui, start)) __builtin_trap();
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    const std::span<const std::uint8_t> packet(data + 1, split);
    const std::string typed(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);

    const std::string name = ui.exchange.partner_name;
    if (!ApplyExchangePacket(ui, packet)) {
        if (ui.dialog_kind != DialogKind::Exchange || ui.exchange.partner_id != 4099 ||
            ui.exchange.partner_name != name || !ui.exchange.own_items.empty() || !ui.exchange.partner_items.empty() ||
            ui.exchange.locked || !ui.notice_log.empty()) {
            __builtin_trap();
        }
    }

    // Work the window: the picker, a slot, the typed amount; then the money box with the same text.
    for (const std::uint8_t byte : typed.substr(0, 4)) {
        RunDialogCommand(ui, static_cast<DialogCommand>(byte % 13));
        CycleExchangeItemPicker(ui, static_cast<std::int8_t>(byte));
        ScrollExchangeItemPicker(ui, static_cast<std::int8_t>(byte >> 1));
    }
    HandleTypedText(ui, typed.c_str());
    const std::uint32_t limit = ui.exchange_amount_max;
    const bool gold = ui.exchange_amount_is_gold;
    const bool running = IsExchangeRunning(ui);
    const bool committed = CommitExchangeAmount(ui);
    // Every step goes to a partner; an amount committed while the exchange runs is the last step queued (a start
    // over the first exchange queues that exchange's cancel before it).
    std::uint8_t kind = 0;
    std::uint32_t partner = 0;
    std::uint8_t slot = 0;
    std::uint32_t amount = 0;
    bool taken = false;
    while (TakeExchangeAction(ui, kind, partner, slot, amount)) {
        if (partner == 0 || kind > 5) __builtin_trap();
        taken = true;
    }
    if (committed && running &&
        (!taken || kind != (gold ? kExchangeActionOfferGold : kExchangeActionOfferPart) || amount > limit ||
         (amount == 0 && !gold))) {
        __builtin_trap();
    }

    OpenItemMixDialog(ui);
    for (const std::uint8_t byte : typed) {
        RunDialogCommand(ui, static_cast<DialogCommand>(byte % 13));
        PickMixItem(ui, static_cast<std::uint8_t>(byte & 63));
        CycleMixItemPicker(ui, static_cast<std::int8_t>(byte));
        if (ui.mix_amount_open) {
            const char digits[] = {static_cast<char>('0' + byte % 10), 0};
            HandleTypedText(ui, digits);
            CommitMixAmount(ui);
        }
        CheckMixList(ui);
    }
    return 0;
}
