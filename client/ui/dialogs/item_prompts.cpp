/*
 * Opens the questions that ask the player for a slot, a target, a text or an amount, and hands
 * typed answers over once. The choice and target questions clear competing ones before they set
 * their own flag or text, so that order has to stay. The two Take methods reset their outputs
 * first, read the open line, and cancel it only when the answer is accepted. The question texts
 * are made on request by filling a template, for items and spells with the letters of the used
 * slots.
 */
#include "client/ui/dialogs/item_prompts.h"

#include <charconv>
#include <limits>

#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/server_dialog.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

constexpr char kLastEmotionLetter = 'p';

// The range is checked before the slot, counted from 1, becomes an index. The pointer goes into
// `ui.spells`; an empty slot or a spell of another kind gives nullptr.
const SpellSlot* UsedSpellOfKind(const UiState& ui, std::uint8_t slot, std::uint8_t kind) {
    if (slot < 1 || slot > kSlotCount) return nullptr;
    const SpellSlot& spell = ui.spells[slot - 1];
    return spell.used && spell.kind == kind ? &spell : nullptr;
}

// The letters of the used slots, with runs of three or more consecutive letters written "first-last".
template <typename Slots>
std::string UsedSlotLetters(const Slots& slots) {
    std::string letters;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].used) letters += SlotLetter(static_cast<std::uint32_t>(i + 1));
    }
    std::string out;
    for (std::size_t start = 0; start < letters.size();) {
        // `end` is one past the run that begins at `start`. The letters "abcegh" come out as
        // "a-cegh": three in a row are folded, while "gh" stays as it is because "g-h" would be
        // longer.
        std::size_t end = start + 1;
        while (end < letters.size() && letters[end] == letters[end - 1] + 1) ++end;
        if (end - start >= 3) {
            out += letters[start];
            out += '-';
            out += letters[end - 1];
        } else {
            out.append(letters, start, end - start);
        }
        start = end;
    }
    return out;
}

// Only the first mark is replaced, so a text without the mark, or of at most one character, comes
// back unchanged.
std::string FillTemplate(const std::string& text, std::string_view mark, std::string_view with) {
    if (text.size() <= 1) return text;
    const std::size_t at = text.find(mark);
    if (at == std::string::npos) return text;
    std::string out = text;
    out.replace(at, mark.size(), with);
    return out;
}

}  // namespace

void BeginThrowConfirm(UiState& ui, std::uint8_t slot) {
    // A slot out of range opens no question and leaves the slot of an earlier one as it was.
    if (slot < 1 || slot > kSlotCount) return;
    OpenServerQuestion(ui);
    ui.throw_confirm_slot = slot;
}

bool BeginSpellTextPrompt(UiState& ui, std::uint8_t spell_slot) {
    const SpellSlot* spell = UsedSpellOfKind(ui, spell_slot, kSpellAsksText);
    if (spell == nullptr) return false;
    // The line is this spell's, with what was typed for it before: an answer to another spell waits for that one.
    SetLineSubject(ui.lines, PromptLine::SpellAnswer, spell->name, spell->prompt);
    // TakeSpellTextAnswer returns this slot with the text, so it has to belong to the same spell
    // as the line's subject.
    ui.lines.spell_slot = spell_slot;
    OpenPromptLine(ui, PromptLine::SpellAnswer);
    return true;
}

bool BeginSpellTargetPrompt(UiState& ui, std::uint8_t spell_slot, bool selector_stays) {
    const SpellSlot* spell = UsedSpellOfKind(ui, spell_slot, kSpellAsksTarget);
    if (spell == nullptr) return false;
    const std::string target_text = spell->prompt;
    // Read before ClosePromptLines and written back after it, so that the closing does not decide
    // it. The selector stays only if it was already open and the caller asks for it.
    const bool keep_selector = ui.plain_target_prompt && selector_stays;
    ClosePromptLines(ui);
    ui.plain_target_prompt = keep_selector;
    CloseDialogForPrompt(ui);
    ui.spell_target_slot = spell_slot;
    ui.target_prompt_text = target_text;
    return true;
}

void BeginTargetPrompt(UiState& ui) {
    ClosePromptLines(ui);
    CloseDialogForPrompt(ui);
    // Slot 0 marks the target question as belonging to no spell.
    ui.spell_target_slot = 0;
    ui.plain_target_prompt = true;
    ui.target_prompt_text = kPlainTargetText;
}

void BeginSpellChoicePrompt(UiState& ui) {
    ui.item_prompt_open = false;
    ui.emotion_prompt_open = false;
    ui.spell_prompt_open = true;
}

void BeginItemChoicePrompt(UiState& ui, std::string item_template) {
    ClosePromptLines(ui);
    // Cleared separately, since ClosePromptLines covers the item, unequip and emotion questions
    // but not this one.
    ui.spell_prompt_open = false;
    ui.item_prompt_template = std::move(item_template);
    ui.item_prompt_open = true;
}

void BeginDropPrompt(UiState& ui, bool all) {
    // Both drop questions are the same item prompt and differ only in their template.
    BeginItemChoicePrompt(ui, all ? kDropAllTemplate : kDropTemplate);
}

void BeginUnequipPrompt(UiState& ui) {
    ClosePromptLines(ui);  // the item, unequip and emotion questions with the lines
    ui.spell_prompt_open = false;
    ui.unequip_prompt_open = true;
}

void BeginEmotionPrompt(UiState& ui) {
    ClosePromptLines(ui);
    ui.spell_prompt_open = false;
    ui.emotion_prompt_open = true;
}

void BeginAmountPrompt(UiState& ui, bool give_gold) {
    OpenPromptLine(ui, give_gold ? PromptLine::GiveGold : PromptLine::DropGold);  // with its digits typed before
}

bool TakeSpellTextAnswer(UiState& ui, std::uint8_t& slot, std::uint8_t& answered, std::string& text) {
    // Cleared first, so that a false result never leaves values from an earlier answer.
    slot = 0;
    answered = 0;
    text.clear();
    if (!FollowAnsweredSpell(ui)) return false;
    slot = ui.lines.spell_slot;
    answered = 1;
    // Copied out before the line is cancelled.
    text = LineRecord(ui.lines, PromptLine::SpellAnswer).text;
    CancelPromptLine(ui);  // handed over
    return true;
}

bool TakeAmountInput(UiState& ui, std::uint32_t& amount) {
    amount = 0;
    if (!IsAmountPromptOpen(ui)) return false;
    const std::string& digits = LineRecord(ui.lines, ui.lines.open).text;
    if (digits.empty()) return false;
    const char* first = digits.data();
    const char* last = first + digits.size();
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Read in 64 bits, so 4294967296 is refused as too large instead of being cut to 0. A refusal
    // leaves the line open with its digits.
    if (error != std::errc() || end != last || value == 0 || value > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    amount = static_cast<std::uint32_t>(value);
    CancelPromptLine(ui);  // handed over
    return true;
}

std::string FormatItemChoicePrompt(const UiState& ui) {
    // With no used slot the mark is replaced by nothing.
    return FillTemplate(ui.item_prompt_template, "%s", UsedSlotLetters(ui.inventory));
}

std::string FormatSpellChoicePrompt(const UiState& ui) {
    return FillTemplate(ui.spell_prompt_template, "%s", UsedSlotLetters(ui.spells));
}

std::string GetEmotionPromptText(const UiState& ui) {
    // The constant is a single character without a terminating zero, so the view is given its
    // length of 1.
    return FillTemplate(ui.emotion_prompt_template, "%c", std::string_view(&kLastEmotionLetter, 1));
}
