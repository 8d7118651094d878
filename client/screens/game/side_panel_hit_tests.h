// Which inventory or spell slot lies under a point of the side panel's Items or Spells page. The pages show the
// used slots in slot order, 15 items or 13 spells a page, so a cell names the nth used slot of the current page.
#pragma once

#include <cstdint>

struct UiState;

// The slot number (1..52) under the point on the Items page, in its icon grid or its text rows; 0 in a gap,
// outside, below the last used slot, or on another page.
std::uint8_t InventorySlotAt(const UiState& ui, std::int32_t x, std::int32_t y);
// The same for the Spells page; 0 while a dialog or the market window is open.
std::uint8_t SpellSlotAt(const UiState& ui, std::int32_t x, std::int32_t y);
