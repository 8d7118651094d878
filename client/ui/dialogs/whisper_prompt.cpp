#include "client/ui/dialogs/whisper_prompt.h"

#include <utility>

#include "client/ui/dialogs/prompt_lines.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/whisper_partners.h"

namespace {

void StartBrowsing(UiState& ui) {
    ui.whisper_partner_index = ui.whisper_partners.empty() ? 0 : ui.whisper_partners.size() - 1;
    ui.whisper_history_index = ui.whisper_history.size();
    ui.whisper_draft.clear();
}

// The line's recipient becomes `name`, with the message waiting for that name (or none).
void Address(UiState& ui, const std::string& name) {
    const std::string recipient = name;  // the name may live in a list or in the line that what follows changes
    SetLineSubject(ui.lines, PromptLine::Whisper, recipient, {});
    ui.lines.whisper_prefilled = false;
    ui.last_whisper_partner = recipient;
    StartBrowsing(ui);
}

}  // namespace

void BeginWhisperPrompt(UiState& ui) {
    PromptLines& lines = ui.lines;
    PromptLineRecord& whisper = LineRecord(lines, PromptLine::Whisper);
    // Nothing begun: the message waiting last for its recipient, else the recipient's question with the last
    // partner offered.
    if (whisper.subject.empty() && whisper.text.empty() && !TakeNewestKeptSubject(lines, PromptLine::Whisper)) {
        whisper.text = ui.last_whisper_partner;
        lines.whisper_prefilled = !whisper.text.empty();
    }
    StartBrowsing(ui);
    OpenPromptLine(ui, PromptLine::Whisper);
}

void BeginWhisperTo(UiState& ui, const std::string& name) {
    Address(ui, name);
    OpenPromptLine(ui, PromptLine::Whisper);
}

bool SubmitWhisperInput(UiState& ui, std::string& target, std::string& message) {
    target.clear();
    message.clear();
    if (ui.lines.open != PromptLine::Whisper) return false;
    PromptLineRecord& whisper = LineRecord(ui.lines, PromptLine::Whisper);
    if (whisper.text.empty()) {
        CancelPromptLine(ui);
        return false;
    }
    if (whisper.subject.empty()) {
        const std::string recipient = std::exchange(whisper.text, {});
        Address(ui, recipient);  // the message stage, with the message waiting for that recipient if one does
        return false;
    }
    target = whisper.subject;
    message = whisper.text;
    RememberWhisperPartner(ui, target);
    if (ui.whisper_history.empty() || ui.whisper_history.back() != message) ui.whisper_history.push_back(message);
    if (ui.whisper_history.size() > kWhisperHistoryLimit) ui.whisper_history.erase(ui.whisper_history.begin());
    CancelPromptLine(ui);
    return true;
}
