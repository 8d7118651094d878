/*
 * Checks wheel, press and drag input on the three scrolling boxes of the character panel: the
 * status text, the equipment text and the legend list. Each test fills a bare UiState, passes
 * screen coordinates to the input functions, and reads back the box's top line and drag flag. A
 * press on a thumb sets the flag and stores how far down the thumb the pointer is; later drag
 * calls use both to work out the top line. The returned bool says whether the box took the event,
 * which can be true even when nothing moved.
 */
#include "client/screens/game/character_text_box_input.h"

#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <string>

#include "client/ui/panel/character_pages.h"
#include "client/ui/panel/character_text_boxes.h"
#include "client/ui/state/ui_state.h"
#include "tests/support/bitmap_font_file.h"

namespace {

// The Character's Status page with a header and 15 member lines: 16 lines, largest top line 9.
UiState StatusPage() {
    UiState ui;
    ui.status_text = "Grup (16)";
    for (int i = 1; i <= 15; ++i) ui.status_text += "\n* Anggota" + std::to_string(i);
    ui.side_panel_mode = SidePanelMode::CharacterStatus;
    return ui;
}

// A press on a scroll bar at y while the box stands at `top`: the top line afterwards and whether a drag began.
struct PressCase {
    std::uint64_t top;
    std::int32_t y;
    std::uint64_t after;
    bool drags;
};

// The member pointers let one routine check all three boxes. Every case sets its own top line, so
// the order of a table does not matter; x = 665 lies on each of the three bars.
void ExpectPresses(UiState& ui, std::span<const PressCase> cases, bool (*press)(UiState&, std::int32_t, std::int32_t),
                   std::uint64_t UiState::*top_line, bool UiState::*drag) {
    for (const PressCase& c : cases) {
        ui.*top_line = c.top;
        // A press on a thumb leaves the flag set, so without this reset a case expecting no drag
        // would fail after one that began it.
        ui.*drag = false;
        EXPECT_TRUE(press(ui, 665, c.y)) << c.y;
        EXPECT_EQ(ui.*top_line, c.after) << c.top << " " << c.y;
        EXPECT_EQ(ui.*drag, c.drags) << c.top << " " << c.y;
    }
}

TEST(StatusTextInput, TheWheelScrollsTheWholeRangeAndTheThumbDragFollowsThePointer) {
    UiState ui = StatusPage();
    // Negative steps move towards later lines; 30 steps are more than the 9 available, so the
    // result stops at the end.
    EXPECT_TRUE(WheelStatusText(ui, 578, 72, -30));
    EXPECT_EQ(ui.status_text_top_line, 9u);
    EXPECT_TRUE(WheelStatusText(ui, 578, 72, 30));
    EXPECT_EQ(ui.status_text_top_line, 0u);
    // The smallest 32-bit value has no positive counterpart, so a plain negation of the step count
    // would overflow.
    EXPECT_TRUE(WheelStatusText(ui, 515, 144, std::numeric_limits<std::int32_t>::min()));
    EXPECT_EQ(ui.status_text_top_line, 9u);
    ui.status_text_top_line = 0;

    DragStatusTextScrollBar(ui, 150);  // no drag yet
    EXPECT_EQ(ui.status_text_top_line, 0u);
    ASSERT_TRUE(ClickStatusTextScrollBar(ui, 665, 65));
    EXPECT_TRUE(ui.status_text_drag);
    EXPECT_EQ(ui.status_text_drag_offset, 2);
    struct Motion {
        std::int32_t y;
        std::uint64_t top;
    };
    // 56 pixels of travel give the whole range: N(clamp(y - 2 - 63, 0, 56) x 9 / 56).
    for (const Motion& m : {Motion{150, 9}, Motion{65, 0}, Motion{93, 5}, Motion{92, 4}, Motion{-100000, 0},
                            Motion{std::numeric_limits<std::int32_t>::min(), 0}}) {
        // With offset 2, y = 93 gives 28 x 9 / 56 = 4.5, rounded up to 5, while y = 92 gives 4.34
        // and so 4.
        DragStatusTextScrollBar(ui, m.y);
        EXPECT_EQ(ui.status_text_top_line, m.top) << m.y;
    }
}

TEST(StatusTextInput, PressesOnTheBarStepALineAtItsEndsAndSixBesideTheThumb) {
    // At top 4 the thumb covers rows 87 to 99. One row above it pages back, 4 - 6 held at 0, and
    // one row below pages on, 4 + 6 held at 9.
    const PressCase cases[] = {
        {4, 50, 3, false},  {4, 62, 3, false},  {4, 132, 5, false}, {4, 144, 5, false},
        {0, 63, 0, true},   {4, 87, 4, true},   {4, 99, 4, true},   {4, 86, 0, false},
        {4, 100, 9, false}, {9, 100, 3, false}, {2, 131, 8, false},
    };
    UiState ui = StatusPage();
    ExpectPresses(ui, cases, ClickStatusTextScrollBar, &UiState::status_text_top_line, &UiState::status_text_drag);

    // With nothing to scroll the thumb still starts a drag, which keeps the top line at 0.
    UiState short_text;
    short_text.side_panel_mode = SidePanelMode::CharacterStatus;
    short_text.status_text = "Grup\n* Sari\n";
    EXPECT_TRUE(ClickStatusTextScrollBar(short_text, 665, 70));
    EXPECT_TRUE(short_text.status_text_drag);
    DragStatusTextScrollBar(short_text, 140);
    EXPECT_EQ(short_text.status_text_top_line, 0u);
}

TEST(StatusTextInput, AnOpenDialogTheMarketAnotherPageOrAPointOutsideLeaveTheEventToOthers) {
    const auto refuse = [](const char* why, auto change, std::int32_t x, std::int32_t y) {
        UiState ui = StatusPage();
        change(ui);
        EXPECT_FALSE(WheelStatusText(ui, x, y, -3)) << why;
        EXPECT_FALSE(ClickStatusTextScrollBar(ui, x, y)) << why;
        EXPECT_EQ(ui.status_text_top_line, 0u) << why;
        EXPECT_FALSE(ui.status_text_drag) << why;
    };
    refuse(
        "a dialog", [](UiState& ui) { ui.dialog_kind = DialogKind::ItemMix; }, 665, 100);
    refuse(
        "the market", [](UiState& ui) { ui.market_open = true; }, 665, 100);
    refuse(
        "another page", [](UiState& ui) { ui.side_panel_mode = SidePanelMode::Equipments; }, 665, 100);
    refuse(
        "left of the box", [](UiState&) {}, 514, 100);
    refuse(
        "below the box", [](UiState&) {}, 665, 145);
    // Inside the wheel area but left of the bar: the wheel takes it, a press does not.
    UiState ui = StatusPage();
    EXPECT_FALSE(ClickStatusTextScrollBar(ui, 658, 100));
    EXPECT_TRUE(WheelStatusText(ui, 658, 100, -1));
}

class EquipmentTextInput : public testing::Test {
protected:
    UiState ui;
    void SetUp() override {
        ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(8);
        ui.side_panel_mode = SidePanelMode::Equipments;
        // Fifteen lines with 5 shown give 15 - 5 = 10.
        ui.own_equipment_text = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15";  // largest top line 10
    }
};

TEST_F(EquipmentTextInput, TheWheelAndTheBarScrollWithinTheRange) {
    EXPECT_TRUE(WheelEquipmentText(ui, 513, 204, -3));
    EXPECT_EQ(ui.equipment_text_top_line, 3u);
    EXPECT_TRUE(WheelEquipmentText(ui, 677, 271, -30));
    EXPECT_EQ(ui.equipment_text_top_line, 10u);
    // Zero steps inside the box still count as taken, though nothing moves.
    EXPECT_TRUE(WheelEquipmentText(ui, 600, 250, 0));
    EXPECT_EQ(ui.equipment_text_top_line, 10u);
    EXPECT_TRUE(WheelEquipmentText(ui, 600, 250, 4));
    EXPECT_EQ(ui.equipment_text_top_line, 6u);
    EXPECT_FALSE(WheelEquipmentText(ui, 600, 203, 4));
    ui.dialog_kind = DialogKind::ItemMix;  // no dialog test for this box
    EXPECT_TRUE(WheelEquipmentText(ui, 600, 250, 1));
    EXPECT_EQ(ui.equipment_text_top_line, 5u);

    // The thumb of top 5 stands at 217 + N(5 / 10 x 29) = 232.
    const PressCase cases[] = {
        {5, 210, 4, false}, {0, 216, 0, false},  {5, 259, 6, false},   {10, 271, 10, false}, {5, 220, 0, false},
        {5, 231, 0, false}, {5, 232, 5, true},   {5, 244, 5, true},    {5, 245, 10, false},  {8, 230, 3, false},
        {0, 217, 0, true},  {10, 258, 10, true}, {10, 259, 10, false},
    };
    // The dialog opened above is still set here, so these cases also show that presses on this bar
    // work under a dialog. Paging moves 5 lines: top 8 pressed at 230 goes to 3.
    ExpectPresses(ui, cases, ClickEquipmentTextScrollBar, &UiState::equipment_text_top_line,
                  &UiState::equipment_text_drag);
}

TEST_F(EquipmentTextInput, TheThumbDragMapsItsTravelOntoTheLines) {
    ui.equipment_text_top_line = 0;
    ASSERT_TRUE(ClickEquipmentTextScrollBar(ui, 665, 220));
    EXPECT_EQ(ui.equipment_text_drag_offset, 3);
    struct Motion {
        std::int32_t y;
        std::uint64_t top;
    };
    // N((clamp(y - 3, 217, 246) - 217) / 29 x 10).
    for (const Motion& m : {Motion{249, 10}, Motion{300, 10}, Motion{220, 0}, Motion{235, 5}, Motion{233, 4},
                            Motion{std::numeric_limits<std::int32_t>::min(), 0}}) {
        // With offset 3, y = 235 gives 15 / 29 x 10 = 5.17 and so 5; y = 233 gives 4.48 and so 4.
        DragEquipmentTextScrollBar(ui, m.y);
        EXPECT_EQ(ui.equipment_text_top_line, m.top) << m.y;
    }
}

// Three lines fit in the five shown. Unlike the status box, the press is taken but begins no drag.
TEST_F(EquipmentTextInput, AShortTextDoesNotScrollAndItsThumbStartsNoDrag) {
    ui.own_equipment_text = "Pedang\nPerisai\nJubah";
    EXPECT_EQ(GetEquipmentTextThumbRect(ui).y, 217);
    EXPECT_TRUE(ClickEquipmentTextScrollBar(ui, 665, 220));
    EXPECT_FALSE(ui.equipment_text_drag);
    EXPECT_TRUE(WheelEquipmentText(ui, 600, 250, -5));
    EXPECT_EQ(ui.equipment_text_top_line, 0u);
    // The flag and top line are set by hand to values the short text cannot reach; a drag must
    // bring the top line back to 0.
    ui.equipment_text_drag = true;  // a drag left over from a longer text
    ui.equipment_text_top_line = 4;
    DragEquipmentTextScrollBar(ui, 240);
    EXPECT_EQ(ui.equipment_text_top_line, 0u);
    ui.side_panel_mode = SidePanelMode::Legends;
    EXPECT_FALSE(ClickEquipmentTextScrollBar(ui, 665, 220));
}

class LegendInput : public testing::Test {
protected:
    UiState ui;
    void SetUp() override {
        // The entries go in before the page is opened, because opening it sets the top line from
        // the list: 40 - 16 = 24.
        for (int i = 0; i < 40; ++i) ui.own_legends.push_back(LegendEntry{1, 1, "entri " + std::to_string(i)});
        ui.side_panel_mode = SidePanelMode::CharacterStatus;
        NextCharacterPage(ui);  // Legends, at its last 16 lines: largest top line 24
    }
};

TEST_F(LegendInput, OpenedAtTheEndTheWheelCannotGoFurther) {
    ASSERT_EQ(ui.side_panel_mode, SidePanelMode::Legends);
    EXPECT_EQ(ui.legend_top_line, 24u);
    EXPECT_TRUE(WheelLegendList(ui, 600, 100, -1000));
    EXPECT_EQ(ui.legend_top_line, 24u);
    EXPECT_TRUE(WheelLegendList(ui, 513, 51, 5));
    EXPECT_EQ(ui.legend_top_line, 19u);
    EXPECT_FALSE(WheelLegendList(ui, 672, 100, 5));
    ui.side_panel_mode = SidePanelMode::Profile;
    EXPECT_FALSE(WheelLegendList(ui, 600, 100, 5));
}

// Rows 240 to 252 belong to both the down arrow and the thumb at the list's end. At top 24 a press
// there drags; at top 12 the thumb is elsewhere, so row 240 steps one line to 13.
TEST_F(LegendInput, ThePressTestsTheThumbFirstSoItsBottomRowsDrag) {
    // Thumb y = 66 + N(top / 24 x 174): top 24 at 240, top 12 at 153, top 0 at 66.
    const PressCase cases[] = {
        {24, 245, 24, true},  {24, 252, 24, true},  {24, 239, 8, false}, {12, 240, 13, false},
        {12, 253, 13, false}, {12, 60, 11, false},  {0, 51, 0, false},   {0, 66, 0, true},
        {12, 152, 0, false},  {12, 166, 24, false}, {12, 153, 12, true}, {12, 165, 12, true},
    };
    // Paging moves 16 lines and is held to the range: from top 12 it reaches 0 upwards, where an
    // unsigned 12 - 16 would wrap, and 24 downwards.
    ExpectPresses(ui, cases, ClickLegendScrollBar, &UiState::legend_top_line, &UiState::legend_drag);

    ui.legend_top_line = 0;
    ui.legend_drag = false;
    ASSERT_TRUE(ClickLegendScrollBar(ui, 660, 70));
    EXPECT_EQ(ui.legend_drag_offset, 4);
    // The offset 4 is added back so that the thumb's top lands at 66 + 87, and 87 / 174 x 24 = 12.
    DragLegendScrollBar(ui, 4 + 66 + 87);  // half the travel
    EXPECT_EQ(ui.legend_top_line, 12u);
    DragLegendScrollBar(ui, 1000);
    EXPECT_EQ(ui.legend_top_line, 24u);
}

TEST(LegendInputShort, AProfileWithFewLegendsStaysAtTheTop) {
    UiState ui;
    // Selects the other player's legends, so the page counts these two entries and not the own
    // list.
    ui.profile_is_other = true;
    ui.profile_legends = {LegendEntry{1, 1, "satu"}, LegendEntry{2, 2, "dua"}};
    ui.side_panel_mode = SidePanelMode::Profile;
    NextCharacterPage(ui);
    EXPECT_EQ(ui.legend_top_line, 0u);
    // The thumb rests at 66, yet with both entries in view the press is taken without beginning a
    // drag.
    EXPECT_TRUE(ClickLegendScrollBar(ui, 660, 66));
    EXPECT_FALSE(ui.legend_drag);
    EXPECT_TRUE(ClickLegendScrollBar(ui, 660, 245));
    EXPECT_EQ(ui.legend_top_line, 0u);
    EXPECT_TRUE(WheelLegendList(ui, 600, 100, -1000));
    EXPECT_EQ(ui.legend_top_line, 0u);
}

}  // namespace
