// The buttons drawn into the game screen's frame that a left press reaches after the dialogs: the button row under
// the map view, the two buttons of an Equipments page and the side panel's page arrows. Each hit test is a pure
// function of a logical point (and the side panel's page); what a press on them does is the mouse routing's.
#pragma once

#include <cstdint>

#include "client/ui/state/side_panel.h"

// The button row at y 374..387: the minimap toggle at x 306..325, then eight 20-pixel buttons from x 326.
enum class RowButton : std::uint8_t {
    None,
    Minimap,
    Items,
    Spells,
    Equipments,
    UserList,
    Boards,
    Chat,
    HelpMenu,
    Quit
};
RowButton RowButtonAt(std::int32_t x, std::int32_t y);

// The two buttons of an Equipments page at x 647..672, y 120..176; the upper one ends above y 151.
enum class EquipmentButton : std::uint8_t { None, Upper, Lower };
EquipmentButton EquipmentButtonAt(std::int32_t x, std::int32_t y);

// The arrow row of the side panel's page: back and on, and on the Items page the text-row and icon views between
// them. None off the buttons, and for the arrow that has no page to go to (back on Equipments, on past Legends).
enum class PanelArrow : std::uint8_t { None, Back, On, TextRows, Icons };
PanelArrow PanelArrowAt(SidePanelMode mode, std::int32_t x, std::int32_t y);
