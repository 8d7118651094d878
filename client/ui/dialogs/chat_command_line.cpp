#include "client/ui/dialogs/chat_command_line.h"

#include <utility>

#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

constexpr const char* kCaret = "|";

CommandLineView Fixed(std::string text) {
    return {CommandLineStyle::Fixed, std::move(text), {}};
}

CommandLineView Typed(std::string_view question, const std::string& typed) {
    std::string text;
    text.reserve(question.size() + typed.size() + 1);
    text.append(question).append(typed).append(kCaret);
    return Fixed(std::move(text));
}

// The open line as it is edited: its label, its text and its own caret.
CommandLineView Editable(const UiState& ui, CommandLineStyle style) {
    const PromptLineRecord& line = *OpenLineRecord(ui);
    return {style, GetPromptPrefix(ui), line.text, line.caret, line.anchor, line.cursor};
}

// A line typed at its end: its question and its text.
CommandLineView Typed(const UiState& ui, std::string_view question) {
    return Typed(question, OpenLineRecord(ui)->text);
}

// The sixteen rows in their order: the first whose condition holds is shown.
enum class Row {
    None,
    Throw,
    Quit,
    IgnoreMenu,
    IgnoreName,
    Emotion,
    ItemChoice,
    Unequip,
    SpellChoice,
    Amount,
    SpellAnswer,
    SpellTarget,
    SlotSwap,
    GroupInvite,
    Chat,
    Whisper,
};

// The quit question and the typed lines in the keyboard owner's order, so that the row shown is the one the
// typing goes into (a dialog's own field may take the keyboard over it); the one-key questions keep their places
// between the lines.
Row GetShownRow(const UiState& ui) {
    if (IsThrowConfirmOpen(ui)) return Row::Throw;  // waits behind a field being typed into
    if (ui.quit_prompt_open) return Row::Quit;
    const KeyboardField line = GetPromptLineField(ui);
    if (line == KeyboardField::IgnoreMenu) return Row::IgnoreMenu;
    if (line == KeyboardField::IgnoreName) return Row::IgnoreName;
    if (ui.emotion_prompt_open) return Row::Emotion;
    if (ui.item_prompt_open) return Row::ItemChoice;
    if (ui.unequip_prompt_open) return Row::Unequip;
    if (ui.spell_prompt_open) return Row::SpellChoice;
    if (line == KeyboardField::GoldAmount) return Row::Amount;
    if (line == KeyboardField::SpellAnswer) return Row::SpellAnswer;
    if (ui.spell_target_slot != 0) return Row::SpellTarget;
    switch (line) {
        case KeyboardField::SlotSwap:
            return Row::SlotSwap;
        case KeyboardField::GroupInvite:
            return Row::GroupInvite;
        case KeyboardField::ChatLine:
            return Row::Chat;
        case KeyboardField::WhisperName:
        case KeyboardField::WhisperMessage:
            return Row::Whisper;
        default:
            return Row::None;
    }
}

}  // namespace

CommandLineView GetCommandLineView(const UiState& ui) {
    switch (GetShownRow(ui)) {
        case Row::None:
            return {};
        case Row::Throw:
            return Fixed(kThrowQuestion);
        case Row::Quit:
            return {CommandLineStyle::Question, kQuitLabel, {}};
        case Row::IgnoreMenu:
            return Fixed(kIgnoreMenuLabel);
        case Row::IgnoreName:
            return Typed(ui, kIgnoreNameLabel);
        case Row::Emotion:
            return Fixed(GetEmotionPromptText(ui));
        case Row::ItemChoice:
            return Fixed(FormatItemChoicePrompt(ui));
        case Row::Unequip:
            return Fixed(kUnequipQuestion);
        case Row::SpellChoice:
            return Fixed(FormatSpellChoicePrompt(ui));
        case Row::Amount:
            return Typed(ui, IsGiveGoldAmountPrompt(ui) ? kGiveGoldQuestion : kDropGoldQuestion);
        case Row::SpellAnswer:
            return Editable(ui, CommandLineStyle::SpellAnswer);
        case Row::SpellTarget:
            return Fixed(ui.target_prompt_text.empty() ? kPlainTargetText : ui.target_prompt_text);
        case Row::SlotSwap:
            return Typed(ui, ui.lines.open == PromptLine::SpellSwap ? kSpellSwapLabel : kItemSwapLabel);
        case Row::GroupInvite:
            return Typed(ui, kGroupInviteLabel);
        case Row::Chat:
        case Row::Whisper:
            return Editable(ui, CommandLineStyle::Editable);
    }
    return {};
}

bool IsCommandLineShown(const UiState& ui) {
    return GetShownRow(ui) != Row::None;
}
