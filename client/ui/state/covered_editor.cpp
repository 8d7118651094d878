/*
 * Carries an open post or mail editor across another dialog by way of one snapshot in the
 * interface state. Keeping copies the fields, focus, caret and position into it and leaves the
 * live ones as they are; returning empties it and writes them back. Keeping has to come before the
 * dialog kind changes, returning after it is None again.
 */
#include "client/ui/state/covered_editor.h"

#include <utility>

#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

void KeepCoveredEditor(UiState& ui) {
    if (ui.covered_editor.kept || !IsPostEditorOpen(ui)) return;
    CoveredEditorRecord& kept = ui.covered_editor;
    kept.kept = true;
    kept.kind = ui.dialog_kind;
    kept.is_mail = ui.editor_is_mail;
    kept.focus_field = ui.editor_focus_field;
    kept.button_focus = ui.editor_button_focus;
    kept.recipient = ui.editor_recipient;
    kept.title = ui.editor_title;
    kept.body = ui.editor_body;
    kept.edit_text = ui.editor_edit_text;
    kept.caret = ui.input_caret;
    kept.anchor = ui.input_anchor;
    kept.cursor = ui.input_cursor;
    kept.body_top_line = ui.editor_body_top_line;
    kept.field_scroll_x = ui.editor_field_scroll_x;
    kept.dialog_x = ui.dialog_x;
    kept.dialog_y = ui.dialog_y;
    kept.board_id = ui.board_id;
}

void ReturnCoveredEditor(UiState& ui) {
    if (!ui.covered_editor.kept || ui.dialog_kind != DialogKind::None) return;
    // Taking the record out clears its `kept` flag, so the next covering dialog can store an
    // editor again.
    CoveredEditorRecord kept = std::exchange(ui.covered_editor, CoveredEditorRecord{});
    // Has to come before the input caret, anchor and cursor are overwritten below.
    ParkPromptLineCaret(ui);  // the editor's field takes the caret over a line being typed
    ui.dialog_kind = kept.kind;
    ui.editor_is_mail = kept.is_mail;
    ui.editor_focus_field = kept.focus_field;
    ui.editor_button_focus = kept.button_focus;
    ui.editor_recipient = std::move(kept.recipient);
    ui.editor_title = std::move(kept.title);
    ui.editor_body = std::move(kept.body);
    ui.editor_edit_text = std::move(kept.edit_text);
    ui.input_caret = kept.caret;
    ui.input_anchor = kept.anchor;
    ui.input_cursor = kept.cursor;
    // Drags and a pressed button are not in the record: they start afresh, so none carries over
    // into the returned editor.
    ui.input_drag_selecting = false;
    ui.editor_body_top_line = kept.body_top_line;
    ui.editor_field_scroll_x = kept.field_scroll_x;
    ui.editor_scroll_pending = true;
    ui.dialog_x = kept.dialog_x;
    ui.dialog_y = kept.dialog_y;
    ui.dialog_dragging = false;
    ui.pressed_dialog_command = DialogCommand::None;
    ui.board_id = kept.board_id;
}
