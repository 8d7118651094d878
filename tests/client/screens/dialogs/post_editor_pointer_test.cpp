/*
 * Works the post and mail editor with presses, drags, the scroll bar and the wheel, and checks
 * focus, caret, selection and scroll position. Each test opens the editor with the Write command
 * from a board list, which decides whether there is a recipient field. A font of fixed width makes
 * the expected caret offsets plain arithmetic on x. A drag needs a press before it, because the
 * press sets the anchor from which the selection grows.
 */
#include "client/screens/dialogs/post_editor_pointer.h"

#include <gtest/gtest.h>

#include <string>

#include "client/screens/dialogs/board_dialogs.h"
#include "client/screens/game/text_input_pointer.h"
#include "client/ui/dialogs/board_scroll_bars.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"
#include "tests/support/bitmap_font_file.h"

namespace {

using C = DialogCommand;

// The width in pixels of a plain character in the test font, so a point 3 * kGlyph into a text
// lies at caret offset 3.
constexpr std::uint16_t kGlyph = 8;

// The editor opened with Write from a list of `kind`, with the test font.
UiState WriteFrom(DialogKind kind) {
    UiState ui;
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(kGlyph);
    ui.dialog_kind = kind;
    ui.board_list_flag = 3;
    RunDialogCommand(ui, C::Write);
    return ui;
}

// A press at a dialog-relative point, and a motion with the button held.
bool PressText(UiState& ui, std::int32_t dx, std::int32_t dy) {
    // The rectangle is read on each call, so the points stay relative to whichever editor is open.
    const SDL_Rect dialog = GetDialogRect(ui);
    return ClickInputText(ui, dialog.x + dx, dialog.y + dy);
}

void Drag(UiState& ui, std::int32_t dx, std::int32_t dy) {
    const SDL_Rect dialog = GetDialogRect(ui);
    DragInputSelection(ui, dialog.x + dx, dialog.y + dy);
}

TEST(PostEditorPointer, TheMailFlowWithAClickOnTheTitle) {
    UiState ui = WriteFrom(DialogKind::MailList);
    HandleTypedText(ui, "Penerima");
    CyclePostEditorFocus(ui, false);
    EXPECT_TRUE(PressText(ui, 130, 96));
    EXPECT_EQ(ui.editor_focus_field, kEditorTitleField);
    HandleTypedText(ui, "Judul");
    // A line feed is refused while the title has the focus. The same call adds one once the body
    // has it.
    EXPECT_FALSE(InsertPostBodyNewline(ui));
    CyclePostEditorFocus(ui, false);
    HandleTypedText(ui, "Isi pesan");
    InsertPostBodyNewline(ui);
    InsertPostBodyNewline(ui);
    HandleTypedText(ui, "Baris ketiga");
    // Leaving the body and coming back must keep its text, including the empty line, before it is
    // submitted.
    CyclePostEditorFocus(ui, true);
    CyclePostEditorFocus(ui, false);
    std::string recipient, title, body;
    bool mail = false;
    ASSERT_TRUE(SubmitPostEditor(ui, recipient, title, body, mail));
    EXPECT_TRUE(mail);
    EXPECT_EQ(recipient, "Penerima");
    EXPECT_EQ(title, "Judul");
    EXPECT_EQ(body, "Isi pesan\n\nBaris ketiga");
}

TEST(PostEditorPointer, APressFocusesTheFieldUnderItAndPlacesTheCaret) {
    // The texts are "Sari", "Salam!" and a body of two lines. A press at x 411 lies past the six
    // title characters and gives caret 6. In the body, 13 pixels down is the second line, so two
    // characters in gives 6 + 1 + 2 = 9, with the line feed counted.
    struct Case {
        DialogKind from;
        std::int32_t dx, dy;
        std::int32_t field;  // 0: nothing is hit
        std::uint64_t caret;
    } cases[] = {
        {DialogKind::MailList, 112 + 3 * kGlyph, 75, kEditorRecipientField, 3},
        {DialogKind::MailList, 110, 89, kEditorRecipientField, 0},  // the shared edge is the recipient's
        {DialogKind::MailList, 411, 111, kEditorTitleField, 6},
        {DialogKind::MailList, 34 + 2 * kGlyph, 118 + 13, kEditorBodyField, 6 + 1 + 2},
        {DialogKind::MailList, 109, 75, 0, 0},
        {DialogKind::MailList, 200, 301, 0, 0},
        {DialogKind::PostList, 130, 68, kEditorTitleField, 0},
        {DialogKind::PostList, 129, 75, 0, 0},
        {DialogKind::PostList, 34, 92, kEditorBodyField, 0},
        {DialogKind::PostList, 412, 200, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.from) << " at " << c.dx << "," << c.dy);
        UiState ui = WriteFrom(c.from);
        if (c.from == DialogKind::MailList) {
            HandleTypedText(ui, "Sari");
            CyclePostEditorFocus(ui, false);
        }
        // The focus moves on after each text: from title to body, then from body to Send. A post
        // has no recipient, so its editor starts at the title.
        for (const char* text : {"Salam!", "Baris1\nBaris2"}) {
            HandleTypedText(ui, text);
            CyclePostEditorFocus(ui, false);
        }
        CyclePostEditorFocus(ui, false);  // from Send on to Cancel
        ASSERT_EQ(ui.editor_button_focus, 1);
        // A button has the focus here while the body is still the focused field. A press that
        // misses must leave both as they are, and the caret too.
        const std::uint64_t caret = ui.input_caret;
        EXPECT_EQ(PressText(ui, c.dx, c.dy), c.field != 0);
        if (c.field == 0) {
            EXPECT_EQ(ui.editor_button_focus, 1);  // nothing changed
            EXPECT_EQ(ui.editor_focus_field, kEditorBodyField);
            EXPECT_EQ(ui.input_caret, caret);
            EXPECT_FALSE(ui.input_drag_selecting);
            continue;
        }
        EXPECT_EQ(ui.editor_focus_field, c.field);
        EXPECT_EQ(ui.editor_button_focus, -1);
        EXPECT_EQ(ui.input_caret, c.caret);
        EXPECT_FALSE(ui.editor_scroll_pending);
    }
}

