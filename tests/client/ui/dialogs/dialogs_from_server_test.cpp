// A dialog that the server opens over what the player had open: an exchange it replaces is cancelled once, to its
// own partner, its amount with it; the mix waits beneath with its amount; the prompt line under the map keeps its
// text and its keys. An exchange's end that arrives under another dialog leaves that dialog shown.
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
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/ui/ui_test_clock.h"
#include "tests/support/board_packets.h"
#include "tests/support/npc_packets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kServerPartner = 4099;
constexpr std::uint32_t kNextPartner = 8197;

Bytes ExchangeStart() {
    return {0, 0, 0, 0x10, 0x03, 4, 'S', 'a', 'r', 'i', 0, 99};
}

Bytes NextExchangeStart() {
    return {0, 0, 0, 0x20, 0x05, 4, 'B', 'a', 'y', 'u', 0, 99};
}

struct ServerDialog {
    const char* name;
    std::function<void(UiState&)> open;
    DialogKind shown;
};

// Every way the server opens a dialog over the map, applied as its packet handler applies it.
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
        {"exchange start", [](UiState& ui) { EXPECT_TRUE(ApplyExchangePacket(ui, NextExchangeStart())); },
         DialogKind::Exchange},
    };
}

// The server's throw question takes the exchange's place as well, though it is asked on the prompt line.
std::vector<ServerDialog> ServerDialogsAndQuestions() {
    std::vector<ServerDialog> all = ServerDialogs();
    all.push_back({"throw question", [](UiState& ui) { BeginThrowConfirm(ui, 1); }, DialogKind::None});
    return all;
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

TEST(DialogFromServer, OverAnOpenExchangeCancelsItOnceToItsOwnPartnerWhateverPartOfItIsShown) {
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
            EXPECT_FALSE(TakeStep(ui).taken);  // once, and nothing for a new exchange
            // Nothing of the replaced exchange is left to type into or to commit.
            EXPECT_TRUE(ui.exchange_amount_text.empty());
            EXPECT_FALSE(ui.exchange_amount_is_gold);
            EXPECT_FALSE(CommitExchangeAmount(ui));

            // Closing what the server showed never tells the replaced partner anything more.
            CloseActiveDialog(ui);
            for (TakenStep step = TakeStep(ui); step.taken; step = TakeStep(ui)) {
                EXPECT_NE(step.partner, kServerPartner);
            }
        }
    }
}

// Two exchanges and the dialogs between them in one read: every cancel goes to the partner it was made for, and
// a start does not drop the cancel of the exchange before it.
TEST(DialogFromServer, CancelsQueuedInOneReadKeepTheirPartners) {
    UiTestClock clock;
    UiState ui;
    ASSERT_TRUE(ApplyExchangePacket(ui, ExchangeStart()));
    OpenPopupText(ui, "Pintu gerbang ditutup.");
    ASSERT_TRUE(ApplyExchangePacket(ui, NextExchangeStart()));
    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcMenuPacket("Mau apa?", {"Beli"})));
    ASSERT_TRUE(ApplyExchangePacket(ui, ExchangeStart()));
    ASSERT_TRUE(ApplyExchangePacket(ui, NextExchangeStart()));  // straight over the running one
    EXPECT_EQ(ui.dialog_kind, DialogKind::Exchange);
    EXPECT_EQ(ui.exchange.partner_id, kNextPartner);
    for (const std::uint32_t partner : {kServerPartner, kNextPartner, kServerPartner}) {
        const TakenStep step = TakeStep(ui);
        ASSERT_TRUE(step.taken);
        EXPECT_EQ(step.kind, kExchangeActionCancel);
        EXPECT_EQ(step.partner, partner);
    }
    EXPECT_FALSE(TakeStep(ui).taken);

    // A server that keeps opening dialogs over new exchanges within one read: the cancels waiting for their answer,
    // the three sent and the newest not yet sent, stay within their bound.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(ApplyExchangePacket(ui, i % 2 == 0 ? ExchangeStart() : NextExchangeStart()));
        OpenPopupText(ui, "Pintu gerbang ditutup.");
    }
    EXPECT_EQ(ui.exchange.unanswered_cancels.size(), kUnansweredCancelLimit);
    EXPECT_EQ(ui.exchange.steps.size(), kUnansweredCancelLimit - 3);
    EXPECT_EQ(ui.exchange.steps.back().partner_id, kNextPartner);
}

