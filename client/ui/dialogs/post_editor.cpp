/*
 * Runs the post and mail editors on the fields of UiState. The focused field is edited in one
 * working text, `editor_edit_text`; FocusPostEditorField stores it in its field and loads the next
 * one, and Tab, Enter and Send move between fields through that call. Sending hands the texts over
 * but leaves them stored, which is what lets ReopenPostEditor bring them back. One wrapping
 * routine supplies the body's lines to caret moves, line counts and scroll limits, so these agree
 * on where a line starts.
 */
#include "client/ui/dialogs/post_editor.h"

#include <algorithm>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/board_records.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "client/ui/text/chat_log.h"

namespace {

constexpr std::int64_t kButtonStops = 2;  // Send and Cancel follow the fields in the Tab order
constexpr std::string_view kReplyPrefix = "Re: ";

// UTF-8 continuation bytes are 0x80 to 0xBF: their top two bits are 10.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Walks the text one character at a time and closes the line before the character that would pass
// the width; it does not look for spaces. With 7-pixel glyphs and a width of 350, 50 characters
// fit exactly and the 51st starts a new line.
std::vector<EditorLine> WrapLines(std::string_view text, const BitmapGlyphWidths& widths, std::int64_t width) {
    std::vector<EditorLine> lines;
    EditorLine line;
    std::int64_t line_width = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n') {
            line.end = at;
            lines.push_back(line);
            line = {at + 1, at + 1};
            line_width = 0;
            ++at;
            continue;
        }
        std::size_t next = at + 1;
        // A character is as wide as all its bytes together, so a break never falls between a lead
        // byte and its continuation bytes.
        std::int64_t added = BitmapGlyphWidth(widths, text[at]);
        while (next < text.size() && IsContinuation(text[next])) added += BitmapGlyphWidth(widths, text[next++]);
        // The second condition keeps a character wider than the whole line from leaving an empty
        // line before it; it gets a line of its own.
        if (line_width + added > width && at > line.start) {
            line.end = at;
            lines.push_back(line);
            line = {at, at};
            line_width = 0;
        }
        line_width += added;
        at = next;
    }
    // The last line is added even when empty: an empty text gives one line, and "a\n" gives two.
    // Caret moves rely on there being at least one.
    line.end = text.size();
    lines.push_back(line);
    return lines;
}

// The body is wrapped on every draw and every drag motion; the lines of the last text are kept with the font and
// width they were made for.
struct WrapMemo {
    std::string text;
    std::int32_t width = 0;
    BitmapGlyphWidths widths{};
    std::vector<EditorLine> lines;
    // Without this flag a first call with an empty text, width 0 and all-zero widths would match
    // the defaults and return no lines at all.
    bool valid = false;
};

// There is a single memo for all callers, so the returned reference shows other lines after a call
// with another text, width or font. WrapEditorText returns a copy, which its callers can hold on
// to.
const std::vector<EditorLine>& WrapKept(std::string_view text, const BitmapGlyphWidths& widths, std::int32_t width) {
    static WrapMemo memo;
    if (memo.valid && memo.width == width && memo.widths == widths && memo.text == text) return memo.lines;
    memo.lines = WrapLines(text, widths, width);
    memo.text.assign(text);
    memo.width = width;
    memo.widths = widths;
    memo.valid = true;
    return memo.lines;
}

bool IsEditorKind(DialogKind kind) {
    return kind == DialogKind::PostEditor || kind == DialogKind::MailEditor;
}

// Every number other than recipient and title means the body here, 0 included, so callers must
// rule out a closed editor before they write through the result.
std::string& FieldText(UiState& ui, std::int32_t field) {
    if (field == kEditorRecipientField) return ui.editor_recipient;
    if (field == kEditorTitleField) return ui.editor_title;
    return ui.editor_body;
}

std::int32_t FirstField(const UiState& ui) {
    return ui.editor_is_mail ? kEditorRecipientField : kEditorTitleField;
}

bool IsBodyFocused(const UiState& ui) {
    return IsPostEditorOpen(ui) && ui.editor_focus_field == kEditorBodyField && !IsEditorButtonFocused(ui);
}

// A field's text within its byte limit, cut at a character start.
std::string WithinFieldLimit(std::string_view text) {
    return std::string(text.substr(
        0, text.size() <= kEditorLineFieldMaxBytes ? text.size() : CharacterStartAt(text, kEditorLineFieldMaxBytes)));
}

