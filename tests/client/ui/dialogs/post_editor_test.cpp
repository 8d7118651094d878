/*
 * Drives the editor for board posts and mail the way the frame loop does: commands open or leave
 * it, typed text goes to the focused field, and SubmitPostEditor hands the finished parts over.
 * UiState holds one working text for the focused field and a stored text per field; moving the
 * focus saves the one and loads the other, so the tests care about the order of typing, Tab and
 * sending. The last tests check line wrapping and the caret's moves between lines, where offsets
 * are bytes and characters may take several.
 */
#include "client/ui/dialogs/post_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/support/bitmap_font_file.h"

namespace {

using C = DialogCommand;

constexpr std::uint16_t kGlyph = 8;  // every ASCII glyph of the test font

// A board dialog of `kind` with the test font, as the server's reply leaves it.
UiState OpenKind(DialogKind kind) {
    UiState ui;
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(kGlyph);
    ui.dialog_kind = kind;
    ui.board_id = 8;
    ui.board_list_flag = 3;
    return ui;
}

// Gathers what SubmitPostEditor returns and fills in. `ready` is its return value; the other
// members are compared mostly when it is true, though `mail` can be set without it.
struct Sent {
    std::string recipient, title, body;
    bool mail = false;
    bool ready = false;
};

Sent Submit(UiState& ui) {
    Sent s;
    s.ready = SubmitPostEditor(ui, s.recipient, s.title, s.body, s.mail);
    return s;
}

// The Tab stop as a name: the focused field, or the button.
std::string Stop(const UiState& ui) {
    // The buttons are asked first, since a focused button takes precedence over the field number.
    // That number indexes the array below directly and has to stay within 0 to 3, where 0 means
    // the editor is closed.
    if (ui.editor_button_focus == 0) return "send";
    if (ui.editor_button_focus == 1) return "cancel";
    static const char* const kFields[] = {"closed", "recipient", "title", "body"};
    return kFields[ui.editor_focus_field];
}

// The old texts are planted so that Write can be seen to clear them. A post has no recipient and
// starts at its title, while mail starts at the recipient.
TEST(PostEditor, WriteOpensTheEditorOfTheListKindWithEmptyFields) {
    struct Case {
        DialogKind from;
        DialogKind editor;
        const char* first;
    } cases[] = {
        {DialogKind::PostList, DialogKind::PostEditor, "title"},
        {DialogKind::PostView, DialogKind::PostEditor, "title"},
        {DialogKind::MailList, DialogKind::MailEditor, "recipient"},
        {DialogKind::MailView, DialogKind::MailEditor, "recipient"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        UiState ui = OpenKind(c.from);
        ui.editor_recipient = "lama";
        ui.editor_title = "lama";
        ui.editor_body = "lama";
        ui.editor_edit_text = "lama";
        RunDialogCommand(ui, C::Write);
        EXPECT_EQ(ui.dialog_kind, c.editor);
        EXPECT_EQ(Stop(ui), c.first);
        EXPECT_TRUE(NeedsTextInput(ui));
        // Joined into one string, the four texts compare equal to "" only if each of them is
        // empty.
        EXPECT_EQ(ui.editor_recipient + ui.editor_title + ui.editor_body + ui.editor_edit_text, "");
        // Opening the editor is a local step and leaves no request for the server.
        EXPECT_EQ(ui.board_request_type, 0);
    }
}

// Mail has five stops and a post four, as a post skips the recipient. Each list of stops is one
// longer than its cycle, so it passes the starting stop and shows that the walk goes on from
// there.
TEST(PostEditor, TabWalksTheFieldsAndTheButtonsBothWays) {
    struct Case {
        DialogKind from;
        bool backwards;
        std::vector<std::string> stops;
    } cases[] = {
        {DialogKind::MailList, false, {"title", "body", "send", "cancel", "recipient", "title"}},
        {DialogKind::MailList, true, {"cancel", "send", "body", "title", "recipient", "cancel"}},
        {DialogKind::PostList, false, {"body", "send", "cancel", "title", "body"}},
        {DialogKind::PostList, true, {"cancel", "send", "body", "title", "cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.from) << (c.backwards ? " back" : " forward"));
        UiState ui = OpenKind(c.from);
        RunDialogCommand(ui, C::Write);
        std::vector<std::string> stops;
        for (std::size_t i = 0; i < c.stops.size(); ++i) {
            EXPECT_TRUE(CyclePostEditorFocus(ui, c.backwards));
            stops.push_back(Stop(ui));
        }
        EXPECT_EQ(stops, c.stops);
    }
    UiState closed = OpenKind(DialogKind::PostList);
    // With the list showing and no editor open there is no focus to move, and the call says so.
    EXPECT_FALSE(CyclePostEditorFocus(closed, false));
}

// Follows one mail from the first field to sending. The text being typed sits in editor_edit_text,
// and each focus move has to store it under its own field before loading the next one.
TEST(PostEditor, EachFieldKeepsItsTextAcrossFocusMoves) {
    UiState ui = OpenKind(DialogKind::MailList);
    RunDialogCommand(ui, C::Write);
    HandleTypedText(ui, "Penerima");
    EXPECT_TRUE(HandlePostEditorEnter(ui));  // a filled field moves on
    EXPECT_EQ(Stop(ui), "title");
    EXPECT_TRUE(HandlePostEditorEnter(ui));  // an empty one swallows Enter
    EXPECT_EQ(Stop(ui), "title");
    HandleTypedText(ui, "Judul");
    // A title takes no line break: the call returns false and the text stays as it is.
    EXPECT_FALSE(InsertPostBodyNewline(ui));
    EXPECT_EQ(ui.editor_edit_text, "Judul");
    CyclePostEditorFocus(ui, false);
    HandleTypedText(ui, "Isi pesan");
    // In the body Enter adds a line feed instead of moving on. With the direct call below that
    // makes two, hence the empty line in the sent text.
    EXPECT_TRUE(HandlePostEditorEnter(ui));
    EXPECT_TRUE(InsertPostBodyNewline(ui));
    HandleTypedText(ui, "Baris ketiga");
    // A trip back to the title and forward again shows that the body survives in its stored copy.
    CyclePostEditorFocus(ui, true);
    EXPECT_EQ(ui.editor_edit_text, "Judul");
    EXPECT_EQ(ui.input_caret, 5u);  // at the end of the field's text
    CyclePostEditorFocus(ui, false);
    const Sent sent = Submit(ui);
    EXPECT_TRUE(sent.ready);
    EXPECT_TRUE(sent.mail);
    EXPECT_EQ(sent.recipient, "Penerima");
    EXPECT_EQ(sent.title, "Judul");
    EXPECT_EQ(sent.body, "Isi pesan\n\nBaris ketiga");
    EXPECT_EQ(ui.dialog_kind, DialogKind::MailList);
    EXPECT_FALSE(IsPostEditorOpen(ui));
    EXPECT_FALSE(NeedsTextInput(ui));
}

TEST(PostEditor, FromTheBodyTabReachesSendWhichEnterPresses) {
    UiState ui = OpenKind(DialogKind::PostList);
    RunDialogCommand(ui, C::Write);
    HandleTypedText(ui, "Lomba");
    CyclePostEditorFocus(ui, false);
    HandleTypedText(ui, "Isi");
    CyclePostEditorFocus(ui, false);
    ASSERT_EQ(Stop(ui), "send");
    // A button has no text to edit, so typing has no target while Send is focused.
    EXPECT_EQ(GetEditableInputText(ui), nullptr);
    // False means that the editor did not use up Enter, which leaves the key to the focused
    // button.
    EXPECT_FALSE(HandlePostEditorEnter(ui));
    EXPECT_EQ(PressFocusedDialogButton(ui), C::Ok);
    EXPECT_EQ(ui.dialog_kind, DialogKind::PostEditor);  // Send itself is the frame loop's
    const Sent sent = Submit(ui);
    EXPECT_TRUE(sent.ready);
    EXPECT_FALSE(sent.mail);
    EXPECT_EQ(sent.title + "|" + sent.body, "Lomba|Isi");
    EXPECT_EQ(ui.dialog_kind, DialogKind::PostList);
}

// The body holds at most 4000 bytes, and a line feed counts as one of them.
TEST(PostEditor, AFullBodyTakesNoNewlineUntilABackspace) {
    UiState ui = OpenKind(DialogKind::PostList);
    RunDialogCommand(ui, C::Write);
    HandleTypedText(ui, "Penuh");
    CyclePostEditorFocus(ui, false);
    HandleTypedText(ui, std::string(4000, 'x').c_str());
    // True means that the key was handled, not that a line feed went in: the size stays 4000.
    EXPECT_TRUE(InsertPostBodyNewline(ui));
    EXPECT_EQ(ui.editor_edit_text.size(), 4000u);
    EXPECT_TRUE(IsPostEditorOpen(ui));
    // Makes room for one byte, 3999, so the next line feed fits and becomes the last byte of the
    // body.
    HandleBackspace(ui);
    EXPECT_TRUE(InsertPostBodyNewline(ui));
    const Sent sent = Submit(ui);
    ASSERT_TRUE(sent.ready);
    EXPECT_EQ(sent.body.size(), 4000u);
    EXPECT_EQ(sent.body.back(), '\n');
}

// "Re: " is put in front unless the title already starts with those four bytes; "Re:" without the
// space does not count and becomes "Re: Re:". In the long case the prefix and 47 letters take 51
// bytes and the two-byte character would end at 53, so it is dropped whole together with what
// follows.
TEST(PostEditor, ReplyAddressesTheSenderWithAReTitle) {
    struct Case {
        DialogKind from;
        bool row_selected;
        std::string source_title;
        std::string title;
    } cases[] = {
        {DialogKind::MailView, true, "Undangan", "Re: Undangan"},
        {DialogKind::MailView, false, "Re: Undangan", "Re: Undangan"},
        {DialogKind::MailView, false, "Re: ", "Re: "},
        {DialogKind::MailView, false, "Re:", "Re: Re:"},
        {DialogKind::MailView, false, "", "Re: "},
        {DialogKind::MailList, true, "Hadiah", "Re: Hadiah"},
        {DialogKind::MailList, false, "Salam", "Re: Salam"},
        // A title that would not fit its field is cut there, on a whole character.
        {DialogKind::MailView, false, std::string(47, 'a') + "\xC3\xA9" + "bb", "Re: " + std::string(47, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source_title);
        UiState ui = OpenKind(c.from);
        ui.post_author = "Tetua";
        ui.post_title = c.source_title;
        ui.board_rows = {{5, 0, 12, 13, "Penjaga", c.source_title}};
        // There is a single row, so index 1 points past it and stands for no selection.
        ui.board_selected_row = c.row_selected ? 0 : 1;
        RunDialogCommand(ui, C::Reply);
        EXPECT_EQ(ui.dialog_kind, DialogKind::MailEditor);
        EXPECT_EQ(Stop(ui), "body");
        // Just the list with a selected row answers that row's author; a mail view, or a list
        // without a selection, answers the mail last read, whose author is "Tetua".
        const bool row = c.from == DialogKind::MailList && c.row_selected;
        EXPECT_EQ(ui.editor_recipient, row ? "Penjaga" : "Tetua");
        EXPECT_EQ(ui.editor_title, c.title);
        HandleTypedText(ui, "Terima kasih");
        EXPECT_EQ(ui.editor_edit_text, "Terima kasih");
        EXPECT_EQ(ui.lines.open, PromptLine::None);
    }
    UiState posts = OpenKind(DialogKind::PostView);
    RunDialogCommand(posts, C::Reply);  // only mail has Reply
    EXPECT_EQ(posts.dialog_kind, DialogKind::PostView);
}

TEST(PostEditor, SendBeforeTheBodyOnlyMovesOnOrTellsWhatIsMissing) {
    UiState ui = OpenKind(DialogKind::MailList);
    RunDialogCommand(ui, C::Write);
    // The empty recipient keeps the focus where it is.
    EXPECT_FALSE(Submit(ui).ready);  // an empty field: nothing at all
    EXPECT_EQ(Stop(ui), "recipient");
    HandleTypedText(ui, "Sari");
    // In a filled field before the body, sending acts like Enter: it stores "Sari" and moves on to
    // the title. `mail` is already set although nothing is ready.
    Sent sent = Submit(ui);
    EXPECT_FALSE(sent.ready);
    EXPECT_TRUE(sent.mail);
    EXPECT_EQ(Stop(ui), "title");
    EXPECT_EQ(ui.editor_recipient, "Sari");
    EXPECT_TRUE(ui.notice_log.empty());

    CyclePostEditorFocus(ui, false);  // the title left empty
    HandleTypedText(ui, "Isi");
    EXPECT_FALSE(Submit(ui).ready);
    std::string notices;
    // Joins the log's lines with spaces, so the comparison holds even if the notice was split over
    // several lines.
    for (const std::string& line : ui.notice_log) notices += (notices.empty() ? "" : " ") + line;
    EXPECT_EQ(notices, kPostEditorIncomplete);
    EXPECT_EQ(ui.dialog_kind, DialogKind::MailEditor);
    // A failed send costs nothing: the editor stays open with the body as typed.
    EXPECT_EQ(ui.editor_edit_text, "Isi");
}

// Submitting closes the editor but keeps the field texts, so a text that was handed over can be
// brought back with the focus in the body and the caret at its end. The next Write is what clears
// them.
TEST(PostEditor, AHandedOverTextCanBeReopenedUntilTheNextWrite) {
    UiState ui = OpenKind(DialogKind::MailList);
    RunDialogCommand(ui, C::Write);
    // Types into recipient, title and body in turn; the third focus move ends on Send.
    for (const char* text : {"Sari", "Salam", "Baris satu\nBaris dua"}) {
        HandleTypedText(ui, text);
        CyclePostEditorFocus(ui, false);
    }
    CyclePostEditorFocus(ui, true);  // back from Send to the body
    ASSERT_TRUE(Submit(ui).ready);
    EXPECT_FALSE(IsPostEditorOpen(ui));

    EXPECT_TRUE(ReopenPostEditor(ui));
    EXPECT_EQ(ui.dialog_kind, DialogKind::MailEditor);
    EXPECT_EQ(Stop(ui), "body");
    EXPECT_EQ(ui.editor_recipient, "Sari");
    EXPECT_EQ(ui.editor_title, "Salam");
    EXPECT_EQ(ui.editor_edit_text, "Baris satu\nBaris dua");
    EXPECT_EQ(ui.input_caret, ui.editor_edit_text.size());
    EXPECT_FALSE(ReopenPostEditor(ui));  // already open

    RunDialogCommand(ui, C::Cancel);
    EXPECT_EQ(ui.dialog_kind, DialogKind::MailList);
    RunDialogCommand(ui, C::Write);
    EXPECT_EQ(ui.editor_recipient + ui.editor_title + ui.editor_body + ui.editor_edit_text, "");

    UiState posts = OpenKind(DialogKind::PostView);
    RunDialogCommand(posts, C::Write);
    HandleTypedText(posts, "Judul");
    CyclePostEditorFocus(posts, false);
    HandleTypedText(posts, "Isi");
    ASSERT_TRUE(Submit(posts).ready);
    // The texts are still there, but reopening is refused once another dialog has taken the place
    // of the list that the editor returned to.
    posts.dialog_kind = DialogKind::BoardList;  // the dialog moved on meanwhile
    EXPECT_FALSE(ReopenPostEditor(posts));
}

TEST(PostEditor, CancelGoesBackToTheListWithoutTheWorkingText) {
    for (const DialogKind from : {DialogKind::PostView, DialogKind::MailView}) {
        UiState ui = OpenKind(from);
        RunDialogCommand(ui, C::Write);
        HandleTypedText(ui, "setengah");
        RunDialogCommand(ui, C::Cancel);
        // Both views return to their list and not to the text that was open before.
        EXPECT_EQ(ui.dialog_kind, from == DialogKind::MailView ? DialogKind::MailList : DialogKind::PostList);
        EXPECT_EQ(ui.editor_focus_field, 0);
        EXPECT_EQ(ui.editor_edit_text, "");
        EXPECT_FALSE(NeedsTextInput(ui));
    }
}

// Turns the byte ranges from WrapEditorText back into strings. `end` is one past the last byte,
// and a line feed that ends a line belongs to neither side.
std::vector<std::string> WrappedLines(const UiState& ui, const std::string& text, bool wrap) {
    std::vector<std::string> lines;
    for (const EditorLine& line : WrapEditorText(ui, text, kEditorBodyWidth, wrap)) {
        lines.push_back(text.substr(line.start, line.end - line.start));
    }
    return lines;
}

// A glyph that measures 0 still fits on a full line, so the wide character stays there and the "b"
// after it starts the next. If the "b" comes first, it overflows and takes the wide character down
// with it. With wrapping off, even the line feed stays inside the single line.
TEST(EditorText, LinesEndAtLineFeedsAndBeforeTheCharacterThatOverflows) {
    const UiState ui = OpenKind(DialogKind::PostEditor);
    const std::string full(43, 'a');          // 344 pixels; one more glyph passes 350
    const std::string wide = "\xE4\xB8\xAD";  // measures 0: its bytes stay together
    struct Case {
        std::string text;
        bool wrap;
        std::vector<std::string> lines;
    } cases[] = {
        {"", true, {""}},
        {"a\n\nb\n", true, {"a", "", "b", ""}},
        {full + "bc", true, {full, "bc"}},
        {full + wide + "b", true, {full + wide, "b"}},
        {full + "b" + wide + "c", true, {full, "b" + wide + "c"}},
        {full + "bc\nd", false, {full + "bc\nd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrappedLines(ui, c.text, c.wrap), c.lines);
    }
}

TEST(EditorText, UpAndDownKeepTheColumnOnWholeCharacters) {
    UiState ui = OpenKind(DialogKind::PostList);
    RunDialogCommand(ui, C::Write);
    CyclePostEditorFocus(ui, false);
    // Line 1's bytes of 0x80 and above each count a pixel where the caret's column is looked up.
    HandleTypedText(ui, "abc\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\nabcdef");
    CollapseInputCaret(ui, ui.editor_edit_text, 1);  // after "a": 8 pixels in
    EXPECT_TRUE(MovePostBodyCaretLine(ui, 1, false));
    EXPECT_EQ(ui.input_caret, 4u + 8u);  // the font's index 9 lies inside the fifth character
    EXPECT_TRUE(MovePostBodyCaretLine(ui, 1, true));
    // Offset 17, the start of the last line. The 8 pixels of the first line are not remembered, or
    // the caret would stand after the "a" at 18; the column is measured afresh on the line being
    // left.
    EXPECT_EQ(ui.input_caret, ui.editor_edit_text.size() - 6);
    // The third argument extends the selection: the anchor stays at 12 while the caret moves.
    // Bytes 12 to 16 are two characters and the line feed.
    EXPECT_EQ(ui.input_anchor, 12u);
    EXPECT_EQ(GetSelectedInputText(ui), "\xC3\xA9\xC3\xA9\n");
    EXPECT_TRUE(MovePostBodyCaretLine(ui, 5, true));  // past the last line: stays on it
    EXPECT_EQ(ui.input_caret, ui.editor_edit_text.size() - 6);
    // A step far above the first line stops on it, and without extending, the anchor follows the
    // caret.
    EXPECT_TRUE(MovePostBodyCaretLine(ui, -9, false));
    EXPECT_EQ(ui.input_caret, 0u);
    EXPECT_EQ(ui.input_anchor, 0u);

    // A stray continuation byte that starts a line belongs to the line feed before it.
    ui.editor_edit_text =
        "ab\n\x93"
        "cd";
    CollapseInputCaret(ui, ui.editor_edit_text, 0);
    EXPECT_TRUE(MovePostBodyCaretLine(ui, 1, false));
    EXPECT_EQ(ui.input_caret, 2u);

    CyclePostEditorFocus(ui, false);  // Send has the focus
    EXPECT_FALSE(MovePostBodyCaretLine(ui, 1, false));
}

}  // namespace
