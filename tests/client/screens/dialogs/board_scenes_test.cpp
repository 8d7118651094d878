// The board and T-Mail dialogs drawn with the sample install, written to ui-scenes/ for a person to look at: the
// board list, a post list with marks and its thumb, a post view with a selection, and the mailbox with an unread
// mail under the delete confirmation, and the two editors (a selection over two body lines, a scrolled body).
// Probes check the parts whose colours are fixed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/screens/dialogs/board_dialogs.h"
#include "client/screens/dialogs/dialog_drawing.h"
#include "client/screens/game/text_input_pointer.h"
#include "client/ui/dialogs/board_scroll_bars.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/post_view.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "tests/client/screens/dialogs/dialog_scene.h"
#include "tests/client/screens/ui_scene_fixture.h"
#include "tests/support/board_packets.h"

namespace {

TEST(BoardScenes, TheBoardListAndAPostListWithMarks) {
    UiScene s;
    OpenBoardList(s.ui);
    ApplyBoardPacket(s.ui, BoardListPacket({{7, "Pembaharuan"}, {8, "Acara"}}));
    const ArgbImage boards = DrawDialog(s, "board_list");
    const SDL_Rect dialog = GetDialogRect(s.ui);
    EXPECT_EQ(PixelOf(boards, dialog.x + 37, dialog.y + 71), Argb(238, 223, 140));  // the selected row's bar

    s.ui.dialog_kind = DialogKind::PostList;
    ApplyBoardPacket(s.ui, BoardPagePacket(7, 3, CountdownRows(60, 20, 10), "Pembaharuan"));
    s.ui.board_selected_row = 2;
    s.ui.board_list_top = 1;
    const ArgbImage posts = DrawDialog(s, "board_post_list_marks");
    const BoardScrollBar bar = GetBoardScrollBar(s.ui, kBoardBarList);
    EXPECT_GT(bar.maximum, 0u);
    EXPECT_EQ(PixelOf(posts, dialog.x + 37, dialog.y + 71 + 14), Argb(238, 223, 140));  // row 2 is the second shown
    s.ui.board_rows.resize(3);                                                          // everything fits: no thumb
    const ArgbImage short_list = DrawDialog(s, "board_post_list_short");
    EXPECT_NE(PixelOf(posts, bar.thumb.x, bar.thumb.y), PixelOf(short_list, bar.thumb.x, bar.thumb.y));
}

TEST(BoardScenes, APostViewWithASelection) {
    UiScene s;
    s.ui.dialog_kind = DialogKind::PostList;
    ApplyBoardPacket(s.ui, BoardPagePacket(7, 0, CountdownRows(3, 3), "Pembaharuan"));
    std::string body = "Selamat datang di Tavri Classic!\r\n\r\n";
    for (int i = 1; i <= 20; ++i) body += "Paragraf " + std::to_string(i) + " berisi kabar terbaru dari kota. ";
    ApplyBoardPacket(s.ui, BoardPostPacket(false, 0, 1, "Admin", "Pembaharuan 1", body));
    ASSERT_EQ(s.ui.dialog_kind, DialogKind::PostView);
    const std::string& text = GetPostViewText(s.ui);
    s.ui.post_selection_start = text.find("datang");
    s.ui.post_selection_end = text.find("Paragraf 2");
    s.ui.post_top_line = 1000;  // drawing keeps it within the text
    const ArgbImage view = DrawDialog(s, "board_post_view_selection");
    EXPECT_EQ(s.ui.post_top_line, GetPostViewMaxTopLine(s.ui));
    EXPECT_GT(WrapPostViewText(s.ui).size(), 13u);
    s.ui.post_top_line = 0;
    const ArgbImage top = DrawDialog(s, "board_post_view_top");
    const SDL_Rect dialog = GetDialogRect(s.ui);
    // The selection's dark fill starts on the first line after "Selamat ".
    const std::int32_t x = dialog.x + 37 + MeasureBitmapText(s.ui, "Selamat ") + 1;
    EXPECT_EQ(PixelOf(top, x, dialog.y + 116 + 12), Argb(4, 4, 4));
    EXPECT_NE(PixelOf(view, x, dialog.y + 116 + 12), Argb(4, 4, 4));  // scrolled away
}

TEST(BoardScenes, TheMailboxWithAnUnreadMailAndTheDeleteConfirmation) {
    UiScene s;
    OpenMailList(s.ui);
    ApplyBoardPacket(s.ui, BoardPagePacket(0, 3, CountdownRows(5, 5, 5, 143), "T-Mail"));
    s.ui.board_selected_row = 3;
    DrawDialog(s, "board_mailbox");
    RunDialogCommand(s.ui, DialogCommand::Delete);
    ASSERT_TRUE(s.ui.delete_confirm_open);
    const ArgbImage confirm = DrawDialog(s, "board_mailbox_delete_confirmation");
    const SDL_Rect box = GetDialogOverlayBox(s.ui);
    EXPECT_EQ(PixelOf(confirm, box.x + 25 - 3, box.y + 52 - 3), Argb(58, 61, 67));  // Delete focused
}

TEST(BoardScenes, TheMailEditorWithASelectionOverTwoBodyLines) {
    UiScene s;
    OpenMailList(s.ui);
    ApplyBoardPacket(s.ui, BoardPagePacket(0, 3, CountdownRows(5, 5, 5, 143), "T-Mail"));
    RunDialogCommand(s.ui, DialogCommand::Write);
    for (const char* text : {"Sari", "Undangan makan malam"}) {
        HandleTypedText(s.ui, text);
        CyclePostEditorFocus(s.ui, false);
    }
    HandleTypedText(s.ui, "Halo Sari,\nDatanglah ke balai kota besok malam.\nSalam, Budi");
    const SDL_Rect body = GetPostEditorFieldRect(s.ui);
    ASSERT_TRUE(ClickInputText(s.ui, body.x + 20, body.y + 3));
    DragInputSelection(s.ui, body.x + 60, body.y + 13 + 3);
    EndInputDragSelection(s.ui);
    const std::string selected = GetSelectedInputText(s.ui);
    EXPECT_NE(selected.find('\n'), std::string::npos);
    const ArgbImage editor = DrawDialog(s, "board_mail_editor_selection");
    // The selection's fill shows on the first two lines and not on the third.
    const auto filled = [&](std::int32_t line) {
        int count = 0;
        for (std::int32_t y = body.y + 13 * line; y < body.y + 13 * (line + 1); ++y) {
            for (std::int32_t x = body.x; x < body.x + body.w; ++x) count += PixelOf(editor, x, y) == Argb(48, 91, 154);
        }
        return count;
    };
    EXPECT_GT(filled(0), 0);
    EXPECT_GT(filled(1), 0);
    EXPECT_EQ(filled(2), 0);
}

// Thirty rows, each a six-character label and 100 "W", in the post editor: the body wraps at 350 pixels and its
// bar scrolls it without the caret.
TEST(BoardScenes, ThePostEditorWithAScrolledBody) {
    UiScene s;
    s.ui.dialog_kind = DialogKind::PostList;
    ApplyBoardPacket(s.ui, BoardPagePacket(7, 3, CountdownRows(3, 3), "Pembaharuan"));
    RunDialogCommand(s.ui, DialogCommand::Write);
    HandleTypedText(s.ui, "Daftar panjang");
    CyclePostEditorFocus(s.ui, false);
    std::string text;
    for (int row = 1; row <= 30; ++row) {
        char label[8];
        std::snprintf(label, sizeof label, "Row%02d:", row);
        text += label + std::string(100, 'W') + (row < 30 ? "\n" : "");
    }
    HandleTypedText(s.ui, text.c_str());
    ASSERT_EQ(s.ui.editor_edit_text, text);
    DrawDialog(s, "board_post_editor_end");
    EXPECT_GT(s.ui.editor_body_top_line, 0u);  // the caret at the end was scrolled into view
    const std::uint64_t last_top = s.ui.editor_body_top_line;
    EXPECT_EQ(last_top, GetPostEditorBodyMaxTopLine(s.ui));

    const SDL_Rect dialog = GetDialogRect(s.ui);
    const SDL_Rect body = GetPostEditorFieldRect(s.ui);
    // A drag along the first shown line selects what that line holds: less than a row.
    s.ui.editor_body_top_line = 0;
    ASSERT_TRUE(ClickInputText(s.ui, body.x, body.y + 3));
    DragInputSelection(s.ui, body.x + body.w - 1, body.y + 3);
    EndInputDragSelection(s.ui);
    const std::string first_line = GetSelectedInputText(s.ui);
    EXPECT_EQ(first_line.rfind("Row01:", 0), 0u);
    EXPECT_LT(first_line.size(), 106u);
    CollapseInputCaret(s.ui, s.ui.editor_edit_text, text.size());
    s.ui.editor_scroll_pending = true;

    EXPECT_FALSE(ClickBoardScrollBar(s.ui, dialog.x + 200, dialog.y + 294));
    ASSERT_TRUE(ClickBoardScrollBar(s.ui, dialog.x + 402, dialog.y + 200));
    DragBoardScrollBar(s.ui, dialog.y + 90);
    s.ui.text_view_drag = 0;
    const ArgbImage top = DrawDialog(s, "board_post_editor_scrolled_top");
    EXPECT_EQ(s.ui.editor_body_top_line, 0u);
    EXPECT_EQ(s.ui.input_caret, text.size());
    EXPECT_EQ(s.ui.editor_edit_text, text);

    ASSERT_TRUE(ClickBoardScrollBar(s.ui, dialog.x + 402, dialog.y + 200));
    DragBoardScrollBar(s.ui, dialog.y + 400);
    const ArgbImage bottom = DrawDialog(s, "board_post_editor_scrolled_bottom");
    EXPECT_EQ(s.ui.editor_body_top_line, last_top);
    const BoardScrollBar bar = GetBoardScrollBar(s.ui, kBoardBarBody);
    EXPECT_EQ(bar.thumb.y + bar.thumb.h, bar.bar.y + bar.bar.h - kBoardBarArrow);
    EXPECT_NE(PixelOf(top, bar.thumb.x + 3, bar.thumb.y + 3), PixelOf(bottom, bar.thumb.x + 3, bar.thumb.y + 3));
}

}  // namespace