std::string ReplyTitle(std::string_view source) {
    // The prefix is matched exactly: "Re: Halo" stays as it is, while "RE: Halo" becomes "Re: RE:
    // Halo".
    if (source.starts_with(kReplyPrefix)) return std::string(source);
    return std::string(kReplyPrefix) + std::string(source);
}

// The working text must already be the new field's, because the caret is placed in it.
void ResetEditorView(UiState& ui, std::uint64_t caret) {
    CollapseInputCaret(ui, ui.editor_edit_text, caret);
    ui.editor_body_top_line = 0;
    ui.editor_field_scroll_x = 0;
    ui.editor_scroll_pending = true;
}

struct EditorFieldPlace {
    std::int32_t x, y, w, h;
};

// Offsets are from the dialog's top left corner, and a width of 0 marks a field the dialog does
// not have. The body heights are whole lines of 13 pixels: 169 is 13 lines and 195 is 15, the
// counts GetPostEditorBodyVisibleLines gives, so the two must change together.
EditorFieldPlace PlaceOf(DialogKind kind, std::int32_t field) {
    const bool mail = kind == DialogKind::MailEditor;
    switch (field) {
        case kEditorRecipientField:
            return mail ? EditorFieldPlace{112, 71, 298, 16} : EditorFieldPlace{};
        case kEditorTitleField:
            return mail ? EditorFieldPlace{112, 92, 298, 16} : EditorFieldPlace{132, 72, 278, 16};
        case kEditorBodyField:
            return mail ? EditorFieldPlace{34, 118, kEditorBodyWidth, 169}
                        : EditorFieldPlace{34, 96, kEditorBodyWidth, 195};
        default:
            return {};
    }
}

const std::string& BodyText(const UiState& ui) {
    return ui.editor_focus_field == kEditorBodyField && IsPostEditorOpen(ui) ? ui.editor_edit_text : ui.editor_body;
}

}  // namespace

std::vector<EditorLine> WrapEditorText(const UiState& ui, std::string_view text, std::int32_t width, bool wrap) {
    if (!wrap) return {EditorLine{0, text.size()}};
    return WrapKept(text, MeasureBitmapGlyphWidths(ui), width);
}

void OpenPostEditor(UiState& ui, DialogCommand command) {
    // Read before `dialog_kind` is overwritten below: the list or view the editor was opened from
    // decides between mail and post.
    const DialogKind from = ui.dialog_kind;
    ui.editor_is_mail = from == DialogKind::MailList || from == DialogKind::MailView;
    ui.editor_recipient.clear();
    ui.editor_title.clear();
    ui.editor_body.clear();
    // The fields are emptied and the focus is set directly, not through FocusPostEditorField,
    // which would store the last working text into one of the emptied fields.
    ui.editor_edit_text.clear();
    ui.editor_board_id = ui.editor_is_mail ? 0 : ui.board_id;
    ui.editor_board_title = ui.editor_is_mail ? std::string() : ui.board_title;
    if (command == DialogCommand::Reply && ui.editor_is_mail) {
        // The row is used only if the selection lies inside the list. Otherwise the author and
        // title come from `post_author` and `post_title`, as they do for a reply from the open
        // mail.
        const bool from_row = from == DialogKind::MailList && ui.board_selected_row < ui.board_rows.size();
        const BoardRow* row = from_row ? &ui.board_rows[ui.board_selected_row] : nullptr;
        ui.editor_recipient = WithinFieldLimit(row != nullptr ? row->author : ui.post_author);
        ui.editor_title = WithinFieldLimit(ReplyTitle(row != nullptr ? row->title : ui.post_title));
        ui.editor_focus_field = kEditorBodyField;
    } else {
        ui.editor_focus_field = FirstField(ui);
    }
    ui.dialog_kind = ui.editor_is_mail ? DialogKind::MailEditor : DialogKind::PostEditor;
    ResetEditorView(ui, 0);
}

void FocusPostEditorField(UiState& ui, std::int32_t field) {
    // With focus 0 there is nothing to store, and FieldText would pick the body: reopening after a
    // failed send would then overwrite the kept body with the emptied working text.
    if (ui.editor_focus_field != 0) FieldText(ui, ui.editor_focus_field) = ui.editor_edit_text;
    ui.editor_focus_field = field;
    ui.editor_edit_text = FieldText(ui, field);
    ui.editor_button_focus = -1;
    ResetEditorView(ui, ui.editor_edit_text.size());
}

