// Ingredients of the item-mix window.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kMixItemLimit = 10;

struct MixEntry {
    std::uint8_t slot = 0;    // inventory slot 1..52, each at most once in a list
    std::uint8_t amount = 1;  // 1..255
    std::uint8_t flag = 0;    // the slot's `mix_flag`; kept with the entry, not sent
};
