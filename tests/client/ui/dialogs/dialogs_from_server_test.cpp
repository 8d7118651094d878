// A dialog that the server opens over what the player had open: an exchange it replaces is cancelled once, and the
// prompts beneath it close, so that no key goes to something that is not shown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/chat_command_line.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/exchange.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/ui/ui_test_clock.h"
#include "tests/support/board_packets.h"
#include "tests/support/npc_packets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kServerPartner = 4099;

struct ServerDialog {
    const char* name;
    std::function<void(UiState&)> open;
    DialogKind shown;
};

// Every way the server opens a dialog of its own, applied as its packet handler applies it.
std::vector<ServerDialog> ServerDialogs() {
    return {
        {"pop-up", [](UiState& ui) { OpenPopupText(ui, "Pintu gerbang ditutup."); }, DialogKind::PopupText},
        {"paper",
         [](UiState& ui) {
             EXPECT_TRUE(ApplyPaperPopupPacket(ui, Bytes{0, 20, 10, 0, 0, 5, 'S', 'u', 'r', 'a', 't'}));
         },
         DialogKind::PaperText},
        {"NPC menu",
         [](UiState& ui) {
             EXPECT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcMenuPacket("Mau apa?", {"Beli", "Jual"})));
         },
         DialogKind::NpcMenu},
        {"NPC page",
         [](UiState& ui) { EXPECT_TRUE(ApplyNpcDialogPacket(ui, 0x30, NpcPagePacket("Selamat datang.", 0, 1))); },
         DialogKind::NpcText},
        {"board list",
         [](UiState& ui) {
             ApplyBoardPacket(ui, BoardListPacket({{1, "Umum"}, {2, "Jual beli"}}));
         },
         DialogKind::BoardList},
        {"post list", [](UiState& ui) { ApplyBoardPacket(ui, BoardPagePacket(1, 0, CountdownRows(9, 3))); },
         DialogKind::PostList},
        {"world map",
         [](UiState& ui) {
             EXPECT_TRUE(ApplyWorldMapPacket(ui, Bytes{3, 'w', 'm', '3', 0, 0}));
         },
         DialogKind::WorldMap},
    };
}

// The server's throw question is no dialog but takes the exchange's place as well.
std::vector<ServerDialog> ServerDialogsAndQuestions() {
    std::vector<ServerDialog> all = ServerDialogs();
    all.push_back({"throw question", [](UiState& ui) { BeginThrowConfirm(ui, 1); }, DialogKind::None});
    return all;
}

Bytes ExchangeStart() {
    Bytes bytes{0, 0, 0, 0x10, 0x03, 4, 'S', 'a', 'r', 'i', 0, 99};
    return bytes;
}

void StockedSlot(UiState& ui, std::uint8_t slot, std::uint32_t amount) {
    InventorySlot& item = ui.inventory[slot - 1];
    item.used = true;
    item.amount = amount;
    item.name = "Ramuan";
    item.icon = slot;
}

struct TakenStep {
    bool taken = false;
    std::uint8_t kind = 0;
    std::uint32_t partner = 0;
};

TakenStep TakeStep(UiState& ui) {
    TakenStep action;
    std::uint8_t slot = 0;
    std::uint32_t amount = 0;
    action.taken = TakeExchangeAction(ui, action.kind, action.partner, slot, amount);
    return action;
}

TEST(DialogFromServer, OverAnOpenExchangeCancelsItOnceWhateverPartOfItIsShown) {
    UiTestClock clock;
    const struct {
        const char* part;
        DialogKind kind;
    } parts[] = {
        {"window", DialogKind::Exchange},
        {"item picker", DialogKind::ExchangeItemPicker},
        {"amount input", DialogKind::ExchangeAmount},
    };
    for (const ServerDialog& dialog : ServerDialogsAndQuestions()) {
        for (const auto& part : parts) {
            SCOPED_TRACE(testing::Message() << dialog.name << " over the exchange " << part.part);
            UiState ui;
            StockedSlot(ui, 1, 10);
            ui.gold = 500;
            ASSERT_TRUE(ApplyExchangePacket(ui, ExchangeStart()));
            if (part.kind == DialogKind::ExchangeItemPicker) RunDialogCommand(ui, DialogCommand::Add);
            if (part.kind == DialogKind::ExchangeAmount) {
                OpenExchangeGoldInput(ui);
                HandleTypedText(ui, "250");
            }
            ASSERT_EQ(ui.dialog_kind, part.kind);

            dialog.open(ui);
            EXPECT_EQ(ui.dialog_kind, dialog.shown);
            if (dialog.shown == DialogKind::None) {
                EXPECT_EQ(ui.throw_confirm_slot, 1);
            }
            const TakenStep cancel = TakeStep(ui);
            EXPECT_TRUE(cancel.taken);
            EXPECT_EQ(cancel.kind, kExchangeActionCancel);
            EXPECT_EQ(cancel.partner, kServerPartner);
            EXPECT_FALSE(TakeStep(ui).taken);  // once
            // Nothing of the exchange is left to type into or to commit.
            EXPECT_TRUE(ui.exchange_amount_text.empty());
            EXPECT_FALSE(ui.exchange_amount_is_gold);
            EXPECT_FALSE(CommitExchangeAmount(ui));

            // Closing the server's dialog shows nothing more and sends nothing more.
            CloseActiveDialog(ui);
            EXPECT_NE(ui.dialog_kind, DialogKind::Exchange);
            EXPECT_FALSE(TakeStep(ui).taken);
        }
    }
}

