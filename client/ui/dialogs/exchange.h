// Items offered in a player-to-player exchange, and the step the player took that the frame loop sends.
#pragma once

#include <cstdint>
#include <string>

#include "client/ui/state/exchange_records.h"

struct UiState;

// The oldest exchange step waiting to be sent (kind, the partner it was taken for, slot, amount), once. False when
// none waits; a step is queued only while an exchange runs (QueueExchangeAction).
bool TakeExchangeAction(UiState& ui, std::uint8_t& kind, std::uint32_t& partner_id, std::uint8_t& slot,
                        std::uint32_t& amount);
