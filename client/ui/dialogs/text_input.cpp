#include "client/ui/dialogs/text_input.h"

#include <algorithm>

#include "client/ui/dialogs/post_view.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"
#include "client/ui/text/prompt_labels.h"
#include "client/ui/text/text_measurer.h"
#include "common/ascii_case.h"

namespace {

constexpr std::int32_t kBodyField = 3;

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Start of the character that ends at `end`: one byte back, then back over continuation bytes.
std::size_t PreviousCharacterStart(std::string_view text, std::size_t end) {
    end = std::min(end, text.size());
    if (end == 0) return 0;
    std::size_t at = end - 1;
    while (at > 0 && IsContinuation(text[at])) --at;
    return at;
}

// End of the character that starts at `at`.
std::size_t NextCharacterStart(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && IsContinuation(text[at])) ++at;
    return at;
}

// The caret after text inserted at `at`: a stray continuation byte that followed the insertion point now ends the
// inserted text's last character, so the caret goes past it.
std::size_t CaretAfterInsertion(std::string_view text, std::size_t at) {
    while (at < text.size() && IsContinuation(text[at])) ++at;
    return at;
}

// The longest prefix of at most `max_bytes` bytes that ends where a character ends.
std::size_t WholeCharacterPrefix(std::string_view text, std::size_t max_bytes) {
    return text.size() <= max_bytes ? text.size() : CharacterStartAt(text, max_bytes);
}

bool NoButtonFocused(const UiState& ui) {
    return ui.editor_button_focus == -1;
}

// The append-only fields: whole characters while they fit, and Backspace takes the last whole character, so no
// name or macro ever holds half a character.
void AppendWithin(std::string& field, std::string_view text, std::size_t max_bytes) {
    if (field.size() >= max_bytes) return;
    field.append(text.substr(0, WholeCharacterPrefix(text, max_bytes - field.size())));
}

void RemoveLastCharacter(std::string& field) {
    field.erase(PreviousCharacterStart(field, field.size()));
}

void AppendDigits(std::string& field, std::string_view text, std::size_t max_digits) {
    for (const char c : text) {
        if (IsAsciiDigit(c) && field.size() < max_digits) field.push_back(c);
    }
}

// Positions left by another field or a shorter text are brought inside this text and onto character starts.
void FitPositions(UiState& ui, std::string_view text) {
    ui.input_caret = CharacterStartAt(text, ui.input_caret);
    ui.input_anchor = CharacterStartAt(text, ui.input_anchor);
    ui.input_cursor = CharacterStartAt(text, ui.input_cursor);
}

struct ByteRange {
    std::size_t from = 0;
    std::size_t to = 0;
    bool Empty() const { return from >= to; }
};

ByteRange SelectionIn(const UiState& ui, std::string_view text) {
    const std::size_t low = std::min(ui.input_anchor, ui.input_cursor);
    const std::size_t high = std::min<std::size_t>(std::max(ui.input_anchor, ui.input_cursor), text.size());
    return {low, high};
}

// Removes the character that ends at the caret; the positions go to its start.
void DeleteCharacterBeforeCaret(UiState& ui, std::string& text) {
    FitPositions(ui, text);
    if (ui.input_caret == 0 || text.empty()) return;
    const std::size_t end = std::min<std::size_t>(ui.input_caret, text.size());
    const std::size_t start = PreviousCharacterStart(text, end);
    text.erase(start, end - start);
    CollapseInputCaret(ui, start);
}

// Insertion by a byte limit at the caret, replacing the selection; a character that does not fit whole is
// dropped with everything after it.
void InsertAtCaret(UiState& ui, std::string& text, std::string_view insert, std::size_t limit) {
    DeleteInputSelectionIn(ui, text);
    FitPositions(ui, text);
    const std::size_t room = text.size() >= limit ? 0 : limit - text.size();
    const std::size_t count = WholeCharacterPrefix(insert, room);
    text.insert(ui.input_caret, insert.substr(0, count));
    CollapseInputCaret(ui, count == 0 ? ui.input_caret : CaretAfterInsertion(text, ui.input_caret + count));
}

