// The mouse on the character pages' text boxes: the wheel over a box, a press on its scroll bar (a step at either
// end, a page beside the thumb, or a thumb drag), and the drag that follows the pointer until the frame loop ends
// it on release. Each answers whether it took the event, so that the frame loop offers it elsewhere when not:
// wrong page, a point outside the box, and for the status text also an open dialog or market window.
#pragma once

#include <cstdint>

struct UiState;

// Character's Status: the group member list.
bool WheelStatusText(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t wheel);
bool ClickStatusTextScrollBar(UiState& ui, std::int32_t x, std::int32_t y);
void DragStatusTextScrollBar(UiState& ui, std::int32_t y);

// Equipments: the equipment text box.
bool WheelEquipmentText(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t wheel);
bool ClickEquipmentTextScrollBar(UiState& ui, std::int32_t x, std::int32_t y);
void DragEquipmentTextScrollBar(UiState& ui, std::int32_t y);

// Legends.
bool WheelLegendList(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t wheel);
bool ClickLegendScrollBar(UiState& ui, std::int32_t x, std::int32_t y);
void DragLegendScrollBar(UiState& ui, std::int32_t y);
