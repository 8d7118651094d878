#include "client/ui/dialogs/server_dialog.h"

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/state/covered_dialog.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

// The dialog beneath gives way: an exchange is given up with its cancel, and no input drawn inside the dialog is
// left to take keys once the dialog is gone.
void CloseDialogBeneath(UiState& ui) {
    CancelOpenExchange(ui);
    CloseMixAmountInput(ui);
    ui.editor_focus_field = 0;
    ui.editor_edit_text.clear();
}

// The questions that take one key on the prompt line's row.
void CloseOneKeyQuestions(UiState& ui) {
    ui.quit_prompt_open = false;
    ui.item_prompt_open = false;
    ui.unequip_prompt_open = false;
    ui.emotion_prompt_open = false;
    ui.spell_prompt_open = false;
    ui.spell_target_slot = 0;
    ui.plain_target_prompt = false;
    ui.target_prompt_text.clear();
}

}  // namespace

void OpenServerDialog(UiState& ui, DialogKind kind, std::int64_t button_focus, ServerDialogPlace place) {
    KeepCoveredDialog(ui);  // what the player composes outlives the server's dialog
    // The exchange shown going on to another of its own dialogs gives nothing up; a start gives up the exchange
    // before it itself.
    const bool exchange_goes_on =
        IsExchangeShown(ui) && IsDialogKindIn(kind, DialogKind::Exchange, DialogKind::ExchangeAmount);
    if (!exchange_goes_on) CloseDialogBeneath(ui);
    if (place == ServerDialogPlace::Fresh) {
        ShowDialogKind(ui, kind, button_focus);
    } else {
        ui.dialog_kind = kind;
    }
}

void OpenServerQuestion(UiState& ui) {
    KeepCoveredDialog(ui);
    CloseDialogBeneath(ui);
    CloseDialogForPrompt(ui);
    CloseOneKeyQuestions(ui);
}
