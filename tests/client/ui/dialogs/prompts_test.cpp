/*
 * Checks how the prompt lines of the client open, fill, hand over their text and close, working
 * directly on UiState values. The usual path is a Begin function that opens a line,
 * HandleTypedText or a direct write that fills it, and a Take or Submit function that passes the
 * text out. Lines, dialog kind, histories and partner lists share one UiState, so later steps of a
 * test often depend on what earlier ones left there. Other tests follow Esc through stacked
 * dialogs and walk the histories up and down.
 */
#include "client/ui/dialogs/prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"
#include "client/ui/text/whisper_partners.h"
#include "tests/client/ui/text/measure_nothing.h"

namespace {

// Letters map to slots: a to z give 1 to 26 and A to Z give 27 to 52, so "c,y" is 3 and 25 and
// "A-b" is 27 and 2. Taking the input closes the prompt and empties its line whether or not the
// text parsed.
TEST(Prompts, SlotSwapParses) {
    struct Case {
        const char* typed;
        bool ok;
        std::uint8_t first;
        std::uint8_t second;
    };
    // The refused rows cover the same slot twice, letters without a separator, a digit, a lone
    // letter and an empty line. Spaces around the separator are accepted, as "a > Z" gives 1 and
    // 52.
    const Case cases[] = {
        {"c,y", true, 3, 25}, {"A-b", true, 27, 2}, {"a > Z", true, 1, 52}, {"a a", false, 0, 0},
        {"abc", false, 0, 0}, {"a1", false, 0, 0},  {"a", false, 0, 0},     {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        UiState ui;
        BeginSlotSwapPrompt(ui, false);
        // Written straight into the line, so the parser sees the text without the filters and
        // length limit that typing would apply.
        LineText(ui, PromptLine::ItemSwap) = c.typed;
        // The outputs start at values no row expects. This proves that a failed parse still writes
        // them: the flag becomes false and both slots become 0.
        bool spells = true;
        std::uint8_t first = 9;
        std::uint8_t second = 9;
        EXPECT_EQ(TakeSlotSwapInput(ui, spells, first, second), c.ok) << c.typed;
        EXPECT_FALSE(spells);
        EXPECT_EQ(first, c.first) << c.typed;
        EXPECT_EQ(second, c.second) << c.typed;
        EXPECT_FALSE(IsSlotSwapPromptOpen(ui));
        EXPECT_EQ(LineText(ui, PromptLine::ItemSwap), "");
    }
    // The same parser serves the spell prompt; the flag given when opening must come back out so
    // the caller knows which kind of slots to swap.
    UiState spells_prompt;
    BeginSlotSwapPrompt(spells_prompt, true);
    HandleTypedText(spells_prompt, "b,a");
    bool spells = false;
    std::uint8_t first = 0, second = 0;
    EXPECT_TRUE(TakeSlotSwapInput(spells_prompt, spells, first, second));
    EXPECT_TRUE(spells);
}

// Say and shout share one history: a line sent with one can be recalled in the other. Browsing
// sets the unfinished text aside as a draft, and stepping forward past the newest entry brings it
// back.
TEST(Prompts, ChatHistoryRecallsLinesAndTheDraft) {
    UiState ui;
    MeasureNothing(ui);
    BeginChatInput(ui, false);
    HandleTypedText(ui, "Tes chat lokal");
    std::string text;
    // Starts true so the later check shows that taking a say line really writes false.
    bool shout = true;
    ASSERT_TRUE(TakeChatInput(ui, text, shout));
    EXPECT_EQ(text, "Tes chat lokal");
    EXPECT_FALSE(shout);
    EXPECT_EQ(GetPromptLineField(ui), KeyboardField::None);

    // A scrolled-back log must be at 0 again once the shout has been opened and sent.
    ui.chat_log_scroll = 4;
    BeginChatInput(ui, true);
    HandleTypedText(ui, "draf");
    EXPECT_TRUE(BrowseInputHistory(ui, -1));
    // The reference is kept across the next browse step, so it must go on naming the same record
    // while the text inside it changes.
    const PromptLineRecord& shouted = LineRecord(ui.lines, PromptLine::Shout);
    EXPECT_EQ(shouted.text, "Tes chat lokal");
    // A recalled line puts the caret at its end, ready for more typing.
    EXPECT_EQ(shouted.caret, shouted.text.size());
    EXPECT_TRUE(BrowseInputHistory(ui, +1));
    EXPECT_EQ(shouted.text, "draf");
    ASSERT_TRUE(TakeChatInput(ui, text, shout));
    EXPECT_TRUE(shout);
    EXPECT_EQ(ui.chat_log_scroll, 0u);

    // The same line twice is kept once; the 21st different line drops the oldest.
    for (const char* line : {"draf", "satu"}) {
        // "draf" was already sent as a shout just before, so sending it again adds nothing, while
        // "satu" becomes the third entry.
        BeginChatInput(ui, false);
        HandleTypedText(ui, line);
        TakeChatInput(ui, text, shout);
    }
    // Entries are stored oldest first, which is why dropping the oldest takes the front.
    EXPECT_EQ(ui.chat_history, (std::vector<std::string>{"Tes chat lokal", "draf", "satu"}));
    // Three entries plus these 18 make 21, one over the limit of 20, so "Tes chat lokal" falls out
    // and "draf" moves to the front.
    for (int i = 0; i < 18; ++i) {
        BeginChatInput(ui, false);
        HandleTypedText(ui, ("baris " + std::to_string(i)).c_str());
        TakeChatInput(ui, text, shout);
    }
    ASSERT_EQ(ui.chat_history.size(), 20u);
    EXPECT_EQ(ui.chat_history.front(), "draf");

    // An empty line only closes.
    BeginChatInput(ui, false);
    EXPECT_FALSE(TakeChatInput(ui, text, shout));
    EXPECT_EQ(GetPromptLineField(ui), KeyboardField::None);
    EXPECT_FALSE(BrowseInputHistory(ui, -1));  // nothing open
}

// Names are compared without regard to case, both when adding and when removing. The list holds 20
// names, and the attempt to add one more is refused with a notice.
TEST(Prompts, IgnoreListAddsCaseVariantsOnceAndRefusesTheTwentyFirst) {
    UiState ui;
    // Runs one whole visit to the menu: open it, press the action letter, type the name, take the
    // entry. Action and name need separate calls because the rest of the string that carries the
    // action letter is not used as a name.
    const auto enter = [&](const char* action, const char* name, std::uint8_t& add) {
        BeginIgnoreListMenu(ui);
        HandleTypedText(ui, action);
        HandleTypedText(ui, name);
        std::string taken;
        return TakeIgnoreListEntry(ui, add, taken);
    };
    std::uint8_t add = 0;
    EXPECT_TRUE(enter("a", "Budi", add));
    EXPECT_EQ(add, 1);
    // A name already listed still counts as a successful entry, but the list keeps the first
    // spelling, "Budi".
    EXPECT_TRUE(enter("A", "bUDI", add));
    EXPECT_EQ(ui.ignore_list, (std::vector<std::string>{"Budi"}));
    // Budi plus nama1 to nama19 fills the list to exactly 20.
    for (int i = 1; i < 20; ++i) EXPECT_TRUE(enter("a", ("nama" + std::to_string(i)).c_str(), add));
    ASSERT_EQ(ui.ignore_list.size(), 20u);
    // Remembers the log length so that just the notices added by the refusal are read below.
    const std::size_t notices = ui.notice_log.size();
    EXPECT_FALSE(enter("a", "lagi", add));
    EXPECT_EQ(ui.ignore_list.size(), 20u);
    ASSERT_GT(ui.notice_log.size(), notices);
    std::string notice;
    // The message may be split over several log entries, so they are joined with single spaces
    // before comparing.
    for (std::size_t i = notices; i < ui.notice_log.size(); ++i)
        notice += (notice.empty() ? "" : " ") + ui.notice_log[i];
    EXPECT_EQ(notice, "Your ignore list is full. You must remove a name before you can add another.");
    // Removing "BUDI" finds "Budi" and sets the action flag to 0; nama1 then moves to the front.
    EXPECT_TRUE(enter("d", "BUDI", add));
    EXPECT_EQ(add, 0);
    EXPECT_EQ(ui.ignore_list.size(), 19u);
    EXPECT_EQ(ui.ignore_list.front(), "nama1");
    // Removing a name that is not listed also returns true and leaves the list as it was.
    EXPECT_TRUE(enter("d", "tidakada", add));
    EXPECT_EQ(ui.ignore_list.size(), 19u);

    // No name yet: false and the menu stays.
    BeginIgnoreListMenu(ui);
    HandleTypedText(ui, "a");
    std::string name;
    EXPECT_FALSE(TakeIgnoreListEntry(ui, add, name));
    EXPECT_EQ(GetPromptLineField(ui), KeyboardField::IgnoreName);
}

// One cancel undoes one layer, topmost first, and must not touch what lies beneath. The three
// states cover a dialog that closes outright and two amount dialogs that return to the dialog they
// came from.
TEST(Prompts, EscapeCascadeByDialogKind) {
    // The friend list only closes; the chat line stays, and so does a throw question waiting behind it.
    UiState friends;
    BeginChatInput(friends, false);
    friends.dialog_kind = DialogKind::FriendList;
    // A nonzero slot means a throw question is waiting; 0 means there is none.
    friends.throw_confirm_slot = 3;
    CancelPromptOrDialog(friends);
    EXPECT_EQ(friends.dialog_kind, DialogKind::None);
    EXPECT_EQ(GetPromptLineField(friends), KeyboardField::ChatLine);
    EXPECT_EQ(friends.throw_confirm_slot, 3);
    // Behind the friend list's own field the question waits too; once nothing is typed into, Esc ends it.
    friends.lines.open = PromptLine::None;
    friends.dialog_kind = DialogKind::FriendList;
    CancelPromptOrDialog(friends);
    EXPECT_EQ(friends.throw_confirm_slot, 3);
    CancelPromptOrDialog(friends);
    EXPECT_EQ(friends.throw_confirm_slot, 0);

    // The exchange amount goes back to the exchange; the offer's confirmation and lock stay.
    UiState exchange;
    // The fields are set by hand instead of through an opener, so the test controls exactly which
    // layers are open at once.
    exchange.dialog_kind = DialogKind::ExchangeAmount;
    exchange.exchange_amount_slot = 4;
    exchange.exchange_amount_text = "12";
    exchange.exchange_amount_is_gold = true;
    exchange.exchange.confirmed = true;
    exchange.exchange.locked = true;
    exchange.lines.open = PromptLine::Say;
    CancelPromptOrDialog(exchange);
    EXPECT_EQ(exchange.dialog_kind, DialogKind::Exchange);
    // Back in the exchange, the focus rests on button 1, while the slot, digits and gold flag of
    // the abandoned amount are cleared.
    EXPECT_EQ(exchange.editor_button_focus, 1);
    EXPECT_EQ(exchange.exchange_amount_slot, 0);
    EXPECT_EQ(exchange.exchange_amount_text, "");
    EXPECT_FALSE(exchange.exchange_amount_is_gold);
    EXPECT_TRUE(exchange.exchange.confirmed);
    EXPECT_TRUE(exchange.exchange.locked);
    EXPECT_EQ(GetPromptLineField(exchange), KeyboardField::ChatLine);

    // The mix amount goes back to the picker, its digits with it; the line beneath and the spell choice stay.
    UiState mix;
    BeginChatInput(mix, true);
    HandleTypedText(mix, "tolong");
    mix.dialog_kind = DialogKind::MixAmount;
    mix.mix_amount_open = true;
    mix.mix_amount_slot = 2;
    mix.mix_amount_text = "7";
    // Set alongside the mix amount to show that one cancel does not end both.
    mix.spell_prompt_open = true;
    CancelPromptOrDialog(mix);
    EXPECT_EQ(mix.dialog_kind, DialogKind::MixItemPicker);
    EXPECT_FALSE(mix.mix_amount_open);
    EXPECT_EQ(mix.mix_amount_text, "");
    EXPECT_EQ(GetPromptLineField(mix), KeyboardField::ChatLine);
    EXPECT_EQ(LineText(mix, PromptLine::Shout), "tolong");
    EXPECT_TRUE(mix.spell_prompt_open);
}

// Opening the quit question closes the dialog but leaves the chat line's text and caret alone, so
// typing resumes where it stopped.
TEST(Prompts, TheQuitQuestionIsAskedOverTheLineWhichHasTheKeyboardAgainAfterNo) {
    UiState ui;
    BeginChatInput(ui, false);
    HandleTypedText(ui, "halo");
    // Moves the caret from 4 to 3, inside "halo". The final "hal!o" shows that this position
    // survived the question; a caret reset to the end would give "halo!".
    MoveInputCaret(ui, -1, false);
    ui.dialog_kind = DialogKind::Options;
    BeginQuitPrompt(ui);
    // The question outranks the chat line for the keyboard even though that line is still open
    // beneath it.
    EXPECT_EQ(GetKeyboardField(ui), KeyboardField::QuitQuestion);
    EXPECT_EQ(ui.dialog_kind, DialogKind::None);
    CancelPromptOrDialog(ui);  // no, or Esc
    EXPECT_EQ(GetKeyboardField(ui), KeyboardField::ChatLine);
    HandleTypedText(ui, "!");
    EXPECT_EQ(LineText(ui, PromptLine::Say), "hal!o");
}

// One line at a time: an opener closes the dialog and the other lines, and each line keeps what was typed into it
// for its next opening, the caret at its end.
TEST(Prompts, EachOpenerShowsItsOwnLineWithWhatWasTypedIntoIt) {
    using F = KeyboardField;
    using L = PromptLine;
    struct Case {
        const char* name;
        void (*open)(UiState&);
        F field;
        L line;
    };
    // The order of these rows matters: the texts written below are matched to them by index.
    const Case cases[] = {
        {"say", [](UiState& ui) { BeginChatInput(ui, false); }, F::ChatLine, L::Say},
        {"shout", [](UiState& ui) { BeginChatInput(ui, true); }, F::ChatLine, L::Shout},
        {"whisper", [](UiState& ui) { BeginWhisperPrompt(ui); }, F::WhisperMessage, L::Whisper},
        {"group", [](UiState& ui) { BeginGroupInvitePrompt(ui); }, F::GroupInvite, L::GroupInvite},
        {"item swap", [](UiState& ui) { BeginSlotSwapPrompt(ui, false); }, F::SlotSwap, L::ItemSwap},
        {"spell swap", [](UiState& ui) { BeginSlotSwapPrompt(ui, true); }, F::SlotSwap, L::SpellSwap},
        {"ignore", [](UiState& ui) { BeginIgnoreListMenu(ui); }, F::IgnoreName, L::IgnoreList},
        {"give", [](UiState& ui) { BeginAmountPrompt(ui, true); }, F::GoldAmount, L::GiveGold},
        {"drop", [](UiState& ui) { BeginAmountPrompt(ui, false); }, F::GoldAmount, L::DropGold},
    };
    // Gives each line a different text, so a mix-up between two lines would show. The list of
    // texts must have as many entries as there are cases, as the loop indexes it by case.
    const auto written = [&cases](UiState& ui) {
        const char* texts[] = {"halo", "tolong", "hai", "Budi", "a,b", "c,d", "Jahil", "25", "7"};
        for (std::size_t i = 0; i < std::size(cases); ++i) LineText(ui, cases[i].line) = texts[i];
        // With a recipient already set, the whisper prompt reopens at its message stage, so "hai"
        // must come back as the message and not as a name.
        LineRecord(ui.lines, L::Whisper).subject = "Sari";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiState ui;
        MeasureNothing(ui);
        written(ui);
        // The line open beforehand must differ from the one under test, or the switch would prove
        // nothing. Say is used, except in the say row, which starts from the item swap line.
        const L other = c.line == L::Say ? L::ItemSwap : L::Say;
        ui.lines.open = other;  // another line open before
        ui.dialog_kind = DialogKind::UserList;
        c.open(ui);
        EXPECT_EQ(GetPromptLineField(ui), c.field);
        EXPECT_EQ(ui.lines.open, c.line);
        EXPECT_EQ(ui.dialog_kind, DialogKind::None);
        EXPECT_EQ(LineRecord(ui.lines, c.line).caret, LineText(ui, c.line).size());
        // A second state with the same texts serves as the expected result, so the opener may not
        // change its own line or any of the others.
        UiState before;
        written(before);
        for (const Case& any : cases) EXPECT_EQ(LineText(ui, any.line), LineText(before, any.line)) << any.name;
    }
}

// Taking the name empties the line as well as closing it. If it stayed filled, the second opening
// would show "Sari" again and the empty case could not be reached.
TEST(Prompts, GroupInviteHandsOverANonEmptyName) {
    UiState ui;
    BeginGroupInvitePrompt(ui);
    HandleTypedText(ui, "Sari");
    std::string name;
    EXPECT_TRUE(TakeGroupInviteInput(ui, name));
    EXPECT_EQ(name, "Sari");
    EXPECT_EQ(GetPromptLineField(ui), KeyboardField::None);
    BeginGroupInvitePrompt(ui);
    EXPECT_FALSE(TakeGroupInviteInput(ui, name));
    EXPECT_EQ(GetPromptLineField(ui), KeyboardField::None);
    // With no invite prompt open, the call just reports false.
    EXPECT_FALSE(TakeGroupInviteInput(ui, name));
}

// The whisper prompt has two stages on one line. The first submit returns false and turns the
// typed name into the recipient; the second returns true and hands out recipient and message.
TEST(Whisper, NameThenMessageThenTheSameRecipientAgain) {
    UiState ui;
    MeasureNothing(ui);
    BeginWhisperPrompt(ui);
    EXPECT_EQ(GetPromptPrefix(ui), "Bisik-bisik ke? >");
    HandleTypedText(ui, "Sari");
    std::string target, message;
    EXPECT_FALSE(SubmitWhisperInput(ui, target, message));
    EXPECT_EQ(GetPromptPrefix(ui), "-> Sari: ");
    HandleTypedText(ui, "Halo");
    ASSERT_TRUE(SubmitWhisperInput(ui, target, message));
    EXPECT_EQ(target, "Sari");
    EXPECT_EQ(message, "Halo");
    EXPECT_FALSE(IsWhisperPromptOpen(ui));

    // After a whisper is sent, the next prompt offers its recipient as ready-typed text, so
    // submitting at once goes straight on to the message.
    BeginWhisperPrompt(ui);
    EXPECT_EQ(LineText(ui, PromptLine::Whisper), "Sari");
    EXPECT_TRUE(ui.lines.whisper_prefilled);
    EXPECT_FALSE(SubmitWhisperInput(ui, target, message));
    HandleTypedText(ui, "Lagi");
    // At the message stage browsing walks the sent whispers, not the partners. "Lagi" is held as
    // the draft and returns on the step forward.
    EXPECT_TRUE(BrowseInputHistory(ui, -1));
    EXPECT_EQ(LineText(ui, PromptLine::Whisper), "Halo");
    EXPECT_TRUE(BrowseInputHistory(ui, +1));
    EXPECT_EQ(LineText(ui, PromptLine::Whisper), "Lagi");
    ASSERT_TRUE(SubmitWhisperInput(ui, target, message));
    EXPECT_EQ(target, "Sari");
    EXPECT_EQ(ui.whisper_history, (std::vector<std::string>{"Halo", "Lagi"}));

    // An empty recipient or message closes the prompt.
    BeginWhisperPrompt(ui);
    // The offered "Sari" has four letters, so four backspaces leave the recipient empty.
    HandleBackspace(ui);
    HandleBackspace(ui);
    HandleBackspace(ui);
    HandleBackspace(ui);
    EXPECT_FALSE(SubmitWhisperInput(ui, target, message));
    EXPECT_FALSE(IsWhisperPromptOpen(ui));
}

// The list keeps the last five partners, newest at the end. At the name stage, browsing back moves
// from the newest towards the oldest.
TEST(Whisper, PartnersWalkNewestFirstAndTypingReplacesTheOffer) {
    UiState ui;
    // "tWO" replaces the earlier "Two" in spite of its case and moves to the end, so the list is
    // then Three, Four, Five, Six, tWO.
    for (const char* name : {"One", "Two", "Three", "Four", "Five", "Six", "tWO"}) RememberWhisperPartner(ui, name);
    // A received whisper, with a quote mark after the name, adds its sender. This pushes out
    // "Three", as the list was already full.
    ApplyMessagePacket(ui, 0, "Pengirim\" hai");
    ApplyMessagePacket(ui, 0, "Sari> hai");  // a receipt names no sender
    EXPECT_EQ(ui.whisper_partners, (std::vector<std::string>{"Four", "Five", "Six", "tWO", "Pengirim"}));

    BeginWhisperPrompt(ui);
    // A live reference to the line, so each check below reads the text as the last step left it.
    const std::string& name = LineText(ui, PromptLine::Whisper);
    EXPECT_EQ(name, "Pengirim");
    // "Four" appears twice because a step back from the oldest partner stays there and still
    // returns true.
    for (const char* expected : {"tWO", "Six", "Five", "Four", "Four"}) {
        EXPECT_TRUE(BrowseInputHistory(ui, -1));
        EXPECT_EQ(name, expected);
    }
    EXPECT_TRUE(BrowseInputHistory(ui, +1));
    EXPECT_EQ(name, "Five");
    // The first typing after an offered name discards it, so the result is "Budi" and not
    // "FiveBudi".
    HandleTypedText(ui, "Budi");
    EXPECT_EQ(name, "Budi");
}

// A message longer than the limit is cut, not refused: of 120 bytes typed in one go the first 80
// stay and are sent.
TEST(Whisper, MessageStageKeepsEightyBytes) {
    UiState ui;
    MeasureNothing(ui);
    BeginWhisperPrompt(ui);
    HandleTypedText(ui, "Sari");
    std::string target, message;
    // The result is ignored because this submit merely moves on from name to message.
    SubmitWhisperInput(ui, target, message);
    HandleTypedText(ui, std::string(120, 'W').c_str());
    EXPECT_EQ(LineText(ui, PromptLine::Whisper).size(), 80u);
    ASSERT_TRUE(SubmitWhisperInput(ui, target, message));
    EXPECT_EQ(message, std::string(80, 'W'));
}

}  // namespace
