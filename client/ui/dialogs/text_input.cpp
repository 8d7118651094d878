/*
 * Applies typing, pasting, deleting, caret movement and selection to the text that has the
 * keyboard. GetKeyboardField names the field, TextOfField finds its string, and TypeText applies
 * that field's limits and filters. Fields listed in IsCaretEdited are edited at stored byte
 * positions in UTF-8 text; the others change at their end. CaretOf chooses the positions by the
 * address of the string, so callers must pass the string held in UiState and not a copy. Edits
 * first bring old positions back inside the text with FitPositions and finish with Collapse, which
 * leaves no selection.
 */
#include "client/ui/dialogs/text_input.h"

#include <algorithm>
#include <type_traits>

#include "client/ui/dialogs/post_view.h"
#include "client/ui/dialogs/prompt_lines.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"
#include "client/ui/text/prompt_labels.h"
#include "client/ui/text/text_measurer.h"
#include "common/ascii_case.h"

namespace {

constexpr std::int32_t kBodyField = 3;

// In UTF-8 the bytes after a character's first have 10 as their top two bits. For "é", bytes C3
// A9, the mask gives C0 for the first and 80 for the second, so only A9 is a continuation.
bool IsInputContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Start of the character that ends at `end`: one byte back, then back over continuation bytes.
std::size_t PreviousCharacterStart(std::string_view text, std::size_t end) {
    end = std::min(end, text.size());
    if (end == 0) return 0;
    // For "aé", bytes 61 C3 A9, an end of 3 starts at 2, finds a continuation byte and goes back
    // to 1.
    std::size_t at = end - 1;
    while (at > 0 && IsInputContinuation(text[at])) --at;
    return at;
}

// End of the character that starts at `at`.
std::size_t NextCharacterStart(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    // The first byte is passed without a test, so the result moves on even from a stray
    // continuation byte; loops that call this rely on it to end.
    ++at;
    while (at < text.size() && IsInputContinuation(text[at])) ++at;
    return at;
}

// The caret after text inserted at `at`: a stray continuation byte that followed the insertion point now ends the
// inserted text's last character, so the caret goes past it.
std::size_t CaretAfterInsertion(std::string_view text, std::size_t at) {
    while (at < text.size() && IsInputContinuation(text[at])) ++at;
    return at;
}

// The longest prefix of at most `max_bytes` bytes that ends where a character ends.
std::size_t WholeCharacterPrefix(std::string_view text, std::size_t max_bytes) {
    // The byte at max_bytes is the first one left out. If it continues a character, the cut moves
    // back to that character's start: "aé" with a limit of 2 keeps only "a".
    return text.size() <= max_bytes ? text.size() : CharacterStartAt(text, max_bytes);
}

bool NoButtonFocused(const UiState& ui) {
    return ui.editor_button_focus == -1;
}

// The positions in a text: a line under the map has its own, which a dialog's field over it (the NPC question, an
// editor) leaves where they were; the dialog's field that has the keyboard edits at `input_caret`.
struct Caret {
    // These are references to the stored positions, so assigning through a Caret, even a const one
    // or a copy, changes the state itself.
    std::uint64_t& caret;
    // The selection lies between anchor and cursor in either order; when they are equal nothing is
    // selected. The anchor stays put while a selection is extended and the cursor follows the
    // caret.
    std::uint64_t& anchor;
    std::uint64_t& cursor;
};

// The text that `field` edits, null where none is typed into: no field, a question, the ignore menu's first stage
// (it takes a key, not a text), or, unless `under_button`, a dialog whose button has the focus. The one place that
// names each field's text; typing's limits and filters stay with TypeText.
template <typename Ui>
auto* TextOfField(Ui& ui, KeyboardField field, bool under_button) {
    using Text = std::remove_reference_t<decltype((ui.profile_edit_text))>;  // const for a const state
    // A template, so that the same switch serves editing and the read-only GetActiveInputText.
    auto& options = ui.control_options;
    const bool field_focused = under_button || NoButtonFocused(ui);
    // The index is checked against the count here, so an index out of range gives null instead of
    // a reference past the array.
    const bool macro = field_focused && ui.settings_focus < kMacroCount;
    Text* none = nullptr;
    switch (field) {
        case KeyboardField::FriendList:
            return field_focused && options.friend_focus < kFriendCount ? &options.friend_names[options.friend_focus]
                                                                        : none;
        case KeyboardField::SpellMacros:
            return macro ? &options.macros[ui.settings_focus] : none;
        case KeyboardField::WordMacros:
            return macro ? &options.word_macros[ui.settings_focus] : none;
        case KeyboardField::ProfileText:
            return field_focused ? &ui.profile_edit_text : none;
        case KeyboardField::PostEditor:
            return field_focused ? &ui.editor_edit_text : none;
        case KeyboardField::NpcAnswer:
            // This input and the two amounts below ignore the button focus, so they can be typed
            // into whatever button is focused.
            return &ui.npc_input;
        case KeyboardField::ExchangeAmount:
            return &ui.exchange_amount_text;
        case KeyboardField::MixAmount:
            return &ui.mix_amount_text;
        case KeyboardField::IgnoreName:
        case KeyboardField::GoldAmount:
        case KeyboardField::SpellAnswer:
        case KeyboardField::SlotSwap:
        case KeyboardField::GroupInvite:
        case KeyboardField::ChatLine:
        case KeyboardField::WhisperName:
        case KeyboardField::WhisperMessage:
            if (auto* line = OpenLineRecord(ui)) return &line->text;  // the line's own, whichever question it is
            break;
        case KeyboardField::IgnoreMenu:
        case KeyboardField::None:
        case KeyboardField::CoveredDialog:
        case KeyboardField::ThrowQuestion:
        case KeyboardField::QuitQuestion:
            break;
    }
    return none;
}

// The text that the field with the keyboard edits (TextOfField).
template <typename Ui>
auto* FocusedText(Ui& ui, bool under_button = false) {
    return TextOfField(ui, GetKeyboardField(ui), under_button);
}

// A line's text has the line's own positions; any other text, the dialog field's.
Caret CaretOf(UiState& ui, const std::string& text) {
    // Compared by address and not by content: two lines with the same words still have separate
    // positions.
    for (PromptLineRecord& line : ui.lines.records) {
        if (&line.text == &text) return {line.caret, line.anchor, line.cursor};
    }
    return {ui.input_caret, ui.input_anchor, ui.input_cursor};
}

bool IsWhisperText(UiState& ui, const std::string* text) {
    return text == &LineRecord(ui.lines, PromptLine::Whisper).text;
}

// Moves the three positions to one point, which drops the selection, and ends a mouse drag that
// would go on extending it.
void Collapse(UiState& ui, Caret at, std::uint64_t position) {
    at.caret = position;
    at.anchor = position;
    at.cursor = position;
    ui.input_drag_selecting = false;
}

// The append-only fields: whole characters while they fit, and Backspace takes the last whole character, so no
// name or macro ever holds half a character.
void AppendWithin(std::string& field, std::string_view text, std::size_t max_bytes) {
    // Besides refusing a full field, this keeps the subtraction below from wrapping around.
    if (field.size() >= max_bytes) return;
    // With two bytes left, a character of three bytes is dropped together with all that follows
    // it.
    field.append(text.substr(0, WholeCharacterPrefix(text, max_bytes - field.size())));
}

void RemoveLastCharacter(std::string& field) {
    // Erases from the start of the last character to the end; on an empty field this removes
    // nothing.
    field.erase(PreviousCharacterStart(field, field.size()));
}

void AppendDigits(std::string& field, std::string_view text, std::size_t max_digits) {
    for (const char c : text) {
        // Other characters are skipped and do not stop the loop, so "12a3" adds 123. Digits beyond
        // the limit are dropped.
        if (IsAsciiDigit(c) && field.size() < max_digits) field.push_back(c);
    }
}

// Positions left by a shorter text are brought inside this text and onto character starts.
Caret FitPositions(UiState& ui, const std::string& text) {
    const Caret at = CaretOf(ui, text);
    // In a text of four bytes a stored 9 becomes 4, and a position inside a character goes back to
    // its first byte.
    at.caret = CharacterStartAt(text, at.caret);
    at.anchor = CharacterStartAt(text, at.anchor);
    at.cursor = CharacterStartAt(text, at.cursor);
    return at;
}

struct ByteRange {
    std::size_t from = 0;
    std::size_t to = 0;
    // Also true when both positions lie past a text that has become shorter: 8 and 10 in a text of
    // five bytes give from 8 and to 5, so nothing is cut out of range.
    bool Empty() const { return from >= to; }
};

// Only reads the positions. The ends are not moved to character starts, so a caller that cuts the
// text must call FitPositions first or round them itself.
ByteRange SelectionIn(UiState& ui, const std::string& text) {
    const Caret at = CaretOf(ui, text);
    const std::size_t low = std::min(at.anchor, at.cursor);
    const std::size_t high = std::min<std::size_t>(std::max(at.anchor, at.cursor), text.size());
    return {low, high};
}

// Removes the character that ends at the caret; the positions go to its start.
void DeleteCharacterBeforeCaret(UiState& ui, std::string& text) {
    const Caret at = FitPositions(ui, text);
    // At the start of the text Backspace has nothing to remove.
    if (at.caret == 0 || text.empty()) return;
    const std::size_t end = std::min<std::size_t>(at.caret, text.size());
    const std::size_t start = PreviousCharacterStart(text, end);
    text.erase(start, end - start);
    Collapse(ui, at, start);
}

// Insertion by a byte limit at the caret, replacing the selection; a character that does not fit whole is
// dropped with everything after it.
void InsertAtCaret(UiState& ui, std::string& text, std::string_view insert, std::size_t limit) {
    // Done before the room is counted, so the bytes it frees can be used: a full field of ten
    // bytes with four selected has room for four. The selection is gone even if nothing of the new
    // text fits.
    DeleteInputSelectionIn(ui, text);
    const Caret at = FitPositions(ui, text);
    const std::size_t room = text.size() >= limit ? 0 : limit - text.size();
    const std::size_t count = WholeCharacterPrefix(insert, room);
    text.insert(at.caret, insert.substr(0, count));
    Collapse(ui, at, count == 0 ? at.caret : CaretAfterInsertion(text, at.caret + count));
}

// Stage 1 of the ignore menu takes the first of a, d and ? (either case) and drops the rest.
void TypeIgnoreMenuKey(UiState& ui, std::string_view typed) {
    for (const char c : typed) {
        const char key = LowerAsciiChar(c);
        if (key == 'a' || key == 'd') {
            ui.lines.ignore_menu_action = key == 'a' ? 1 : 0;
            ui.lines.ignore_menu_stage = 2;
            // The name stage starts empty, whatever the record still held.
            LineRecord(ui.lines, PromptLine::IgnoreList).text.clear();
            return;
        }
        if (key == '?') {
            if (ui.ignore_list.empty()) AppendNoticeText(ui, kIgnoreListEmpty);
            for (const std::string& name : ui.ignore_list) AppendNoticeText(ui, "Ignore: " + name);
            // Listing the names ends the menu; the names are shown as notices in the log.
            CancelPromptLine(ui);
            return;
        }
    }
}

void TypeIgnoreName(std::string& name, std::string_view typed) {
    for (const char c : typed) {
        // Characters outside ASCII letters and digits are left out one by one, so "ab c!" gives
        // "abc".
        if ((IsAsciiLetter(c) || IsAsciiDigit(c)) && name.size() < kIgnoreNameInputMaxBytes) name.push_back(c);
    }
}

// The fields edited at a caret (with a selection, Delete and the caret keys); the others take whole characters at
// their end.
bool IsCaretEdited(KeyboardField field) {
    // GetEditableInputText uses this as its gate, so a field missing here gets no paste,
    // selection, Delete or caret keys, only typing and Backspace at its end. A field added here
    // needs an insertion at the caret in TypeText as well.
    return field == KeyboardField::PostEditor || field == KeyboardField::NpcAnswer ||
           field == KeyboardField::SpellAnswer || field == KeyboardField::ChatLine ||
           field == KeyboardField::WhisperName || field == KeyboardField::WhisperMessage;
}

void TypeText(UiState& ui, std::string_view typed) {
    switch (GetKeyboardField(ui)) {
        case KeyboardField::FriendList:
            // The pointer is null while the button has the focus, and the typed text is then
            // dropped.
            if (std::string* name = FocusedText(ui)) AppendWithin(*name, typed, kTypedFriendNameMaxBytes);
            return;
        case KeyboardField::SpellMacros:
            if (std::string* macro = FocusedText(ui)) {
                for (const char c : typed) {
                    // A spell macro is a single letter and the last one typed wins: "ab" leaves
                    // "b". Without a letter in the input the old one stays.
                    if (IsAsciiLetter(c)) *macro = std::string(1, c);
                }
                QueueControlOptionsSave(ui);
            }
            return;
        case KeyboardField::WordMacros:
            if (std::string* macro = FocusedText(ui)) {
                AppendWithin(*macro, typed, kWordMacroMaxBytes);
                QueueControlOptionsSave(ui);
            }
            return;
        case KeyboardField::ProfileText:
            if (NoButtonFocused(ui)) AppendWithin(ui.profile_edit_text, typed, kProfileEditMaxBytes);
            return;
        case KeyboardField::PostEditor:
            if (NoButtonFocused(ui)) {
                // Asks for the editor to scroll, as the other edits and caret moves do.
                ui.editor_scroll_pending = true;
                InsertAtCaret(ui, ui.editor_edit_text, typed,
                              ui.editor_focus_field == kBodyField ? kEditorBodyMaxBytes : kEditorLineFieldMaxBytes);
            }
            return;
        case KeyboardField::NpcAnswer:
            InsertAtCaret(ui, ui.npc_input, typed, kNpcAnswerMaxBytes);
            return;
        case KeyboardField::ExchangeAmount:
            AppendDigits(ui.exchange_amount_text, typed, kAmountMaxDigits);
            return;
        case KeyboardField::MixAmount:
            AppendDigits(ui.mix_amount_text, typed, kMixAmountMaxDigits);
            return;
        case KeyboardField::IgnoreMenu:
            TypeIgnoreMenuKey(ui, typed);
            return;
        case KeyboardField::IgnoreName:
            // From here on the line record is used without a null test, which relies on
            // GetKeyboardField naming these fields only while a prompt line is open.
            TypeIgnoreName(OpenLineRecord(ui)->text, typed);
            return;
        case KeyboardField::GoldAmount:
            AppendDigits(OpenLineRecord(ui)->text, typed, kAmountMaxDigits);
            return;
        case KeyboardField::SpellAnswer:
            InsertAtCaret(ui, OpenLineRecord(ui)->text, typed, kSpellAnswerMaxBytes);
            return;
        case KeyboardField::SlotSwap:
            AppendWithin(OpenLineRecord(ui)->text, typed, kSlotSwapMaxBytes);
            return;
        case KeyboardField::GroupInvite:
            AppendWithin(OpenLineRecord(ui)->text, typed, kGroupNameInputMaxBytes);
            return;
        case KeyboardField::ChatLine: {
            std::string& line = OpenLineRecord(ui)->text;
            // InsertPromptText does not replace a selection, so it is removed first; this also
            // frees bytes and width for the new text.
            DeleteInputSelectionIn(ui, line);
            const bool shout = ui.lines.open == PromptLine::Shout;
            InsertPromptText(ui, line, typed, kChatInputMaxBytes, shout ? kShoutLabel : kSayLabel);
            return;
        }
        case KeyboardField::WhisperName:
        case KeyboardField::WhisperMessage:
            // Copied into a string because a string_view need not end in a null byte, which the
            // const char* parameter requires.
            TypeWhisperText(ui, std::string(typed).c_str());
            return;
        case KeyboardField::None:
        case KeyboardField::CoveredDialog:  // hidden under the server's dialog: the letters go nowhere
        case KeyboardField::ThrowQuestion:
        case KeyboardField::QuitQuestion:
            return;
    }
}

}  // namespace

