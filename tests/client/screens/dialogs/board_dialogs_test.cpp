/*
 * Checks how presses and drags on the board and mail dialogs change a UiState. Each test opens a
 * dialog with a fixed-width font, fills it from a packet or through its fields, sends pointer
 * positions and reads the fields back. Press points come from the dialog's rect or the scroll
 * bar's geometry, so they follow the dialog wherever it stands. A press sets the drag state that
 * the later drag calls work from, and the tests clear that state themselves where a release would.
 */
#include "client/screens/dialogs/board_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "client/ui/dialogs/board_scroll_bars.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_view.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"
#include "tests/client/screens/dialogs/dialog_clicks.h"
#include "tests/support/bitmap_font_file.h"
#include "tests/support/board_packets.h"

namespace {

// A screen point from a dialog-relative one.
SDL_Point DialogPoint(const UiState& ui, std::int32_t dx, std::int32_t dy) {
    const SDL_Rect dialog = GetDialogRect(ui);
    return {dialog.x + dx, dialog.y + dy};
}

bool ClickBoard(UiState& ui, std::int32_t dx, std::int32_t dy) {
    const SDL_Point p = DialogPoint(ui, dx, dy);
    return ClickBoardDialog(ui, p.x, p.y);
}

// Every line ends with a newline, and the last one adds no further line in the post view: 60 lines
// with 13 in view give a largest top line of 47.
std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "Baris " + std::to_string(i) + "\n";
    return text;
}

TEST(ClickBoardDialog, RowsAndArrowStripsOfTheLists) {
    UiState ui = Open(DialogKind::BoardList);
    ApplyBoardPacket(ui, BoardListPacket({{7, "Pembaharuan"}, {8, "Acara"}}));
    // Starts on the second row so that the press on the first one has a change to show.
    ui.board_selected_row = 1;
    EXPECT_TRUE(ClickBoard(ui, 40, 74));
    EXPECT_EQ(ui.board_selected_row, 0u);
    EXPECT_TRUE(ClickBoard(ui, 40, 74 + 14));
    EXPECT_EQ(ui.board_selected_row, 1u);
    EXPECT_FALSE(ClickBoard(ui, 40, 74 + 28));  // no third row
    EXPECT_FALSE(ClickBoard(ui, 20, 74));       // left of the rows

    // Forty rows are more than the list shows, so the arrow strips have something to scroll.
    ui.board_rows = CountdownRows(60, 40);
    EXPECT_TRUE(ClickBoard(ui, 412, 290));  // the bottom of the strip, right of the bar: one row down
    EXPECT_EQ(ui.board_list_top, 1u);
    EXPECT_TRUE(ClickBoard(ui, 412, 200));  // the middle of the strip takes the press and does nothing
    EXPECT_EQ(ui.board_list_top, 1u);
    EXPECT_TRUE(ClickBoard(ui, 40, 74));
    EXPECT_EQ(ui.board_selected_row, 1u);  // the row shown first
    EXPECT_TRUE(ClickBoard(ui, 405, 67));  // the strip above the bar: one row up
    EXPECT_EQ(ui.board_list_top, 0u);

    // With the confirmation open, the point that selected a row above is refused.
    ui.delete_confirm_open = true;
    EXPECT_FALSE(ClickBoard(ui, 40, 74));
}

TEST(ClickBoardScrollBar, ArrowsStepAndTheThumbDragReachesBothEnds) {
    for (const DialogKind kind : {DialogKind::PostList, DialogKind::PostView, DialogKind::MailView}) {
        SCOPED_TRACE(static_cast<int>(kind));
        UiState ui = Open(kind);
        ui.board_rows = CountdownRows(60, 60);
        ui.post_text = Lines(60);
        const std::int32_t type = GetActiveBoardBarType(ui);
        // A reference, because the lists and the post views keep their scroll position in
        // different fields; it follows each click and drag below.
        std::uint64_t& position = type == kBoardBarList ? ui.board_list_top : ui.post_top_line;
        BoardScrollBar bar = GetBoardScrollBar(ui, type);
        // The largest position is the count less the lines in view: 60 - 16 = 44 rows in a list,
        // 60 - 13 = 47 lines in a post.
        EXPECT_EQ(bar.maximum, type == kBoardBarList ? 44u : 47u);
        EXPECT_TRUE(ClickBoardScrollBar(ui, bar.bar.x + 5, bar.bar.y + bar.bar.h - 3));
        EXPECT_EQ(position, 1u);
        EXPECT_TRUE(ClickBoardScrollBar(ui, bar.bar.x + 5, bar.bar.y + 3));
        EXPECT_EQ(position, 0u);
        EXPECT_FALSE(ClickBoardScrollBar(ui, bar.bar.x - 1, bar.bar.y + 3));

        bar = GetBoardScrollBar(ui, type);
        EXPECT_TRUE(ClickBoardScrollBar(ui, bar.thumb.x + 1, bar.thumb.y + 4));  // grabbed 4 pixels into the thumb
        EXPECT_EQ(ui.text_view_drag, type);
        EXPECT_EQ(ui.text_view_drag_offset, 4);
        EXPECT_EQ(position, 0u);
        // This and the drag to 0 are screen positions beyond the ends of the track, so the
        // position stops at its limit.
        DragBoardScrollBar(ui, 479);
        EXPECT_EQ(position, bar.maximum);
        // At the end the thumb's lower edge touches the bottom arrow.
        EXPECT_EQ(GetBoardScrollBar(ui, type).thumb.y + bar.thumb.h, bar.bar.y + bar.bar.h - kBoardBarArrow);
        DragBoardScrollBar(ui, 0);
        EXPECT_EQ(position, 0u);
        ui.text_view_drag = 0;

        // Off the thumb the drag grabs its middle, which jumps to the point.
        EXPECT_TRUE(ClickBoardScrollBar(ui, bar.bar.x + 5, bar.bar.y + bar.bar.h / 2));
        // The thumb is centred on the middle of the bar, which is about half the maximum; the
        // tolerance of 2 leaves room for whole-pixel rounding.
        EXPECT_EQ(ui.text_view_drag_offset, bar.thumb.h / 2);
        EXPECT_NEAR(static_cast<double>(position), static_cast<double>(bar.maximum) / 2.0, 2.0);
    }
}

