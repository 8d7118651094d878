// Ingredients of the item-mix window, and the list the frame loop sends after the Mix command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct UiState;

inline constexpr std::size_t kMixItemLimit = 10;

struct MixEntry {
    std::uint8_t slot = 0;    // inventory slot 1..52, each at most once in a list
    std::uint8_t amount = 1;  // 1..255
    std::uint8_t flag = 0;    // the slot's `mix_flag`; kept with the entry, not sent
};

// Moves the list waiting to be sent out, once, leaving none; false when none waits.
bool TakeMixRequest(UiState& ui, std::vector<MixEntry>& list);