// An empty subject means the recipient is still being asked for; otherwise the text is the
// message. The two stages share one text but have different limits and labels, and the label
// counts towards the width that is left.
void TypeWhisperText(UiState& ui, const char* text) {
    if (ui.lines.open != PromptLine::Whisper || text == nullptr) return;
    PromptLineRecord& whisper = LineRecord(ui.lines, PromptLine::Whisper);
    const bool asks_name = whisper.subject.empty();
    // An offered name is replaced as a whole: with "abc" offered, typing "x" leaves "x". The flag
    // is cleared so that the next character is added after it.
    if (asks_name && ui.lines.whisper_prefilled) {
        whisper.text.clear();
        CollapseInputCaret(ui, whisper.text, 0);
        ui.lines.whisper_prefilled = false;
    }
    DeleteInputSelectionIn(ui, whisper.text);
    if (asks_name) {
        InsertPromptText(ui, whisper.text, text, kWhisperTargetMaxBytes, kWhisperTargetLabel);
    } else {
        InsertPromptText(ui, whisper.text, text, kWhisperMessageMaxBytes, WhisperMessageLabel(whisper.subject));
    }
}

std::size_t CharacterStartAt(std::string_view text, std::size_t index) {
    // The end of the text counts as a valid position. In "aé", three bytes long, 2 goes back to 1,
    // 3 stays and 9 becomes 3.
    index = std::min(index, text.size());
    while (index > 0 && index < text.size() && IsInputContinuation(text[index])) --index;
    return index;
}

