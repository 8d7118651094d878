/*
 * Checks the prompts that ask for an item, spell, target, amount or throw confirmation, and the
 * maps between keys and slots. A Begin call opens a prompt in UiState, typed text fills its line
 * if it has one, and a Take call hands over the answer and ends the prompt once the answer is
 * accepted. The prompts share one state, so opening one has to close or respect what is already
 * open. Slots 1 to 26 are the letters a to z, and 27 to 52 are A to Z.
 */
#include "client/ui/dialogs/item_prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/slot_keys.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

// Sets only the used flag, which is all the letter lists need. Slots count from 1, so 0 must not
// be passed.
void UseSlots(UiState& ui, std::initializer_list<int> slots) {
    for (const int slot : slots) ui.inventory[slot - 1].used = true;
}

TEST(ItemPrompts, LetterListsShortenRunsButNeverAcrossTheCases) {
    struct Case {
        std::initializer_list<int> slots;
        const char* letters;
    };
    // Three or more neighbours become a range and two stay written out: slots 1, 2, 3, 4 and 6
    // give "a-df". Slots 25 to 28 are neighbours too, but the run breaks between z and A, which
    // leaves two pairs, "yzAB".
    const Case cases[] = {
        {{1, 2, 3, 4, 6}, "a-df"}, {{1, 2}, "ab"}, {{25, 26, 27, 28}, "yzAB"}, {{27, 28, 29, 52}, "A-CZ"}, {{}, ""},
    };
    for (const Case& c : cases) {
        UiState ui;
        UseSlots(ui, c.slots);
        BeginItemChoicePrompt(ui, "Gunakan apa? [%s?] ");
        EXPECT_EQ(FormatItemChoicePrompt(ui), std::string("Gunakan apa? [") + c.letters + "?] ");
    }
    UiState ui;
    ui.spells[0].used = ui.spells[1].used = ui.spells[2].used = true;
    EXPECT_EQ(FormatSpellChoicePrompt(ui), "Pakai sihir apa? [a-c ?] ");
    // A lone percent sign without the s comes back as it is, so the template is not treated as a
    // general format string.
    ui.item_prompt_template = "%";
    EXPECT_EQ(FormatItemChoicePrompt(ui), "%");
    EXPECT_NE(GetEmotionPromptText(ui).find("a-p"), std::string::npos);
    // The flag chooses between the two wordings. The template is stored with its %s, and the
    // letters go in when the prompt is formatted.
    BeginDropPrompt(ui, false);
    EXPECT_EQ(ui.item_prompt_template, "Mau jatuhkan apa, dan kamu yakin? [%s?] ");
    BeginDropPrompt(ui, true);
    EXPECT_EQ(ui.item_prompt_template, "Jatuhkan semua apa? [%s?] ");
    EXPECT_TRUE(ui.item_prompt_open);
}

TEST(ItemPrompts, SpellAnswerAndTargetPrompts) {
    UiState ui;
    // The second field decides which prompt a spell can open: 1 takes a typed answer and 2 takes a
    // target, and each Begin call refuses the other kind.
    ui.spells[0] = {true, 1, "Arah", "(U)tara, (T)imur, (S)elatan, (B)arat? : "};
    ui.spells[1] = {true, 2, "Panah", "Target?"};
    EXPECT_FALSE(BeginSpellTextPrompt(ui, 2));
    EXPECT_FALSE(BeginSpellTargetPrompt(ui, 1, false));
    EXPECT_FALSE(BeginSpellTextPrompt(ui, 3));  // empty slot
    EXPECT_FALSE(NeedsTextInput(ui));

    // A dialog is left open on purpose, to show that the text prompt closes it.
    ui.dialog_kind = DialogKind::UserList;
    ASSERT_TRUE(BeginSpellTextPrompt(ui, 1));
    EXPECT_EQ(ui.dialog_kind, DialogKind::None);
    EXPECT_EQ(GetPromptPrefix(ui), "(U)tara, (T)imur, (S)elatan, (B)arat? : ");
    HandleTypedText(ui, "isi");
    std::uint8_t slot = 0, answered = 0;
    std::string text;
    ASSERT_TRUE(TakeSpellTextAnswer(ui, slot, answered, text));
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(text, "isi");
    // The answer can be taken once. The failed second call also sets slot to 0, so the old slot
    // does not linger in the caller's variable.
    EXPECT_FALSE(TakeSpellTextAnswer(ui, slot, answered, text));
    EXPECT_EQ(slot, 0);

    ASSERT_TRUE(BeginSpellTargetPrompt(ui, 2, false));
    EXPECT_TRUE(IsTargetPromptOpen(ui));
    // A target is not typed, so the prompt asks for no text input although it counts as an active
    // command prompt; the plain target prompt below does not count as one.
    EXPECT_FALSE(NeedsTextInput(ui));
    EXPECT_TRUE(IsCommandPromptActive(ui));
    ClearTargetPrompt(ui);
    EXPECT_FALSE(IsTargetPromptOpen(ui));

    BeginTargetPrompt(ui);
    EXPECT_EQ(ui.target_prompt_text, "Target?");
    EXPECT_TRUE(IsPlainTargetPromptOpen(ui));
    EXPECT_FALSE(IsCommandPromptActive(ui));
    // The selector stays on for a target spell only when asked.
    ASSERT_TRUE(BeginSpellTargetPrompt(ui, 2, true));
    EXPECT_TRUE(ui.plain_target_prompt);
    // The plain prompt is open again before the last call, so the false below shows that call
    // turning the flag off rather than finding it off.
    BeginTargetPrompt(ui);
    ASSERT_TRUE(BeginSpellTargetPrompt(ui, 2, false));
    EXPECT_FALSE(ui.plain_target_prompt);
}