TEST(DialogFromServer, QueuesNoCancelWhereNoExchangeRuns) {
    UiTestClock clock;
    // The exchange's own end: the server closes it and shows its message, and nothing is left to cancel.
    UiState ended;
    ASSERT_TRUE(ApplyExchangePacket(ended, ExchangeStart()));
    ASSERT_TRUE(ApplyExchangePacket(ended, Bytes{4, 0, 0}));
    EXPECT_EQ(ended.dialog_kind, DialogKind::PopupText);
    EXPECT_TRUE(ended.exchange.steps.empty());
    // A server dialog over another dialog.
    for (const ServerDialog& dialog : ServerDialogs()) {
        SCOPED_TRACE(dialog.name);
        UiState ui;
        OpenItemMixDialog(ui);
        dialog.open(ui);
        EXPECT_TRUE(ui.exchange.steps.empty());
    }
}

// The answer to the cancel that a dialog from the server caused is the exchange's end: it must not wipe that
// dialog. Shown over the exchange itself, or with nothing open, the end is the pop-up it always was.
TEST(DialogFromServer, AnExchangeEndUnderAnotherDialogGoesToTheNoticeLog) {
    UiTestClock clock;
    const Bytes cancelled = {4,   0,   19,  'E', 'x', 'c', 'h', 'a', 'n', 'g', 'e',
                             ' ', 'c', 'a', 'n', 'c', 'e', 'l', 'l', 'e', 'd', '.'};
    for (const ServerDialog& dialog : ServerDialogs()) {
        if (dialog.shown == DialogKind::Exchange) continue;
        SCOPED_TRACE(dialog.name);
        UiState ui;
        ASSERT_TRUE(ApplyExchangePacket(ui, ExchangeStart()));
        dialog.open(ui);
        ASSERT_TRUE(ApplyExchangePacket(ui, cancelled));
        EXPECT_EQ(ui.dialog_kind, dialog.shown);
        ASSERT_FALSE(ui.notice_log.empty());
        EXPECT_EQ(ui.notice_log.back(), "Exchange cancelled.");
        EXPECT_EQ(ui.exchange.partner_id, 0u);
    }
    // A completed exchange under a pop-up: its notice and the server's text, the pop-up untouched.
    UiState done;
    ASSERT_TRUE(ApplyExchangePacket(done, ExchangeStart()));
    OpenPopupText(done, "Pintu gerbang ditutup.");
    ASSERT_TRUE(ApplyExchangePacket(done, Bytes{5, 0, 0}));
    EXPECT_EQ(done.popup_text, "Pintu gerbang ditutup.");
    ASSERT_GE(done.notice_log.size(), 2u);
    EXPECT_EQ(done.notice_log.back(), kExchangeCompletedText);

    for (const DialogKind shown : {DialogKind::Exchange, DialogKind::ExchangeItemPicker, DialogKind::None}) {
        UiState ui;
        ASSERT_TRUE(ApplyExchangePacket(ui, ExchangeStart()));
        if (shown == DialogKind::ExchangeItemPicker) RunDialogCommand(ui, DialogCommand::Add);
        if (shown == DialogKind::None) CloseActiveDialog(ui);
        ASSERT_EQ(ui.dialog_kind, shown);
        ASSERT_TRUE(ApplyExchangePacket(ui, cancelled));
        EXPECT_EQ(ui.dialog_kind, DialogKind::PopupText);
        EXPECT_EQ(ui.popup_text, "Exchange cancelled.");
    }
}

