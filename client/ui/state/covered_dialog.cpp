#include "client/ui/state/covered_dialog.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

bool IsNpcDialog(DialogKind kind) {
    return IsDialogKindIn(kind, DialogKind::NpcMenu, DialogKind::MerchantSell);
}

bool IsKeptUnder(const UiState& ui, DialogKind coming) {
    switch (GetComposingDialog(ui).kept) {
        case KeptUnderServer::No:
            return false;
        case KeptUnderServer::Yes:
            return true;
        case KeptUnderServer::UnlessNpcDialog:
            return !IsNpcDialog(coming);
    }
    return false;
}

// Where the dialog stood, and the record's place for each: one list, read to keep and written to bring back.
template <typename Visit>
void VisitDialogPlace(UiState& ui, CoveredDialogRecord& kept, Visit visit) {
    visit(ui.dialog_kind, kept.kind);
    visit(ui.editor_button_focus, kept.button_focus);
    visit(ui.settings_focus, kept.settings_focus);
    visit(ui.dialog_x, kept.dialog_x);
    visit(ui.dialog_y, kept.dialog_y);
    visit(ui.input_caret, kept.caret);
    visit(ui.input_anchor, kept.anchor);
    visit(ui.input_cursor, kept.cursor);
}

// All that the player composed in the editor, where its focus and scroll stood and the board it goes to, the same
// way.
template <typename Visit>
void VisitEditorFields(UiState& ui, CoveredDialogRecord& kept, Visit visit) {
    visit(ui.editor_is_mail, kept.is_mail);
    visit(ui.editor_focus_field, kept.focus_field);
    visit(ui.editor_recipient, kept.recipient);
    visit(ui.editor_title, kept.title);
    visit(ui.editor_body, kept.body);
    visit(ui.editor_edit_text, kept.edit_text);
    visit(ui.editor_body_top_line, kept.body_top_line);
    visit(ui.editor_field_scroll_x, kept.field_scroll_x);
    visit(ui.editor_board_id, kept.board_id);
    visit(ui.editor_board_title, kept.board_title);
}

constexpr auto kKeep = [](const auto& live, auto& stored) { stored = live; };
// The editor's text moves into the record and the editor closes: its words are in one place while it is hidden.
constexpr auto kMoveIn = [](auto& live, auto& stored) { stored = std::exchange(live, {}); };
constexpr auto kBringBack = [](auto& live, auto& stored) { live = std::move(stored); };

}  // namespace

void KeepCoveredDialog(UiState& ui, DialogKind coming) {
    std::vector<CoveredDialogRecord>& covered = ui.covered_dialogs;
    // The NPC's next dialog answers for its question: a question kept beneath another dialog is over too.
    if (IsNpcDialog(coming)) {
        std::erase_if(covered, [](const CoveredDialogRecord& kept) { return kept.kind == DialogKind::NpcInput; });
    }
    if (!IsKeptUnder(ui, coming)) return;
    CoveredDialogRecord& kept = covered.emplace_back();
    VisitDialogPlace(ui, kept, kKeep);
    if (IsPostEditorOpen(ui)) VisitEditorFields(ui, kept, kMoveIn);
}

void KeepCoveredDialogOverLogout(UiState& ui) {
    KeepCoveredDialog(ui, DialogKind::NpcMenu);  // as under the NPC's next dialog: the questions end
}

void ReturnCoveredDialog(UiState& ui) {
    if (ui.covered_dialogs.empty() || ui.dialog_kind != DialogKind::None) return;
    CoveredDialogRecord kept = std::move(ui.covered_dialogs.back());
    ui.covered_dialogs.pop_back();
    VisitDialogPlace(ui, kept, kBringBack);
    ui.dialog_dragging = false;
    ui.pressed_dialog_command = DialogCommand::None;
    ui.input_drag_selecting = false;
    if (kept.focus_field == 0) return;
    VisitEditorFields(ui, kept, kBringBack);
    ui.editor_scroll_pending = true;
}