// The largest accepted amount is 4294967295, the top of a 32-bit unsigned value. Anything above
// must be refused rather than wrapped: 4294967296 would turn into 0, and 9999999999 into
// 1410065407, which looks like a valid amount.
TEST(ItemPrompts, AmountsOutsideOneToFourBillionAreRefusedWithThePromptOpen) {
    struct Case {
        bool gold;
        const char* digits;
        bool ok;
        std::uint32_t amount;
    };
    const Case cases[] = {
        {true, "1500", true, 1500},
        {false, "250000", true, 250000},
        {false, "0", false, 0},
        {false, "0000", false, 0},
        {true, "4294967296", false, 0},
        {true, "9999999999", false, 0},
        {true, "4294967295", true, 4294967295u},
        {true, "", false, 0},
    };
    for (const Case& c : cases) {
        UiState ui;
        BeginAmountPrompt(ui, c.gold);
        EXPECT_EQ(IsGiveGoldAmountPrompt(ui), c.gold);
        HandleTypedText(ui, c.digits);
        // Starts at 7 so that the 0 expected after a refusal must have been written by the call.
        std::uint32_t amount = 7;
        EXPECT_EQ(TakeAmountInput(ui, amount), c.ok) << c.digits;
        EXPECT_EQ(amount, c.amount) << c.digits;
        // A refused amount keeps both the prompt and its digits, so the player can correct them;
        // an accepted one closes the prompt and empties the line.
        EXPECT_EQ(IsAmountPromptOpen(ui), !c.ok) << c.digits;
        EXPECT_EQ(LineText(ui, c.gold ? PromptLine::GiveGold : PromptLine::DropGold), c.ok ? "" : c.digits) << c.digits;
    }
}

TEST(ItemPrompts, ThrowQuestionCancelsFirstAndEscapeEndsIt) {
    UiState ui;
    BeginThrowConfirm(ui, 1);
    EXPECT_TRUE(IsThrowConfirmOpen(ui));
    CancelPromptOrDialog(ui);
    EXPECT_FALSE(IsThrowConfirmOpen(ui));

    // Over the exchange amount the amount is dropped the way Esc drops it, then the dialog closes.
    UiState exchange;
    exchange.dialog_kind = DialogKind::ExchangeAmount;
    exchange.exchange_amount_text = "50";
    exchange.lines.open = PromptLine::DropGold;
    // These prompts are opened by setting their flags directly, so that several are open at once
    // and the throw question has to close them together.
    exchange.unequip_prompt_open = true;
    exchange.spell_prompt_open = true;
    BeginThrowConfirm(exchange, 52);
    EXPECT_EQ(exchange.dialog_kind, DialogKind::None);
    EXPECT_EQ(exchange.exchange_amount_text, "");
    EXPECT_FALSE(exchange.unequip_prompt_open);
    EXPECT_FALSE(exchange.spell_prompt_open);
    EXPECT_EQ(TakeThrowConfirmSlot(exchange), 52);

    // Over the chat line the line and its text stay, and the question waits behind it.
    UiState chat;
    BeginChatInput(chat, false);
    HandleTypedText(chat, "halo");
    BeginThrowConfirm(chat, 5);
    EXPECT_EQ(chat.lines.open, PromptLine::Say);
    EXPECT_EQ(LineText(chat, PromptLine::Say), "halo");
    // The slot is stored but the question does not count as open while the chat line has the
    // input.
    EXPECT_FALSE(IsThrowConfirmOpen(chat));
    // Slot 53 is out of range, so the call changes nothing and the waiting question keeps slot 5.
    BeginThrowConfirm(chat, 53);
    EXPECT_EQ(chat.throw_confirm_slot, 5);
}

