/*
 * Maps screen points in the side panel to the inventory or spell slot shown there, with 0 for no
 * slot. The tests fill slots, set page, view and covering state directly on a UiState, then ask
 * for the slot at points on and just beyond the edges. Positions count used slots, so gaps in the
 * slot numbers close up on screen.
 */
#include "client/screens/game/side_panel_hit_tests.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/ui_state.h"

namespace {

// Puts an item and a spell into each given slot, numbered from 1. Calls add up, so a test can fill
// a range one slot at a time.
void UseSlots(UiState& ui, std::initializer_list<int> slots) {
    for (const int slot : slots) {
        SetInventorySlot(ui, static_cast<std::uint8_t>(slot), 1, 0, "barang", 1, 0, "");
        SetSpellSlot(ui, static_cast<std::uint8_t>(slot), 0, "sihir", "");
    }
}

TEST(InventorySlotAt, TextRowsNameTheUsedSlotsInOrder) {
    UiState ui;
    UseSlots(ui, {1, 2, 4});
    struct Case {
        std::int32_t x;
        std::int32_t y;
        std::uint8_t slot;
    };
    // Rows are 13 high from y 61: 87 gives (87 - 61) / 13 = 2, the third used slot, which is 4.
    // Columns 526 to 676 count, both included.
    const Case cases[] = {
        {558, 70, 1},  {558, 83, 2}, {558, 87, 4},  // row 2 is the third used slot
        {558, 100, 0},                              // a fourth row: fewer used slots
        {526, 61, 1},  {676, 73, 1}, {525, 70, 0}, {677, 70, 0}, {558, 60, 0}, {558, 256, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(InventorySlotAt(ui, c.x, c.y), c.slot) << c.x << "," << c.y;
}

TEST(InventorySlotAt, TheIconGridHasGapsBetweenItsCells) {
    UiState ui;
    for (int slot = 1; slot <= 15; ++slot) UseSlots(ui, {slot});
    ui.item_icon_view = true;
    struct Case {
        std::int32_t x;
        std::int32_t y;
        std::uint8_t slot;
    };
    // Cells are 36 x 36, repeating every 45 columns and 41 rows from (526, 62). Point (616, 185)
    // is column 2, row 3: 3 x 3 + 2 + 1 = 12.
    const Case cases[] = {
        {530, 66, 1},   {526, 62, 1}, {561, 97, 1},  {571, 62, 2},  {651, 62, 3},   {616, 226, 15},
        {651, 261, 15}, {565, 70, 0}, {611, 70, 0},  {530, 100, 0}, {530, 262, 0},  {525, 70, 0},
        {652, 70, 0},   {530, 61, 0}, {530, 103, 4}, {571, 144, 8}, {616, 185, 12},
    };
    for (const Case& c : cases) EXPECT_EQ(InventorySlotAt(ui, c.x, c.y), c.slot) << c.x << "," << c.y;
}

TEST(InventorySlotAt, LaterPagesStartAfterFifteenUsedSlotsAndOtherPagesGiveNothing) {
    UiState ui;
    for (int slot = 3; slot <= 52; slot += 2) UseSlots(ui, {slot});  // 25 used slots: 3, 5, ..., 51
    ui.item_page = 1;
    // Page 1 skips 15 used slots, and the next is 3 + 2 x 15 = 33.
    EXPECT_EQ(InventorySlotAt(ui, 558, 61), 33);  // the sixteenth used slot
    EXPECT_EQ(InventorySlotAt(ui, 558, 61 + 13 * 9), 51);
    EXPECT_EQ(InventorySlotAt(ui, 558, 61 + 13 * 10), 0);
    ui.side_panel_mode = SidePanelMode::Spells;
    EXPECT_EQ(InventorySlotAt(ui, 558, 61), 0);
}

TEST(SpellSlotAt, RowsOfFourteenPixelsOnTheSpellsPageWhileNothingCoversIt) {
    UiState ui;
    UseSlots(ui, {2, 5, 9});
    ui.side_panel_mode = SidePanelMode::Spells;
    EXPECT_EQ(SpellSlotAt(ui, 515, 62), 2);
    EXPECT_EQ(SpellSlotAt(ui, 671, 76), 5);
    EXPECT_EQ(SpellSlotAt(ui, 600, 90), 9);
    EXPECT_EQ(SpellSlotAt(ui, 600, 104), 0);
    EXPECT_EQ(SpellSlotAt(ui, 514, 62), 0);
    EXPECT_EQ(SpellSlotAt(ui, 600, 61), 0);
    EXPECT_EQ(SpellSlotAt(ui, 600, 244), 0);

    // Each cover is undone before the next is tried, so each must block the hit alone.
    ui.dialog_kind = DialogKind::ItemMix;
    EXPECT_EQ(SpellSlotAt(ui, 515, 62), 0);
    ui.dialog_kind = DialogKind::None;
    ui.market_open = true;
    EXPECT_EQ(SpellSlotAt(ui, 515, 62), 0);
    ui.market_open = false;
    ui.side_panel_mode = SidePanelMode::Items;
    EXPECT_EQ(SpellSlotAt(ui, 515, 62), 0);

    for (int slot = 10; slot <= 25; ++slot) UseSlots(ui, {slot});  // 19 spells: two pages
    ui.side_panel_mode = SidePanelMode::Spells;
    ui.spell_page = 1;
    // A page holds 13 rows; after 2, 5 and 9 the fourteenth used slot is 10 + 10 = 20.
    EXPECT_EQ(SpellSlotAt(ui, 515, 62), 20);  // the fourteenth used spell slot
}

}  // namespace
