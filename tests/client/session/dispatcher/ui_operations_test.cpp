// The interface operations that the server's packets call: slot pages and the status bars.
#include <gtest/gtest.h>

#include "client/ui/panel/slot_operations.h"
#include "client/ui/panel/status_values.h"
#include "client/ui/state/ui_state.h"

namespace {

// Fifty-two used slots give four pages, and no used slot still gives one. Clearing must also pull
// the open page back: index 3 exists with four pages but not with one.
TEST(SlotOperations, PagesFollowTheUsedSlots) {
    UiState ui;
    for (std::uint8_t slot = 1; slot <= 52; ++slot) {
        SetInventorySlot(ui, slot, 0xBFFF, 0, "x", 0, 0, "");
        SetSpellSlot(ui, slot, 0, "s", "");
    }
    EXPECT_EQ(ui.item_page_count, 4);
    EXPECT_EQ(ui.spell_page_count, 4);
    EXPECT_EQ(ui.inventory[0].icon, 0xBFFF);
    ui.item_page = 3;
    ui.spell_page = 3;
    for (std::uint8_t slot = 1; slot <= 52; ++slot) {
        ClearInventorySlot(ui, slot);
        ClearSpellSlot(ui, slot);
    }
    EXPECT_EQ(ui.item_page_count, 1);
    EXPECT_EQ(ui.spell_page_count, 1);
    EXPECT_EQ(ui.item_page, 0);
    EXPECT_EQ(ui.spell_page, 0);
    EXPECT_EQ(ui.inventory[0].amount, 1u);  // an empty slot counts one

    // Slots run from 1 to 52, with slot 1 at index 0; 0 and 53 are ignored.
    SetInventorySlot(ui, 0, 1, 1, "x", 1, 0, "");
    SetInventorySlot(ui, 53, 1, 1, "x", 1, 0, "");
    SetEquipmentLook(ui, 5, 9, 9);
    EXPECT_EQ(ui.item_page_count, 1);
    EXPECT_EQ(ui.own_equipment_looks, kNoEquipmentLooks);
    // Starts at 9 so that the 0 shows the output is written even when the call returns false.
    std::uint8_t kind = 9;
    EXPECT_FALSE(GetSpellSlotKind(ui, 1, kind));
    EXPECT_EQ(kind, 0);
}

TEST(StatusValues, MaximaOfZeroStandAsOneAndRatiosStayWithinOne) {
    UiState ui;
    SetStatusAttributes(ui, 10, 1, 2, 3, 0, 0);
    EXPECT_EQ(ui.vita_max, 1u);
    EXPECT_EQ(ui.magic_max, 1u);
    EXPECT_LE(ui.vita_ratio, 1.0);
    SetVitaMagic(ui, 5, 0);
    EXPECT_DOUBLE_EQ(ui.vita_ratio, 1.0);
    EXPECT_DOUBLE_EQ(ui.magic_ratio, 0.0);
    // The vita of 5, held at a ratio of 1.0 while the maximum was 1, is remembered: the new
    // maximum of 20 gives 5 / 20 = 0.25.
    SetStatusAttributes(ui, 10, 1, 2, 3, 20, 8);
    EXPECT_DOUBLE_EQ(ui.vita_ratio, 0.25);
    EXPECT_EQ(ui.level, 10);
    EXPECT_EQ(ui.attribute_4, 3);
}

}  // namespace