TEST(DialogFromServer, OverTheMixAmountKeepsItBeneathWhereTypingAndEnterReachNothingTillItComesBack) {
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
        EXPECT_EQ(GetKeyboardField(ui), KeyboardField::CoveredDialog);
        // Digits and Enter now: nothing lands in the mix list or its amount.
        HandleTypedText(ui, "5");
        EXPECT_FALSE(CommitMixAmount(ui));
        EXPECT_TRUE(ui.mix_items.empty());
        EXPECT_EQ(ui.mix_amount_text, "1");
        // Esc closes what is shown, the server's dialog, and the mix is there again as it was.
        CloseActiveDialog(ui);
        EXPECT_EQ(ui.dialog_kind, DialogKind::MixAmount);
        EXPECT_TRUE(IsMixAmountInputActive(ui));
        EXPECT_EQ(ui.mix_amount_text, "1");
        EXPECT_TRUE(ui.mix_request.empty());
    }
}

struct OpenedPrompt {
    const char* name;
    std::function<void(UiState&)> open;
    const char* typed;  // what the player typed before the dialog came; null for the one-key questions
};

std::vector<OpenedPrompt> OpenedPrompts() {
    return {
        {"chat", [](UiState& ui) { BeginChatInput(ui, false); }, "halo semua, ini baru set"},
        {"shout", [](UiState& ui) { BeginChatInput(ui, true); }, "tolong"},
        {"whisper name", [](UiState& ui) { BeginWhisperPrompt(ui); }, "Sar"},
        {"whisper message",
         [](UiState& ui) {
             BeginWhisperPrompt(ui);
             HandleTypedText(ui, "Sari");
             std::string name;
             std::string message;
             ASSERT_FALSE(SubmitWhisperInput(ui, name, message));
             ASSERT_EQ(GetPromptLineField(ui), KeyboardField::WhisperMessage);
         },
         "nanti kita ke"},
        {"group invite", [](UiState& ui) { BeginGroupInvitePrompt(ui); }, "Bud"},
        {"slot swap", [](UiState& ui) { BeginSlotSwapPrompt(ui, false); }, "c,"},
        {"ignore name",
         [](UiState& ui) {
             BeginIgnoreListMenu(ui);
             HandleTypedText(ui, "a");
         },
         "Bud"},
        {"gold amount", [](UiState& ui) { BeginAmountPrompt(ui, true); }, "25"},
        {"spell answer",
         [](UiState& ui) {
             ui.spells[0] = {true, 1, "Panggil", "Siapa?"};
             ASSERT_TRUE(BeginSpellTextPrompt(ui, 1));
         },
         "Sar"},
        {"quit", [](UiState& ui) { BeginQuitPrompt(ui); }, nullptr},
        {"throw question", [](UiState& ui) { BeginThrowConfirm(ui, 3); }, nullptr},
        {"item choice", [](UiState& ui) { BeginItemChoicePrompt(ui, "Pakai apa? [%s -?] "); }, nullptr},
        {"spell choice", [](UiState& ui) { BeginSpellChoicePrompt(ui); }, nullptr},
        {"unequip", [](UiState& ui) { BeginUnequipPrompt(ui); }, nullptr},
        {"emotion", [](UiState& ui) { BeginEmotionPrompt(ui); }, nullptr},
        {"target", [](UiState& ui) { BeginTargetPrompt(ui); }, nullptr},
    };
}

std::string ShownLine(const UiState& ui) {
    const CommandLineView view = GetCommandLineView(ui);
    return std::to_string(static_cast<int>(view.style)) + "|" + view.text + "|" + std::string(view.input);
}