// Each Begin call closes the prompt that is open before it sets its own flag, so one key press
// cannot answer two questions. The sequence comes back to the spell prompt to check closing from
// more than one side.
TEST(ItemPrompts, OneKeyPromptsCloseEachOther) {
    UiState ui;
    BeginSpellChoicePrompt(ui);
    BeginUnequipPrompt(ui);
    EXPECT_FALSE(ui.spell_prompt_open);
    EXPECT_TRUE(ui.unequip_prompt_open);
    BeginEmotionPrompt(ui);
    EXPECT_FALSE(ui.unequip_prompt_open);  // Esc's cancel closes it
    EXPECT_TRUE(ui.emotion_prompt_open);
    BeginSpellChoicePrompt(ui);
    EXPECT_FALSE(ui.emotion_prompt_open);
    EXPECT_TRUE(ui.spell_prompt_open);
    BeginItemChoicePrompt(ui, "Pakai apa? [%s -?] ");
    EXPECT_FALSE(ui.spell_prompt_open);
    EXPECT_TRUE(ui.item_prompt_open);
}

TEST(SlotKeys, KeyMaps) {
    struct Case {
        // A function pointer in each row lets one table cover all four maps. They share the result
        // 0 for a key that names no slot.
        std::uint8_t (*map)(SDL_Keycode, std::uint16_t);
        SDL_Keycode key;
        std::uint16_t modifiers;
        std::uint8_t slot;
    };
    // Caps Lock and Num Lock are ignored, so j with Caps Lock is still slot 10. Shift adds 26 to a
    // letter: a is 1 and Shift+a is 27. Ctrl is refused except by the map made for it, which still
    // refuses the GUI key. The Alt map needs Alt without Shift and a digit from the top row, not
    // the keypad. The digit 0 means quick slot 10.
    const Case cases[] = {
        {DigitKeyToQuickSlot, SDLK_1, 0, 1},
        {DigitKeyToQuickSlot, SDLK_0, KMOD_NUM | KMOD_CAPS, 10},
        {DigitKeyToQuickSlot, SDLK_KP_1, KMOD_NUM, 1},
        {DigitKeyToQuickSlot, SDLK_KP_0, 0, 10},
        {DigitKeyToQuickSlot, SDLK_k, 0, 0},
        {DigitKeyToQuickSlot, SDLK_1, KMOD_RCTRL, 0},
        {LetterKeyToSlot, SDLK_a, 0, 1},
        {LetterKeyToSlot, SDLK_j, KMOD_CAPS, 10},
        {LetterKeyToSlot, SDLK_k, 0, 11},
        {LetterKeyToSlot, SDLK_z, 0, 26},
        {LetterKeyToSlot, SDLK_a, KMOD_LSHIFT, 27},
        {LetterKeyToSlot, SDLK_z, KMOD_RSHIFT, 52},
        {LetterKeyToSlot, SDLK_a, KMOD_LCTRL, 0},
        {LetterKeyToSlot, SDLK_a, KMOD_RALT, 0},
        {LetterKeyToSlot, SDLK_1, 0, 0},
        {LetterKeyToSlotWithCtrl, SDLK_a, KMOD_LCTRL, 1},
        {LetterKeyToSlotWithCtrl, SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, 52},
        {LetterKeyToSlotWithCtrl, SDLK_a, KMOD_LGUI, 0},
        {AltDigitKeyToQuickSlot, SDLK_1, KMOD_LALT, 1},
        {AltDigitKeyToQuickSlot, SDLK_0, KMOD_RALT, 10},
        {AltDigitKeyToQuickSlot, SDLK_1, 0, 0},
        {AltDigitKeyToQuickSlot, SDLK_1, KMOD_LALT | KMOD_LSHIFT, 0},
        {AltDigitKeyToQuickSlot, SDLK_KP_1, KMOD_LALT, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.map(c.key, c.modifiers), c.slot) << "key " << c.key << " modifiers " << c.modifiers;
    }
    EXPECT_EQ(SlotLetter(1), "a");
    EXPECT_EQ(SlotLetter(10), "j");
    EXPECT_EQ(SlotLetter(11), "k");
    EXPECT_EQ(SlotLetter(52), "Z");
    // Slots outside 1 to 52 give an empty string, not a neighbouring character.
    EXPECT_EQ(SlotLetter(0), "");
    EXPECT_EQ(SlotLetter(53), "");
}

}  // namespace
