#include "client/ui/dialogs/prompts.h"

#include <algorithm>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/prompt_lines.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"
#include "common/ascii_case.h"

namespace {

constexpr std::uint8_t kLettersPerCase = 26;

// The history a Up or Down walks on the line that is open.
struct BrowsedHistory {
    std::vector<std::string>* lines = nullptr;
    std::uint64_t* index = nullptr;
    std::string* draft = nullptr;
    std::string* text = nullptr;
    std::size_t max_bytes = 0;
    std::string label;
};

bool PickHistory(UiState& ui, BrowsedHistory& history) {
    if (ui.chat_line_open) {
        history = {&ui.chat_history, &ui.chat_history_index, &ui.chat_draft,
                   &ui.chat_input,   kChatInputMaxBytes,     ui.chat_shout ? kShoutLabel : kSayLabel};
        return true;
    }
    if (ui.whisper_stage == 2) {
        history = {&ui.whisper_history, &ui.whisper_history_index, &ui.whisper_draft,
                   &ui.whisper_input,   kWhisperMessageMaxBytes,   WhisperMessageLabel(ui.whisper_target)};
        return true;
    }
    return false;
}

void LoadHistoryLine(UiState& ui, const BrowsedHistory& history, const std::string& line) {
    history.text->clear();
    CollapseInputCaret(ui, *history.text, 0);
    InsertPromptText(ui, *history.text, line, history.max_bytes, history.label);
}

// Up and Down in the whisper recipient stage walk the recent partners; the name then counts as offered.
bool BrowseWhisperPartners(UiState& ui, std::int32_t direction) {
    if (ui.whisper_partners.empty()) return true;
    const std::uint64_t last = ui.whisper_partners.size() - 1;
    std::uint64_t index = std::min(ui.whisper_partner_index, last);
    if (direction < 0 && index > 0) --index;
    if (direction > 0 && index < last) ++index;
    ui.whisper_partner_index = index;
    ui.whisper_input = ui.whisper_partners[index];
    CollapseInputCaret(ui, ui.whisper_input, ui.whisper_input.size());
    ui.prompt_scroll_x = 0;
    ui.whisper_prefilled = true;
    return true;
}

}  // namespace

void BeginChatInput(UiState& ui, bool shout) {
    const bool open = ui.chat_line_open;
    ClosePromptLines(ui);
    ui.chat_line_open = true;
    ui.chat_shout = shout;
    ui.chat_history_index = ui.chat_history.size();
    ui.chat_draft.clear();
    ShowPromptLine(ui, ui.chat_input, open);
}

bool TakeChatInput(UiState& ui, std::string& text, bool& shout) {
    text.clear();
    shout = false;
    if (!ui.chat_line_open) return false;
    if (ui.chat_input.empty()) {
        ui.chat_line_open = false;
        ui.chat_shout = false;
        return false;
    }
    text = ui.chat_input;
    shout = ui.chat_shout;
    if (ui.chat_history.empty() || ui.chat_history.back() != text) ui.chat_history.push_back(text);
    if (ui.chat_history.size() > kChatHistoryLimit) ui.chat_history.erase(ui.chat_history.begin());
    CancelPromptLine(ui, KeyboardField::ChatLine);  // sent
    ui.chat_log_scroll = 0;
    return true;
}

void BeginGroupInvitePrompt(UiState& ui) {
    const bool open = ui.group_invite_open;
    ClosePromptLines(ui);
    ui.group_invite_open = true;
    ShowPromptLine(ui, ui.group_invite_input, open);
}

bool TakeGroupInviteInput(UiState& ui, std::string& name) {
    name.clear();
    if (!ui.group_invite_open) return false;
    name = ui.group_invite_input;
    CancelPromptLine(ui, KeyboardField::GroupInvite);  // handed over
    return !name.empty();
}

void BeginSlotSwapPrompt(UiState& ui, bool spells) {
    const bool open = ui.slot_swap_open;
    ClosePromptLines(ui);
    ui.slot_swap_open = true;
    ui.slot_swap_spells = spells;
    ShowPromptLine(ui, ui.slot_swap_input, open);
}

bool TakeSlotSwapInput(UiState& ui, bool& spells, std::uint8_t& first, std::uint8_t& second) {
    spells = ui.slot_swap_spells;
    first = 0;
    second = 0;
    if (!ui.slot_swap_open) return false;
    std::uint8_t slots[2] = {0, 0};
    std::size_t count = 0;
    bool failed = false;
    for (const char c : ui.slot_swap_input) {
        std::uint8_t slot = 0;
        if (c >= 'a' && c <= 'z') {
            slot = static_cast<std::uint8_t>(c - 'a' + 1);
        } else if (c >= 'A' && c <= 'Z') {
            slot = static_cast<std::uint8_t>(c - 'A' + 1 + kLettersPerCase);
        } else if (c == ' ' || c == ',' || c == '-' || c == '>') {
            continue;
        } else {
            failed = true;
            break;
        }
        if (count == 2) {
            failed = true;
            break;
        }
        slots[count++] = slot;
    }
    CancelPromptLine(ui, KeyboardField::SlotSwap);  // handed over, read or not
    if (failed || count != 2 || slots[0] == slots[1]) return false;
    first = slots[0];
    second = slots[1];
    return true;
}