// The prompt line is under the map, where no dialog covers it: it stays as it was, text and all, the typing goes
// on into it, and it is still there when the dialog has closed.
TEST(DialogFromServer, ThePromptLineUnderTheMapKeepsItsTextAndTakesTheTyping) {
    UiTestClock clock;
    for (const ServerDialog& dialog : ServerDialogs()) {
        for (const OpenedPrompt& prompt : OpenedPrompts()) {
            SCOPED_TRACE(testing::Message() << dialog.name << " over the " << prompt.name << " line");
            UiState ui;
            StockedSlot(ui, 3, 1);
            prompt.open(ui);
            if (prompt.typed != nullptr) HandleTypedText(ui, prompt.typed);
            const std::string before = ShownLine(ui);
            const bool target = IsTargetPromptOpen(ui);
            ASSERT_TRUE(IsCommandLineShown(ui) || target);

            dialog.open(ui);
            EXPECT_EQ(ui.dialog_kind, dialog.shown);
            EXPECT_EQ(ShownLine(ui), before);
            EXPECT_EQ(IsTargetPromptOpen(ui), target);
            if (prompt.typed != nullptr) {
                EXPECT_TRUE(IsDialogOverKeyboardField(ui));
                HandleTypedText(ui, "1");  // the dialog has no field: the character joins the line
                EXPECT_NE(ShownLine(ui), before);
            }
            const std::string typed = ShownLine(ui);
            CloseActiveDialog(ui);
            EXPECT_EQ(ui.dialog_kind, DialogKind::None);
            EXPECT_EQ(ShownLine(ui), typed);
        }
    }
}

// A dialog with a field of its own (the NPC's question) takes the typing while it is shown; the line keeps its
// text for when the question is answered.
TEST(DialogFromServer, AnNpcQuestionOverTheChatLineTakesTheTypingAndLeavesTheLine) {
    UiTestClock clock;
    UiState ui;
    BeginChatInput(ui, false);
    HandleTypedText(ui, "halo");
    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcInputPacket("Berapa?", "", false, false)));
    ASSERT_EQ(ui.dialog_kind, DialogKind::NpcInput);
    EXPECT_FALSE(IsDialogOverKeyboardField(ui));
    HandleTypedText(ui, "5");
    EXPECT_EQ(ui.npc_input, "5");
    EXPECT_EQ(LineText(ui, PromptLine::Say), "halo");
    CloseActiveDialog(ui);
    EXPECT_EQ(ui.lines.open, PromptLine::Say);
    HandleTypedText(ui, "!");  // on at the line's own caret, not where the answer's was
    EXPECT_EQ(LineText(ui, PromptLine::Say), "halo!");
}

// The throw question shares the prompt line's row: over a line being typed it waits until the line is sent or
// closed, so that no character typed for the line answers it; over a one-key question it takes the row.
TEST(DialogFromServer, TheThrowQuestionWaitsBehindALineBeingTyped) {
    UiTestClock clock;
    UiState ui;
    StockedSlot(ui, 3, 1);
    BeginChatInput(ui, false);
    HandleTypedText(ui, "ya ampun");
    BeginThrowConfirm(ui, 3);
    EXPECT_FALSE(IsThrowConfirmOpen(ui));
    EXPECT_EQ(GetCommandLineView(ui).input, "ya ampun");
    HandleTypedText(ui, " y");
    EXPECT_EQ(LineText(ui, PromptLine::Say), "ya ampun y");
    CancelPromptOrDialog(ui);  // Esc: the line closes, the question stays and shows
    EXPECT_EQ(ui.lines.open, PromptLine::None);
    EXPECT_TRUE(IsThrowConfirmOpen(ui));
    EXPECT_EQ(GetCommandLineView(ui).text, kThrowQuestion);
    EXPECT_EQ(TakeThrowConfirmSlot(ui), 3);

    // Over the spell choice or the quit question the question takes their row.
    BeginSpellChoicePrompt(ui);
    BeginThrowConfirm(ui, 3);
    EXPECT_FALSE(ui.spell_prompt_open);
    EXPECT_TRUE(IsThrowConfirmOpen(ui));
    BeginQuitPrompt(ui);  // the player's own question closes it again, as Esc's cancel does
    EXPECT_FALSE(IsThrowConfirmOpen(ui));
    BeginThrowConfirm(ui, 3);
    EXPECT_FALSE(IsQuitPromptOpen(ui));
    EXPECT_TRUE(IsThrowConfirmOpen(ui));
}

}  // namespace
