// The board and T-Mail dialogs drawn with the sample install, written to ui-scenes/ for a person to look at: the
// board list, a post list with marks and its thumb, a post view with a selection, and the mailbox with an unread
// mail under the delete confirmation. Probes check the parts whose colours are fixed.
#include <gtest/gtest.h>

#include <string>

#include "client/screens/dialog_drawing.h"
#include "client/ui/bitmap_text_measure.h"
#include "client/ui/board_scroll_bars.h"
#include "client/ui/boards.h"
#include "client/ui/dialog_framework.h"
#include "client/ui/post_view.h"
#include "tests/client/screens/ui_scene_fixture.h"
#include "tests/support/board_packets.h"

namespace {

ArgbImage Draw(UiScene& s, const char* name) {
    s.Clear();
    DrawActiveDialog(s.ui, s.Renderer(), s.World());
    return s.Save(name);
}

TEST(BoardScenes, TheBoardListAndAPostListWithMarks) {
    UiScene s;
    OpenBoardList(s.ui);
    ApplyBoardPacket(s.ui, BoardListPacket({{7, "Pembaharuan"}, {8, "Acara"}}));
    const ArgbImage boards = Draw(s, "board_list");
    const SDL_Rect dialog = GetDialogRect(s.ui);
    EXPECT_EQ(PixelOf(boards, dialog.x + 37, dialog.y + 71), Argb(238, 223, 140));  // the selected row's bar

    s.ui.dialog_kind = DialogKind::PostList;
    ApplyBoardPacket(s.ui, BoardPagePacket(7, 3, CountdownRows(60, 20, 10), "Pembaharuan"));
    s.ui.board_selected_row = 2;
    s.ui.board_list_top = 1;
    const ArgbImage posts = Draw(s, "board_post_list_marks");
    const BoardScrollBar bar = GetBoardScrollBar(s.ui, kBoardBarList);
    EXPECT_GT(bar.maximum, 0u);
    EXPECT_EQ(PixelOf(posts, dialog.x + 37, dialog.y + 71 + 14), Argb(238, 223, 140));  // row 2 is the second shown
    s.ui.board_rows.resize(3);                                                          // everything fits: no thumb
    const ArgbImage short_list = Draw(s, "board_post_list_short");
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
    const ArgbImage view = Draw(s, "board_post_view_selection");
    EXPECT_EQ(s.ui.post_top_line, GetPostViewMaxTopLine(s.ui));
    EXPECT_GT(WrapPostViewText(s.ui).size(), 13u);
    s.ui.post_top_line = 0;
    const ArgbImage top = Draw(s, "board_post_view_top");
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
    Draw(s, "board_mailbox");
    RunDialogCommand(s.ui, DialogCommand::Delete);
    ASSERT_TRUE(s.ui.delete_confirm_open);
    const ArgbImage confirm = Draw(s, "board_mailbox_delete_confirmation");
    const SDL_Rect box = GetDialogOverlayBox(s.ui);
    EXPECT_EQ(PixelOf(confirm, box.x + 25 - 3, box.y + 52 - 3), Argb(58, 61, 67));  // Delete focused
}

}  // namespace
