/*
 * Maps mouse positions to character positions in the text being edited, for the NPC answer box and
 * the prompt line, and hands the post editor's presses and drags on to its own functions.
 * ClickInputText places the caret and sets `input_drag_selecting`; DragInputSelection does nothing
 * until that flag is set. Both turn screen x into an offset within the scrolled text, so their
 * formulas must stay equal or the selection would jump on the first move.
 */
#include "client/screens/game/text_input_pointer.h"

#include "client/screens/dialogs/post_editor_pointer.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "client/ui/text/text_measurer.h"

namespace {

constexpr std::int32_t kAnswerBoxLeft = 58;  // from the dialog's left edge
constexpr std::int32_t kAnswerBoxRight = 327;
constexpr std::int32_t kAnswerBoxTop = 138;
constexpr std::int32_t kAnswerBoxBottom = 154;
constexpr std::int32_t kPromptTop = 451;
constexpr std::int32_t kPromptBottom = 467;
constexpr std::int32_t kPromptTextLeft = 15;
constexpr std::int32_t kPromptRight = 485;
constexpr std::int32_t kPromptSlack = 3;  // a press just left of the first character still counts

// Compares addresses, not contents: `text` must be the very string held by the open line's record.
bool IsPromptLineText(UiState& ui, const std::string* text) {
    const PromptLineRecord* line = OpenLineRecord(ui);
    return line != nullptr && text == &line->text;
}

// The text begins after this label, so press and drag both subtract the same width.
std::int32_t PromptLabelWidth(UiState& ui) {
    return MeasureInterfaceText(ui, GetPromptPrefix(ui), kPromptTextSize, true);
}

// The bitmap font measures bytes, so its index moves back to the start of the character it falls in.
std::size_t AnswerIndexAt(const UiState& ui, std::int32_t offset) {
    return CharacterStartAt(ui.npc_input, BitmapTextIndexAtX(ui, ui.npc_input, offset));
}

// Writes both positions together and touches nothing else of the selection.
void MoveSelectionEnd(std::uint64_t& caret, std::uint64_t& cursor, std::size_t index) {
    cursor = index;
    caret = index;
}

}  // namespace

bool ClickInputText(UiState& ui, std::int32_t x, std::int32_t y) {
    if (ui.delete_confirm_open || !ui.board_notice_text.empty()) return false;
    if (IsPostEditorOpen(ui)) return ClickPostEditorText(ui, x, y);
    const std::string* text = GetEditableInputText(ui);
    if (text == nullptr) return false;
    if (ui.dialog_kind == DialogKind::NpcInput) {
        const SDL_Rect rect = GetDialogRect(ui);
        if (x < rect.x + kAnswerBoxLeft || x > rect.x + kAnswerBoxRight || y < rect.y + kAnswerBoxTop ||
            y > rect.y + kAnswerBoxBottom) {
            return false;
        }
        ui.editor_button_focus = -1;
        // With the dialog at x 100, a scroll of 20 and a press at x 200, the offset is 20 + 200 -
        // 100 - 58 = 62.
        CollapseInputCaret(ui, ui.npc_input, AnswerIndexAt(ui, ui.npc_input_scroll + x - rect.x - kAnswerBoxLeft));
        ui.input_drag_selecting = true;
        return true;
    }
    if (!IsPromptLineText(ui, text) || y < kPromptTop || y > kPromptBottom) return false;
    // With a label 40 wide and no scroll the text starts at x 55, so presses count from x 52 to
    // 485.
    const std::int32_t text_left = kPromptTextLeft + PromptLabelWidth(ui) - ui.prompt_scroll_x;
    if (x < text_left - kPromptSlack || x > kPromptRight) return false;
    CollapseInputCaret(ui, *text, UiTextIndexAtX(ui, *text, x - text_left));
    ui.input_drag_selecting = true;
    ui.lines.whisper_prefilled = false;
    return true;
}

void DragInputSelection(UiState& ui, std::int32_t x, std::int32_t y) {
    // There is no bounds check from here on, so a drag keeps selecting after the pointer has left
    // the box.
    if (!ui.input_drag_selecting) return;
    if (IsPostEditorOpen(ui)) {
        DragPostEditorSelection(ui, x, y);
        return;
    }
    const std::string* text = GetEditableInputText(ui);
    if (text == nullptr) return;
    if (ui.dialog_kind == DialogKind::NpcInput) {
        const SDL_Rect rect = GetDialogRect(ui);
        MoveSelectionEnd(ui.input_caret, ui.input_cursor,
                         AnswerIndexAt(ui, x + ui.npc_input_scroll - rect.x - kAnswerBoxLeft));
    } else if (IsPromptLineText(ui, text)) {
        const std::int32_t offset = x + ui.prompt_scroll_x - PromptLabelWidth(ui) - kPromptTextLeft;
        // The dereference relies on IsPromptLineText, which is true only while OpenLineRecord
        // returns a record.
        PromptLineRecord& line = *OpenLineRecord(ui);
        MoveSelectionEnd(line.caret, line.cursor, UiTextIndexAtX(ui, *text, offset));
    }
}
