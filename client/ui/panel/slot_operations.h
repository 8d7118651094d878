// How the server's item, spell, equipment and item-detail packets change the inventory, the spell book, the own
// equipment looks and the item detail tooltip. Slot numbers outside 1..52 change nothing.
#pragma once

#include <cstdint>
#include <string>

struct InventorySlot;
struct UiState;

// An empty detail text becomes the name; an amount below 1 becomes 1; icons from 0xC000 on are stored less 0xC000.
void SetInventorySlot(UiState& ui, std::uint8_t slot, std::uint16_t icon, std::uint8_t colour, std::string name,
                      std::uint32_t amount, std::uint8_t flag, std::string detail);
void ClearInventorySlot(UiState& ui, std::uint8_t slot);
// The slot's item; an empty slot's record (unused) for a slot outside 1..52.
const InventorySlot& GetInventorySlot(const UiState& ui, std::uint8_t slot);
// Empty for an empty slot.
std::string GetInventoryItemName(const UiState& ui, std::uint8_t slot);
bool HasInventoryItem(const UiState& ui, std::uint8_t slot);
// Two slots hold the same item while it is named and drawn the same (two empty slots too); a stack's amount may
// differ.
bool IsSameItem(const InventorySlot& a, const InventorySlot& b);

// A spell's answer line that is open follows its spell (FollowAnsweredSpell) when the slot changes.
void SetSpellSlot(UiState& ui, std::uint8_t slot, std::uint8_t kind, std::string name, std::string prompt);
void ClearSpellSlot(UiState& ui, std::uint8_t slot);

// The spell's answer line belongs to the spell it was opened for: while that spell stands in the line's slot, or
// in another slot it moved to (the line then follows it there), the line is open for it (true). A spell no slot
// holds any more closes the line (false), and the notice log says that its answer did not go out; the answer waits
// for that spell's next opening. False while the line is closed.
bool FollowAnsweredSpell(UiState& ui);
// False (kind 0) for an empty slot.
bool GetSpellSlotKind(const UiState& ui, std::uint8_t slot, std::uint8_t& kind);

// The item and spell page counts follow the used slots (15 and 13 a page, at least one page each); a current
// page beyond the last moves to the last.
void RecountSlotPages(UiState& ui);

// Equipment types 4, 7, 8, 20 and 21 are the five looks of the own Equipments page; other types are ignored.
void SetEquipmentLook(UiState& ui, std::uint8_t type, std::uint16_t look, std::uint8_t colour);

// The player asked for the details of an item at a logical point: the tooltip stays closed and empty there until
// the text arrives.
void OpenItemDetailTooltip(UiState& ui, std::int32_t x, std::int32_t y);
// Tabs become line breaks and trailing NUL and CR bytes go; the tooltip opens for a text and closes for none.
void SetItemDetailText(UiState& ui, std::uint8_t kind, std::string text);
