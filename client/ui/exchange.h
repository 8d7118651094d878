// Items offered in a player-to-player exchange, and the step the player took that the frame loop sends.
#pragma once

#include <cstdint>
#include <string>

struct UiState;

inline constexpr std::uint8_t kNoExchangeAction = 255;

struct ExchangeItem {
    std::uint16_t icon = 0;  // 0xFFFF draws no icon
    std::uint8_t colour = 0;
    std::string name;
};

// The exchange step waiting to be sent (kind, partner id, slot, amount), once; the pending step is cleared. False
// when none waits or no exchange runs (partner 0).
bool TakeExchangeAction(UiState& ui, std::uint8_t& kind, std::uint32_t& partner_id, std::uint8_t& slot,
                        std::uint32_t& amount);