// Twenty rows with 16 in view leave 4 steps. Three presses reach row 3 and request nothing; the
// fourth reaches the maximum and also asks for the next page.
TEST(ClickBoardScrollBar, TheBottomArrowAsksForTheNextPageAtTheEnd) {
    UiState ui = Open(DialogKind::MailList);
    ApplyBoardPacket(ui, BoardPagePacket(0, 3, CountdownRows(60, 20)));
    const BoardScrollBar bar = GetBoardScrollBar(ui, kBoardBarList);
    for (int i = 0; i < 3; ++i) ClickBoardScrollBar(ui, bar.bar.x + 5, bar.bar.y + bar.bar.h - 3);
    EXPECT_EQ(ui.board_request_type, 0);
    ClickBoardScrollBar(ui, bar.bar.x + 5, bar.bar.y + bar.bar.h - 3);
    EXPECT_EQ(ui.board_list_top, 4u);
    EXPECT_EQ(ui.board_request_type, kBoardRequestPosts);
    EXPECT_EQ(ui.board_request_flag, 0);
    EXPECT_TRUE(ui.board_page_requested);
}

// The drag runs from the first to the last column of the text area. The end point lies far right
// of the 21 characters and still selects up to the end of the line.
TEST(PostViewSelection, AOneLineMailIsCopiedWhole) {
    UiState ui = Open(DialogKind::MailView);
    ApplyBoardPacket(ui, BoardPostPacket(true, 3, 4, "Tetua", "Undangan", "Datanglah besok pagi."));
    const SDL_Point from = DialogPoint(ui, 37, 128);
    const SDL_Point to = DialogPoint(ui, 394, 128);
    EXPECT_TRUE(ClickPostViewText(ui, from.x, from.y));
    DragPostViewSelection(ui, to.x, to.y);
    ui.post_selection_dragging = false;  // the release
    EXPECT_EQ(GetSelectedInputText(ui), "Datanglah besok pagi.");
    EXPECT_FALSE(ClickPostViewText(ui, to.x + 1, to.y));  // right of the text area
}

TEST(PostViewSelection, DraggingPastTheEdgesScrollsAndIndexesLandOnCharacters) {
    UiState ui = Open(DialogKind::PostView);
    ui.post_text = Lines(40);
    ui.post_top_line = 10;
    const SDL_Point start = DialogPoint(ui, 40, 120);
    ASSERT_TRUE(ClickPostViewText(ui, start.x, start.y));
    EXPECT_EQ(ui.post_selection_start, GetPostViewText(ui).find("Baris 10"));
    const SDL_Point above = DialogPoint(ui, 40, 100);
    DragPostViewSelection(ui, above.x, above.y);
    // One drag call above the text scrolls one line up, from 10 to 9, and the selection's end
    // moves to the line that came into view.
    EXPECT_EQ(ui.post_top_line, 9u);
    EXPECT_EQ(ui.post_selection_end, GetPostViewText(ui).find("Baris 9\n"));
    const SDL_Point below = DialogPoint(ui, 40, 320);
    DragPostViewSelection(ui, below.x, below.y);
    // Each call scrolls by a single line, so two are needed to go from 9 to 11.
    DragPostViewSelection(ui, below.x, below.y);
    EXPECT_EQ(ui.post_top_line, 11u);
    EXPECT_EQ(ui.post_selection_end, GetPostViewText(ui).find("Baris 24"));  // the line under the bottom edge

    // Multi-byte characters measure 1 pixel a byte: a point between the two bytes of "é" gives its start.
    ui.post_text = "a\xC3\xA9z";
    ui.post_top_line = 0;
    const SDL_Point inside = DialogPoint(ui, 37 + 8, 120);
    // Index 2 would cut the character in half, and a copy from there would begin with a stray
    // byte.
    EXPECT_EQ(PostViewIndexAt(ui, inside.x, inside.y), 1u);
    ui.post_text.clear();
    // An empty text has no character to land on, and the index stays at 0.
    EXPECT_EQ(PostViewIndexAt(ui, inside.x, inside.y), 0u);
}

}  // namespace
