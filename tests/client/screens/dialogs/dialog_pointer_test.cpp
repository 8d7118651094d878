/*
 * Works dialog buttons and dialog dragging by pointer position alone, with no renderer involved.
 * The tests open a dialog, ask for its rectangle and add fixed offsets to it, so an expected hit
 * moves along with the dialog. A press stores a command in the UI state, and the later release
 * yields that command if the pointer is over the same button again. Dragging keeps its own state
 * between begin and end, and the begin call decides by grab zones whether there is a drag at all.
 * An overlay on a board dialog changes both paths: its buttons replace the dialog's and presses
 * elsewhere are consumed.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/screens/dialogs/dialog_pointer.h"
#include "client/screens/dialogs/popup_dialog.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/screens/dialogs/dialog_clicks.h"
#include "tests/support/bitmap_font_file.h"

namespace {

using C = DialogCommand;

TEST(DialogButtons, AReleaseRunsOnlyTheButtonThatWasPressed) {
    UiState ui = Open(DialogKind::BoardList);  // Open (149, 317), Close (226, 317)
    const SDL_Rect dialog = GetDialogRect(ui);
    // The point lies 4 pixels right of and 3 below Close's corner at (226, 317). The press arms
    // the button, and nothing runs until the release.
    EXPECT_TRUE(PressDialogButton(ui, dialog.x + 230, dialog.y + 320));
    EXPECT_EQ(ui.pressed_dialog_command, C::Close);
    // Released over Open while Close is armed: neither command runs, yet the armed command is
    // cleared, so coming back to Close afterwards does nothing.
    EXPECT_EQ(ReleaseDialogButton(ui, dialog.x + 150, dialog.y + 320), C::None);
    EXPECT_EQ(ui.pressed_dialog_command, C::None);
    EXPECT_EQ(ui.dialog_kind, DialogKind::BoardList);
    EXPECT_EQ(ReleaseDialogButton(ui, dialog.x + 230, dialog.y + 320), C::None);  // nothing pressed any more

    EXPECT_FALSE(PressDialogButton(ui, dialog.x + 5, dialog.y + 300));  // no button: others may take the press
    // Offsets 71 and 15 still hit, so the button is at least 72 wide and 16 high.
    EXPECT_EQ(Click(ui, 226 + 71, 317 + 15), C::Close);
    EXPECT_EQ(ui.dialog_kind, DialogKind::None);
}

TEST(DialogButtons, HitAreasFollowTheTableAndAvailability) {
    // The NPC input's three wide buttons, as the self-test presses them.
    struct Case {
        std::int32_t dx;
        C command;
    } cases[] = {{80, C::Ok},   {180, C::Previous}, {285, C::Close}, {350, C::None},
                 {39, C::None}, {135, C::Ok},       {136, C::None}};
    // The y offset stays at 202 while x moves. Ok still hits at 135 and misses at 136, so its
    // right edge is exclusive; 39 lies left of it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        UiState ui = Open(DialogKind::NpcInput);
        // Ok is unavailable without an answer and would then not be hit, so the cases need some
        // text here.
        ui.npc_input = "1";
        const SDL_Rect dialog = GetDialogRect(ui);
        EXPECT_EQ(HitTestDialogButton(ui, dialog.x + c.dx, dialog.y + 202), c.command);
    }
    UiState empty = Open(DialogKind::NpcInput);  // Ok needs an answer
    const SDL_Rect dialog = GetDialogRect(empty);
    EXPECT_EQ(HitTestDialogButton(empty, dialog.x + 80, dialog.y + 202), C::None);
    EXPECT_EQ(HitTestDialogButton(empty, dialog.x + 80, dialog.y + 197 + 16), C::None);  // the height is 16

    UiState board = Open(DialogKind::PostList);
    // The flag decides whether a hit counts: the same point gives None at 0 and Write at 1.
    board.board_list_flag = 0;  // Write, Delete and Mark disabled
    EXPECT_EQ(Click(board, 113, 318), C::None);
    board.board_list_flag = 1;
    EXPECT_EQ(Click(board, 113, 318), C::Write);

    UiState market;  // the market window without a dialog: no buttons
    market.market_open = true;
    EXPECT_FALSE(PressDialogButton(market, 300, 380));
}

TEST(DialogButtons, ThePopupHasItsOwnOkAreaAndThePaperNone) {
    UiState popup = Open(DialogKind::None);
    OpenPopupText(popup, "Selamat datang");
    const SDL_Rect ok = GetPopupOkButtonRect(GetDialogRect(popup));
    EXPECT_EQ(ok.w, 100);
    EXPECT_EQ(ok.h, 24);
    // The area is half-open: for a button 100 by 24, offsets (99, 23) are the last pixel inside,
    // while 100 across or 24 down is already outside.
    struct Case {
        std::int32_t x, y;
        C command;
    } cases[] = {{ok.x, ok.y, C::Close},
                 {ok.x + 99, ok.y + 23, C::Close},
                 {ok.x + 100, ok.y, C::None},
                 {ok.x, ok.y + 24, C::None},
                 {ok.x - 1, ok.y + 5, C::None}};
    for (const Case& c : cases) EXPECT_EQ(HitTestDialogButton(popup, c.x, c.y), c.command) << c.x << "," << c.y;
    EXPECT_TRUE(PressDialogButton(popup, ok.x + 50, ok.y + 10));
    EXPECT_EQ(ReleaseDialogButton(popup, ok.x + 50, ok.y + 10), C::Close);
    EXPECT_EQ(popup.dialog_kind, DialogKind::None);

    UiState paper = Open(DialogKind::PaperText);
    const SDL_Rect dialog = GetDialogRect(paper);
    // Steps of 7 pixels are finer than a button 16 high, so one of that size could not slip
    // between the sampled points.
    for (std::int32_t y = dialog.y; y < dialog.y + dialog.h; y += 7) {
        for (std::int32_t x = dialog.x; x < dialog.x + dialog.w; x += 7)
            ASSERT_EQ(HitTestDialogButton(paper, x, y), C::None);
    }
}

TEST(DialogButtons, AnOverlaySwallowsEveryPressAndTakesTheButtons) {
    UiState ui = Open(DialogKind::PostList);
    ui.board_list_flag = 3;
    ui.delete_confirm_open = true;
    ui.delete_confirm_board = 8;
    ui.delete_confirm_post = 148;
    const SDL_Rect box = GetDialogOverlayBox(ui);
    // The point is on no button, but the press still reports true, so the caller does not hand it
    // on to whatever lies below.
    EXPECT_TRUE(PressDialogButton(ui, 0, 0));
    EXPECT_EQ(ui.pressed_dialog_command, C::None);
    const SDL_Rect dialog = GetDialogRect(ui);
    EXPECT_TRUE(PressDialogButton(ui, dialog.x + 40, dialog.y + 320));  // the dialog's Open lies under the overlay
    EXPECT_EQ(ui.pressed_dialog_command, C::None);
    EXPECT_FALSE(BeginDialogDrag(ui, dialog.x + 5, dialog.y + 5));

    EXPECT_TRUE(PressDialogButton(ui, box.x + 25 + 81, box.y + 52 + 21));  // the overlay's Delete, 82x22
    EXPECT_EQ(ui.pressed_dialog_command, C::Delete);
    // The release is 5 right and 8 down from Delete's corner, far from where the press was. The
    // command has to match, not the pixel.
    EXPECT_EQ(ReleaseDialogButton(ui, box.x + 30, box.y + 60), C::Delete);
    EXPECT_FALSE(ui.delete_confirm_open);
    EXPECT_EQ(ui.dialog_kind, DialogKind::PostList);

    // The notice brings its own button, so a point in the same box now answers Close.
    ui.board_notice_text = "Post sudah dihapus.";
    EXPECT_EQ(HitTestDialogButton(ui, box.x + 74, box.y + 64), C::Close);
    CloseActiveDialog(ui);  // Escape: only the notice goes
    EXPECT_EQ(ui.board_notice_text, "");
    EXPECT_EQ(ui.dialog_kind, DialogKind::PostList);

    // A notice that a board packet left while another dialog replaced the board covers nothing.
    UiState popup = Open(DialogKind::None);
    popup.board_notice_text = "Catatan lama";
    popup.delete_confirm_open = true;
    OpenPopupText(popup, "Halo");
    EXPECT_FALSE(PressDialogButton(popup, 0, 0));
    const SDL_Rect ok = GetPopupOkButtonRect(GetDialogRect(popup));
    EXPECT_TRUE(PressDialogButton(popup, ok.x + 1, ok.y + 1));
    EXPECT_EQ(ReleaseDialogButton(popup, ok.x + 1, ok.y + 1), C::Close);
    EXPECT_EQ(popup.dialog_kind, DialogKind::None);
}

TEST(DialogDrag, TheDialogFollowsThePointerInsideTheFrame) {
    UiState ui = Open(DialogKind::NpcText);  // 314 x 246 at (195, 117)
    const SDL_Rect start = GetDialogRect(ui);
    EXPECT_FALSE(BeginDialogDrag(ui, start.x + 100, start.y + 100));  // the middle is no grab zone
    ASSERT_TRUE(BeginDialogDrag(ui, start.x + 50, start.y + 30));     // title strip
    // Beginning the drag stores the place where the dialog is shown now, so it does not jump
    // before the pointer moves.
    EXPECT_EQ(ui.dialog_x, start.x);
    // The pointer went from offset (50, 30) to (80, 50), so the dialog moves by (30, 20) and keeps
    // the grabbed point under the pointer.
    DragDialog(ui, start.x + 80, start.y + 50);
    EXPECT_EQ(GetDialogRect(ui).x, start.x + 30);
    EXPECT_EQ(GetDialogRect(ui).y, start.y + 20);
    // Far outside, the position is clamped so that the whole dialog stays in the 704 by 480 frame:
    // at most x 390 and y 234.
    DragDialog(ui, 2000, 2000);
    EXPECT_EQ(GetDialogRect(ui).x, 704 - 314);
    EXPECT_EQ(GetDialogRect(ui).y, 480 - 246);
    DragDialog(ui, -2000, -2000);
    EXPECT_EQ(GetDialogRect(ui).x, 0);
    EXPECT_EQ(GetDialogRect(ui).y, 0);
    EndDialogDrag(ui);
    // Without an active drag the pointer position is ignored and the dialog stays in its corner.
    DragDialog(ui, 300, 300);
    EXPECT_EQ(GetDialogRect(ui).x, 0);

    // The side borders are grab zones too; the bottom is not.
    const SDL_Rect moved = GetDialogRect(ui);
    EXPECT_TRUE(BeginDialogDrag(ui, moved.x + 3, moved.y + 200));
    // The right grab zone is the last 24 pixels: in a dialog 314 wide, offset 290 grabs and 289
    // does not.
    EXPECT_TRUE(BeginDialogDrag(ui, moved.x + moved.w - 24, moved.y + 200));
    EXPECT_FALSE(BeginDialogDrag(ui, moved.x + moved.w - 25, moved.y + 200));
    EXPECT_FALSE(BeginDialogDrag(ui, moved.x + moved.w, moved.y + 200));

    UiState map = Open(DialogKind::WorldMap);
    EXPECT_FALSE(BeginDialogDrag(map, 10, 10));
    UiState closed = Open(DialogKind::None);
    EXPECT_FALSE(BeginDialogDrag(closed, 200, 60));
}

TEST(DialogDrag, RefusedOverAListScrollBarAndItsArrows) {
    UiState paper = Open(DialogKind::PaperText);  // its bar reaches into the title strip and the right border
    const SDL_Rect dialog = GetDialogRect(paper);
    const SDL_Rect bar = GetDialogListScrollBarRect(paper);
    // The arrows add 14 pixels above and below the bar. Offset -14 is the first row of the up
    // arrow, and 13 past the bar's end is the last row of the down arrow.
    EXPECT_FALSE(BeginDialogDrag(paper, bar.x + 4, bar.y - 14));
    EXPECT_FALSE(BeginDialogDrag(paper, bar.x + 4, bar.y + bar.h + 13));
    EXPECT_TRUE(BeginDialogDrag(paper, bar.x + 4, bar.y + bar.h + 14));  // below the down arrow: the right border
    EXPECT_TRUE(BeginDialogDrag(paper, dialog.x + dialog.w - 10, dialog.y + 5));  // beside the bar's column
}

}  // namespace
