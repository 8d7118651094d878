// The item mix as a player works it with the mouse, and its kinds drawn with the sample install: the window with
// three ingredients and the amount input over the picker.
#include "client/screens/dialogs/item_mix_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/screens/dialogs/dialog_drawing.h"
#include "client/screens/dialogs/dialog_pointer.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"
#include "tests/client/screens/dialogs/dialog_clicks.h"
#include "tests/client/screens/dialogs/dialog_scene.h"
#include "tests/client/screens/ui_scene_fixture.h"

namespace {

using C = DialogCommand;

void StockIngredient(UiState& ui, std::uint8_t slot, std::uint16_t icon, std::uint32_t amount, const std::string& name,
                     const std::string& detail = "") {
    InventorySlot& item = ui.inventory[slot - 1];
    item.used = true;
    item.icon = icon;
    item.amount = amount;
    item.name = name;
    item.detail = detail;
}

TEST(ItemMixPointer, TheWholeMixWithTheMouse) {
    UiState ui;
    StockIngredient(ui, 1, 101, 5, "Ramuan Merah");
    OpenItemMixDialog(ui);
    ui.editor_button_focus = -1;
    EXPECT_EQ(PressFocusedDialogButton(ui), C::Add);  // Enter without a focused button adds
    ASSERT_EQ(ui.dialog_kind, DialogKind::MixItemPicker);
    ui.mix_picker_row = 0;
    const SDL_Rect picker = GetDialogRect(ui);
    ASSERT_TRUE(ClickMixItemPicker(ui, picker.x + 40, picker.y + 65));
    EXPECT_EQ(ui.mix_picker_row, 1);
    EXPECT_EQ(Click(ui, 71, 227), C::Add);  // choose
    ASSERT_EQ(ui.dialog_kind, DialogKind::MixAmount);
    HandleTypedText(ui, "2");
    EXPECT_EQ(Click(ui, 71, 227), C::Ok);
    ASSERT_EQ(ui.dialog_kind, DialogKind::ItemMix);
    const SDL_Rect window = GetDialogRect(ui);
    EXPECT_TRUE(ClickMixList(ui, window.x + 112, window.y + 70));
    EXPECT_EQ(ui.mix_selected_row, 0);
    EXPECT_TRUE(ClickMixList(ui, window.x + 317, window.y + 83));  // row 1 is empty
    EXPECT_EQ(ui.mix_selected_row, -1);
    EXPECT_FALSE(ClickMixList(ui, window.x + 318, window.y + 83));
    EXPECT_EQ(Click(ui, 225, 226), C::Ok);  // Mix
    std::vector<MixEntry> list;
    ASSERT_TRUE(TakeMixRequest(ui, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].slot, 1);
    EXPECT_EQ(list[0].amount, 2);
}

TEST(ItemMixPointer, ThePickerArrowsAndEmptyRows) {
    UiState ui;
    for (std::uint8_t slot = 1; slot <= 8; ++slot) StockIngredient(ui, slot, 101, 1, "Bahan");
    OpenItemMixDialog(ui);
    AddMixItem(ui, 1);
    RunDialogCommand(ui, C::Add);
    const SDL_Rect picker = GetDialogRect(ui);
    EXPECT_TRUE(ClickMixItemPicker(ui, picker.x + 240, picker.y + 200));
    EXPECT_EQ(ui.mix_picker_top, 1u);  // seven pickable
    EXPECT_TRUE(ClickMixItemPicker(ui, picker.x + 240, picker.y + 200));
    EXPECT_EQ(ui.mix_picker_top, 1u);
    EXPECT_TRUE(ClickMixItemPicker(ui, picker.x + 100, picker.y + 61 + 5 * 24));
    EXPECT_EQ(ui.mix_picker_row, 8);
    EXPECT_TRUE(ClickMixItemPicker(ui, picker.x + 250, picker.y + 70));
    EXPECT_EQ(ui.mix_picker_top, 0u);
    EXPECT_FALSE(ClickMixItemPicker(ui, picker.x + 20, picker.y + 70));
    EXPECT_FALSE(ClickMixList(ui, picker.x + 120, picker.y + 80));  // not the list's kind
}

TEST(ItemMixScenes, TheWindowWithThreeIngredientsAndTheAmountOverThePicker) {
    UiScene s;
    StockIngredient(s.ui, 1, 101, 10, "Ramuan Merah", "Ramuan Merah Besar");
    StockIngredient(s.ui, 2, 102, 1, "Pedang Kayu");
    StockIngredient(s.ui, 9, 109, 40, "Anak Panah");
    StockIngredient(s.ui, 14, 114, 5, "Ramuan Biru");
    OpenItemMixDialog(s.ui);
    ASSERT_TRUE(AddMixItem(s.ui, 1));
    ASSERT_TRUE(AddMixItem(s.ui, 2));
    ASSERT_TRUE(AddMixItem(s.ui, 9));
    s.ui.mix_items[2].amount = 12;
    ASSERT_TRUE(SelectMixListRow(s.ui, 1));
    const ArgbImage window = DrawDialog(s, "item_mix_window");
    const SDL_Rect dialog = GetDialogRect(s.ui);
    EXPECT_EQ(PixelOf(window, dialog.x + 300, dialog.y + 71 + 13 + 1), Argb(255, 236, 145));  // row 1's bar

    RunDialogCommand(s.ui, C::Add);
    ASSERT_TRUE(PickMixItem(s.ui, 14));
    HandleTypedText(s.ui, "3");
    const ArgbImage amount = DrawDialog(s, "item_mix_amount_over_picker");
    EXPECT_NE(PixelOf(amount, kMixPickerBehind.x + 100, kMixPickerBehind.y + 20), Argb(32, 32, 40));
    EXPECT_NE(PixelOf(amount, kMixWindowBehind.x + 20, kMixWindowBehind.y + 20), Argb(32, 32, 40));
}

}  // namespace
