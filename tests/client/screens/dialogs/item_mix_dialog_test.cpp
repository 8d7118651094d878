// The item mix as a player works it with the mouse, and its kinds drawn with the sample install: the window with
// three ingredients, the amount input over the picker, and the window after the server changed the inventory under
// its entries, where OK sends the rows the window shows.
#include "client/screens/dialogs/item_mix_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "client/screens/dialogs/dialog_drawing.h"
#include "client/screens/dialogs/dialog_pointer.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/world_texts.h"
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

// 0x0F: an item with its amount (no detail).
std::vector<std::uint8_t> MixItemPacket(std::uint8_t slot, std::uint16_t icon, const std::string& name,
                                        std::uint32_t amount) {
    std::vector<std::uint8_t> bytes{slot, static_cast<std::uint8_t>(icon >> 8), static_cast<std::uint8_t>(icon), 0,
                                    static_cast<std::uint8_t>(name.size())};
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(amount >> shift));
    bytes.insert(bytes.end(), {0, 0, 0, 0, 0});
    return bytes;
}

// The list rows of the mix window that show something: those whose middle lines (clear of the row above's
// descenders and their shadow) differ from the empty window's.
std::vector<int> ShownMixRows(const ArgbImage& picture, const ArgbImage& empty, const SDL_Rect& window) {
    std::vector<int> rows;
    for (int row = 0; row < static_cast<int>(kMixItemLimit); ++row) {
        bool drawn = false;
        for (int y = 71 + 13 * row + 6; y < 71 + 13 * row + 11 && !drawn; ++y) {
            for (int x = 113; x < 113 + 204 && !drawn; ++x) {
                drawn = PixelOf(picture, window.x + x, window.y + y) != PixelOf(empty, window.x + x, window.y + y);
            }
        }
        if (drawn) rows.push_back(row);
    }
    return rows;
}

// The server changes the inventory under a mix of three entries (Pedang Kayu in b, Jubah Pengembara in d, twelve of
// the forty Anak Panah in i) and of an amount being typed for Ramuan Biru (n). What OK then sends is what the window
// lists, row by row from the top; every entry whose item left its slot is gone, and the notice log names it.
TEST(ItemMixScenes, OkSendsTheRowsTheWindowShowsAfterTheServerChangedTheirSlots) {
    using Sent = std::vector<std::pair<int, int>>;
    const struct {
        const char* name;
        std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> packets;  // after the list is made
        Sent sent;
        std::vector<std::string> left;
    } cases[] = {
        {"nothing", {}, {{2, 1}, {4, 1}, {9, 12}}, {}},
        {"b removed", {{0x10, {2, 0}}}, {{4, 1}, {9, 12}}, {"Pedang Kayu"}},
        {"another item put into b",
         {{0x0F, MixItemPacket(2, 113, "Gulungan Kutukan", 1)}},
         {{4, 1}, {9, 12}},
         {"Pedang Kayu"}},
        {"the item of b moved to c",
         {{0x0F, MixItemPacket(3, 102, "Pedang Kayu", 1)}, {0x10, {2, 0}}},
         {{4, 1}, {9, 12}},
         {"Pedang Kayu"}},
        {"b and i removed", {{0x10, {9, 0}}, {0x10, {2, 0}}}, {{4, 1}}, {"Anak Panah", "Pedang Kayu"}},
        {"the stack of arrows shrank",
         {{0x0F, MixItemPacket(9, 109, "Anak Panah", 30)}},
         {{2, 1}, {4, 1}, {9, 12}},
         {}},
        {"n, whose amount is typed, removed", {{0x10, {14, 0}}}, {{2, 1}, {4, 1}, {9, 12}}, {"Ramuan Biru"}},
    };
    UiScene s;
    ProtocolSession session;
    ConstructProtocolSession(session, s.World());
    SetSessionUi(session, &s.ui);
    const auto server = [&](std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
        std::string error;
        EXPECT_TRUE(ApplyServerPacket(session, opcode, payload, error)) << error;
    };
    OpenItemMixDialog(s.ui);
    const SDL_Rect window = GetDialogRect(s.ui);
    const ArgbImage empty = DrawDialog(s, "item_mix_empty");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint8_t slot = 1; slot <= kSlotCount; ++slot) server(0x10, {slot, 0});
        server(0x0F, MixItemPacket(2, 102, "Pedang Kayu", 1));
        server(0x0F, MixItemPacket(4, 104, "Jubah Pengembara", 1));
        server(0x0F, MixItemPacket(9, 109, "Anak Panah", 40));
        server(0x0F, MixItemPacket(14, 114, "Ramuan Biru", 5));
        OpenItemMixDialog(s.ui);
        ASSERT_TRUE(AddMixItem(s.ui, 2));
        ASSERT_TRUE(AddMixItem(s.ui, 4));
        RunDialogCommand(s.ui, C::Add);
        ASSERT_TRUE(PickMixItem(s.ui, 9));
        HandleTypedText(s.ui, "12");
        ASSERT_TRUE(CommitMixAmount(s.ui));
        RunDialogCommand(s.ui, C::Add);
        ASSERT_TRUE(PickMixItem(s.ui, 14));
        HandleTypedText(s.ui, "3");
        s.ui.notice_log.clear();

        for (const auto& [opcode, payload] : c.packets) server(opcode, payload);
        const bool typing = s.ui.dialog_kind == DialogKind::MixAmount;
        RunDialogCommand(s.ui, C::Cancel);  // the amount input (or the picker, where it went) goes
        if (typing) RunDialogCommand(s.ui, C::Cancel);
        ASSERT_EQ(s.ui.dialog_kind, DialogKind::ItemMix);
        std::string picture_name = std::string("item_mix_after_") + c.name;
        std::replace_if(
            picture_name.begin(), picture_name.end(), [](char ch) { return ch == ' ' || ch == ','; }, '_');
        const ArgbImage picture = DrawDialog(s, picture_name.c_str());
        const std::vector<int> shown = ShownMixRows(picture, empty, window);
        EXPECT_EQ(Click(s.ui, 225, 226), C::Ok);  // Mix
        std::vector<MixEntry> list;
        ASSERT_TRUE(TakeMixRequest(s.ui, list));
        Sent sent;
        for (const MixEntry& entry : list) sent.emplace_back(entry.slot, entry.amount);
        EXPECT_EQ(sent, c.sent);
        std::vector<int> rows;
        for (std::size_t row = 0; row < sent.size(); ++row) rows.push_back(static_cast<int>(row));
        EXPECT_EQ(shown, rows);  // one row for each entry sent, from the top, none blank above
        std::string notices;     // the wrapped lines joined again
        for (const std::string& line : s.ui.notice_log) notices += (notices.empty() ? "" : " ") + line;
        std::size_t told = 0;
        for (std::size_t at = notices.find(kMixIngredientLeftText); at != std::string::npos;
             at = notices.find(kMixIngredientLeftText, at + 1)) {
            ++told;
        }
        EXPECT_EQ(told, c.left.size()) << notices;
        for (const std::string& name : c.left) {
            EXPECT_NE(notices.find(std::string(kMixIngredientLeftText) + name + "."), std::string::npos) << notices;
        }
    }
    DestroyProtocolSession(session);
}

}  // namespace
