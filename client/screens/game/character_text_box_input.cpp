/*
 * Turns wheel turns, presses and drags on three scrollable text boxes into a new top line kept in
 * UiState. A press on a bar scrolls by a line or a page, or sets that box's drag flag and stores
 * where the thumb was grabbed. Later drag calls turn the pointer's y into a place on the thumb's
 * travel and that into a top line, so they do nothing until a press has set the flag. Wheel and
 * press functions test page and area before they change anything.
 */
#include "client/screens/game/character_text_box_input.h"

#include <algorithm>
#include <limits>

#include "client/ui/panel/character_text_boxes.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/nearest.h"

namespace {

// An area of the panel, both ends inclusive.
struct Area {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// The bar columns 659 to 671 lie inside the wheel areas, so the wheel works over a bar too. With
// both ends inclusive a bar is 13 pixels wide (671 - 659 + 1).
constexpr Area kStatusWheelArea = {515, 50, 671, 144};
constexpr Area kStatusBar = {659, 50, 671, 144};
constexpr Area kEquipmentWheelArea = {513, 204, 677, 271};
constexpr Area kEquipmentBar = {659, 204, 671, 271};
constexpr Area kLegendWheelArea = {513, 51, 671, 253};
constexpr Area kLegendBar = {659, 51, 671, 253};

// Rows of the bars' end arrows: a press above the first or from the second on steps by one line.
constexpr std::int32_t kStatusStepUpBelow = 63;
constexpr std::int32_t kStatusStepDownFrom = 132;
// The equipment and legend bars have no step-up row of their own: their callers pass the top of
// the thumb's travel, so all rows above the thumb's highest place count as the arrow.
constexpr std::int32_t kEquipmentStepDownFrom = 259;
constexpr std::int32_t kLegendStepDownFrom = 240;
constexpr std::int32_t kStatusPageLines = 6;

bool Contains(const Area& area, std::int32_t x, std::int32_t y) {
    return x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
}

// A wheel turned away from the user scrolls towards the first line.
std::int32_t WheelLines(std::int32_t wheel) {
    // Negating the smallest 32-bit value would overflow, which is undefined, so it becomes the
    // largest instead. A wheel value of 3 gives -3 lines.
    return wheel == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -wheel;
}

bool StatusTextTakesPointer(const UiState& ui) {
    return !IsDialogOrMarketOpen(ui) && ui.side_panel_mode == SidePanelMode::CharacterStatus;
}

bool IsOnThumb(std::int32_t y, std::int32_t thumb_y) {
    // The lower end is exclusive, so the first row below the thumb already pages down.
    return y >= thumb_y && y < thumb_y + kTextBoxThumbSize;
}

// The pointer's place on a thumb's travel, from 0 to 1, with the grab offset taken off.
double TravelShare(std::int32_t y, std::int32_t offset, std::int32_t travel_top, std::int32_t travel) {
    // The subtraction is done in 64 bits so that it cannot overflow, and the clamp holds the share
    // within 0 and 1 when the pointer leaves the bar. With a travel of 50 from y 100, a pointer at
    // 130 and an offset of 5 give 25 / 50 = 0.5. The travel must not be 0.
    const std::int64_t at = std::clamp<std::int64_t>(std::int64_t{y} - offset, travel_top, travel_top + travel);
    return static_cast<double>(at - travel_top) / travel;
}

std::uint64_t TopAtShare(double share, std::uint64_t largest) {
    if (largest == 0) return 0;
    return static_cast<std::uint64_t>(std::max(Nearest(share * static_cast<double>(largest)), 0));
}

// The equipment text and legend bars: the thumb first (only where there is something to scroll), then a line at
// either end, then a page beside the thumb.
template <typename Scroll>
void PressScrollBar(std::int32_t y, std::int32_t thumb_y, std::uint64_t largest, std::int32_t step_up_below,
                    std::int32_t step_down_from, std::int32_t page, bool& drag, std::int32_t& drag_offset,
                    Scroll scroll) {
    // With nothing to scroll, a press on the thumb falls through to the tests below and has no
    // effect unless it lies in an arrow's rows.
    if (largest > 0 && IsOnThumb(y, thumb_y)) {
        drag = true;
        // Keeps the thumb from jumping to the pointer: grabbed at y 120 with its top at 115, the
        // offset is 5, and a drag to y 130 puts the top at 125.
        drag_offset = y - thumb_y;
    } else if (y < step_up_below) {
        scroll(-1);
    } else if (y >= step_down_from) {
        scroll(1);
    } else if (y < thumb_y) {
        scroll(-page);
    } else if (y >= thumb_y + kTextBoxThumbSize) {
        scroll(page);
    }
}

}  // namespace

bool WheelStatusText(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t wheel) {
    if (!StatusTextTakesPointer(ui) || !Contains(kStatusWheelArea, x, y)) return false;
    ScrollStatusText(ui, WheelLines(wheel));
    // True means that the wheel was over the box, not that the text moved.
    return true;
}

bool ClickStatusTextScrollBar(UiState& ui, std::int32_t x, std::int32_t y) {
    if (!StatusTextTakesPointer(ui) || !Contains(kStatusBar, x, y)) return false;
    const std::int32_t thumb_y = GetStatusTextThumbRect(ui).y;
    // The arrows are tested before the thumb, the reverse of PressScrollBar, so a press where the
    // two overlap steps by a line.
    if (y < kStatusStepUpBelow) {
        ScrollStatusText(ui, -1);
    } else if (y >= kStatusStepDownFrom) {
        ScrollStatusText(ui, 1);
    } else if (IsOnThumb(y, thumb_y)) {
        // Also with nothing to scroll: the drag then keeps the top line at 0.
        ui.status_text_drag = true;
        ui.status_text_drag_offset = y - thumb_y;
    } else {
        ScrollStatusText(ui, y < thumb_y ? -kStatusPageLines : kStatusPageLines);
    }
    return true;
}

void DragStatusTextScrollBar(UiState& ui, std::int32_t y) {
    // Neither the page nor x is tested, so a grabbed thumb keeps following a pointer that has left
    // the bar.
    if (!ui.status_text_drag) return;
    const std::int64_t moved = std::int64_t{y} - ui.status_text_drag_offset - kStatusThumbTop;
    const std::int64_t pixels = std::clamp<std::int64_t>(moved, 0, kStatusThumbTravel);
    const std::uint64_t largest = GetStatusTextMaxTop(ui);
    ui.status_text_top_line = static_cast<std::uint64_t>(
        std::max(Nearest(static_cast<double>(pixels) * static_cast<double>(largest) / kStatusThumbTravel), 0));
}

bool WheelEquipmentText(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t wheel) {
    if (ui.side_panel_mode != SidePanelMode::Equipments || !Contains(kEquipmentWheelArea, x, y)) return false;
    ScrollEquipmentText(ui, WheelLines(wheel));
    return true;
}

bool ClickEquipmentTextScrollBar(UiState& ui, std::int32_t x, std::int32_t y) {
    if (ui.side_panel_mode != SidePanelMode::Equipments || !Contains(kEquipmentBar, x, y)) return false;
    // PressScrollBar writes the drag flag and offset through references and scrolls through the
    // lambda, so it needs no knowledge of which box it serves.
    PressScrollBar(y, GetEquipmentTextThumbRect(ui).y, GetEquipmentTextMaxTop(ui), kEquipmentThumbTop,
                   kEquipmentStepDownFrom, static_cast<std::int32_t>(kEquipmentTextLines), ui.equipment_text_drag,
                   ui.equipment_text_drag_offset, [&ui](std::int32_t n) { ScrollEquipmentText(ui, n); });
    return true;
}

void DragEquipmentTextScrollBar(UiState& ui, std::int32_t y) {
    if (!ui.equipment_text_drag) return;
    const double share = TravelShare(y, ui.equipment_text_drag_offset, kEquipmentThumbTop, kEquipmentThumbTravel);
    // The largest top is asked for on each drag call, so the result fits the text as it is now,
    // even if it changed since the press.
    ui.equipment_text_top_line = TopAtShare(share, GetEquipmentTextMaxTop(ui));
}

bool WheelLegendList(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t wheel) {
    if (ui.side_panel_mode != SidePanelMode::Legends || !Contains(kLegendWheelArea, x, y)) return false;
    ScrollLegendList(ui, WheelLines(wheel));
    return true;
}

bool ClickLegendScrollBar(UiState& ui, std::int32_t x, std::int32_t y) {
    if (ui.side_panel_mode != SidePanelMode::Legends || !Contains(kLegendBar, x, y)) return false;
    PressScrollBar(y, GetLegendThumbRect(ui).y, GetLegendMaxTop(ui), kLegendThumbTop, kLegendStepDownFrom,
                   static_cast<std::int32_t>(kLegendLines), ui.legend_drag, ui.legend_drag_offset,
                   [&ui](std::int32_t n) { ScrollLegendList(ui, n); });
    return true;
}

void DragLegendScrollBar(UiState& ui, std::int32_t y) {
    if (!ui.legend_drag) return;
    const double share = TravelShare(y, ui.legend_drag_offset, kLegendThumbTop, kLegendThumbTravel);
    ui.legend_top_line = TopAtShare(share, GetLegendMaxTop(ui));
}