// Stage 1 of the ignore menu takes the first of a, d and ? (either case) and drops the rest.
void TypeIgnoreMenuKey(UiState& ui, std::string_view typed) {
    for (const char c : typed) {
        const char key = LowerAsciiChar(c);
        if (key == 'a' || key == 'd') {
            ui.ignore_menu_action = key == 'a' ? 1 : 0;
            ui.ignore_menu_stage = 2;
            ui.ignore_menu_input.clear();
            return;
        }
        if (key == '?') {
            if (ui.ignore_list.empty()) AppendNoticeText(ui, kIgnoreListEmpty);
            for (const std::string& name : ui.ignore_list) AppendNoticeText(ui, "Ignore: " + name);
            ui.ignore_menu_stage = 0;
            ui.ignore_menu_input.clear();
            return;
        }
    }
}

void TypeText(UiState& ui, std::string_view typed) {
    ControlOptions& options = ui.control_options;
    switch (ui.dialog_kind) {
        case DialogKind::FriendList:
            if (NoButtonFocused(ui) && options.friend_focus < kFriendCount) {
                AppendWithin(options.friend_names[options.friend_focus], typed, kTypedFriendNameMaxBytes);
            }
            return;
        case DialogKind::SpellMacros:
            if (NoButtonFocused(ui) && ui.settings_focus < kMacroCount) {
                for (const char c : typed) {
                    if (IsAsciiLetter(c)) options.macros[ui.settings_focus] = std::string(1, c);
                }
                QueueControlOptionsSave(ui);
            }
            return;
        case DialogKind::WordMacros:
            if (NoButtonFocused(ui) && ui.settings_focus < kMacroCount) {
                AppendWithin(options.word_macros[ui.settings_focus], typed, kWordMacroMaxBytes);
                QueueControlOptionsSave(ui);
            }
            return;
        case DialogKind::ProfileText:
            if (NoButtonFocused(ui)) AppendWithin(ui.profile_edit_text, typed, kProfileEditMaxBytes);
            return;
        default:
            break;
    }
    if (IsPostEditorOpen(ui)) {
        if (!NoButtonFocused(ui)) return;
        const std::size_t limit = ui.editor_focus_field == kBodyField ? kEditorBodyMaxBytes : kEditorLineFieldMaxBytes;
        ui.editor_scroll_pending = true;
        InsertAtCaret(ui, ui.editor_edit_text, typed, limit);
        return;
    }
    if (ui.dialog_kind == DialogKind::NpcInput) {
        InsertAtCaret(ui, ui.npc_input, typed, kNpcAnswerMaxBytes);
    } else if (ui.spell_text_slot != 0) {
        InsertAtCaret(ui, ui.spell_text_answer, typed, kSpellAnswerMaxBytes);
    } else if (ui.mix_amount_open) {
        AppendDigits(ui.mix_amount_text, typed, kMixAmountMaxDigits);
    } else if (ui.dialog_kind == DialogKind::ExchangeAmount) {
        AppendDigits(ui.exchange_amount_text, typed, kAmountMaxDigits);
    } else if (ui.amount_prompt_open) {
        AppendDigits(ui.amount_input, typed, kAmountMaxDigits);
    } else if (ui.whisper_stage != 0) {
        TypeWhisperText(ui, std::string(typed).c_str());
    } else if (ui.slot_swap_open) {
        AppendWithin(ui.slot_swap_input, typed, kSlotSwapMaxBytes);
    } else if (ui.ignore_menu_stage == 1) {
        TypeIgnoreMenuKey(ui, typed);
    } else if (ui.ignore_menu_stage == 2) {
        for (const char c : typed) {
            if ((IsAsciiLetter(c) || IsAsciiDigit(c)) && ui.ignore_menu_input.size() < kIgnoreNameInputMaxBytes) {
                ui.ignore_menu_input.push_back(c);
            }
        }
    } else if (ui.group_invite_open) {
        AppendWithin(ui.group_invite_input, typed, kGroupNameInputMaxBytes);
    } else if (ui.chat_line_open) {
        DeleteInputSelectionIn(ui, ui.chat_input);
        InsertPromptText(ui, ui.chat_input, typed, kChatInputMaxBytes, ui.chat_shout ? kShoutLabel : kSayLabel);
    }
}