void BeginIgnoreListMenu(UiState& ui) {
    const bool open = ui.ignore_menu_stage != 0;
    ClosePromptLines(ui);
    // A name typed before comes back at the name's stage, for the action chosen then.
    ui.ignore_menu_stage = ui.ignore_menu_input.empty() ? 1 : 2;
    ShowPromptLine(ui, ui.ignore_menu_input, open);
}

bool TakeIgnoreListEntry(UiState& ui, std::uint8_t& add, std::string& name) {
    add = ui.ignore_menu_action;
    name.clear();
    if (ui.ignore_menu_stage != 2 || ui.ignore_menu_input.empty()) return false;
    name = ui.ignore_menu_input.substr(0, kIgnoreNameInputMaxBytes);
    CancelPromptLine(ui, KeyboardField::IgnoreName);  // handed over
    const auto match = std::find_if(ui.ignore_list.begin(), ui.ignore_list.end(),
                                    [&](const std::string& entry) { return EqualsIgnoringAsciiCase(entry, name); });
    if (add != 0) {
        if (match != ui.ignore_list.end()) return true;
        if (ui.ignore_list.size() >= kIgnoreListLimit) {
            AppendNoticeText(ui, kIgnoreListFull);
            return false;
        }
        ui.ignore_list.push_back(name);
        return true;
    }
    if (match != ui.ignore_list.end()) ui.ignore_list.erase(match);
    return true;
}

void BeginQuitPrompt(UiState& ui) {
    CloseOneKeyQuestions(ui);
    CloseDialogForPrompt(ui);
    ui.quit_prompt_open = true;  // over the line being typed, which is there again when the answer is no
}

void CancelPromptOrDialog(UiState& ui) {
    // A throw question waiting behind a field being typed into is not shown: the field closes first.
    if (IsThrowConfirmOpen(ui)) ui.throw_confirm_slot = 0;
    const KeyboardField field = GetKeyboardField(ui);
    switch (field) {
        case KeyboardField::FriendList:
        case KeyboardField::SpellMacros:
        case KeyboardField::WordMacros:
        case KeyboardField::ProfileText:
            CloseActiveDialog(ui);  // what was typed stays in them, for the next opening
            return;
        case KeyboardField::NpcAnswer:
        case KeyboardField::MixAmount:
            RunDialogCommand(ui, DialogCommand::Cancel);
            return;
        case KeyboardField::ExchangeAmount:
            // Back to the exchange with the amount cleared; the offer's own confirmation stays as it is.
            CloseActiveDialog(ui);
            return;
        case KeyboardField::PostEditor:
            EscapePostEditor(ui);
            return;
        case KeyboardField::QuitQuestion:
            ui.quit_prompt_open = false;
            return;
        default:
            if (IsPromptLine(field)) {
                CancelPromptLine(ui, field);
            } else {
                CloseOneKeyQuestions(ui);  // no text: the target waits and the questions that take one key
            }
            return;
    }
}

bool BrowseInputHistory(UiState& ui, std::int32_t direction) {
    if (direction == 0) return false;
    if (ui.whisper_stage == 1) return BrowseWhisperPartners(ui, direction);
    BrowsedHistory history;
    if (!PickHistory(ui, history) || history.lines->empty()) return false;
    const std::uint64_t size = history.lines->size();
    std::uint64_t& index = *history.index;
    index = std::min(index, size);
    if (direction < 0) {
        if (index == size) *history.draft = *history.text;
        if (index > 0) {
            --index;
            LoadHistoryLine(ui, history, (*history.lines)[index]);
        }
    } else if (index < size) {
        ++index;
        LoadHistoryLine(ui, history, index == size ? std::string(*history.draft) : (*history.lines)[index]);
    }
    return true;
}

std::string GetPromptPrefix(const UiState& ui) {
    if (ui.spell_text_slot != 0) return ui.spell_text_question.empty() ? kSpellAnswerLabel : ui.spell_text_question;
    if (ui.chat_line_open) return ui.chat_shout ? kShoutLabel : kSayLabel;
    if (ui.whisper_stage == 1) return kWhisperTargetLabel;
    return WhisperMessageLabel(ui.whisper_target);
}
