// The 52 inventory slots and the 52 spell-book slots. Slot n (1..52) is entry n - 1; 1..26 are typed as the
// letters a..z and 27..52 as A..Z.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The inventory and the spell book alike: one slot for each slot letter.
inline constexpr std::size_t kSlotCount = 52;

// The most of one item that the exchange's and the item mix's amount can name.
inline constexpr std::uint32_t kItemStackLimit = 255;

struct InventorySlot {
    bool used = false;
    std::uint16_t icon = 0;   // item icon number; values from 0xC000 are stored less 0xC000
    std::uint8_t colour = 0;  // dye of the icon
    std::string name;
    std::string detail;         // the item packet's second text, or the name when that was empty
    std::uint32_t amount = 1;   // stack size, never 0: the mix and exchange dialogs use it as the upper bound
    std::uint8_t mix_flag = 0;  // copied into the item-mix ingredient list
    friend bool operator==(const InventorySlot&, const InventorySlot&) = default;
};

// What a spell asks for before it is cast (SpellSlot::kind, as the server sends it); any other kind casts at once.
inline constexpr std::uint8_t kSpellAsksText = 1;
inline constexpr std::uint8_t kSpellAsksTarget = 2;

struct SpellSlot {
    bool used = false;
    std::uint8_t kind = 0;  // kSpellAsksText, kSpellAsksTarget or another kind
    std::string name;
    std::string prompt;  // the question or target text shown when the spell asks for input
};