void CollapseInputCaret(UiState& ui, const std::string& text, std::uint64_t position) {
    Collapse(ui, CaretOf(ui, text), position);
}

std::string* GetEditableInputText(UiState& ui) {
    // Null both for fields without a caret and for an editor whose button has the focus, so
    // callers need this one test.
    return IsCaretEdited(GetKeyboardField(ui)) ? FocusedText(ui) : nullptr;
}

void HandleTypedText(UiState& ui, const char* text) {
    if (text != nullptr) TypeText(ui, text);
}

void InsertPromptText(UiState& ui, std::string& text, std::string_view insert, std::size_t max_bytes,
                      std::string_view label) {
    // Adds as many whole characters as fit in both the byte limit and the width of the line, and
    // drops the rest. The selection is left for the caller to remove beforehand.
    const Caret at = FitPositions(ui, text);
    const std::size_t caret = at.caret;
    const std::size_t room = text.size() >= max_bytes ? 0 : max_bytes - text.size();
    std::size_t accepted = 0;
    std::string line;
    // Each pass tries one character more and accepts it only after both checks. With "abc", a
    // limit of 5 and "éé" inserted, the room is 2: the first "é" ends at 2 and is taken, the
    // second ends at 4 and stops the loop.
    for (std::size_t end = NextCharacterStart(insert, 0); accepted < insert.size() && end <= room;
         end = NextCharacterStart(insert, end)) {
        // The width is measured on the complete line, with the label, the text on both sides of
        // the caret and a "|" at the end, so an insertion in the middle cannot push the tail past
        // the edge.
        line.assign(label);
        line.append(text, 0, caret);
        line.append(insert.substr(0, end));
        line.append(text, caret);
        line.push_back('|');
        if (MeasureInterfaceText(ui, line, kPromptTextSize, true) > kPromptLineMaxWidth) break;
        accepted = end;
    }
    text.insert(caret, insert.substr(0, accepted));
    // The caret goes behind the accepted part; if nothing was accepted it stays where it was.
    Collapse(ui, at, accepted == 0 ? caret : CaretAfterInsertion(text, caret + accepted));
}

