/*
 * Resets the command line's prompts and starts the throw question, which is held as a slot number
 * in UiState. BeginThrowConfirm uses ClosePromptLines for most of the cleaning up and closes the
 * rest itself, so that the question stands alone.
 */
#include "client/ui/item_prompts.h"

#include "client/ui/ui_state.h"

namespace {

constexpr std::uint8_t kLastSlot = 52;

// Dialogs whose own Esc handling (answering the NPC, returning to the exchange, saving the settings) replaces the
// closing of the prompt lines.
bool HasOwnCancel(DialogKind kind) {
    return kind == DialogKind::NpcInput || kind == DialogKind::ExchangeAmount || kind == DialogKind::FriendList ||
           IsDialogKindIn(kind, DialogKind::SpellMacros, DialogKind::ProfileText);
}

}  // namespace

// Flags, stages and typed texts are reset together with the caret and selection, so that no old
// position can point into a text that is now empty.
void ClosePromptLines(UiState& ui) {
    ui.quit_prompt_open = false;
    ui.whisper_stage = 0;
    ui.whisper_target.clear();
    ui.whisper_input.clear();
    ui.whisper_prefilled = false;
    ui.chat_line_open = false;
    ui.chat_shout = false;
    ui.chat_input.clear();
    ui.input_caret = 0;
    ui.input_anchor = 0;
    ui.input_cursor = 0;
    ui.input_drag_selecting = false;
    ui.group_invite_open = false;
    ui.group_invite_input.clear();
    ui.slot_swap_open = false;
    ui.slot_swap_spells = false;
    ui.slot_swap_input.clear();
    ui.ignore_menu_stage = 0;
    ui.ignore_menu_input.clear();
    ui.amount_prompt_open = false;
    ui.amount_input.clear();
    ui.editor_focus_field = 0;
    ui.editor_edit_text.clear();
    ui.spell_text_slot = 0;
    ui.spell_text_question.clear();
    ui.spell_text_answer.clear();
    ui.mix_amount_open = false;
    ui.mix_amount_text.clear();
    ui.spell_target_slot = 0;
    ui.plain_target_prompt = false;
    ui.target_prompt_text.clear();
    ui.item_prompt_open = false;
    ui.unequip_prompt_open = false;
    ui.emotion_prompt_open = false;
}

void BeginThrowConfirm(UiState& ui, std::uint8_t slot) {
    if (slot < 1 || slot > kLastSlot) return;
    // The dialog kind has to be tested before it is set to None below. For the kinds that skip
    // this call, the whisper, chat and other typed lines keep their state.
    if (!HasOwnCancel(ui.dialog_kind)) ClosePromptLines(ui);
    ui.dialog_kind = DialogKind::None;
    ui.dialog_dragging = false;
    // These repeat part of ClosePromptLines for the case where it was skipped; the spell choice
    // prompt is closed only here.
    ui.unequip_prompt_open = false;
    ui.emotion_prompt_open = false;
    ui.item_prompt_open = false;
    ui.spell_prompt_open = false;
    ui.throw_confirm_slot = slot;
}
