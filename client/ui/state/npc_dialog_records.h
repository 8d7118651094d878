// The records and constants of npc_dialog.h without its functions, so that the interface state can hold them
// without including npc_dialog.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/ui/state/inventory_slots.h"

// The appearance of a portrait drawn as a character, in the order the character drawing takes it.
struct NpcPortraitAppearance {
    std::int32_t armour = 0;
    std::int32_t armour_colour = 0;
    std::int32_t face = 0;
    std::int32_t hair_colour = 0;
    std::uint8_t state = 0;
    std::int16_t weapon = -1;  // -1 (0xFFFF) none
    std::int32_t weapon_colour = 0;
    std::int32_t shield = -1;  // -1 none
    std::int32_t shield_colour = 0;
};

struct MerchantRow {
    std::uint16_t icon = 0;  // item picture number; values from 0xC000 are stored less 0xC000
    std::uint8_t colour = 0;
    std::uint32_t price = 0;
    std::uint8_t slot = 0;  // inventory slot in sell lists, 0 in buy lists
    std::string name;
    std::string detail;  // empty in sell lists
    // Sell lists: the item the slot held when the list came, which the row shows and which alone it sells (an empty
    // record for an empty slot and in buy lists).
    InventorySlot item;
    friend bool operator==(const MerchantRow&, const MerchantRow&) = default;
};

inline constexpr std::uint8_t kNpcMenuPacket = 0x2F;
inline constexpr std::uint8_t kNpcPagePacket = 0x30;
inline constexpr std::uint8_t kNpcMenuAnswer = 0x39;
inline constexpr std::uint8_t kNpcPageAnswer = 0x3A;
inline constexpr std::size_t kMostMerchantRows = 255;