void PasteText(UiState& ui, const char* text) {
    if (text == nullptr || GetEditableInputText(ui) == nullptr) return;
    // Only the body of the post editor keeps line breaks; the other fields get spaces for them.
    const bool body = GetKeyboardField(ui) == KeyboardField::PostEditor && ui.editor_focus_field == kBodyField;
    const std::string_view pasted(text);
    std::string normalised;
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        const char c = pasted[i];
        if (body && (c == '\r' || c == '\n')) {
            // A carriage return followed by a line feed counts as one break, so the second
            // character is skipped.
            if (c == '\r' && i + 1 < pasted.size() && pasted[i + 1] == '\n') ++i;
            normalised.push_back('\n');
        } else if (c == '\r' || c == '\n' || c == '\t') {
            // A run of breaks and tabs becomes one space, with none at the start or after a space:
            // a tab, "a", a line break, a tab and "b" give "a b".
            if (!normalised.empty() && normalised.back() != ' ') normalised.push_back(' ');
        } else {
            normalised.push_back(c);
        }
    }
    // Goes through TypeText, so pasted text meets the same limits as typed text. If nothing is
    // left, the selection is not replaced.
    if (!normalised.empty()) TypeText(ui, normalised);
}

void HandleBackspace(UiState& ui) {
    ui.editor_scroll_pending = true;
    const KeyboardField field = GetKeyboardField(ui);
    std::string* text = FocusedText(ui);
    if (text == nullptr) return;
    // These fields have no caret, so the last character goes. Macros are queued for saving at
    // once, while the other fields are only changed in the state.
    if (!IsCaretEdited(field)) {
        if (text->empty()) return;
        RemoveLastCharacter(*text);
        if (field == KeyboardField::SpellMacros || field == KeyboardField::WordMacros) QueueControlOptionsSave(ui);
        return;
    }
    // With a selection, Backspace removes just that and no further character.
    if (DeleteInputSelectionIn(ui, *text)) return;
    // A name the whisper line offered is the player's own once a character of it is taken back.
    if (IsWhisperText(ui, text)) ui.lines.whisper_prefilled = false;
    DeleteCharacterBeforeCaret(ui, *text);
}

