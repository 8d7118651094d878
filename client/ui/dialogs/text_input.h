// The one editing layer behind every place of the game screen where the player types: which field is active,
// how typed and pasted text enters it (by the field's byte limit and filter, never splitting a UTF-8 character),
// one caret and one selection in whole characters, Backspace, Delete and the arrow keys, select-all and the
// selected text for the clipboard. The pointer side (placing the caret with the mouse) is in
// client/screens/game/text_input_pointer.h.
//
// Positions (caret, anchor, cursor) are byte indexes into the editable text. A character is a byte that is not a
// continuation byte (0x80..0xBF) together with the continuation bytes after it, so any bytes, broken UTF-8
// included, split into characters, and the positions always stay on their starts. The line under the map (chat,
// whisper, spell answer) keeps its own positions (`line_caret`, `line_anchor`, `line_cursor`); a dialog's field
// (the editor's working text, the NPC answer) has `input_caret`, `input_anchor` and `input_cursor`, so a dialog's
// field over a line never moves the line's caret.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct UiState;

inline constexpr std::int32_t kPromptLineMaxWidth = 462;  // label, text and caret mark of a one-line prompt
inline constexpr std::int32_t kPromptTextSize = 7;
inline constexpr std::size_t kChatInputMaxBytes = 100;
inline constexpr std::size_t kSpellAnswerMaxBytes = 63;
inline constexpr std::size_t kNpcAnswerMaxBytes = 255;
inline constexpr std::size_t kEditorLineFieldMaxBytes = 52;
inline constexpr std::size_t kEditorBodyMaxBytes = 4000;
inline constexpr std::size_t kTypedFriendNameMaxBytes = 15;  // what packet 0x77 carries
inline constexpr std::size_t kProfileEditMaxBytes = 254;
inline constexpr std::size_t kSlotSwapMaxBytes = 7;
inline constexpr std::size_t kIgnoreNameInputMaxBytes = 16;
inline constexpr std::size_t kGroupNameInputMaxBytes = 16;
inline constexpr std::size_t kAmountMaxDigits = 10;
inline constexpr std::size_t kWhisperTargetMaxBytes = 16;
inline constexpr std::size_t kWhisperMessageMaxBytes = 80;

inline constexpr const char* kIgnoreListEmpty = "Your ignore list is empty.";

// The caret-edited text of the field that has the keyboard (keyboard_field.h), which editing keys, the selection
// and the mouse act on: the editor's working text while a field and no button has the focus, the NPC answer, the
// spell answer, the chat line or the whisper prompt. Null for the other fields and when none has the keyboard.
std::string* GetEditableInputText(UiState& ui);

// One SDL text-input event (or a normalised paste) to the field that has the keyboard: friend name, macro or word
// macro (saved after), profile text, editor field, NPC answer, the digit fields (exchange and mix amounts, gold
// amount), the lines under the map. Each keeps its limit and filter; a dialog covered by one from the server
// takes nothing; null does nothing.
void HandleTypedText(UiState& ui, const char* text);

// Inserts at the caret as many whole characters of `insert` as keep `text` within `max_bytes` and keep
// label + text + "|" within 462 pixels at size 7; the positions move to the end of what went in.
void InsertPromptText(UiState& ui, std::string& text, std::string_view insert, std::size_t max_bytes,
                      std::string_view label);

// A pasted text: line breaks and tabs become single spaces (in the editor's body a CR, LF or CR LF becomes one
// line feed), then it is typed. Nothing without an editable text, so a paste never reaches the append-only
// fields.
void PasteText(UiState& ui, const char* text);

// Deletes the selection, else the character before the caret (after the caret for Delete), in the field that has
// the keyboard; the append-only and digit fields lose their last character.
void HandleBackspace(UiState& ui);
void HandleDeleteKey(UiState& ui);

// Erases the selected range of the editable text and collapses the positions to its start; false when there is
// no editable text or no selection. The second name is the one the frame loop's Ctrl+X path uses.
bool DeleteInputSelection(UiState& ui);
bool DeleteInputSelectionJump(UiState& ui);
// The same over a given text that holds the positions (a prompt line that is open beside another field).
bool DeleteInputSelectionIn(UiState& ui, std::string& text);

// Left (-1) or Right (+1) by one character; with `shift` the selection follows. False only without an editable
// text.
bool MoveInputCaret(UiState& ui, std::int32_t direction, bool shift);

// The text of the field that has the keyboard, also the ones without a caret; an empty text when none has.
const std::string& GetActiveInputText(const UiState& ui);

// Selects the whole editable text, or without one the whole text of an open post or mail view; false when there
// is neither.
bool SelectAllInput(UiState& ui);
// The selected bytes of the editable text, or without one of an open post or mail view's text (its selection,
// limited to that text); empty without a selection.
std::string GetSelectedInputText(UiState& ui);

// Typed text while the whisper prompt is open: at most 16 bytes of recipient or 80 of message, and the line width.
void TypeWhisperText(UiState& ui, const char* text);

// The whole-character index at or before `index`: where a position from a byte-wise hit test belongs.
std::size_t CharacterStartAt(std::string_view text, std::size_t index);
// Places the caret, anchor and cursor of `text` (a line's or a dialog field's) at one position and ends a drag
// selection.
void CollapseInputCaret(UiState& ui, const std::string& text, std::uint64_t position);