TEST(PostEditorPointer, ACaretUnderTheMouseNeverSplitsACharacter) {
    UiState ui = WriteFrom(DialogKind::PostList);
    CyclePostEditorFocus(ui, false);
    HandleTypedText(ui, "a\xE4\xB8\xAD\xE4\xB8\xAD");  // the font counts each byte above 0x7F one pixel
    const SDL_Rect body = GetPostEditorFieldRect(ui);
    // The text is one byte and two characters of three bytes, so 0, 1, 4 and 7 are the only
    // offsets between characters. It is 8 + 3 + 3 = 14 pixels wide, and the 16 columns tried run
    // past its end.
    for (std::int32_t x = body.x; x < body.x + 16; ++x) {
        const std::uint64_t at = PostEditorIndexAt(ui, x, body.y + 2);
        EXPECT_TRUE(at == 0 || at == 1 || at == 4 || at == 7) << x << " gave " << at;
    }
    // A stray continuation byte that starts a line belongs to the line feed before it.
    ui.editor_edit_text =
        "ab\n\x93"
        "cd";
    // The second line starts at byte 3, the stray byte. The caret steps back from it to 2, the
    // line feed, also for a point left of the field.
    for (const std::int32_t x : {body.x - 4, body.x}) {
        EXPECT_EQ(PostEditorIndexAt(ui, x, body.y + kEditorLineHeight + 2), 2u) << x;
    }
}

