#include "client/ui/dialogs/prompt_lines.h"

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"

void CancelPromptLine(UiState& ui, KeyboardField line) {
    switch (line) {
        case KeyboardField::ChatLine:
            ui.chat_line_open = false;
            ui.chat_shout = false;
            ui.chat_input.clear();
            break;
        case KeyboardField::WhisperName:
        case KeyboardField::WhisperMessage:
            ui.whisper_stage = 0;
            ui.whisper_target.clear();
            ui.whisper_input.clear();
            ui.whisper_prefilled = false;
            break;
        case KeyboardField::GroupInvite:
            ui.group_invite_open = false;
            ui.group_invite_input.clear();
            break;
        case KeyboardField::SlotSwap:
            ui.slot_swap_open = false;
            ui.slot_swap_input.clear();
            break;
        case KeyboardField::IgnoreMenu:
        case KeyboardField::IgnoreName:
            ui.ignore_menu_stage = 0;
            ui.ignore_menu_input.clear();
            break;
        case KeyboardField::GoldAmount:
            ui.amount_prompt_open = false;
            ui.amount_input.clear();
            break;
        case KeyboardField::SpellAnswer:
            ui.spell_text_slot = 0;
            ui.spell_text_question.clear();
            ui.spell_text_answer.clear();
            break;
        default:
            return;
    }
    CollapseInputCaret(ui, ui.chat_input, 0);  // the lines' caret, which every line's text edits at
}

void ShowPromptLine(UiState& ui, const std::string& text, bool was_open) {
    if (!was_open) {
        ui.prompt_scroll_x = 0;
        CollapseInputCaret(ui, text, text.size());
    }
    CloseDialogForPrompt(ui);
}

void ClearTargetPrompt(UiState& ui) {
    ui.spell_target_slot = 0;
    ui.plain_target_prompt = false;
    ui.target_prompt_text.clear();
}

void CloseOneKeyQuestions(UiState& ui) {
    ui.quit_prompt_open = false;
    ClearTargetPrompt(ui);
    ui.item_prompt_open = false;
    ui.unequip_prompt_open = false;
    ui.emotion_prompt_open = false;
}

void ClosePromptLines(UiState& ui) {
    CloseOneKeyQuestions(ui);
    ui.chat_line_open = false;
    ui.whisper_stage = 0;
    ui.group_invite_open = false;
    ui.slot_swap_open = false;
    ui.ignore_menu_stage = 0;
    ui.amount_prompt_open = false;
    ui.spell_text_slot = 0;
    ui.input_drag_selecting = false;
}
