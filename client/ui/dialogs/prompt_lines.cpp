/*
 * Opens, closes and cancels the text lines of the command line, at most one of which is open,
 * named by `lines.open`. Closing changes only that mark and leaves the typed text in its record;
 * cancelling also empties the record.
 */
#include "client/ui/dialogs/prompt_lines.h"

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"

void OpenPromptLine(UiState& ui, PromptLine line) {
    // Asked before ClosePromptLines, which resets the mark; otherwise a line already open would
    // lose its caret and scroll position.
    const bool was_open = ui.lines.open == line;
    ClosePromptLines(ui);
    ui.lines.open = line;
    if (!was_open) {
        PromptLineRecord& record = LineRecord(ui.lines, line);
        ui.prompt_scroll_x = 0;
        PlaceLineCaret(record, record.text.size());
    }
    CloseDialogForPrompt(ui);
}

void CancelPromptLine(UiState& ui) {
    PromptLines& lines = ui.lines;
    PromptLineRecord* record = OpenLineRecord(ui);
    if (record == nullptr) return;
    *record = PromptLineRecord{};
    // These resets depend on which line is open, so the mark is cleared only after them.
    if (lines.open == PromptLine::SpellAnswer) lines.spell_slot = 0;
    if (lines.open == PromptLine::Whisper) lines.whisper_prefilled = false;
    if (lines.open == PromptLine::IgnoreList) lines.ignore_menu_stage = 1;
    lines.open = PromptLine::None;
    ui.input_drag_selecting = false;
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
    ui.lines.open = PromptLine::None;
    ui.input_drag_selecting = false;
}