TEST(PostEditorPointer, DraggingPastAFieldScrollsItWithinItsText) {
    // The body: 40 lines, 15 shown in the post editor.
    UiState ui = WriteFrom(DialogKind::PostList);
    CyclePostEditorFocus(ui, false);
    std::string text;
    for (int i = 0; i < 40; ++i) text += "baris " + std::to_string(i) + "\n";
    // Without the last line feed there are 40 lines; with it there would be an empty 41st, and the
    // last top line would be 26.
    text.pop_back();
    HandleTypedText(ui, text.c_str());
    ASSERT_TRUE(PressText(ui, 34, 100));
    Drag(ui, 40, 80);  // above the body: already at the top
    EXPECT_EQ(ui.editor_body_top_line, 0u);
    // More motions than the 25 lines there are to scroll, so the view has to stop at the end.
    for (int i = 0; i < 30; ++i) Drag(ui, 400, 320);
    EXPECT_EQ(ui.editor_body_top_line, 25u);  // 40 lines, 15 shown
    EXPECT_EQ(ui.input_caret, text.size());   // the last line's end lies under the point
    Drag(ui, 40, 60);
    EXPECT_EQ(ui.editor_body_top_line, 24u);
    EXPECT_EQ(ui.input_anchor, 0u);  // the selection grows from the press
    EXPECT_FALSE(ui.editor_scroll_pending);

    // The title: 52 bytes of 8 pixels in a field of 278.
    UiState title = WriteFrom(DialogKind::PostList);
    HandleTypedText(title, std::string(60, 'w').c_str());
    ASSERT_TRUE(PressText(title, 140, 75));
    std::int32_t last = 0;
    // The scroll may not move back while the pointer stays on the right, and it stops at 416 + 5 -
    // 278 = 143.
    for (int i = 0; i < 10; ++i) {
        Drag(title, 420, 75);
        EXPECT_GE(title.editor_field_scroll_x, last);
        last = title.editor_field_scroll_x;
    }
    EXPECT_EQ(title.editor_field_scroll_x, 52 * kGlyph + 5 - 278);
    Drag(title, 100, 75);
    EXPECT_EQ(title.editor_field_scroll_x, 52 * kGlyph + 5 - 278 - kEditorFieldScrollStep);
    for (int i = 0; i < 20; ++i) Drag(title, 100, 75);
    EXPECT_EQ(title.editor_field_scroll_x, 0);
    EXPECT_EQ(title.input_caret, 0u);
}

TEST(PostEditorPointer, TheBodyBarFocusesTheBodyAndScrollsWithoutTheCaret) {
    UiState ui = WriteFrom(DialogKind::MailList);
    // Written straight to the stored body while the recipient has the focus. The press on the bar
    // has to load it into the edit text and put the caret at its end.
    ui.editor_body = std::string(30, 'x') + "\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15";
    const SDL_Rect dialog = GetDialogRect(ui);
    EXPECT_FALSE(ClickBoardScrollBar(ui, dialog.x + 200, dialog.y + 294));
    EXPECT_EQ(ui.editor_focus_field, kEditorRecipientField);
    ASSERT_TRUE(ClickBoardScrollBar(ui, dialog.x + 402, dialog.y + 290));  // the bottom arrow
    EXPECT_EQ(ui.editor_focus_field, kEditorBodyField);
    EXPECT_EQ(ui.input_caret, ui.editor_body.size());
    // The caret is on the last line, yet the view moves one line only: the bar scrolls without
    // following the caret.
    EXPECT_EQ(ui.editor_body_top_line, 1u);
    EXPECT_FALSE(ui.editor_scroll_pending);
    EXPECT_EQ(ui.text_view_drag, 0);

    ASSERT_TRUE(ClickBoardScrollBar(ui, dialog.x + 402, dialog.y + 200));  // the track: a thumb drag
    EXPECT_EQ(ui.text_view_drag, kBoardBarBody);
    DragBoardScrollBar(ui, dialog.y + 90);
    EXPECT_EQ(ui.editor_body_top_line, 0u);
    DragBoardScrollBar(ui, dialog.y + 400);
    EXPECT_EQ(ui.editor_body_top_line, 3u);  // 16 lines, 13 shown

    const SDL_Rect body = GetPostEditorFieldRect(ui);
    EXPECT_TRUE(ScrollBoardDialog(ui, body.x + 10, body.y + 10, 2));
    EXPECT_EQ(ui.editor_body_top_line, 1u);
    EXPECT_TRUE(ScrollBoardDialog(ui, body.x + 10, body.y + 10, -9));
    EXPECT_EQ(ui.editor_body_top_line, 3u);
    EXPECT_FALSE(ScrollBoardDialog(ui, body.x + 10, dialog.y + 100, 1));  // above the body
    EXPECT_EQ(ui.editor_edit_text, ui.editor_body);
}

}  // namespace