// The NPC answer, the spell answer and the editor's field take Backspace at the caret.
bool IsCaretEditedField(UiState& ui, const std::string* text) {
    return text != nullptr && (text == &ui.npc_input || text == &ui.spell_text_answer || text == &ui.editor_edit_text);
}

// Backspace in the fields without a caret of their own, and on the two prompt lines, first that applies.
void BackspacePromptFields(UiState& ui) {
    if (ui.mix_amount_open && !ui.mix_amount_text.empty()) {
        ui.mix_amount_text.pop_back();
    } else if (ui.dialog_kind == DialogKind::ExchangeAmount && !ui.exchange_amount_text.empty()) {
        ui.exchange_amount_text.pop_back();
    } else if (ui.amount_prompt_open && !ui.amount_input.empty()) {
        ui.amount_input.pop_back();
    } else if (ui.whisper_stage != 0) {
        if (DeleteInputSelectionIn(ui, ui.whisper_input)) return;
        ui.whisper_prefilled = false;
        DeleteCharacterBeforeCaret(ui, ui.whisper_input);
    } else if (ui.slot_swap_open && !ui.slot_swap_input.empty()) {
        RemoveLastCharacter(ui.slot_swap_input);
    } else if (ui.ignore_menu_stage == 2 && !ui.ignore_menu_input.empty()) {
        RemoveLastCharacter(ui.ignore_menu_input);
    } else if (ui.group_invite_open && !ui.group_invite_input.empty()) {
        RemoveLastCharacter(ui.group_invite_input);
    } else if (ui.chat_line_open) {
        if (!DeleteInputSelectionIn(ui, ui.chat_input)) DeleteCharacterBeforeCaret(ui, ui.chat_input);
    }
}

}  // namespace

void TypeWhisperText(UiState& ui, const char* text) {
    if (ui.whisper_stage == 0 || text == nullptr) return;
    if (ui.whisper_stage == 1 && ui.whisper_prefilled) {
        ui.whisper_input.clear();
        CollapseInputCaret(ui, 0);
        ui.whisper_prefilled = false;
    }
    DeleteInputSelectionIn(ui, ui.whisper_input);
    if (ui.whisper_stage == 1) {
        InsertPromptText(ui, ui.whisper_input, text, kWhisperTargetMaxBytes, kWhisperTargetLabel);
    } else {
        InsertPromptText(ui, ui.whisper_input, text, kWhisperMessageMaxBytes, WhisperMessageLabel(ui.whisper_target));
    }
}

std::size_t CharacterStartAt(std::string_view text, std::size_t index) {
    index = std::min(index, text.size());
    while (index > 0 && index < text.size() && IsContinuation(text[index])) --index;
    return index;
}

void CollapseInputCaret(UiState& ui, std::uint64_t position) {
    ui.input_caret = position;
    ui.input_anchor = position;
    ui.input_cursor = position;
    ui.input_drag_selecting = false;
}

std::string* GetEditableInputText(UiState& ui) {
    if (ui.dialog_kind == DialogKind::PostView || ui.dialog_kind == DialogKind::MailView) return nullptr;
    if (IsPostEditorOpen(ui)) return NoButtonFocused(ui) ? &ui.editor_edit_text : nullptr;
    if (ui.dialog_kind == DialogKind::NpcInput) return &ui.npc_input;
    if (ui.spell_text_slot != 0) return &ui.spell_text_answer;
    if (ui.chat_line_open) return &ui.chat_input;
    if (ui.whisper_stage != 0) return &ui.whisper_input;
    return nullptr;
}

