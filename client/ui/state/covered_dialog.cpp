#include "client/ui/state/covered_dialog.h"

#include <utility>
#include <vector>

#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

// The dialogs whose text is the player's own. The NPC's question, the exchange amount and the mix amount belong to
// what the server's dialog replaces, and go with it.
bool IsPlayersTextDialog(KeyboardField field) {
    return field == KeyboardField::PostEditor || field == KeyboardField::FriendList ||
           field == KeyboardField::SpellMacros || field == KeyboardField::WordMacros ||
           field == KeyboardField::ProfileText;
}

}  // namespace

void KeepCoveredDialog(UiState& ui) {
    if (!IsPlayersTextDialog(GetKeyboardField(ui))) return;
    CoveredDialogRecord& kept = ui.covered_dialogs.emplace_back();
    kept.kind = ui.dialog_kind;
    kept.button_focus = ui.editor_button_focus;
    kept.settings_focus = ui.settings_focus;
    kept.dialog_x = ui.dialog_x;
    kept.dialog_y = ui.dialog_y;
    if (!IsPostEditorOpen(ui)) return;
    kept.is_mail = ui.editor_is_mail;
    kept.focus_field = ui.editor_focus_field;
    kept.recipient = ui.editor_recipient;
    kept.title = ui.editor_title;
    kept.body = ui.editor_body;
    kept.edit_text = ui.editor_edit_text;
    kept.caret = ui.input_caret;
    kept.anchor = ui.input_anchor;
    kept.cursor = ui.input_cursor;
    kept.body_top_line = ui.editor_body_top_line;
    kept.field_scroll_x = ui.editor_field_scroll_x;
    kept.board_id = ui.board_id;
}

void ReturnCoveredDialog(UiState& ui) {
    if (ui.covered_dialogs.empty() || ui.dialog_kind != DialogKind::None) return;
    CoveredDialogRecord kept = std::move(ui.covered_dialogs.back());
    ui.covered_dialogs.pop_back();
    ui.dialog_kind = kept.kind;
    ui.editor_button_focus = kept.button_focus;
    ui.settings_focus = kept.settings_focus;
    ui.dialog_x = kept.dialog_x;
    ui.dialog_y = kept.dialog_y;
    ui.dialog_dragging = false;
    ui.pressed_dialog_command = DialogCommand::None;
    if (kept.focus_field == 0) return;
    ParkPromptLineCaret(ui);  // the editor's field takes the caret over a line being typed
    ui.editor_is_mail = kept.is_mail;
    ui.editor_focus_field = kept.focus_field;
    ui.editor_recipient = std::move(kept.recipient);
    ui.editor_title = std::move(kept.title);
    ui.editor_body = std::move(kept.body);
    ui.editor_edit_text = std::move(kept.edit_text);
    ui.input_caret = kept.caret;
    ui.input_anchor = kept.anchor;
    ui.input_cursor = kept.cursor;
    ui.input_drag_selecting = false;
    ui.editor_body_top_line = kept.body_top_line;
    ui.editor_field_scroll_x = kept.field_scroll_x;
    ui.editor_scroll_pending = true;
    ui.board_id = kept.board_id;
}
