/*
 * Turns a point in frame coordinates into the slot shown there, in two steps: the point gives a
 * cell on the page, and the cell plus the pages before it gives the nth used slot. The spans
 * repeat the layout that side_panel_contents.cpp draws, so a change there needs the same change
 * here.
 */
#include "client/screens/game/side_panel_hit_tests.h"

#include <array>
#include <optional>

#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

// A range of pixels with both ends included, so its length is last - first + 1.
struct Span {
    std::int32_t first;
    std::int32_t last;  // inclusive
};

// Cells are 36 pixels wide and 45 apart, which leaves 9-pixel gaps that belong to no cell.
constexpr std::array<Span, 3> kIconColumns = {{{526, 561}, {571, 606}, {616, 651}}};
constexpr std::array<Span, 5> kIconRows = {{{62, 97}, {103, 138}, {144, 179}, {185, 220}, {226, 261}}};
constexpr Span kItemRowsX = {526, 676};
// 195 pixels, exactly 15 rows of 13; a longer span would yield a row of the next page.
constexpr Span kItemRowsY = {61, 255};
constexpr std::int32_t kHitItemRowHeight = 13;
constexpr Span kSpellRowsX = {515, 671};
// 182 pixels, exactly 13 rows of 14.
constexpr Span kSpellRowsY = {62, 243};
constexpr std::int32_t kHitSpellRowHeight = 14;

bool Contains(Span span, std::int32_t value) {
    return value >= span.first && value <= span.last;
}

template <std::size_t N>
std::optional<std::int32_t> IndexOf(const std::array<Span, N>& spans, std::int32_t value) {
    for (std::size_t i = 0; i < N; ++i) {
        if (Contains(spans[i], value)) return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

// The slot number of the nth used slot (from 0, in slot order); 0 when there are fewer.
template <typename Slot>
std::uint8_t NthUsedSlot(const std::array<Slot, kSlotCount>& slots, std::int64_t nth) {
    if (nth < 0) return 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // The countdown runs only on used slots, because the test before it stops the expression
        // for the others.
        if (slots[i].used && nth-- == 0) return static_cast<std::uint8_t>(i + 1);
    }
    return 0;
}

std::optional<std::int32_t> InventoryCellAt(const UiState& ui, std::int32_t x, std::int32_t y) {
    if (ui.item_icon_view) {
        const auto column = IndexOf(kIconColumns, x);
        const auto row = IndexOf(kIconRows, y);
        if (!column || !row) return std::nullopt;
        // The point (580, 110) is in column 1 and row 1, hence cell 4, counted row by row as the
        // icons are drawn.
        return *row * static_cast<std::int32_t>(kIconColumns.size()) + *column;
    }
    if (!Contains(kItemRowsX, x) || !Contains(kItemRowsY, y)) return std::nullopt;
    // At y 87 this is (87 - 61) / 13 = 2, the third row.
    return (y - kItemRowsY.first) / kHitItemRowHeight;
}

}  // namespace

std::uint8_t InventorySlotAt(const UiState& ui, std::int32_t x, std::int32_t y) {
    if (ui.side_panel_mode != SidePanelMode::Items) return 0;
    const auto cell = InventoryCellAt(ui, x, y);
    if (!cell) return 0;
    // Cell 4 on page 1 asks for used slot 1 x 15 + 4 = 19, counted from 0. The product is made in
    // 64 bits.
    return NthUsedSlot(ui.inventory, std::int64_t{ui.item_page} * kItemsPerPage + *cell);
}

std::uint8_t SpellSlotAt(const UiState& ui, std::int32_t x, std::int32_t y) {
    if (IsDialogOrMarketOpen(ui) || ui.side_panel_mode != SidePanelMode::Spells) return 0;
    if (!Contains(kSpellRowsX, x) || !Contains(kSpellRowsY, y)) return 0;
    const std::int32_t row = (y - kSpellRowsY.first) / kHitSpellRowHeight;
    return NthUsedSlot(ui.spells, std::int64_t{ui.spell_page} * kSpellsPerPage + row);
}
