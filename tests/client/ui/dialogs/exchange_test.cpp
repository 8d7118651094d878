/*
 * Drives a player's exchange from its first packet to its end and checks what the client shows,
 * queues for sending and writes to the notice log. Byte builders make the server's packets,
 * ApplyExchangePacket puts them into a UiState, and dialog commands stand for the player's keys.
 * What the player does becomes steps in a queue inside that state, which the tests empty through
 * TakeExchangeAction as a frame loop would. Cancels that were queued also wait for an answering
 * end, so the order of packets, keys and taking decides which exchange an end belongs to.
 */
#include "client/ui/dialogs/exchange_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/exchange.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/ui/ui_test_clock.h"
#include "tests/support/npc_packets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using C = DialogCommand;

// 4099 is 0x1003: its two low bytes differ and neither is zero, so an id read in the wrong byte
// order would not compare equal.
constexpr std::uint32_t kPartner = 4099;

// Writes the text behind a length of one byte. The cast keeps the low eight bits, so the packet is
// well formed for texts of up to 255 bytes; an empty text becomes a single 0.
void Append(Bytes& bytes, const std::string& text) {
    bytes.push_back(static_cast<std::uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Sub-type 0, the partner's id with its high byte first, the name with its length, then the bytes
// 0 and 99, which the client gives back as partner_value 99. For 4099 the id bytes are 0, 0, 0x10,
// 0x03.
Bytes StartPacket(const std::string& name, std::uint32_t partner = kPartner) {
    Bytes bytes{0, static_cast<std::uint8_t>(partner >> 24), static_cast<std::uint8_t>(partner >> 16),
                static_cast<std::uint8_t>(partner >> 8), static_cast<std::uint8_t>(partner)};
    Append(bytes, name);
    bytes.push_back(0);
    bytes.push_back(99);
    return bytes;
}

// Sub-type 2. Side 0 is the player's own offer. The icon goes high byte first; the fixed 7 before
// it is not checked by these tests.
Bytes ItemPacket(std::uint8_t side, std::uint16_t icon, std::uint8_t colour, const std::string& name) {
    Bytes bytes{2, side, 7, static_cast<std::uint8_t>(icon >> 8), static_cast<std::uint8_t>(icon), colour};
    Append(bytes, name);
    return bytes;
}

// Sub-type 3, with the amount as four bytes, high byte first: 500 is sent as 0, 0, 1, 244.
Bytes GoldPacket(std::uint8_t side, std::uint32_t amount) {
    return {3,
            side,
            static_cast<std::uint8_t>(amount >> 24),
            static_cast<std::uint8_t>(amount >> 16),
            static_cast<std::uint8_t>(amount >> 8),
            static_cast<std::uint8_t>(amount)};
}

// Sub-type 4 is a cancelled end. Sub-type 5 depends on the flag: 0 completes the exchange, 1
// merely says that a side has confirmed, and the exchange runs on. With an empty message the
// client falls back on its own fixed text.
Bytes EndPacket(std::uint8_t sub_type, std::uint8_t flag, const std::string& message) {
    Bytes bytes{sub_type, flag};
    Append(bytes, message);
    return bytes;
}

// Slots count from 1 as in the packets, while the inventory array counts from 0, so slot must be
// at least 1.
void Stock(UiState& ui, std::uint8_t slot, std::uint32_t amount, const std::string& name = "Barang") {
    InventorySlot& item = ui.inventory[slot - 1];
    item.used = true;
    item.amount = amount;
    item.name = name;
    item.icon = slot;
}

// An exchange with 4099 running: slot 1 holds a stack of 10, slot 2 a single item.
UiState Trading() {
    UiState ui;
    Stock(ui, 1, 10, "Ramuan Merah");
    Stock(ui, 2, 1, "Pedang Kayu");
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value and does not compile
    // in a function that returns a UiState.
    EXPECT_TRUE(ApplyExchangePacket(ui, StartPacket("Sari the Merchant.")));  // an 18-byte name
    return ui;
}

// One step as it leaves the queue. The kinds met here are 1 for a single item, 2 for an item with
// an amount, 3 for money, 4 for a cancel and 5 for the OK. Fields a kind has no use for stay 0, so
// a whole step can be compared at once.
struct Action {
    std::uint8_t kind = 0;
    std::uint32_t partner = 0;
    std::uint8_t slot = 0;
    std::uint32_t amount = 0;
    bool operator==(const Action&) const = default;
};

// Takes the oldest waiting step out of the queue, or returns false when there is none. Calling it
// changes the state, so a test must look at the queue before it takes from it.
bool Take(UiState& ui, Action& action) {
    return TakeExchangeAction(ui, action.kind, action.partner, action.slot, action.amount);
}

// Joins the log with single spaces, so two notices compare as one sentence after another, and an
// empty result means that nothing was logged.
std::string Notices(const UiState& ui) {
    std::string all;
    for (const std::string& line : ui.notice_log) all += (all.empty() ? "" : " ") + line;
    return all;
}

TEST(ExchangePacket, TheStartOpensTheWindowForAFreshExchange) {
    UiState ui;
    // Leftovers of an older exchange, set by hand to show that the start clears them. No start
    // packet came before, so despite the rows, the money and the flag no exchange counts as
    // running, and no cancel is queued.
    ui.exchange.own_items.push_back({1, 0, "lama"});
    ui.exchange.partner_gold = 5;
    ui.exchange.confirmed = true;
    ui.dialog_x = 40;
    ASSERT_TRUE(ApplyExchangePacket(ui, StartPacket("Sari the Merchant.")));
    EXPECT_EQ(ui.dialog_kind, DialogKind::Exchange);
    EXPECT_EQ(ui.exchange.partner_id, kPartner);
    EXPECT_EQ(ui.exchange.partner_name, "Sari the Merchant.");
    EXPECT_EQ(ui.exchange.partner_value, 99);
    EXPECT_TRUE(ui.exchange.own_items.empty());
    EXPECT_EQ(ui.exchange.partner_gold, 0u);
    EXPECT_TRUE(ui.exchange.steps.empty());  // no exchange ran before it: nothing to tell anyone
    EXPECT_EQ(ui.editor_button_focus, 0);
    EXPECT_EQ(ui.dialog_x, -1);
    EXPECT_FALSE(ui.exchange.confirmed);
}

TEST(ExchangePacket, ItemsAndMoneyGoToTheirSide) {
    UiState ui = Trading();
    ui.dialog_kind = DialogKind::ExchangeItemPicker;  // the player's choosing goes on: a row is all that changes
    // The three icons mark the limits of the conversion: 0xC48B loses its 0xC000 and becomes
    // 0x048B, 0xBFFF lies just below that range and is kept, and 0xFFFF is kept although it lies
    // inside it.
    ASSERT_TRUE(ApplyExchangePacket(ui, ItemPacket(0, 0xC48B, 3, "Kapak Besi")));
    ASSERT_TRUE(ApplyExchangePacket(ui, ItemPacket(1, 0xFFFF, 0, "Tanpa Gambar")));
    // Side 9 lands with the partner just as side 1 does: the client tests for 0 and does not
    // refuse other values.
    ASSERT_TRUE(ApplyExchangePacket(ui, ItemPacket(9, 0xBFFF, 0, "Batu")));
    ASSERT_TRUE(ApplyExchangePacket(ui, GoldPacket(0, 500)));
    ASSERT_TRUE(ApplyExchangePacket(ui, GoldPacket(1, 4294967295u)));
    EXPECT_EQ(ui.dialog_kind, DialogKind::ExchangeItemPicker);
    ASSERT_EQ(ui.exchange.own_items.size(), 1u);
    EXPECT_EQ(ui.exchange.own_items[0].icon, 0x048B);
    EXPECT_EQ(ui.exchange.own_items[0].colour, 3);
    ASSERT_EQ(ui.exchange.partner_items.size(), 2u);
    EXPECT_EQ(ui.exchange.partner_items[0].icon, 0xFFFF);
    EXPECT_EQ(ui.exchange.partner_items[1].icon, 0xBFFF);
    EXPECT_EQ(ui.exchange.own_gold, 500u);
    EXPECT_EQ(ui.exchange.partner_gold, 4294967295u);
}

// A server that sends item after item: each side fills up to its bound, keeping the first items, which the window
// shows.
TEST(ExchangePacket, EndlessItemsFillASideOnlyUpToItsBound) {
    UiState ui = Trading();
    for (int n = 0; n < 1000; ++n) {
        // Even numbers go to the own side and odd ones to the partner's, 500 to each. A packet for
        // a full side still returns true: it is well formed, its item is just not kept.
        ASSERT_TRUE(ApplyExchangePacket(ui, ItemPacket(static_cast<std::uint8_t>(n % 2), 7, 0, std::to_string(n))));
    }
    for (const std::vector<ExchangeItem>* side : {&ui.exchange.own_items, &ui.exchange.partner_items}) {
        ASSERT_EQ(side->size(), kExchangeItemLimit);
        // The own side holds 0, 2, 4 and so on, so its last name is 2 * limit - 2; the partner's
        // holds 1, 3, 5 and ends at 2 * limit - 1. Were the newest items kept instead, these names
        // would be near 999.
        EXPECT_EQ(side->back().name, std::to_string(2 * kExchangeItemLimit - (side == &ui.exchange.own_items ? 2 : 1)));
    }
    EXPECT_EQ(ui.exchange.own_items.front().name, "0");
    EXPECT_EQ(ui.exchange.partner_items.front().name, "1");
}

TEST(ExchangePacket, AShortOrUnknownPacketChangesNothing) {
    const Bytes whole_start = StartPacket("Sari");
    const Bytes whole_item = ItemPacket(0, 5, 0, "Kapak");
    const Bytes whole_end = EndPacket(5, 0, "Selesai");
    // A packet has to be read to its end before anything is written to the state, or a cut one
    // would leave half a change behind. The start cut to 7 bytes has the sub-type, the id, a
    // length of 4 and one letter of the name; the cut end would otherwise close the exchange.
    const struct Case {
        const char* name;
        Bytes payload;
    } cases[] = {
        {"empty", {}},
        {"start without its value", Bytes(whole_start.begin(), whole_start.end() - 1)},
        {"start with a name longer than the payload", Bytes(whole_start.begin(), whole_start.begin() + 7)},
        {"amount without a slot", {1}},
        {"amount for slot 0", {1, 0}},
        {"amount for slot 53", {1, 53}},
        {"item cut in its name", Bytes(whole_item.begin(), whole_item.end() - 1)},
        {"item without a name length", {2, 0, 0, 0, 5, 0}},
        {"money cut", {3, 0, 0, 0, 1}},
        {"end without a message length", {5, 0}},
        {"end cut in its message", Bytes(whole_end.begin(), whole_end.end() - 1)},
        {"unknown sub-type", {6, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiState ui = Trading();
        // A start resets this flag, so finding it still set afterwards shows that a refused start
        // did not begin its reset.
        ui.exchange.confirmed = true;
        EXPECT_FALSE(ApplyExchangePacket(ui, c.payload));
        EXPECT_EQ(ui.dialog_kind, DialogKind::Exchange);
        EXPECT_EQ(ui.exchange.partner_name, "Sari the Merchant.");
        EXPECT_EQ(ui.exchange.partner_id, kPartner);
        EXPECT_TRUE(ui.exchange.own_items.empty());
        EXPECT_EQ(ui.exchange.own_gold, 0u);
        EXPECT_TRUE(ui.exchange.confirmed);
        EXPECT_TRUE(ui.notice_log.empty());
    }
}

TEST(ExchangePacket, TheServerAsksTheAmountOfAUsedSlotOnly) {
    UiState ui = Trading();
    ASSERT_TRUE(ApplyExchangePacket(ui, Bytes{1, 9}));  // empty slot: nothing to ask
    EXPECT_EQ(ui.dialog_kind, DialogKind::Exchange);
    Stock(ui, 9, 400);
    ASSERT_TRUE(ApplyExchangePacket(ui, Bytes{1, 9}));
    EXPECT_EQ(ui.dialog_kind, DialogKind::ExchangeAmount);
    EXPECT_EQ(ui.exchange_amount_slot, 9);
    // The stack holds 400, but one offer is limited to 255.
    EXPECT_EQ(ui.exchange_amount_max, 255u);
    EXPECT_FALSE(ui.exchange_amount_is_gold);
    EXPECT_EQ(ui.editor_button_focus, -1);
}

TEST(ExchangeFlow, AStackIsOfferedThroughThePickerAndTheAmount) {
    UiState ui = Trading();
    RunDialogCommand(ui, C::Add);
    ASSERT_EQ(ui.dialog_kind, DialogKind::ExchangeItemPicker);
    // The button has the focus, but without a highlighted row there is nothing to add, so the
    // press runs no command and the picker stays.
    EXPECT_EQ(PressFocusedDialogButton(ui), C::None);  // no row highlighted yet
    ASSERT_TRUE(HighlightExchangePickerRow(ui, 0));
    // The field holds the slot number and not the index of the row: row 0 shows slot 1. The two
    // differ further once there are gaps between the used slots.
    EXPECT_EQ(ui.exchange_picker_row, 1);
    EXPECT_EQ(PressFocusedDialogButton(ui), C::Add);
    ASSERT_EQ(ui.dialog_kind, DialogKind::ExchangeAmount);
    EXPECT_EQ(ui.exchange_amount_slot, 1);
    EXPECT_EQ(ui.exchange_amount_max, 10u);
    EXPECT_TRUE(NeedsTextInput(ui));
    HandleTypedText(ui, "5");
    EXPECT_EQ(ui.exchange_amount_text, "5");
    ASSERT_TRUE(CommitExchangeAmount(ui));
    EXPECT_EQ(ui.dialog_kind, DialogKind::Exchange);
    EXPECT_EQ(ui.editor_button_focus, 0);
    EXPECT_EQ(ui.exchange_amount_text, "");
    Action action;
    ASSERT_TRUE(Take(ui, action));
    // Kind 2 carries slot 1 and the typed amount 5. The single item further down skips the amount
    // input and goes out as kind 1 with amount 0.
    EXPECT_EQ(action, (Action{2, kPartner, 1, 5}));
    EXPECT_FALSE(Take(ui, action));  // taken once

    // A single item is offered at once.
    RunDialogCommand(ui, C::Add);
    ASSERT_TRUE(HighlightExchangePickerRow(ui, 1));
    RunDialogCommand(ui, C::Add);
    EXPECT_EQ(ui.dialog_kind, DialogKind::Exchange);
    ASSERT_TRUE(Take(ui, action));
    EXPECT_EQ(action, (Action{1, kPartner, 2, 0}));
}

TEST(ExchangeFlow, OkLocksAndTheConfirmationKeepsTheWindow) {
    UiState ui = Trading();
    EXPECT_EQ(PressFocusedDialogButton(ui), C::Ok);
    // The own OK sets both flags at once, without waiting for the server: confirmed for the
    // player's own agreement, locked for an offer that can no longer grow.
    EXPECT_TRUE(ui.exchange.confirmed);
    EXPECT_TRUE(ui.exchange.locked);
    EXPECT_FALSE(IsDialogCommandEnabled(ui, C::Add));
    Action action;
    ASSERT_TRUE(Take(ui, action));
    EXPECT_EQ(action, (Action{5, kPartner, 0, 0}));

    ASSERT_TRUE(ApplyExchangePacket(ui, EndPacket(5, 1, "Sari setuju")));
    EXPECT_EQ(ui.dialog_kind, DialogKind::Exchange);
    EXPECT_TRUE(ui.exchange.locked);
    EXPECT_EQ(ui.editor_button_focus, 2);
    EXPECT_TRUE(ui.notice_log.empty());  // locked already by the own OK

    UiState other = Trading();
    // Here the partner agrees first: the offer is locked, but confirmed stays false, so the
    // player's own OK is still to come and the focus stays on it. The notice belongs to the change
    // to locked, which is why the repeated packet adds no second line.
    ASSERT_TRUE(ApplyExchangePacket(other, EndPacket(5, 1, "")));
    EXPECT_TRUE(other.exchange.locked);
    EXPECT_FALSE(other.exchange.confirmed);
    EXPECT_EQ(other.editor_button_focus, 0);
    EXPECT_EQ(Notices(other), "Pemain lain sudah menyetujui transaksi.");
    const std::size_t lines = other.notice_log.size();
    ASSERT_TRUE(ApplyExchangePacket(other, EndPacket(5, 1, "")));
    EXPECT_EQ(other.notice_log.size(), lines);
}

TEST(ExchangeFlow, TheEndOpensThePopupAndClearsTheExchange) {
    // The notice uses the short form of the partner's name: "Sari (GM)  " loses the suffix and the
    // blanks and becomes "Sari". Of " (GM)" nothing is left, and the wording without a name is
    // used. A cancelled end writes no notice here, as its pop-up says it.
    const struct Case {
        const char* name;
        std::string partner;
        Bytes end;
        std::string popup;
        std::string notice;
    } cases[] = {
        {"completed, fixed text", "Sari (GM)  ", EndPacket(5, 0, ""), "Exchange completed.",
         "Transaksi dengan Sari selesai. Barang telah diterima kedua pemain."},
        {"completed, nameless partner", " (GM)", EndPacket(5, 0, "Beres"), "Beres",
         "Transaksi selesai. Barang telah diterima kedua pemain."},
        {"cancelled", "Sari", EndPacket(4, 0, ""), "Exchange cancelled.", ""},
        {"cancelled with a message", "Sari", EndPacket(4, 1, "Sari membatalkan."), "Sari membatalkan.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiState ui;
        ASSERT_TRUE(ApplyExchangePacket(ui, StartPacket(c.partner)));
        // This OK is deliberately not taken from the queue, so the end arrives while a step is
        // still waiting.
        RunDialogCommand(ui, C::Ok);
        EXPECT_EQ(ui.editor_button_focus, 2);  // on Cancel once the offer is confirmed
        ASSERT_TRUE(ApplyExchangePacket(ui, c.end));
        EXPECT_EQ(ui.dialog_kind, DialogKind::PopupText);
        EXPECT_EQ(ui.popup_text, c.popup);
        EXPECT_EQ(ui.exchange.partner_id, 0u);
        EXPECT_FALSE(ui.exchange.confirmed);
        EXPECT_FALSE(ui.exchange.locked);
        EXPECT_EQ(Notices(ui), c.notice);
        Action action;
        EXPECT_FALSE(Take(ui, action));  // the OK still pending goes nowhere without a partner
    }
}

TEST(ExchangeFlow, CloseAndCancelQueueTheCancelFromTheWindowOnly) {
    UiState ui = Trading();
    RunDialogCommand(ui, C::Add);
    // Cancel in the picker goes one level back to the window, with the focus on the button that
    // opened the picker. The exchange goes on, so nothing is queued; the second Cancel, in the
    // window itself, gives it up.
    RunDialogCommand(ui, C::Cancel);
    EXPECT_EQ(ui.dialog_kind, DialogKind::Exchange);
    EXPECT_EQ(ui.editor_button_focus, 1);
    Action action;
    EXPECT_FALSE(Take(ui, action));
    RunDialogCommand(ui, C::Cancel);
    EXPECT_EQ(ui.dialog_kind, DialogKind::None);
    ASSERT_TRUE(Take(ui, action));
    EXPECT_EQ(action, (Action{4, kPartner, 0, 0}));
}

// What the player sees, as words: the dialog, and for the exchange window its partner, the buttons it disables
// and the line it draws when the offer is locked.
std::string Screen(const UiState& ui) {
    switch (ui.dialog_kind) {
        case DialogKind::None:
            return "map";
        case DialogKind::NpcMenu:
            return "NPC menu";
        case DialogKind::PopupText:
            return "pop-up " + ui.popup_text;
        case DialogKind::ExchangeAmount:
            return "amount of slot " + std::to_string(ui.exchange_amount_slot);
        case DialogKind::Exchange: {
            std::string shown = "exchange " + GetExchangePartnerShortName(ui);
            // The pieces are added in a fixed order, since the tests compare the whole string. OK
            // is disabled by the player's own confirmation, TAMBAH by either side's, so "-TAMBAH"
            // alone means that the partner was first.
            if (!IsDialogCommandEnabled(ui, C::Ok)) shown += " -OK";
            if (!IsDialogCommandEnabled(ui, C::Add)) shown += " -TAMBAH";
            if (ui.exchange.locked) shown += ui.exchange.confirmed ? " Menunggu" : " Pemain lain sudah OK";
            return shown;
        }
        default:
            // A dialog that no test expects shows up by its number in the failure message instead
            // of passing for another one.
            return "dialog " + std::to_string(static_cast<int>(ui.dialog_kind));
    }
}

// Every step waiting, taken as the frame loop takes it: "kind>partner" each.
std::string Sent(UiState& ui) {
    std::string sent;
    // Taking empties the queue, so the result holds just the steps queued since the last call. The
    // loop declares its Action once; TakeExchangeAction fills it anew for each step that it
    // prints.
    for (Action action; Take(ui, action);) {
        sent += (sent.empty() ? "" : " ") + std::to_string(action.kind) + ">" + std::to_string(action.partner);
    }
    return sent;
}

// Server packets that come late, twice or not at all, the player's keys between them and the frame loop sending
// after each: only the running exchange is shown, each start opens a fresh one, and an end answers the cancel the
// client sent before it ends anything else.
TEST(ExchangeLife, OnlyTheRunningExchangeIsShownAndEveryStepReachesItsPartner) {
    constexpr std::uint32_t kNext = 8197;
    const Bytes sari = StartPacket("Sari (GM)");
    const Bytes bayu = StartPacket("Bayu", kNext);
    const Bytes npc_menu = NpcMenuPacket("Mau apa?", {"Beli"});
    const Bytes cancelled = EndPacket(4, 0, "");
    // What happens in a step: a packet for the exchange, an NPC menu from the server, or one of
    // two player's keys. The payload is used by the first two and left empty for the keys.
    enum Event { Packet, NpcMenu, Ok, Escape };
    struct Step {
        Event event;
        Bytes payload;
        std::string screen;  // after the step
        std::string sent;    // by the frame loop after the step
    };
    // Take the start that replaces another: Bayu's start queues the cancel for 4099, and the first
    // cancelled end is the answer to it, so Bayu's window stays. After Escape has sent the cancel
    // for 8197, the next end answers that one, and as no dialog is open it shows the pop-up. Late
    // items, money, amount questions and confirmations are accepted while nothing runs, but change
    // nothing on the screen.
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a start after an OK and a cancel that went unanswered opens unlocked",
         {{Packet, sari, "exchange Sari", ""},
          {Ok, {}, "exchange Sari -OK -TAMBAH Menunggu", "5>4099"},
          {Escape, {}, "map", "4>4099"},
          {Packet, bayu, "exchange Bayu", ""},
          {Ok, {}, "exchange Bayu -OK -TAMBAH Menunggu", "5>8197"}}},
        {"a start over a confirmed exchange gives it up and opens unlocked",
         {{Packet, sari, "exchange Sari", ""},
          {Packet, EndPacket(5, 1, ""), "exchange Sari -TAMBAH Pemain lain sudah OK", ""},
          {Packet, bayu, "exchange Bayu", "4>4099"}}},
        {"a confirmation after the end",
         {{Packet, sari, "exchange Sari", ""},
          {Packet, EndPacket(5, 0, ""), "pop-up Exchange completed.", ""},
          {Packet, EndPacket(5, 1, ""), "pop-up Exchange completed.", ""},
          {Ok, {}, "map", ""}}},
        {"an item that crosses the cancel an NPC menu caused",
         {{Packet, sari, "exchange Sari", ""},
          {NpcMenu, npc_menu, "NPC menu", "4>4099"},
          {Packet, ItemPacket(1, 7, 0, "Kapak"), "NPC menu", ""},
          {Packet, GoldPacket(1, 500), "NPC menu", ""},
          {Packet, Bytes{1, 1}, "NPC menu", ""},
          {Packet, EndPacket(5, 1, ""), "NPC menu", ""},
          {Packet, cancelled, "NPC menu", ""}}},
        {"an item that crosses the player's own cancel",
         {{Packet, sari, "exchange Sari", ""},
          {Escape, {}, "map", "4>4099"},
          {Packet, ItemPacket(1, 7, 0, "Kapak"), "map", ""},
          {Packet, Bytes{1, 1}, "map", ""},
          {Packet, cancelled, "pop-up Exchange cancelled.", ""}}},
        {"the answer to the cancel of an exchange that a start replaced",
         {{Packet, sari, "exchange Sari", ""},
          {Packet, bayu, "exchange Bayu", "4>4099"},
          {Packet, cancelled, "exchange Bayu", ""},
          {Packet, ItemPacket(1, 7, 0, "Kapak"), "exchange Bayu", ""},
          {Escape, {}, "map", "4>8197"},
          {Packet, cancelled, "pop-up Exchange cancelled.", ""}}},
        {"an end sent twice",
         {{Packet, sari, "exchange Sari", ""},
          {Packet, cancelled, "pop-up Exchange cancelled.", ""},
          {Ok, {}, "map", ""},
          {Packet, cancelled, "map", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestClock clock;
        UiState ui;
        Stock(ui, 1, 10);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE(testing::Message() << "step " << i + 1);
            switch (step.event) {
                case Packet:
                    EXPECT_TRUE(ApplyExchangePacket(ui, step.payload));
                    break;
                case NpcMenu:
                    EXPECT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, step.payload));
                    break;
                case Ok:
                    // A pop-up has no exchange to confirm: the same key closes it, so the command
                    // depends on what is shown.
                    RunDialogCommand(ui, ui.dialog_kind == DialogKind::PopupText ? C::Close : C::Ok);
                    break;
                case Escape:
                    CloseActiveDialog(ui);
                    break;
            }
            EXPECT_EQ(Screen(ui), step.screen);
            // Sent comes after Screen and in every step: a cancel queued by this step belongs in
            // its own column, and the next packet must meet it as already sent.
            EXPECT_EQ(Sent(ui), step.sent);
        }
    }
}

// The client pairs an end with the cancel it sent before, within a bound: an end in the read that gave the exchange
// up answers the cancel not yet sent (which then need not go out), and a server that never answers a cancel
// leaves the next exchange deaf to its own end for no longer than kExchangeCancelAnswerMs, and for no more ends
// than kUnansweredCancelLimit.
TEST(ExchangeLife, AnEndAnswersACancelOnlyWithinItsBound) {
    UiTestClock clock;
    UiState same_read;
    ASSERT_TRUE(ApplyExchangePacket(same_read, StartPacket("Sari")));
    ASSERT_TRUE(ApplyNpcDialogPacket(same_read, 0x2F, NpcMenuPacket("Mau apa?", {"Beli"})));
    // Sent was not called since the menu came, so the cancel is still in the queue. The end
    // answers it there and takes it out, which is why nothing is left to send below.
    ASSERT_TRUE(ApplyExchangePacket(same_read, EndPacket(4, 0, "")));
    EXPECT_EQ(Screen(same_read), "NPC menu");
    EXPECT_EQ(Sent(same_read), "");

    // The limit itself still counts: after exactly kExchangeCancelAnswerMs the end is taken as the
    // answer to Sari's cancel and Bayu's exchange stays, one millisecond later it ends Bayu's. The
    // clock runs on between the two rounds, as just the time since the cancel matters.
    for (const std::uint64_t wait : {kExchangeCancelAnswerMs, kExchangeCancelAnswerMs + 1}) {
        SCOPED_TRACE(wait);
        UiState ui;
        ASSERT_TRUE(ApplyExchangePacket(ui, StartPacket("Sari")));
        CloseActiveDialog(ui);
        EXPECT_EQ(Sent(ui), "4>4099");
        ASSERT_TRUE(ApplyExchangePacket(ui, StartPacket("Bayu", 8197)));
        clock.now += wait;
        ASSERT_TRUE(ApplyExchangePacket(ui, EndPacket(4, 0, "")));
        const bool answered = wait <= kExchangeCancelAnswerMs;
        EXPECT_EQ(Screen(ui), answered ? "exchange Bayu" : "pop-up Exchange cancelled.");
    }

    // Many exchanges given up and never answered: only the newest cancels wait.
    UiState many;
    // The cancels are never taken here, so they pile up unsent and the oldest give way. That the
    // loop goes round three times the limit shows that the list does not grow with the number of
    // exchanges.
    for (std::size_t n = 0; n < 3 * kUnansweredCancelLimit; ++n) {
        ASSERT_TRUE(ApplyExchangePacket(many, StartPacket("Sari")));
        CloseActiveDialog(many);
    }
    ASSERT_TRUE(ApplyExchangePacket(many, StartPacket("Bayu", 8197)));
    EXPECT_EQ(many.exchange.unanswered_cancels.size(), kUnansweredCancelLimit);
    // As many ends as there are waiting cancels are used up as answers while Bayu's exchange runs;
    // the one after them finds none left and ends it.
    for (std::size_t n = 0; n < kUnansweredCancelLimit; ++n)
        ASSERT_TRUE(ApplyExchangePacket(many, EndPacket(4, 0, "")));
    EXPECT_EQ(Screen(many), "exchange Bayu");
    ASSERT_TRUE(ApplyExchangePacket(many, EndPacket(4, 0, "")));
    EXPECT_EQ(Screen(many), "pop-up Exchange cancelled.");
}

// The server starts Alfa's exchange, then Budi's over it (Alfa's cancel goes out and waits for its answer), then
// confirms and completes Budi's: the completion is Budi's, and Alfa's cancel waits on for a cancelled end. Only with
// nothing running is a completion the end of an exchange given up: the server completed it before it read the
// cancel, which it will never answer.
TEST(ExchangeLife, ACompletionEndsTheRunningExchangeRatherThanAnsweringACancel) {
    UiTestClock clock;
    UiState ui;
    ASSERT_TRUE(ApplyExchangePacket(ui, StartPacket("Alfa", 5001)));
    ASSERT_TRUE(ApplyExchangePacket(ui, StartPacket("Budi (GM)", 5002)));
    EXPECT_EQ(Sent(ui), "4>5001");
    // A confirmation is no end, so it must not use up the cancel waiting for Alfa either; it locks
    // Budi's exchange and logs the first of the two notices.
    ASSERT_TRUE(ApplyExchangePacket(ui, EndPacket(5, 1, "")));
    ASSERT_TRUE(ApplyExchangePacket(ui, EndPacket(5, 0, "")));
    EXPECT_EQ(Screen(ui), "pop-up Exchange completed.");
    EXPECT_EQ(Notices(ui),
              "Pemain lain sudah menyetujui transaksi. Transaksi dengan Budi selesai. Barang telah diterima kedua "
              "pemain.");
    CloseActiveDialog(ui);
    EXPECT_EQ(Sent(ui), "");  // Budi's exchange is over: nothing to cancel
    ASSERT_TRUE(ApplyExchangePacket(ui, EndPacket(4, 0, "")));
    EXPECT_EQ(Screen(ui), "pop-up Exchange cancelled.");  // Alfa's answer
    EXPECT_TRUE(ui.exchange.unanswered_cancels.empty());

    UiState given_up;
    ASSERT_TRUE(ApplyExchangePacket(given_up, StartPacket("Alfa", 5001)));
    CloseActiveDialog(given_up);
    EXPECT_EQ(Sent(given_up), "4>5001");
    // No exchange runs any more, so the name in the notice comes from the waiting cancel, which
    // keeps its partner's name for this. The completion also removes that cancel, or it would
    // swallow the end of a later exchange.
    ASSERT_TRUE(ApplyExchangePacket(given_up, EndPacket(5, 0, "")));
    EXPECT_EQ(Screen(given_up), "pop-up Exchange completed.");
    EXPECT_EQ(Notices(given_up), "Transaksi dengan Alfa selesai. Barang telah diterima kedua pemain.");
    EXPECT_TRUE(given_up.exchange.unanswered_cancels.empty());
}

// Ten starts in one read give nine exchanges up. Every cancel that goes out is awaited, and one that cannot be is
// not sent, with its partner named in the notice log: the oldest not yet sent, or the newest when every other
// went out already.
TEST(ExchangeLife, NoCancelGivesWayWithoutAWord) {
    UiTestClock clock;
    const std::string dropped = " tidak terkirim: terlalu banyak transaksi sekaligus.";
    UiState ui;
    // The tenth start leaves P7010 running and the nine before it given up, with room for eight
    // waiting cancels. None was sent yet, so the oldest, P7001, gives way and 7002 to 7009 go out.
    for (std::uint32_t id = 7001; id <= 7010; ++id) {
        ASSERT_TRUE(ApplyExchangePacket(ui, StartPacket("P" + std::to_string(id) + " (GM)", id)));
    }
    EXPECT_EQ(Sent(ui), "4>7002 4>7003 4>7004 4>7005 4>7006 4>7007 4>7008 4>7009");
    EXPECT_EQ(Notices(ui), "Pembatalan transaksi dengan P7001" + dropped);
    // Eight cancels were sent, so eight ends are answers to them and leave P7010 alone. Had the
    // dropped cancel still been counted, the ninth end would be taken for its answer too.
    for (std::size_t n = 0; n < kUnansweredCancelLimit; ++n) {
        ASSERT_TRUE(ApplyExchangePacket(ui, EndPacket(4, 0, "")));
        EXPECT_EQ(Screen(ui), "exchange P7010");
    }
    ASSERT_TRUE(ApplyExchangePacket(ui, EndPacket(4, 0, "")));
    EXPECT_EQ(Screen(ui), "pop-up Exchange cancelled.");

    UiState all_sent;
    for (std::uint32_t id = 7001; id <= 7009; ++id) {
        ASSERT_TRUE(ApplyExchangePacket(all_sent, StartPacket(id == 7009 ? "" : "P" + std::to_string(id), id)));
        CloseActiveDialog(all_sent);
        // Taking after each close makes the difference to the first half: by 7009 eight cancels
        // have gone out and cannot be withdrawn, so the ninth is the one not sent. Its partner has
        // an empty name, hence the notice without "dengan".
        EXPECT_EQ(Sent(all_sent), id == 7009 ? "" : "4>" + std::to_string(id));
    }
    EXPECT_EQ(Notices(all_sent), "Pembatalan transaksi" + dropped);
    EXPECT_EQ(all_sent.exchange.unanswered_cancels.front().partner_name, "P7001");
    // Once their answers are overdue they wait no more, and the next cancel goes out.
    clock.now += kExchangeCancelAnswerMs + 1;
    // Overdue cancels are cleared before the new one is added, so there is room again: 7010 goes
    // out and the log still has its single line.
    ASSERT_TRUE(ApplyExchangePacket(all_sent, StartPacket("P7010", 7010)));
    CloseActiveDialog(all_sent);
    EXPECT_EQ(Sent(all_sent), "4>7010");
    EXPECT_EQ(Notices(all_sent), "Pembatalan transaksi" + dropped);
}

TEST(CommitExchangeAmount, ItemAmountsMoneyAndTheLimits) {
    // The row above 32 bits is chosen so that wrapping would show: 9999999999 cut to 32 bits is
    // 1410065407, which is below the limit and would be accepted as a wrong sum. An amount of 0 is
    // refused for an item and accepted for money.
    const struct Case {
        const char* name;
        bool gold;
        std::uint64_t wealth;
        std::string text;
        bool taken;
        Action action;
    } cases[] = {
        {"item 0 refused", false, 0, "0", false, {}},
        {"item within the stack", false, 0, "10", true, {2, kPartner, 1, 10}},
        {"item above the stack", false, 0, "11", false, {}},
        {"empty text", false, 0, "", false, {}},
        {"money 0 accepted", true, 500, "0", true, {3, kPartner, 0, 0}},
        {"money up to the gold", true, 500, "500", true, {3, kPartner, 0, 500}},
        {"money above the gold", true, 500, "501", false, {}},
        {"money above 32 bits refused, never wrapped", true, 99999999999ull, "9999999999", false, {}},
        {"the gold limited to 32 bits", true, 99999999999ull, "4294967295", true, {3, kPartner, 0, 4294967295u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiState ui = Trading();
        ui.gold = c.wealth;
        if (c.gold) {
            OpenExchangeGoldInput(ui);
        } else {
            // The server's question for slot 1, which Trading fills with 10, sets the maximum that
            // the item rows test with 10 and 11.
            ApplyExchangePacket(ui, Bytes{1, 1});
        }
        ASSERT_EQ(ui.dialog_kind, DialogKind::ExchangeAmount);
        // Written straight into the field and not typed, so that the check under test is the one
        // made on commit, whatever the typing lets through.
        ui.exchange_amount_text = c.text;
        EXPECT_EQ(CommitExchangeAmount(ui), c.taken);
        Action action;
        EXPECT_EQ(Take(ui, action), c.taken);
        if (c.taken) {
            EXPECT_EQ(action, c.action);
            EXPECT_EQ(ui.dialog_kind, DialogKind::Exchange);
        } else {
            // A refused amount keeps the input open with its text, so the player can correct it,
            // and nothing is queued.
            EXPECT_EQ(ui.dialog_kind, DialogKind::ExchangeAmount);
            EXPECT_EQ(ui.exchange_amount_text, c.text);
        }
    }
}

TEST(ExchangePicker, KeysGoRoundTheUsedSlotsAndTheTopFollows) {
    UiState ui = Trading();
    for (const int slot : {4, 6, 8, 10, 12, 30})
        Stock(ui, static_cast<std::uint8_t>(slot), 1);  // eight used slots: 1 2 4 6 8 10 12 30
    EXPECT_FALSE(CycleExchangeItemPicker(ui, 1));       // the window, not the picker
    RunDialogCommand(ui, C::Add);
    ASSERT_TRUE(CycleExchangeItemPicker(ui, -1));  // from none: the last
    EXPECT_EQ(ui.exchange_picker_row, 30);
    // Six rows are in view and slot 30 is the eighth, index 7, so the top moves to 7 - 6 + 1 = 2.
    EXPECT_EQ(ui.exchange_picker_top, 2u);
    ASSERT_TRUE(CycleExchangeItemPicker(ui, 1));  // round to the first
    EXPECT_EQ(ui.exchange_picker_row, 1);
    EXPECT_EQ(ui.exchange_picker_top, 0u);
    EXPECT_FALSE(CycleExchangeItemPicker(ui, 0));

    // A negative step goes down the list and a positive one up, as the calls below show: 1 moves
    // the top from 2 to 1, and 9 stops at 0.
    EXPECT_TRUE(ScrollExchangeItemPicker(ui, -5));
    EXPECT_EQ(ui.exchange_picker_top, 2u);  // at most 8 - 6
    ASSERT_TRUE(HighlightExchangePickerRow(ui, 5));
    // The row is counted from the top of the view: row 5 with the top at 2 is index 7, slot 30.
    // With the top at 0 the same row is index 5, slot 10.
    EXPECT_EQ(ui.exchange_picker_row, 30);
    EXPECT_TRUE(ScrollExchangeItemPicker(ui, 1));
    EXPECT_EQ(ui.exchange_picker_top, 1u);
    EXPECT_TRUE(ScrollExchangeItemPicker(ui, 9));
    EXPECT_EQ(ui.exchange_picker_top, 0u);
    ASSERT_TRUE(HighlightExchangePickerRow(ui, 5));
    EXPECT_EQ(ui.exchange_picker_row, 10);

    // The highlight names a slot that is no longer listed, so it counts as none, and a step
    // forward takes the first used slot.
    ui.inventory[29].used = false;  // slot 30 goes while it is highlighted
    ui.exchange_picker_row = 30;
    ASSERT_TRUE(CycleExchangeItemPicker(ui, 1));
    EXPECT_EQ(ui.exchange_picker_row, 1);
}

}  // namespace
