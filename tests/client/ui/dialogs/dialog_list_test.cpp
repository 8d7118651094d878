/*
 * Checks how arrow keys and scrolling move through the rows of a dialog, and where the scroll bar
 * and its thumb are placed. The tests fill a UiState by hand, call a list function and read back
 * the selected row, the top row or a rectangle. Dialog kind and rows must be set first, since the
 * results depend on both.
 */
#include "client/ui/dialogs/dialog_list.h"

#include <gtest/gtest.h>

#include <string>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/state/ui_state.h"

namespace {

UiState Menu(std::size_t rows) {
    UiState ui;
    ui.dialog_kind = DialogKind::NpcMenu;
    for (std::size_t i = 0; i < rows; ++i) ui.npc_menu_rows.push_back("Pilihan " + std::to_string(i));
    return ui;
}

TEST(MoveListSelection, ArrowsWrapAndScrollTheSelectionIntoView) {
    UiState ui = Menu(25);
    EXPECT_TRUE(MoveListSelection(ui, -1));  // no selection: Up takes the last row
    EXPECT_EQ(ui.npc_selected_row, 24);
    // Ten rows are in view, so showing row 24 as the last of them puts the top at 24 - 10 + 1 =
    // 15.
    EXPECT_EQ(ui.npc_list_top, 15u);
    EXPECT_EQ(ui.editor_button_focus, 0);  // the Open button
    EXPECT_TRUE(MoveListSelection(ui, 1));
    EXPECT_EQ(ui.npc_selected_row, 0);
    EXPECT_EQ(ui.npc_list_top, 0u);
    EXPECT_FALSE(MoveListSelection(ui, 0));

    UiState none = Menu(0);
    EXPECT_FALSE(MoveListSelection(none, 1));

    UiState sell = Menu(3);
    sell.dialog_kind = DialogKind::MerchantSell;
    sell.npc_selected_row = 7;  // stale: counts as none
    EXPECT_TRUE(MoveListSelection(sell, 1));
    EXPECT_EQ(sell.npc_selected_row, 0);

    UiState paper;
    paper.dialog_kind = DialogKind::PaperText;
    EXPECT_TRUE(MoveListSelection(paper, -1));
    EXPECT_EQ(paper.popup_top_line, 0u);
    EXPECT_TRUE(MoveListSelection(paper, 1));
    EXPECT_EQ(paper.popup_top_line, 1u);

    UiState other;
    other.dialog_kind = DialogKind::NpcText;
    other.npc_menu_rows = {"a"};
    EXPECT_FALSE(MoveListSelection(other, 1));
}

TEST(DialogListScrollBar, ListsHaveOneOnlyWhileTheirRowsDoNotFit) {
    UiState ui = Menu(10);
    EXPECT_EQ(GetDialogListScrollBarRect(ui).h, 0);
    EXPECT_EQ(GetDialogListThumbRect(ui).h, 0);
    ui.npc_menu_rows.push_back("satu lagi");
    const SDL_Rect dialog = GetDialogRect(ui);
    const SDL_Rect bar = GetDialogListScrollBarRect(ui);
    EXPECT_EQ(bar.x, dialog.x + 326);
    EXPECT_EQ(bar.y, dialog.y + 115);
    EXPECT_EQ(bar.h, 116);
    EXPECT_EQ(GetDialogListThumbRect(ui).y, bar.y);
    ui.npc_list_top = 1;  // the last place: the thumb at the bottom of the track
    // With 11 rows and 10 in view the top can be 0 or 1, so 1 is the end of the thumb's travel of
    // 116 - 13 = 103.
    EXPECT_EQ(GetDialogListThumbRect(ui).y, bar.y + 116 - 13);

    UiState buy;
    buy.dialog_kind = DialogKind::MerchantBuy;
    buy.merchant_rows.resize(6);
    EXPECT_EQ(GetDialogListScrollBarRect(buy).h, 94);
    EXPECT_EQ(GetDialogListVisibleRows(buy), 5u);

    // The paper always has one, its thumb centred while the text fits.
    UiState paper;
    paper.dialog_kind = DialogKind::PaperText;
    paper.paper_lines = 0;
    const SDL_Rect paper_bar = GetDialogListScrollBarRect(paper);
    EXPECT_EQ(paper_bar.h, 164 - 58);
    EXPECT_EQ(GetDialogListThumbRect(paper).y, paper_bar.y + (106 - 13) / 2);
}

TEST(KeepListSelectionInView, ScrollingDrawsTheSelectionAlong) {
    UiState ui = Menu(30);
    ScrollDialogList(ui, 12);  // no selection counts as the largest row: the last row of the view
    EXPECT_EQ(ui.npc_selected_row, 21);
    // The view is now rows 3 to 12, so the selection at 21 is pulled up to 12; with the top at 20
    // below, it is pulled down to 20.
    ScrollDialogList(ui, 3);
    EXPECT_EQ(ui.npc_selected_row, 12);
    ScrollDialogList(ui, 20);
    EXPECT_EQ(ui.npc_selected_row, 20);
}

}  // namespace
