/*
 * Opens, reads out and closes the prompt lines, and walks the stored lines with Up and Down. The
 * openers set a line up and typing fills the text in that line's record; the matching take
 * function copies the text out, closes the line, and tells by its result whether there is
 * something to act on. A take function works only while its own line is the open one.
 * BrowseInputHistory swaps the open line's text for a stored one and keeps the unsent text in a
 * draft, so that walking back down restores it.
 */
#include "client/ui/dialogs/prompts.h"

#include <algorithm>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/prompt_lines.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"
#include "common/ascii_case.h"

namespace {

constexpr std::uint8_t kLettersPerCase = 26;

// The history a Up or Down walks on the line that is open.
struct BrowsedHistory {
    std::vector<std::string>* lines = nullptr;
    // Position in lines; a value equal to the number of lines stands for the draft rather than a
    // stored line.
    std::uint64_t* index = nullptr;
    std::string* draft = nullptr;
    std::string* text = nullptr;
    // The byte limit and the label go to InsertPromptText, which needs both to decide how much of
    // a stored line fits.
    std::size_t max_bytes = 0;
    std::string label;
};

// Fills history with pointers into ui, so the result is for immediate use and must not be kept.
// Say and Shout share one list, index and draft, but each points at its own text. When the open
// line has no history the result is false and history is untouched.
bool PickHistory(UiState& ui, BrowsedHistory& history) {
    const PromptLine open = ui.lines.open;
    if (open == PromptLine::Say || open == PromptLine::Shout) {
        history = {&ui.chat_history,   &ui.chat_history_index,
                   &ui.chat_draft,     &LineRecord(ui.lines, open).text,
                   kChatInputMaxBytes, open == PromptLine::Shout ? kShoutLabel : kSayLabel};
        return true;
    }
    if (GetPromptLineField(ui) == KeyboardField::WhisperMessage) {
        PromptLineRecord& whisper = LineRecord(ui.lines, PromptLine::Whisper);
        history = {&ui.whisper_history, &ui.whisper_history_index, &ui.whisper_draft,
                   &whisper.text,       kWhisperMessageMaxBytes,   WhisperMessageLabel(whisper.subject)};
        return true;
    }
    return false;
}

// Empties the text and puts the caret at 0 before inserting, because InsertPromptText adds at the
// caret and counts what is already there against the limits. A stored line is therefore cut again
// if it does not fit under the present label. The line passed in must not be the edited text
// itself, which is cleared first.
void LoadHistoryLine(UiState& ui, const BrowsedHistory& history, const std::string& line) {
    history.text->clear();
    CollapseInputCaret(ui, *history.text, 0);
    InsertPromptText(ui, *history.text, line, history.max_bytes, history.label);
}

// Up and Down in the whisper recipient stage walk the recent partners; the name then counts as offered.
bool BrowseWhisperPartners(UiState& ui, std::int32_t direction) {
    // This check has to come before the subtraction below, which would wrap around for an empty
    // list. The result is still true, so the key counts as handled.
    if (ui.whisper_partners.empty()) return true;
    const std::uint64_t last = ui.whisper_partners.size() - 1;
    // Brings an index left from a longer list back into range: with three partners a stored 5
    // becomes 2, and Up then gives 1.
    std::uint64_t index = std::min(ui.whisper_partner_index, last);
    if (direction < 0 && index > 0) --index;
    if (direction > 0 && index < last) ++index;
    ui.whisper_partner_index = index;
    std::string& name = LineRecord(ui.lines, PromptLine::Whisper).text;
    name = ui.whisper_partners[index];
    CollapseInputCaret(ui, name, name.size());
    ui.prompt_scroll_x = 0;
    // While this is set, the next typed character replaces the whole name instead of being added
    // to it (TypeWhisperText).
    ui.lines.whisper_prefilled = true;
    return true;
}

}  // namespace

void BeginChatInput(UiState& ui, bool shout) {
    OpenPromptLine(ui, shout ? PromptLine::Shout : PromptLine::Say);
    // One past the newest line, so the first Up saves the draft and shows the newest.
    ui.chat_history_index = ui.chat_history.size();
    ui.chat_draft.clear();
}

bool TakeChatInput(UiState& ui, std::string& text, bool& shout) {
    text.clear();
    shout = false;
    const PromptLine open = ui.lines.open;
    if (open != PromptLine::Say && open != PromptLine::Shout) return false;
    text = LineRecord(ui.lines, open).text;
    // Nothing was typed: the line closes without touching the history or the scroll position of
    // the log.
    if (text.empty()) {
        ui.lines.open = PromptLine::None;
        return false;
    }
    shout = open == PromptLine::Shout;
    // Only the newest entry is compared: sending "a", "b", "a" stores three lines, sending "a",
    // "a" stores one.
    if (ui.chat_history.empty() || ui.chat_history.back() != text) ui.chat_history.push_back(text);
    // At most one line was added above, so dropping the single oldest one is enough to get back to
    // the limit.
    if (ui.chat_history.size() > kChatHistoryLimit) ui.chat_history.erase(ui.chat_history.begin());
    CancelPromptLine(ui);  // sent
    ui.chat_log_scroll = 0;
    return true;
}

