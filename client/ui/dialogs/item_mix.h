// Ingredients of the item-mix window, and the list the frame loop sends after the Mix command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/ui/state/item_mix_records.h"

struct UiState;

// Moves the list waiting to be sent out, once, leaving none; false when none waits.
bool TakeMixRequest(UiState& ui, std::vector<MixEntry>& list);
