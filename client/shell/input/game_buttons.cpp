/*
 * Finds which fixed button of the game screen lies under a logical point, by comparing the point
 * with constant ranges. The bottom row is computed from its even spacing, while the side panel's
 * arrows are looked up in a small table chosen by the panel's mode. A point outside the buttons
 * gives None, and no state is kept or changed.
 */
#include "client/shell/input/game_buttons.h"

#include <array>

namespace {

// A range with both ends included: 374 to 387 covers 14 pixels.
struct Span {
    std::int32_t first;
    std::int32_t last;
    bool Holds(std::int32_t value) const { return value >= first && value <= last; }
};

constexpr Span kRowY{374, 387};
constexpr Span kMinimapX{306, 325};
constexpr std::int32_t kRowButtonsX = 326;
constexpr std::int32_t kRowButtonWidth = 20;
// Listed from left to right, because the position in the row is used as the index; reordering the
// entries moves the buttons.
constexpr std::array<RowButton, 8> kRowButtons = {RowButton::Items,    RowButton::Spells, RowButton::Equipments,
                                                  RowButton::UserList, RowButton::Boards, RowButton::Chat,
                                                  RowButton::HelpMenu, RowButton::Quit};

constexpr Span kEquipmentX{647, 672};
constexpr Span kEquipmentY{120, 176};
constexpr std::int32_t kLowerEquipmentButtonY = 151;

struct ArrowButton {
    Span x;
    PanelArrow arrow;
};

// One arrow row: its height and its buttons from left to right.
struct ArrowRow {
    Span y;
    std::array<ArrowButton, 4> buttons;
};

constexpr ArrowRow kCharacterArrows{{268, 285}, {{{{532, 553}, PanelArrow::Back}, {{635, 656}, PanelArrow::On}}}};
constexpr ArrowRow kSpellArrows{{235, 252}, {{{{512, 533}, PanelArrow::Back}, {{655, 676}, PanelArrow::On}}}};
// The ranges need not touch: x 601 lies between the text-row and icon buttons and hits neither.
constexpr ArrowRow kItemArrows{{273, 290},
                               {{{{557, 578}, PanelArrow::Back},
                                 {{579, 600}, PanelArrow::TextRows},
                                 {{602, 609}, PanelArrow::Icons},
                                 {{610, 631}, PanelArrow::On}}}};

PanelArrow ArrowIn(const ArrowRow& row, std::int32_t x, std::int32_t y) {
    if (!row.y.Holds(y)) return PanelArrow::None;
    for (const ArrowButton& button : row.buttons) {
        // Rows with two buttons leave the other entries zero-filled, with a range of 0 to 0 that
        // would hold x 0; hence the arrow is tested as well as the range.
        if (button.arrow != PanelArrow::None && button.x.Holds(x)) return button.arrow;
    }
    return PanelArrow::None;
}

}  // namespace

RowButton RowButtonAt(std::int32_t x, std::int32_t y) {
    if (!kRowY.Holds(y)) return RowButton::None;
    if (kMinimapX.Holds(x)) return RowButton::Minimap;
    // Needed before the division: x 300 would give -26 / 20 = -1, which passes the size test below
    // and would index outside the array.
    if (x < kRowButtonsX) return RowButton::None;
    // x 326 to 345 gives 0, Items; x 400 gives 74 / 20 = 3, UserList; x 486 gives 8, past the last
    // button.
    const std::int32_t index = (x - kRowButtonsX) / kRowButtonWidth;
    return index < static_cast<std::int32_t>(kRowButtons.size()) ? kRowButtons[static_cast<std::size_t>(index)]
                                                                 : RowButton::None;
}

EquipmentButton EquipmentButtonAt(std::int32_t x, std::int32_t y) {
    if (!kEquipmentX.Holds(x) || !kEquipmentY.Holds(y)) return EquipmentButton::None;
    // The two buttons share one column without a gap: y 120 to 150 is the upper one, 151 to 176
    // the lower.
    return y < kLowerEquipmentButtonY ? EquipmentButton::Upper : EquipmentButton::Lower;
}

PanelArrow PanelArrowAt(SidePanelMode mode, std::int32_t x, std::int32_t y) {
    switch (mode) {
        case SidePanelMode::Items:
            return ArrowIn(kItemArrows, x, y);
        case SidePanelMode::Spells:
            return ArrowIn(kSpellArrows, x, y);
        case SidePanelMode::Equipments:
        case SidePanelMode::Profile:
        case SidePanelMode::CharacterStatus:
        case SidePanelMode::Legends: {
            const PanelArrow arrow = ArrowIn(kCharacterArrows, x, y);
            // These four modes share one arrow row, with Equipments at its start and Legends at
            // its end, so the arrow leading beyond either end answers None.
            if ((arrow == PanelArrow::Back && mode == SidePanelMode::Equipments) ||
                (arrow == PanelArrow::On && mode == SidePanelMode::Legends)) {
                return PanelArrow::None;
            }
            return arrow;
        }
    }
    return PanelArrow::None;
}
