// The post editor (kind 4) and the mail editor (kind 7) on the state side: opening them from Write and Reply,
// the field focus shared by Tab, clicks and Send, Enter and newlines, Send and Cancel, the lines of a field, the
// caret moved by lines in the body, and giving back a post or mail whose send failed. Typing, Backspace, Delete
// and paste into the focused field are the text input's (text_input.h), which edits `editor_edit_text`; the hit
// tests (a press on a field, the byte under the mouse) live in client/screens/dialogs/post_editor_pointer.h.
//
// The fields: 1 recipient (mail only), 2 title, 3 body. `editor_focus_field` names the field that has, or last
// had, the text focus; 0 means the editor is closed. The focused field's text is edited in `editor_edit_text` and
// stored back into its field when the focus leaves it. A field has the keyboard focus only while no button does
// (`editor_button_focus` -1); otherwise Send (index 0) or Cancel (index 1) has it.
#pragma once

#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/state/dialog_kind.h"

struct UiState;

inline constexpr std::int32_t kEditorRecipientField = 1;
inline constexpr std::int32_t kEditorTitleField = 2;
inline constexpr std::int32_t kEditorBodyField = 3;
inline constexpr std::int32_t kEditorBodyWidth = 350;  // the body wraps at this many pixels
inline constexpr std::int32_t kEditorLineHeight = 13;
inline constexpr std::int32_t kEditorFieldScrollStep = 24;  // a drag past a one-line field's edge scrolls this far

inline constexpr const char* kPostEditorIncomplete = "Lengkapi judul dan penerima sebelum mengirim pesan.";
inline constexpr const char* kPostEditorKept = "Tulisan belum dikirim: KIRIM mengirimnya, BATAL membuangnya.";

// One line of a field: bytes [start, end) of its text. A line feed that ends a line belongs to neither line.
struct EditorLine {
    std::size_t start = 0;
    std::size_t end = 0;
};

// The lines of a field's text. With `wrap`, a line feed ends a line and a line ends before the character (a lead
// byte and its continuation bytes) that would make it wider than `width` pixels of the bitmap font; a character
// that is wider alone still gets a line. Without `wrap` the whole text is one line. Never empty: an empty text is
// one empty line. The body's lines are kept for the text and font they were made from, as drawing and every drag
// motion ask for them.
std::vector<EditorLine> WrapEditorText(const UiState& ui, std::string_view text, std::int32_t width, bool wrap);

// Write (3) and Reply (9) in the board kinds: the mail editor from kinds 5 and 6, the post editor from 2 and 3 (for
// the board of that list, which the editor keeps as where its post goes), every field empty. Write starts at the
// recipient (mail) or title (post); Reply, in a mail kind, at the body with the recipient and a "Re: " title taken from
// the open mail, or in kind 5 from the selected row.
void OpenPostEditor(UiState& ui, DialogCommand command);

// Moves the text focus to a field: the focused field's text is stored, the new field's loaded with the caret at
// its end, no button focused, the view scrolled to the caret at the next draw.
void FocusPostEditorField(UiState& ui, std::int32_t field);

// Tab (Shift+Tab backwards) through the fields and then the Send and Cancel buttons, wrapping. False without an
// open editor.
bool CyclePostEditorFocus(UiState& ui, bool backwards);

// A newline typed into the focused body; true also when the body is full and nothing went in. False when the
// body does not have the focus.
bool InsertPostBodyNewline(UiState& ui);

// Enter in the editor: a newline in the body; in the recipient or title the next field, or nothing for an empty
// one. False without an open editor or while a button has the focus (the button is pressed instead).
bool HandlePostEditorEnter(UiState& ui);

// Send. At the recipient or title step a filled field moves the focus on and nothing is sent (false). At the body
// step, without a title or (mail) a recipient, the notice "Lengkapi judul dan penerima sebelum mengirim pesan."
// and false. Else the three texts and the mail flag are handed over, the editor closes back to the mailbox (5) or
// the post list (2) and true is returned; the texts stay in their fields until the next opening. `is_mail` is
// always set.
bool SubmitPostEditor(UiState& ui, std::string& recipient, std::string& title, std::string& body, bool& is_mail);

// Cancel (command 12): the editor closes without keeping the working text; kind 7 goes back to 5, kinds 4 and 8
// to 2.
void CancelPostEditor(UiState& ui);

// Esc in the editor. An editor with no word in any field closes as Cancel does, for nothing is lost; one that holds
// a word stays as it is, its field keeping the caret (Esc never throws a word away, and the editor goes on taking
// the typing), and the notice log says that Send sends it and Cancel throws it away.
void EscapePostEditor(UiState& ui);

// After a send that failed: the editor the text was just handed over from opens again as it was, with its
// recipient, title and body, the body focused and the caret at its end. False when the editor was opened or the
// dialog changed since.
bool ReopenPostEditor(UiState& ui);

// Up (-1) and Down (+1) in the focused body: the caret goes to the same pixel column of the line above or below
// (on a character start); `extend` (Shift) grows the selection. False when the body does not have the focus.
bool MovePostBodyCaretLine(UiState& ui, std::int32_t delta, bool extend);

// A field's rectangle in the 704x480 frame (an empty one for a field the open kind lacks), and that of the field
// `editor_focus_field` names.
SDL_Rect GetPostEditorFieldRect(const UiState& ui, std::int32_t field);
SDL_Rect GetPostEditorFieldRect(const UiState& ui);

// The body's lines as its scroll bar counts them: of the working text while the body has the focus, else of the
// stored body. The body shows 15 lines in the post editor, 13 in the mail editor.
std::uint64_t GetPostEditorBodyLineCount(const UiState& ui);
std::uint64_t GetPostEditorBodyVisibleLines(const UiState& ui);
// The last first line the body can scroll to.
std::uint64_t GetPostEditorBodyMaxTopLine(const UiState& ui);

// The widest of a text's lines in the bitmap font, as a one-line field scrolls over it.
std::int32_t GetEditorTextWidth(const UiState& ui, std::string_view text, std::int32_t width, bool wrap);