TEST(DialogFromServer, QueuesNoCancelWhereNoExchangeRuns) {
    UiTestClock clock;
    // The exchange's own end: the server closes it and shows its message, and nothing is left to cancel.
    UiState ended;
    ASSERT_TRUE(ApplyExchangePacket(ended, ExchangeStart()));
    ASSERT_TRUE(ApplyExchangePacket(ended, Bytes{4, 0, 0}));
    EXPECT_EQ(ended.dialog_kind, DialogKind::PopupText);
    EXPECT_EQ(ended.exchange_action_kind, kNoExchangeAction);
    // A server dialog over another dialog.
    for (const ServerDialog& dialog : ServerDialogs()) {
        SCOPED_TRACE(dialog.name);
        UiState ui;
        OpenItemMixDialog(ui);
        dialog.open(ui);
        EXPECT_EQ(ui.exchange_action_kind, kNoExchangeAction);
    }
}

TEST(DialogFromServer, OverTheMixAmountClosesItSoTypingAndEnterReachNoHiddenInput) {
    UiTestClock clock;
    for (const ServerDialog& dialog : ServerDialogs()) {
        SCOPED_TRACE(dialog.name);
        UiState ui;
        StockedSlot(ui, 3, 40);
        OpenItemMixDialog(ui);
        ASSERT_TRUE(PickMixItem(ui, 3));
        HandleTypedText(ui, "1");
        ASSERT_TRUE(IsMixAmountInputActive(ui));
        ASSERT_TRUE(NeedsTextInput(ui));

        dialog.open(ui);
        EXPECT_EQ(ui.dialog_kind, dialog.shown);
        EXPECT_FALSE(IsMixAmountInputActive(ui));
        EXPECT_FALSE(NeedsTextInput(ui));
        // Digits and Enter now: nothing lands in the mix list.
        HandleTypedText(ui, "5");
        EXPECT_FALSE(CommitMixAmount(ui));
        EXPECT_TRUE(ui.mix_items.empty());
        EXPECT_TRUE(ui.mix_amount_text.empty());
        // Esc closes what is shown: the server's dialog, at once.
        CloseActiveDialog(ui);
        EXPECT_EQ(ui.dialog_kind, DialogKind::None);
        EXPECT_TRUE(ui.mix_request.empty());
    }
}

TEST(DialogFromServer, ClosesEveryPromptLineBeneathIt) {
    UiTestClock clock;
    const struct {
        const char* name;
        std::function<void(UiState&)> open;
    } prompts[] = {
        {"chat", [](UiState& ui) { BeginChatInput(ui, false); }},
        {"whisper", [](UiState& ui) { BeginWhisperPrompt(ui); }},
        {"group invite", [](UiState& ui) { BeginGroupInvitePrompt(ui); }},
        {"slot swap", [](UiState& ui) { BeginSlotSwapPrompt(ui, false); }},
        {"ignore list", [](UiState& ui) { BeginIgnoreListMenu(ui); }},
        {"quit", [](UiState& ui) { BeginQuitPrompt(ui); }},
        {"gold amount", [](UiState& ui) { BeginAmountPrompt(ui, true); }},
        {"throw question", [](UiState& ui) { BeginThrowConfirm(ui, 3); }},
        {"item choice", [](UiState& ui) { BeginItemChoicePrompt(ui, "Pakai apa? [%s -?] "); }},
        {"spell choice", [](UiState& ui) { BeginSpellChoicePrompt(ui); }},
        {"unequip", [](UiState& ui) { BeginUnequipPrompt(ui); }},
        {"emotion", [](UiState& ui) { BeginEmotionPrompt(ui); }},
        {"target", [](UiState& ui) { BeginTargetPrompt(ui); }},
    };
    for (const ServerDialog& dialog : ServerDialogs()) {
        for (const auto& prompt : prompts) {
            SCOPED_TRACE(testing::Message() << dialog.name << " over the " << prompt.name << " prompt");
            UiState ui;
            StockedSlot(ui, 3, 1);
            prompt.open(ui);
            HandleTypedText(ui, "ab");
            ASSERT_TRUE(IsCommandLineShown(ui) || IsTargetPromptOpen(ui));

            dialog.open(ui);
            EXPECT_EQ(ui.dialog_kind, dialog.shown);
            EXPECT_FALSE(IsCommandLineShown(ui));
            EXPECT_FALSE(IsCommandPromptActive(ui));
            EXPECT_FALSE(NeedsTextInput(ui));
            EXPECT_FALSE(IsThrowConfirmOpen(ui));
            EXPECT_FALSE(IsTargetPromptOpen(ui));
        }
    }
}

}  // namespace
