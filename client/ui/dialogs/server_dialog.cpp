#include "client/ui/dialogs/server_dialog.h"

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/prompt_lines.h"
#include "client/ui/state/covered_dialog.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

// The questions that take one key on the prompt line's row, the spell choice with them.
void CloseQuestionsOnTheRow(UiState& ui) {
    CloseOneKeyQuestions(ui);
    ui.spell_prompt_open = false;
}

}  // namespace

void OpenServerDialog(UiState& ui, DialogKind kind, std::int64_t button_focus, ServerDialogPlace place) {
    KeepCoveredDialog(ui, kind);  // what the player composes outlives the server's dialog
    // The exchange shown going on to another of its own dialogs gives nothing up; a start gives up the exchange
    // before it itself. Any other dialog gives the exchange up, and its amount with it.
    const bool exchange_goes_on =
        IsExchangeShown(ui) && IsDialogKindIn(kind, DialogKind::Exchange, DialogKind::ExchangeAmount);
    if (!exchange_goes_on) CancelOpenExchange(ui);
    if (place == ServerDialogPlace::Fresh) {
        ShowDialogKind(ui, kind, button_focus);
    } else {
        ui.dialog_kind = kind;
    }
}

void OpenServerQuestion(UiState& ui) {
    KeepCoveredDialog(ui, DialogKind::None);
    CancelOpenExchange(ui);
    CloseDialogForPrompt(ui);
    CloseQuestionsOnTheRow(ui);
}
