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

// Where the dialog stood, and the record's place for each: one list, read to keep and written to bring back.
template <typename Visit>
void VisitDialogPlace(UiState& ui, CoveredDialogRecord& kept, Visit visit) {
    visit(ui.dialog_kind, kept.kind);
    visit(ui.editor_button_focus, kept.button_focus);
    visit(ui.settings_focus, kept.settings_focus);
    visit(ui.dialog_x, kept.dialog_x);
    visit(ui.dialog_y, kept.dialog_y);
}

// All that the player composed in the editor and where its caret and scroll stood, the same way.
template <typename Visit>
void VisitEditorFields(UiState& ui, CoveredDialogRecord& kept, Visit visit) {
    visit(ui.editor_is_mail, kept.is_mail);
    visit(ui.editor_focus_field, kept.focus_field);
    visit(ui.editor_recipient, kept.recipient);
    visit(ui.editor_title, kept.title);
    visit(ui.editor_body, kept.body);
    visit(ui.editor_edit_text, kept.edit_text);
    visit(ui.input_caret, kept.caret);
    visit(ui.input_anchor, kept.anchor);
    visit(ui.input_cursor, kept.cursor);
    visit(ui.editor_body_top_line, kept.body_top_line);
    visit(ui.editor_field_scroll_x, kept.field_scroll_x);
    visit(ui.board_id, kept.board_id);
}

constexpr auto kKeep = [](const auto& live, auto& stored) { stored = live; };
constexpr auto kBringBack = [](auto& live, auto& stored) { live = std::move(stored); };

}  // namespace

void KeepCoveredDialog(UiState& ui) {
    if (!IsPlayersTextDialog(GetKeyboardField(ui))) return;
    CoveredDialogRecord& kept = ui.covered_dialogs.emplace_back();
    VisitDialogPlace(ui, kept, kKeep);
    if (IsPostEditorOpen(ui)) VisitEditorFields(ui, kept, kKeep);
}

void ReturnCoveredDialog(UiState& ui) {
    if (ui.covered_dialogs.empty() || ui.dialog_kind != DialogKind::None) return;
    CoveredDialogRecord kept = std::move(ui.covered_dialogs.back());
    ui.covered_dialogs.pop_back();
    VisitDialogPlace(ui, kept, kBringBack);
    ui.dialog_dragging = false;
    ui.pressed_dialog_command = DialogCommand::None;
    if (kept.focus_field == 0) return;
    VisitEditorFields(ui, kept, kBringBack);
    ui.input_drag_selecting = false;
    ui.editor_scroll_pending = true;
}
