// The NPC dialogs and merchant lists drawn with the sample install's pictures: a menu, a paged text, a question
// with a selection in its answer, a buy list with icons and a sell list, written to ui-scenes/ for a person to look
// at, with probes of what each must show.
#include <gtest/gtest.h>

#include "client/screens/dialogs/dialog_drawing.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "tests/client/screens/dialogs/dialog_scene.h"
#include "tests/client/screens/ui_scene_fixture.h"
#include "tests/support/npc_packets.h"

namespace {

TEST(NpcDialogScenes, MenuWithASelectedRowAndAPagedText) {
    UiScene s;
    ASSERT_TRUE(ApplyNpcDialogPacket(
        s.ui, 0x2F,
        NpcMenuPacket("Selamat datang di Padang Uji, pengembara. Ada yang bisa kubantu hari ini? Gerbang utara "
                      "ditutup saat malam tiba.",
                      {"Beli", "Jual", "Tanya", "Cerita"})));
    // Nothing is selected when the menu arrives, so the first step lands on the first row and the
    // second step on the second.
    MoveListSelection(s.ui, 1);
    MoveListSelection(s.ui, 1);
    const SDL_Rect dialog = GetDialogRect(s.ui);
    const ArgbImage menu = DrawDialog(s, "npc_menu");
    // Rows are 14 pixels apart. The bar's colour must be found at 100 + 14 - 1 and be missing one
    // row higher, so a bar on the wrong row fails.
    EXPECT_EQ(PixelOf(menu, dialog.x + 200, dialog.y + 100 + 14 - 1), Argb(238, 224, 137));  // the second row
    EXPECT_NE(PixelOf(menu, dialog.x + 200, dialog.y + 100 - 1), Argb(238, 224, 137));

    // The page arrives while the menu is still open and takes its place, so the probe below reads
    // the dialog's rectangle again.
    ASSERT_TRUE(ApplyNpcDialogPacket(
        s.ui, 0x30,
        NpcPagePacket("Dahulu kala Padang Uji hanyalah rawa yang luas.\nPara petani pertama datang dari utara membawa "
                      "benih padi dan membangun gerbang ini.",
                      1, 1)));
    const ArgbImage page = DrawDialog(s, "npc_text");
    EXPECT_NE(PixelOf(page, GetDialogRect(s.ui).x + 150, GetDialogRect(s.ui).y + 120), Argb(32, 32, 40));
}

TEST(NpcDialogScenes, QuestionWithASelectionInItsAnswer) {
    UiScene s;
    ASSERT_TRUE(ApplyNpcDialogPacket(
        s.ui, 0x2F,
        NpcInputPacket("Sebelum lewat gerbang, siapa namamu?", "Tulis jawabanmu di bawah ini.", true, true)));
    // The answer is set without typing, so the anchor, cursor and caret are set by hand too. The
    // range 0 to 4 selects the first word: one pixel in lies on the selection, 100 pixels in lies
    // past it.
    s.ui.npc_input = "Budi Santoso dari Selatan";
    s.ui.input_anchor = 0;
    s.ui.input_cursor = 4;
    s.ui.input_caret = 4;
    const SDL_Rect dialog = GetDialogRect(s.ui);
    const ArgbImage picture = DrawDialog(s, "npc_input");
    EXPECT_EQ(PixelOf(picture, dialog.x + 58 + 1, dialog.y + 138 + 15), Argb(120, 157, 203));
    EXPECT_NE(PixelOf(picture, dialog.x + 58 + 100, dialog.y + 138 + 15), Argb(120, 157, 203));
    EXPECT_EQ(s.ui.npc_input_scroll, 0);

    // A caret past the box's end scrolls the answer left.
    s.ui.npc_input = std::string(80, 'm');
    s.ui.input_caret = 80;
    s.ui.input_anchor = s.ui.input_cursor = 80;
    // The picture itself is not needed. Drawing is what moves npc_input_scroll, since the fields
    // set above do not touch it.
    DrawDialog(s, "npc_input_scrolled");
    EXPECT_GT(s.ui.npc_input_scroll, 0);
}

TEST(NpcDialogScenes, BuyListWithIconsAndASellList) {
    UiScene s;
    std::vector<TestBuyRow> rows = NumberedBuyRows(60);
    rows[2].detail = "Barang nomor 2 dari gudang penjaga.";
    ASSERT_TRUE(ApplyNpcDialogPacket(s.ui, 0x2F, NpcBuyPacket("Barang bagus, harga pas. Pilih yang kamu suka.", rows)));
    // Three steps from no selection reach index 2, the row given a detail above. Its bar is two
    // rows of 24 pixels down, at 139 + 48.
    for (int i = 0; i < 3; ++i) MoveListSelection(s.ui, 1);
    const SDL_Rect dialog = GetDialogRect(s.ui);
    const ArgbImage buy = DrawDialog(s, "npc_buy");
    EXPECT_EQ(PixelOf(buy, dialog.x + 35 + 200, dialog.y + 139 + 48 + 1), Argb(238, 223, 140));
    EXPECT_EQ(GetSelectedMerchantItemDetail(s.ui), "Barang nomor 2 dari gudang penjaga.");

    // Indexes 0 and 3 are slots 1 and 4. Slot 9, which the sell packet also lists, stays empty, so
    // its row reads "Slot 9".
    s.ui.inventory[0] = {true, 101, 0, "Ramuan Merah", "", 10, 0};
    s.ui.inventory[3] = {true, 104, 5, "Jubah Pengembara", "", 1, 0};
    ASSERT_TRUE(ApplyNpcDialogPacket(s.ui, 0x2F, NpcSellPacket("Mau jual apa?", {1, 4, 9}, true)));
    // The new list starts without the buy list's selection, and a step back from there wraps to
    // the last of the three rows.
    MoveListSelection(s.ui, -1);
    const SDL_Rect sell_dialog = GetDialogRect(s.ui);
    const ArgbImage sell = DrawDialog(s, "npc_sell");
    EXPECT_EQ(PixelOf(sell, sell_dialog.x + 35 + 150, sell_dialog.y + 141 + 48 + 1), Argb(238, 223, 140));
    EXPECT_EQ(s.ui.npc_menu_rows[2], "Slot 9");
}

}  // namespace