void BeginGroupInvitePrompt(UiState& ui) {
    OpenPromptLine(ui, PromptLine::GroupInvite);
}

bool TakeGroupInviteInput(UiState& ui, std::string& name) {
    name.clear();
    if (ui.lines.open != PromptLine::GroupInvite) return false;
    name = LineRecord(ui.lines, PromptLine::GroupInvite).text;
    CancelPromptLine(ui);  // handed over
    return !name.empty();
}

void BeginSlotSwapPrompt(UiState& ui, bool spells) {
    OpenPromptLine(ui, spells ? PromptLine::SpellSwap : PromptLine::ItemSwap);
}

// Lower case letters give slots 1 to 26 and upper case letters 27 to 52, so "c,y" reads as 3 and
// 25 and "A-b" as 27 and 2. On false both slots are 0, while spells still tells which line was
// open.
bool TakeSlotSwapInput(UiState& ui, bool& spells, std::uint8_t& first, std::uint8_t& second) {
    const PromptLine open = ui.lines.open;
    spells = open == PromptLine::SpellSwap;
    first = 0;
    second = 0;
    if (open != PromptLine::ItemSwap && open != PromptLine::SpellSwap) return false;
    std::uint8_t slots[2] = {0, 0};
    std::size_t count = 0;
    bool failed = false;
    for (const char c : LineRecord(ui.lines, open).text) {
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
        // A third letter rejects the whole input, so "abc" does not pass as a swap of the first
        // two; the check also keeps the write below inside the array.
        if (count == 2) {
            failed = true;
            break;
        }
        slots[count++] = slot;
    }
    CancelPromptLine(ui);  // handed over, read or not
    if (failed || count != 2 || slots[0] == slots[1]) return false;
    first = slots[0];
    second = slots[1];
    return true;
}

void BeginIgnoreListMenu(UiState& ui) {
    // A name typed before comes back at the name's stage, for the action chosen then.
    ui.lines.ignore_menu_stage = LineRecord(ui.lines, PromptLine::IgnoreList).text.empty() ? 1 : 2;
    OpenPromptLine(ui, PromptLine::IgnoreList);
}

// On true the caller gets the name as typed and the action, also when deleting a name that was not
// in the list. With a full list the result is false although name is filled and the line is
// already closed.
bool TakeIgnoreListEntry(UiState& ui, std::uint8_t& add, std::string& name) {
    add = ui.lines.ignore_menu_action;
    name.clear();
    const std::string& typed = LineRecord(ui.lines, PromptLine::IgnoreList).text;
    if (GetPromptLineField(ui) != KeyboardField::IgnoreName || typed.empty()) return false;
    // Copied before the line is closed, since typed refers to the line's own record.
    name = typed.substr(0, kIgnoreNameInputMaxBytes);
    CancelPromptLine(ui);  // handed over
    const auto match = std::find_if(ui.ignore_list.begin(), ui.ignore_list.end(),
                                    [&](const std::string& entry) { return EqualsIgnoringAsciiCase(entry, name); });
    if (add != 0) {
        // Tested before the limit, so a name already listed succeeds even when the list is full.
        // The entry keeps its earlier spelling.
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
                CancelPromptLine(ui);
            } else {
                CloseOneKeyQuestions(ui);  // no text: the target waits and the questions that take one key
            }
            return;
    }
}

bool BrowseInputHistory(UiState& ui, std::int32_t direction) {
    if (direction == 0) return false;
    if (GetPromptLineField(ui) == KeyboardField::WhisperName) return BrowseWhisperPartners(ui, direction);
    BrowsedHistory history;
    if (!PickHistory(ui, history) || history.lines->empty()) return false;
    const std::uint64_t size = history.lines->size();
    std::uint64_t& index = *history.index;
    // The list can be shorter than when the index was stored, so the index is limited to the draft
    // position.
    index = std::min(index, size);
    if (direction < 0) {
        // Saved only when leaving the draft position; a second Up would otherwise overwrite the
        // draft with a recalled line. With three stored lines, Up moves from 3 to 2 and shows the
        // newest, and Down returns to 3 and restores the draft. Edits made to a recalled line are
        // not kept.
        if (index == size) *history.draft = *history.text;
        if (index > 0) {
            --index;
            LoadHistoryLine(ui, history, (*history.lines)[index]);
        }
    } else if (index < size) {
        ++index;
        LoadHistoryLine(ui, history, index == size ? std::string(*history.draft) : (*history.lines)[index]);
    }
    // Also true at either end of the list, where the text stays as it is.
    return true;
}

std::string GetPromptPrefix(const UiState& ui) {
    // Dereferenced only in the cases where a line is open; with none open the default returns an
    // empty label without touching it.
    const PromptLineRecord* line = OpenLineRecord(ui);
    switch (ui.lines.open) {
        case PromptLine::SpellAnswer:
            return line->question.empty() ? kSpellAnswerLabel : line->question;
        case PromptLine::Say:
            return kSayLabel;
        case PromptLine::Shout:
            return kShoutLabel;
        case PromptLine::Whisper:
            return line->subject.empty() ? kWhisperTargetLabel : WhisperMessageLabel(line->subject);
        default:
            return {};
    }
}
