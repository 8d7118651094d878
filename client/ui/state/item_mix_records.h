// The records and constants of item_mix.h without its functions, so that the interface state can hold them
// without including item_mix.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/ui/state/inventory_slots.h"

inline constexpr std::size_t kMixItemLimit = 10;

struct MixEntry {
    std::uint8_t slot = 0;    // inventory slot 1..52, each at most once in a list
    std::uint8_t amount = 1;  // 1..255
    InventorySlot item;  // what the slot held when it was listed (its `mix_flag` with it, not sent): the entry stays
                         // only while the slot holds it
};