void HandleDeleteKey(UiState& ui) {
    std::string* text = GetEditableInputText(ui);
    if (text == nullptr) return;
    if (IsWhisperText(ui, text)) ui.lines.whisper_prefilled = false;
    ui.editor_scroll_pending = true;
    if (DeleteInputSelectionIn(ui, *text)) return;
    const Caret at = FitPositions(ui, *text);
    const std::size_t caret = at.caret;
    // At the end of the text nothing is removed. Elsewhere a whole character goes and the caret
    // keeps its place.
    if (caret < text->size()) text->erase(caret, NextCharacterStart(*text, caret) - caret);
    Collapse(ui, at, caret);
}

bool DeleteInputSelection(UiState& ui) {
    std::string* text = GetEditableInputText(ui);
    // False both when no caret field has the keyboard and when nothing is selected.
    return text != nullptr && DeleteInputSelectionIn(ui, *text);
}

bool DeleteInputSelectionJump(UiState& ui) {
    return DeleteInputSelection(ui);
}

bool DeleteInputSelectionIn(UiState& ui, std::string& text) {
    // Must come before SelectionIn, which reads the stored positions: once they are on character
    // starts, the erase cannot leave half a character behind.
    const Caret at = FitPositions(ui, text);
    const ByteRange range = SelectionIn(ui, text);
    if (range.Empty()) return false;
    ui.editor_scroll_pending = true;
    text.erase(range.from, range.to - range.from);
    Collapse(ui, at, range.from);
    return true;
}

