// The exchange as a player works it with the mouse, and its kinds drawn with the sample install: the window with
// items on both sides and the lock line, and the item amount input over the picker.
#include "client/screens/dialogs/exchange_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "client/screens/dialogs/dialog_drawing.h"
#include "client/screens/dialogs/dialog_pointer.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/state/ui_state.h"
#include "tests/client/screens/dialogs/dialog_clicks.h"
#include "tests/client/screens/dialogs/dialog_scene.h"
#include "tests/client/screens/ui_scene_fixture.h"

namespace {

using PacketBytes = std::vector<std::uint8_t>;
using C = DialogCommand;

// Appends the text after a single length byte, so it can be at most 255 bytes long.
PacketBytes WithText(PacketBytes bytes, const std::string& text) {
    bytes.push_back(static_cast<std::uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

PacketBytes Start(const std::string& name) {
    PacketBytes bytes = WithText({0, 0, 0, 0x10, 0x03}, name);
    bytes.insert(bytes.end(), {0, 99});
    return bytes;
}

// Slots count from 1 and the array from 0, so slot 0 must not be passed.
void Stock(UiState& ui, std::uint8_t slot, std::uint16_t icon, std::uint32_t amount, const std::string& name) {
    InventorySlot& item = ui.inventory[slot - 1];
    item.used = true;
    item.icon = icon;
    item.amount = amount;
    item.name = name;
}

// The gaps between the seven used slots are deliberate test data: a picker row and a slot number
// differ from row 3 on, so mixing them up shows.
void StockBag(UiState& ui) {
    Stock(ui, 1, 101, 10, "Ramuan Merah");
    Stock(ui, 2, 102, 1, "Pedang Kayu");
    Stock(ui, 3, 103, 1, "Perisai Bambu");
    Stock(ui, 5, 105, 1, "Cincin Perak");
    Stock(ui, 6, 106, 3, "Roti Gandum");
    Stock(ui, 9, 109, 40, "Anak Panah");
    Stock(ui, 14, 114, 5, "Ramuan Biru");
}

// Takes offsets from the dialog's corner and returns whether the dialog used the click.
bool PressExchange(UiState& ui, std::int32_t dx, std::int32_t dy) {
    const SDL_Rect dialog = GetDialogRect(ui);
    return ClickExchangeDialog(ui, dialog.x + dx, dialog.y + dy);
}

TEST(ClickExchangeDialog, TheAddButtonThePickerRowsAndTheMoneyBox) {
    UiState ui;
    StockBag(ui);
    ASSERT_TRUE(ApplyExchangePacket(ui, Start("Sari the Merchant.")));
    EXPECT_EQ(Click(ui, 225, 280), C::Add);
    ASSERT_EQ(ui.dialog_kind, DialogKind::ExchangeItemPicker);
    EXPECT_TRUE(PressExchange(ui, 50, 70));
    EXPECT_EQ(ui.exchange_picker_row, 1);
    // Rows are 24 high and start at offset 61, so y 204 is the last pixel of row 5, counted from
    // 0. The used slots are 1, 2, 3, 5, 6, 9 and 14, which puts slot 9 there.
    EXPECT_TRUE(PressExchange(ui, 236, 204));  // row 5: slot 9
    EXPECT_EQ(ui.exchange_picker_row, 9);
    EXPECT_TRUE(PressExchange(ui, 240, 190));  // the down arrow
    // Six rows fit, so with seven used slots the top row can be 0 or 1.
    EXPECT_EQ(ui.exchange_picker_top, 1u);
    EXPECT_TRUE(PressExchange(ui, 240, 190));  // seven slots: one row down at most
    EXPECT_EQ(ui.exchange_picker_top, 1u);
    // y 61 is the first pixel of the list. Scrolled down by one, the row there is the second used
    // slot, 2.
    EXPECT_TRUE(PressExchange(ui, 100, 61));
    EXPECT_EQ(ui.exchange_picker_row, 2);
    EXPECT_TRUE(PressExchange(ui, 254, 78));  // the up arrow
    EXPECT_EQ(ui.exchange_picker_top, 0u);
    // The list begins at x 36, and its six rows end before y 205 (61 + 6 * 24), so both points
    // just miss it.
    EXPECT_FALSE(PressExchange(ui, 35, 100));
    EXPECT_FALSE(PressExchange(ui, 100, 205));

    RunDialogCommand(ui, C::Cancel);
    ASSERT_EQ(ui.dialog_kind, DialogKind::Exchange);
    // The gold owned becomes the upper limit of the amount dialog opened below.
    ui.gold = 750;
    EXPECT_FALSE(PressExchange(ui, 33, 240));
    EXPECT_TRUE(PressExchange(ui, 227, 261));
    EXPECT_EQ(ui.dialog_kind, DialogKind::ExchangeAmount);
    EXPECT_TRUE(ui.exchange_amount_is_gold);
    EXPECT_EQ(ui.exchange_amount_max, 750u);
    RunDialogCommand(ui, C::Cancel);
    ui.exchange.locked = true;
    EXPECT_FALSE(PressExchange(ui, 100, 240));  // no money once the offer is locked
    EXPECT_EQ(ui.dialog_kind, DialogKind::Exchange);
}

TEST(ExchangeScenes, TheWindowWithBothSidesAndTheAmountOverThePicker) {
    UiScene s;
    StockBag(s.ui);
    s.ui.player_name = "Tavri";
    ASSERT_TRUE(ApplyExchangePacket(s.ui, Start("Sari (Pedagang)")));
    for (const auto& [side, icon, name] : std::vector<std::tuple<std::uint8_t, std::uint16_t, std::string>>{
             {0, 101, "Ramuan Merah"}, {0, 102, "Pedang Kayu"}, {1, 107, "Tombak Naga"}, {1, 0xC48B, "Kapak Besi"}}) {
        // The icon goes in with its high byte first: 0xC48B becomes C4 and 8B. The side byte puts
        // two items on each side.
        ASSERT_TRUE(ApplyExchangePacket(
            s.ui,
            WithText({2, side, 0, static_cast<std::uint8_t>(icon >> 8), static_cast<std::uint8_t>(icon), 0}, name)));
    }
    ASSERT_TRUE(ApplyExchangePacket(s.ui, PacketBytes{3, 0, 0, 0, 0x01, 0xF4}));
    ASSERT_TRUE(ApplyExchangePacket(s.ui, PacketBytes{3, 1, 0, 0, 0x30, 0x39}));
    // Ok comes before the drawing so that the picture shows the window with its lock line.
    RunDialogCommand(s.ui, C::Ok);
    const ArgbImage window = DrawDialog(s, "exchange_window_locked");
    const SDL_Rect dialog = GetDialogRect(s.ui);
    EXPECT_NE(PixelOf(window, dialog.x + 100, dialog.y + 100), Argb(32, 32, 40));  // the frame image is there

    ASSERT_TRUE(ApplyExchangePacket(s.ui, PacketBytes{4, 0, 0}));  // ended: a fresh exchange for the picker
    ASSERT_TRUE(ApplyExchangePacket(s.ui, Start("Sari (Pedagang)")));
    RunDialogCommand(s.ui, C::Add);
    s.ui.exchange_picker_row = 6;
    const ArgbImage picker = DrawDialog(s, "exchange_picker");
    const SDL_Rect p = GetDialogRect(s.ui);
    // Slot 6 is the fifth used slot and so row 4: its bar begins at 61 + 96, and the probe is 2
    // pixels into it.
    EXPECT_EQ(PixelOf(picker, p.x + 36 + 150, p.y + 61 + 4 * 24 + 2), Argb(255, 236, 145));  // slot 6's bar

    // In the picker, Add takes the selected slot, here 6 with three pieces, and asks for the
    // amount.
    RunDialogCommand(s.ui, C::Add);
    ASSERT_EQ(s.ui.dialog_kind, DialogKind::ExchangeAmount);
    s.ui.exchange_amount_text = "2";
    const ArgbImage amount = DrawDialog(s, "exchange_amount_over_picker");
    // The point lies within the area kept for the picker behind the amount dialog, so a colour
    // other than the background shows that it is still drawn there.
    EXPECT_NE(PixelOf(amount, kExchangePickerBehind.x + 100, kExchangePickerBehind.y + 20), Argb(32, 32, 40));
}

}  // namespace