// Numbers the stops from 0, the fields first and then Send and Cancel. A post has title 0, body 1,
// Send 2 and Cancel 3; a mail has five stops. Tab from the body of a post goes to 2, which is
// button 0.
bool CyclePostEditorFocus(UiState& ui, bool backwards) {
    if (!IsPostEditorOpen(ui)) return false;
    const std::int64_t first = FirstField(ui);
    const std::int64_t fields = kEditorBodyField - first + 1;
    const std::int64_t stops = fields + kButtonStops;
    const bool on_button = ui.editor_button_focus >= 0 && ui.editor_button_focus < kButtonStops;
    const std::int64_t here = on_button ? fields + ui.editor_button_focus
                                        : std::clamp<std::int64_t>(ui.editor_focus_field - first, 0, fields - 1);
    // Going back adds stops - 1 instead of subtracting 1, so the remainder is never negative: from
    // the title of a post (0 + 3) % 4 = 3, which is Cancel.
    const std::int64_t next = (here + (backwards ? stops - 1 : 1)) % stops;
    if (next < fields) {
        FocusPostEditorField(ui, static_cast<std::int32_t>(first + next));
        return true;
    }
    // Stored when a field gives way to a button. `editor_focus_field` keeps its value, so Esc on a
    // button knows which field to return to.
    if (!on_button) FieldText(ui, ui.editor_focus_field) = ui.editor_edit_text;
    ui.editor_button_focus = next - fields;
    return true;
}

bool InsertPostBodyNewline(UiState& ui) {
    if (!IsBodyFocused(ui)) return false;
    HandleTypedText(ui, "\n");
    return true;
}

bool HandlePostEditorEnter(UiState& ui) {
    if (!IsPostEditorOpen(ui) || IsEditorButtonFocused(ui)) return false;
    if (ui.editor_focus_field == kEditorBodyField) return InsertPostBodyNewline(ui);
    // An empty field keeps the focus, yet the key still counts as handled.
    if (!ui.editor_edit_text.empty()) CyclePostEditorFocus(ui, false);
    return true;
}

bool SubmitPostEditor(UiState& ui, std::string& recipient, std::string& title, std::string& body, bool& is_mail) {
    is_mail = ui.editor_is_mail;
    // An empty focused field stops the send without a notice, and that includes an empty body.
    if (!IsPostEditorOpen(ui) || ui.editor_edit_text.empty()) return false;
    if (ui.editor_focus_field != kEditorBodyField) {
        // One step for each Send: recipient, title, body. The text just typed is stored on the
        // way.
        FocusPostEditorField(ui, ui.editor_focus_field + 1);
        return false;
    }
    // Still needed at the body step, because the body can be focused without the earlier fields
    // having been filled, for example by Tab.
    if (ui.editor_title.empty() || (ui.editor_is_mail && ui.editor_recipient.empty())) {
        AppendNoticeText(ui, kPostEditorIncomplete);
        return false;
    }
    // Stored as well as handed over, since the working text is cleared below and ReopenPostEditor
    // loads the body from its field.
    ui.editor_body = ui.editor_edit_text;
    recipient = ui.editor_recipient;
    title = ui.editor_title;
    body = ui.editor_body;
    // 0 marks the editor as closed, and ReopenPostEditor requires it.
    ui.editor_focus_field = 0;
    ui.editor_edit_text.clear();
    ui.dialog_kind = ui.editor_is_mail ? DialogKind::MailList : DialogKind::PostList;
    return true;
}

void CancelPostEditor(UiState& ui) {
    ui.editor_focus_field = 0;
    ui.editor_edit_text.clear();
    ui.dialog_kind = ui.dialog_kind == DialogKind::MailEditor ? DialogKind::MailList : DialogKind::PostList;
}

void EscapePostEditor(UiState& ui) {
    if (!IsPostEditorOpen(ui)) return;
    // The focused field's words are in the working text while it has the focus; a button keeps them stored.
    const bool working = !IsEditorButtonFocused(ui);
    bool written = working && !ui.editor_edit_text.empty();
    for (const std::int32_t field : {kEditorRecipientField, kEditorTitleField, kEditorBodyField}) {
        // The focused field's stored copy is passed over because it may be out of date: a title
        // that was stored, focused again and then erased must not count as written.
        if (!(working && field == ui.editor_focus_field)) written = written || !FieldText(ui, field).empty();
    }
    if (written) {
        AppendNoticeText(ui, kPostEditorKept);
        // From Send or Cancel the caret goes back to the field it left: the letters typed next go on into it.
        if (!working) FocusPostEditorField(ui, ui.editor_focus_field);
    } else {
        CancelPostEditor(ui);
    }
}