void HandleTypedText(UiState& ui, const char* text) {
    if (text != nullptr) TypeText(ui, text);
}

void InsertPromptText(UiState& ui, std::string& text, std::string_view insert, std::size_t max_bytes,
                      std::string_view label) {
    FitPositions(ui, text);
    const std::size_t caret = ui.input_caret;
    const std::size_t room = text.size() >= max_bytes ? 0 : max_bytes - text.size();
    std::size_t accepted = 0;
    std::string line;
    for (std::size_t end = NextCharacterStart(insert, 0); accepted < insert.size() && end <= room;
         end = NextCharacterStart(insert, end)) {
        line.assign(label);
        line.append(text, 0, caret);
        line.append(insert.substr(0, end));
        line.append(text, caret);
        line.push_back('|');
        if (MeasureInterfaceText(ui, line, kPromptTextSize, true) > kPromptLineMaxWidth) break;
        accepted = end;
    }
    text.insert(caret, insert.substr(0, accepted));
    CollapseInputCaret(ui, accepted == 0 ? caret : CaretAfterInsertion(text, caret + accepted));
}

void PasteText(UiState& ui, const char* text) {
    if (text == nullptr || GetEditableInputText(ui) == nullptr) return;
    const bool body = IsPostEditorOpen(ui) && ui.editor_focus_field == kBodyField && NoButtonFocused(ui);
    const std::string_view pasted(text);
    std::string normalised;
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        const char c = pasted[i];
        if (body && (c == '\r' || c == '\n')) {
            if (c == '\r' && i + 1 < pasted.size() && pasted[i + 1] == '\n') ++i;
            normalised.push_back('\n');
        } else if (c == '\r' || c == '\n' || c == '\t') {
            if (!normalised.empty() && normalised.back() != ' ') normalised.push_back(' ');
        } else {
            normalised.push_back(c);
        }
    }
    if (!normalised.empty()) TypeText(ui, normalised);
}

void HandleBackspace(UiState& ui) {
    ui.editor_scroll_pending = true;
    ControlOptions& options = ui.control_options;
    const DialogKind kind = ui.dialog_kind;
    if (kind == DialogKind::FriendList && NoButtonFocused(ui)) {
        if (options.friend_focus < kFriendCount && !options.friend_names[options.friend_focus].empty()) {
            RemoveLastCharacter(options.friend_names[options.friend_focus]);
            return;
        }
    } else if ((kind == DialogKind::SpellMacros || kind == DialogKind::WordMacros) && NoButtonFocused(ui)) {
        if (ui.settings_focus < kMacroCount) {
            MacroTexts& texts = kind == DialogKind::SpellMacros ? options.macros : options.word_macros;
            if (!texts[ui.settings_focus].empty()) {
                RemoveLastCharacter(texts[ui.settings_focus]);
                QueueControlOptionsSave(ui);
            }
        }
        return;
    } else if (kind == DialogKind::ProfileText && NoButtonFocused(ui) && !ui.profile_edit_text.empty()) {
        RemoveLastCharacter(ui.profile_edit_text);
        return;
    }
    std::string* text = GetEditableInputText(ui);
    if (IsCaretEditedField(ui, text)) {
        if (!DeleteInputSelectionIn(ui, *text)) DeleteCharacterBeforeCaret(ui, *text);
        return;
    }
    BackspacePromptFields(ui);
}

void HandleDeleteKey(UiState& ui) {
    std::string* text = GetEditableInputText(ui);
    if (text == nullptr) return;
    if (ui.whisper_stage != 0) ui.whisper_prefilled = false;
    ui.editor_scroll_pending = true;
    if (DeleteInputSelectionIn(ui, *text)) return;
    FitPositions(ui, *text);
    const std::size_t caret = ui.input_caret;
    if (caret < text->size()) text->erase(caret, NextCharacterStart(*text, caret) - caret);
    CollapseInputCaret(ui, caret);
}

