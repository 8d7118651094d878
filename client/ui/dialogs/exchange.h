// Items offered in a player-to-player exchange, and the step the player took that the frame loop sends.
#pragma once

#include <cstdint>
#include <string>

#include "client/ui/state/exchange_records.h"

struct UiState;

// The exchange step waiting to be sent (kind, partner id, slot, amount), once; the pending step is cleared. False
// when none waits or no exchange runs (partner 0).
bool TakeExchangeAction(UiState& ui, std::uint8_t& kind, std::uint32_t& partner_id, std::uint8_t& slot,
                        std::uint32_t& amount);