bool MoveInputCaret(UiState& ui, std::int32_t direction, bool shift) {
    std::string* text = GetEditableInputText(ui);
    if (text == nullptr) return false;
    // A caret move accepts the offered name, so the next character is inserted into it instead of
    // replacing it.
    if (IsWhisperText(ui, text)) ui.lines.whisper_prefilled = false;
    ui.editor_scroll_pending = true;
    const Caret at = FitPositions(ui, *text);
    if (shift) {
        // The first Shift step fixes the anchor at the caret; later steps leave it. In "abcd" with
        // the caret at 2, two steps right select 2 to 4.
        if (at.anchor == at.cursor) at.anchor = at.caret;
    } else if (const ByteRange range = SelectionIn(ui, *text); !range.Empty()) {
        // Without Shift an arrow only goes to the edge of the selection and takes no further step:
        // with 2 to 4 selected, Left gives 2 and Right gives 4.
        Collapse(ui, at, direction < 0 ? range.from : range.to);
        return true;
    }
    if (direction < 0) {
        at.caret = PreviousCharacterStart(*text, at.caret);
    } else if (direction > 0) {
        at.caret = NextCharacterStart(*text, at.caret);
    }
    at.cursor = at.caret;
    if (!shift) {
        at.anchor = at.caret;
        ui.input_drag_selecting = false;
    }
    return true;
}

const std::string& GetActiveInputText(const UiState& ui) {
    // Static because the function returns a reference, which must still be valid after the call
    // when no field has a text.
    static const std::string kNone;
    const std::string* text = FocusedText(ui, true);  // what the field holds, whichever part has the focus
    return text != nullptr ? *text : kNone;
}

bool SelectAllInput(UiState& ui) {
    const std::string* text = GetEditableInputText(ui);
    // With no editable field, an open post is selected through its own pair of positions.
    if (text == nullptr && IsPostViewOpen(ui)) {
        ui.post_selection_start = 0;
        ui.post_selection_end = GetPostViewText(ui).size();
        return true;
    }
    if (text == nullptr) return false;
    ui.editor_scroll_pending = true;
    // The old positions need no fitting, since all three are overwritten with the two ends of the
    // text.
    const Caret at = CaretOf(ui, *text);
    at.anchor = 0;
    at.caret = text->size();
    at.cursor = text->size();
    return true;
}

std::string GetSelectedInputText(UiState& ui) {
    const std::string* text = GetEditableInputText(ui);
    if (text == nullptr && IsPostViewOpen(ui)) {
        const std::string& view = GetPostViewText(ui);
        // Both ends are limited to the present text, since substr throws for a start past the end.
        // Taking the lower one first lets a selection run in either direction.
        const std::size_t from =
            std::min<std::uint64_t>(std::min(ui.post_selection_start, ui.post_selection_end), view.size());
        const std::size_t to =
            std::min<std::uint64_t>(std::max(ui.post_selection_start, ui.post_selection_end), view.size());
        return view.substr(from, to - from);
    }
    if (text == nullptr) return {};
    const ByteRange range = SelectionIn(ui, *text);
    if (range.Empty()) return {};
    // Rounds copies of the two ends to character starts, so copying leaves the stored caret and
    // selection as they were.
    const std::size_t from = CharacterStartAt(*text, range.from);
    return text->substr(from, CharacterStartAt(*text, range.to) - from);
}