bool DeleteInputSelection(UiState& ui) {
    std::string* text = GetEditableInputText(ui);
    return text != nullptr && DeleteInputSelectionIn(ui, *text);
}

bool DeleteInputSelectionJump(UiState& ui) {
    return DeleteInputSelection(ui);
}

bool DeleteInputSelectionIn(UiState& ui, std::string& text) {
    FitPositions(ui, text);
    const ByteRange range = SelectionIn(ui, text);
    if (range.Empty()) return false;
    ui.editor_scroll_pending = true;
    text.erase(range.from, range.to - range.from);
    CollapseInputCaret(ui, range.from);
    return true;
}

bool MoveInputCaret(UiState& ui, std::int32_t direction, bool shift) {
    if (ui.whisper_stage != 0) ui.whisper_prefilled = false;
    std::string* text = GetEditableInputText(ui);
    if (text == nullptr) return false;
    ui.editor_scroll_pending = true;
    FitPositions(ui, *text);
    if (shift) {
        if (ui.input_anchor == ui.input_cursor) ui.input_anchor = ui.input_caret;
    } else if (const ByteRange range = SelectionIn(ui, *text); !range.Empty()) {
        CollapseInputCaret(ui, direction < 0 ? range.from : range.to);
        return true;
    }
    if (direction < 0) {
        ui.input_caret = PreviousCharacterStart(*text, ui.input_caret);
    } else if (direction > 0) {
        ui.input_caret = NextCharacterStart(*text, ui.input_caret);
    }
    ui.input_cursor = ui.input_caret;
    if (!shift) {
        ui.input_anchor = ui.input_caret;
        ui.input_drag_selecting = false;
    }
    return true;
}

const std::string& GetActiveInputText(const UiState& ui) {
    static const std::string kNone;
    if (IsPostEditorOpen(ui)) return ui.editor_edit_text;
    if (ui.dialog_kind == DialogKind::NpcInput) return ui.npc_input;
    if (ui.mix_amount_open) return ui.mix_amount_text;
    if (ui.dialog_kind == DialogKind::ExchangeAmount) return ui.exchange_amount_text;
    if (ui.amount_prompt_open) return ui.amount_input;
    if (ui.spell_text_slot != 0) return ui.spell_text_answer;
    if (ui.chat_line_open) return ui.chat_input;
    if (ui.whisper_stage != 0) return ui.whisper_input;
    if (ui.slot_swap_open) return ui.slot_swap_input;
    if (ui.ignore_menu_stage != 0) return ui.ignore_menu_input;
    if (ui.group_invite_open) return ui.group_invite_input;
    return kNone;
}

bool SelectAllInput(UiState& ui) {
    const std::string* text = GetEditableInputText(ui);
    if (text == nullptr && IsPostViewOpen(ui)) {
        ui.post_selection_start = 0;
        ui.post_selection_end = GetPostViewText(ui).size();
        return true;
    }
    if (text == nullptr) return false;
    ui.editor_scroll_pending = true;
    ui.input_anchor = 0;
    ui.input_caret = text->size();
    ui.input_cursor = text->size();
    return true;
}

std::string GetSelectedInputText(UiState& ui) {
    const std::string* text = GetEditableInputText(ui);
    if (text == nullptr && IsPostViewOpen(ui)) {
        const std::string& view = GetPostViewText(ui);
        const std::size_t from =
            std::min<std::uint64_t>(std::min(ui.post_selection_start, ui.post_selection_end), view.size());
        const std::size_t to =
            std::min<std::uint64_t>(std::max(ui.post_selection_start, ui.post_selection_end), view.size());
        return view.substr(from, to - from);
    }
    if (text == nullptr) return {};
    const ByteRange range = SelectionIn(ui, *text);
    if (range.Empty()) return {};
    const std::size_t from = CharacterStartAt(*text, range.from);
    return text->substr(from, CharacterStartAt(*text, range.to) - from);
}