bool ReopenPostEditor(UiState& ui) {
    const DialogKind list = ui.editor_is_mail ? DialogKind::MailList : DialogKind::PostList;
    // Matches the state SubmitPostEditor leaves behind: focus 0 and the list the editor closes to.
    if (ui.editor_focus_field != 0 || ui.dialog_kind != list) return false;
    ui.dialog_kind = ui.editor_is_mail ? DialogKind::MailEditor : DialogKind::PostEditor;
    FocusPostEditorField(ui, kEditorBodyField);
    return true;
}

bool MovePostBodyCaretLine(UiState& ui, std::int32_t delta, bool extend) {
    if (!IsBodyFocused(ui)) return false;
    const std::string& text = ui.editor_edit_text;
    const std::vector<EditorLine> lines = WrapEditorText(ui, text, kEditorBodyWidth, true);
    const std::uint64_t caret = std::min<std::uint64_t>(ui.input_caret, text.size());
    const auto line_of = std::upper_bound(lines.begin(), lines.end(), caret,
                                          [](std::uint64_t at, const EditorLine& line) { return at < line.start; });
    const auto here = static_cast<std::int64_t>(line_of - lines.begin()) - 1;
    const EditorLine& from = lines[static_cast<std::size_t>(std::max<std::int64_t>(here, 0))];
    const std::string_view view = text;
    const std::int32_t x = MeasureBitmapText(ui, view.substr(from.start, caret - from.start));
    // Up on the first line and Down on the last stay on that line.
    const auto target = static_cast<std::size_t>(
        std::clamp<std::int64_t>(here + delta, 0, static_cast<std::int64_t>(lines.size()) - 1));
    const EditorLine& to = lines[target];
    const std::string_view target_text = view.substr(to.start, to.end - to.start);
    // Equal anchor and cursor mean nothing is selected yet, so the selection starts at the caret's
    // place before the move.
    if (extend && ui.input_anchor == ui.input_cursor) ui.input_anchor = caret;
    // Whole characters of the whole text: a line may start with a stray continuation byte.
    ui.input_caret = CharacterStartAt(text, to.start + BitmapTextIndexAtX(ui, target_text, x));
    if (!extend) {
        ui.input_anchor = ui.input_caret;
        ui.input_drag_selecting = false;
    }
    ui.input_cursor = ui.input_caret;
    ui.editor_scroll_pending = true;
    return true;
}

SDL_Rect GetPostEditorFieldRect(const UiState& ui, std::int32_t field) {
    // Any other dialog is asked for field 0, which has no place, so the result is an empty
    // rectangle.
    const EditorFieldPlace place = PlaceOf(ui.dialog_kind, IsEditorKind(ui.dialog_kind) ? field : 0);
    if (place.w == 0) return {};
    const SDL_Rect dialog = GetDialogRect(ui);
    return {dialog.x + place.x, dialog.y + place.y, place.w, place.h};
}

SDL_Rect GetPostEditorFieldRect(const UiState& ui) {
    return GetPostEditorFieldRect(ui, ui.editor_focus_field);
}

std::uint64_t GetPostEditorBodyLineCount(const UiState& ui) {
    return WrapEditorText(ui, BodyText(ui), kEditorBodyWidth, true).size();
}

std::uint64_t GetPostEditorBodyVisibleLines(const UiState& ui) {
    return ui.dialog_kind == DialogKind::MailEditor ? 13 : 15;
}

std::uint64_t GetPostEditorBodyMaxTopLine(const UiState& ui) {
    const std::uint64_t lines = GetPostEditorBodyLineCount(ui);
    const std::uint64_t visible = GetPostEditorBodyVisibleLines(ui);
    // 20 lines in the post editor give 5; a body that fits gives 0 instead of wrapping below zero.
    return lines > visible ? lines - visible : 0;
}

std::int32_t GetEditorTextWidth(const UiState& ui, std::string_view text, std::int32_t width, bool wrap) {
    std::int32_t widest = 0;
    for (const EditorLine& line : WrapEditorText(ui, text, width, wrap)) {
        widest = std::max(widest, MeasureBitmapText(ui, text.substr(line.start, line.end - line.start)));
    }
    return widest;
}
