/*
 * Checks the pointer handling shared by the scrolling dialogs: the paper popup, the NPC menu and
 * the merchant lists. Helpers build a UiState with a known number of rows; the tests then press,
 * drag or turn the wheel and read the top line and the selected row. The paper scrolls through
 * popup_top_line, the lists through npc_list_top, and in a list that scrolls the selection is
 * pulled along to stay in view. A thumb drag lasts from the press on the thumb until
 * EndDialogDrag, and row presses go to the scroll bar first.
 */
#include "client/screens/dialogs/dialog_list_pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/screens/dialogs/dialog_pointer.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/support/bitmap_font_file.h"

namespace {

// The paper of 90 rows "Paper row N" at 20 columns and 10 lines: 272 x 164, 91 wrapped lines, 8 visible.
UiState NinetyRowPaper() {
    UiState ui;
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(8);
    std::string text;
    for (int row = 1; row <= 90; ++row) text += "Paper row " + std::to_string(row) + "\n";
    // The header carries the columns, the lines and then the text size, high byte first. The text
    // has 9 * 12 + 81 * 13 = 1161 bytes, sent as 4 and 137, so one byte could not hold the size.
    std::vector<std::uint8_t> payload{
        0, 20, 10, 0, static_cast<std::uint8_t>(text.size() >> 8), static_cast<std::uint8_t>(text.size() & 0xFF)};
    for (const char byte : text) payload.push_back(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(ApplyPaperPopupPacket(ui, payload));
    return ui;
}

// Every kind gets menu rows; the merchant kinds also get as many default merchant rows. No font is
// set, as these tests only use row counts and positions.
UiState List(DialogKind kind, std::size_t rows) {
    UiState ui;
    ui.dialog_kind = kind;
    for (std::size_t i = 0; i < rows; ++i) ui.npc_menu_rows.push_back("Baris " + std::to_string(i));
    if (kind != DialogKind::NpcMenu) ui.merchant_rows.resize(rows);
    return ui;
}

// The text's last newline leaves an empty line, hence 91 lines for 90 rows. With 8 in view the
// largest top line is 91 - 8 = 83.
TEST(PaperScrollBar, ArrowsTrackAndThumbReachBothEnds) {
    UiState ui = NinetyRowPaper();
    ASSERT_EQ(GetDialogListRowCount(ui), 91u);
    ASSERT_EQ(GetDialogListVisibleRows(ui), 8u);
    const SDL_Rect bar = GetDialogListScrollBarRect(ui);
    const SDL_Rect dialog = GetDialogRect(ui);
    EXPECT_EQ(bar.x, dialog.x + 272 - 27);
    EXPECT_EQ(bar.h, 164 - 58);

    EXPECT_TRUE(ClickDialogListScrollBar(ui, bar.x + 5, bar.y + bar.h + 2));  // just below: the down arrow
    EXPECT_EQ(ui.popup_top_line, 1u);
    // A press on the track moves by the view less one line, 8 - 1 = 7, so one line of the old view
    // stays visible: 1 to 8, and back to 1 from above the thumb.
    EXPECT_TRUE(ClickDialogListScrollBar(ui, bar.x + 5, bar.y + bar.h - 2));  // the track below the thumb
    EXPECT_EQ(ui.popup_top_line, 8u);
    EXPECT_TRUE(ClickDialogListScrollBar(ui, bar.x + 5, bar.y + 1));  // the track above it
    EXPECT_EQ(ui.popup_top_line, 1u);
    EXPECT_TRUE(ClickDialogListScrollBar(ui, bar.x + 5, bar.y - 14));  // the up arrow's top row
    EXPECT_EQ(ui.popup_top_line, 0u);
    EXPECT_TRUE(ClickDialogListScrollBar(ui, bar.x + 5, bar.y - 3));  // nothing above the first line
    EXPECT_EQ(ui.popup_top_line, 0u);
    // The arrows lie outside the bar's rect and are 14 pixels high: -14 to -1 above it and 0 to 13
    // below its end. The three presses here are just past the top arrow, the right side and the
    // bottom arrow.
    EXPECT_FALSE(ClickDialogListScrollBar(ui, bar.x + 5, bar.y - 15));
    EXPECT_FALSE(ClickDialogListScrollBar(ui, bar.x + 13, bar.y + 20));
    EXPECT_FALSE(ClickDialogListScrollBar(ui, bar.x + 5, bar.y + bar.h + 14));

    const SDL_Rect thumb = GetDialogListThumbRect(ui);
    EXPECT_EQ(thumb.y, bar.y);
    EXPECT_TRUE(ClickDialogListScrollBar(ui, bar.x + 5, thumb.y + 4));
    EXPECT_TRUE(IsDialogThumbDragging(ui));
    // Far beyond the track the thumb stops at the end. It is 13 pixels high, which leaves 106 - 13
    // = 93 pixels of travel.
    DragDialogListScrollBar(ui, 5000);
    EXPECT_EQ(ui.popup_top_line, 83u);
    EXPECT_EQ(GetDialogListThumbRect(ui).y, bar.y + bar.h - 13);
    DragDialogListScrollBar(ui, -5000);
    EXPECT_EQ(ui.popup_top_line, 0u);
    // The press took hold 4 pixels below the thumb's top, so those 4 are added to put the top 47
    // pixels down the track.
    DragDialogListScrollBar(ui, bar.y + 4 + 47);  // 47 of 93 pixels: 42.4 rows of 83, rounded
    EXPECT_EQ(ui.popup_top_line, 42u);
    EndDialogDrag(ui);
    // After the drag has ended, a move no longer scrolls.
    DragDialogListScrollBar(ui, 5000);
    EXPECT_EQ(ui.popup_top_line, 42u);
}

// The menu shows 10 of its 52 rows, so the top row runs from 0 to 42 and a track press moves by 9.
// The selection changes only when scrolling would leave it outside the view, and then goes to the
// nearest visible row.
TEST(ListScrollBar, NpcMenuAndSellListSteps) {
    UiState menu = List(DialogKind::NpcMenu, 52);
    const SDL_Rect bar = GetDialogListScrollBarRect(menu);
    ASSERT_EQ(bar.h, 116);
    EXPECT_TRUE(ClickDialogListScrollBar(menu, bar.x, bar.y + bar.h + 13));
    EXPECT_EQ(menu.npc_list_top, 1u);
    // Rows 1 to 10 are in view, and the last of them is the nearest to a selection counted as the
    // list's end.
    EXPECT_EQ(menu.npc_selected_row, 10);  // a scrolled list gets a selection: no selection counts as the last
    EXPECT_TRUE(ClickDialogListScrollBar(menu, bar.x, bar.y + bar.h - 1));
    EXPECT_EQ(menu.npc_list_top, 10u);  // the track moves by a view less one row
    EXPECT_EQ(menu.npc_selected_row, 10);
    EXPECT_TRUE(ClickDialogListScrollBar(menu, bar.x, bar.y - 10));  // 10 above the bar: the up arrow
    EXPECT_EQ(menu.npc_list_top, 9u);
    EXPECT_FALSE(BeginDialogDrag(menu, bar.x, bar.y - 10));

    const SDL_Rect thumb = GetDialogListThumbRect(menu);
    ASSERT_TRUE(ClickDialogListScrollBar(menu, bar.x, thumb.y));
    DragDialogListScrollBar(menu, bar.y + 500);
    EXPECT_EQ(menu.npc_list_top, 42u);
    // Rows 42 to 51 are in view, so the selection at 10 is raised to the first of them; back at
    // the top, 42 is lowered to 9.
    EXPECT_EQ(menu.npc_selected_row, 42);
    DragDialogListScrollBar(menu, bar.y - 500);
    EXPECT_EQ(menu.npc_list_top, 0u);
    EXPECT_EQ(menu.npc_selected_row, 9);
    EndDialogDrag(menu);

    UiState sell = List(DialogKind::MerchantSell, 52);
    const SDL_Rect sell_bar = GetDialogListScrollBarRect(sell);
    EXPECT_TRUE(ClickDialogListScrollBar(sell, sell_bar.x, sell_bar.y + sell_bar.h - 1));
    // The sell list moves by fewer rows for a track press than the menu, 5 instead of 9.
    EXPECT_EQ(sell.npc_list_top, 5u);

    UiState short_list = List(DialogKind::MerchantBuy, 5);  // everything fits: no bar
    EXPECT_FALSE(ClickDialogListScrollBar(short_list, 100, 100));
}

// A negative amount scrolls down, one line for each unit, and the result is held between the first
// line and the largest top line. An amount of 0 or a point outside the dialog is not taken.
TEST(WheelDialogList, ScrollsThePaperAndTheLists) {
    UiState paper = NinetyRowPaper();
    const SDL_Rect dialog = GetDialogRect(paper);
    const std::int32_t x = dialog.x + 40;
    const std::int32_t y = dialog.y + 40;
    EXPECT_TRUE(WheelDialogList(paper, x, y, -5));
    EXPECT_EQ(paper.popup_top_line, 5u);
    EXPECT_TRUE(WheelDialogList(paper, x, y, 2));
    EXPECT_EQ(paper.popup_top_line, 3u);
    EXPECT_TRUE(WheelDialogList(paper, x, y, 9));
    EXPECT_EQ(paper.popup_top_line, 0u);
    EXPECT_FALSE(WheelDialogList(paper, x, y, 0));
    EXPECT_FALSE(WheelDialogList(paper, dialog.x - 1, y, 1));

    UiState menu = List(DialogKind::NpcMenu, 30);
    const SDL_Rect menu_dialog = GetDialogRect(menu);
    EXPECT_TRUE(WheelDialogList(menu, menu_dialog.x + 50, menu_dialog.y + 50, -3));
    EXPECT_EQ(menu.npc_list_top, 3u);
    EXPECT_EQ(menu.npc_selected_row, 12);  // the row at the bottom of the view
    EXPECT_TRUE(WheelDialogList(menu, menu_dialog.x + 50, menu_dialog.y + 50, -100));
    // The limit is 30 - 10 = 20.
    EXPECT_EQ(menu.npc_list_top, 20u);

    UiState fits = List(DialogKind::NpcMenu, 4);
    // The wheel is taken even though four rows leave nothing to scroll, and without scrolling the
    // list gets no selection.
    EXPECT_TRUE(WheelDialogList(fits, menu_dialog.x + 50, menu_dialog.y + 50, -1));
    EXPECT_EQ(fits.npc_list_top, 0u);
    EXPECT_EQ(fits.npc_selected_row, -1);

    UiState other;
    // This kind has no scrolling list, so the wheel is refused even inside the dialog.
    other.dialog_kind = DialogKind::NpcText;
    const SDL_Rect other_dialog = GetDialogRect(other);
    EXPECT_FALSE(WheelDialogList(other, other_dialog.x + 5, other_dialog.y + 5, 1));
}

TEST(ClickDialogListRow, APressSelectsTheRowUnderItAfterTheBarHadItsChance) {
    UiState menu = List(DialogKind::NpcMenu, 30);
    const SDL_Rect dialog = GetDialogRect(menu);
    menu.npc_list_top = 4;
    // Menu rows are 14 pixels high from 100 down. This is the last pixel of the third row shown,
    // and with the top at 4 that is row 4 + 2 = 6.
    EXPECT_TRUE(ClickDialogListRow(menu, dialog.x + 40, dialog.y + 100 + 14 * 2 + 13));
    EXPECT_EQ(menu.npc_selected_row, 6);
    EXPECT_EQ(menu.editor_button_focus, 0);                                 // Open
    EXPECT_FALSE(ClickDialogListRow(menu, dialog.x + 33, dialog.y + 110));  // left of the rows
    const SDL_Rect bar = GetDialogListScrollBarRect(menu);
    // The bar lies beside the rows and is asked first, so this press scrolls from 4 to 5.
    EXPECT_TRUE(ClickDialogListRow(menu, bar.x, bar.y + bar.h + 1));  // the down arrow
    EXPECT_EQ(menu.npc_list_top, 5u);

    UiState buy = List(DialogKind::MerchantBuy, 3);
    const SDL_Rect buy_dialog = GetDialogRect(buy);
    // Merchant rows are 24 pixels high from 139 down; the third one is row 2, the last of the
    // list.
    EXPECT_TRUE(ClickDialogListRow(buy, buy_dialog.x + 100, buy_dialog.y + 139 + 24 * 2));
    EXPECT_EQ(buy.npc_selected_row, 2);
    EXPECT_FALSE(ClickDialogListRow(buy, buy_dialog.x + 100, buy_dialog.y + 139 + 24 * 3));  // no fourth row
    EXPECT_FALSE(ClickDialogListRow(buy, buy_dialog.x + 100, buy_dialog.y + 139 + 24 * 5));  // below the view
    // The refused presses leave the earlier selection as it was.
    EXPECT_EQ(buy.npc_selected_row, 2);

    UiState empty = List(DialogKind::MerchantSell, 0);
    const SDL_Rect sell_dialog = GetDialogRect(empty);
    EXPECT_FALSE(ClickDialogListRow(empty, sell_dialog.x + 100, sell_dialog.y + 150));
    UiState paper = NinetyRowPaper();
    // With a paper open there is no row to select, and the press is left untaken.
    EXPECT_FALSE(ClickDialogListRow(paper, 300, 200));
}

}  // namespace
