#include "client/ui/dialogs/whisper_prompt.h"

#include "client/ui/dialogs/prompt_lines.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/whisper_partners.h"

void BeginWhisperPrompt(UiState& ui) {
    const bool open = ui.whisper_stage != 0;
    ClosePromptLines(ui);
    if (!ui.whisper_target.empty()) {
        ui.whisper_stage = 2;  // a message typed before, to its recipient
    } else {
        ui.whisper_stage = 1;
        if (ui.whisper_input.empty()) {
            ui.whisper_input = ui.last_whisper_partner;
            ui.whisper_prefilled = !ui.whisper_input.empty();
        }
    }
    ui.whisper_partner_index = ui.whisper_partners.empty() ? 0 : ui.whisper_partners.size() - 1;
    ui.whisper_history_index = ui.whisper_history.size();
    ui.whisper_draft.clear();
    ShowPromptLine(ui, ui.whisper_input, open);
}

bool SubmitWhisperInput(UiState& ui, std::string& target, std::string& message) {
    target.clear();
    message.clear();
    if (ui.whisper_stage == 1) {
        if (ui.whisper_input.empty()) {
            CancelPromptLine(ui, KeyboardField::WhisperMessage);
            return false;
        }
        ui.whisper_target = ui.whisper_input;
        ui.last_whisper_partner = ui.whisper_input;
        ui.whisper_input.clear();
        CollapseInputCaret(ui, ui.whisper_input, 0);
        ui.whisper_prefilled = false;
        ui.whisper_stage = 2;
        ui.whisper_history_index = ui.whisper_history.size();
        ui.whisper_draft.clear();
        return false;
    }
    if (ui.whisper_stage != 2) return false;
    if (ui.whisper_input.empty()) {
        CancelPromptLine(ui, KeyboardField::WhisperMessage);
        return false;
    }
    if (ui.whisper_target.empty()) return false;
    target = ui.whisper_target;
    message = ui.whisper_input;
    RememberWhisperPartner(ui, target);
    if (ui.whisper_history.empty() || ui.whisper_history.back() != message) ui.whisper_history.push_back(message);
    if (ui.whisper_history.size() > kWhisperHistoryLimit) ui.whisper_history.erase(ui.whisper_history.begin());
    CancelPromptLine(ui, KeyboardField::WhisperMessage);
    return true;
}
