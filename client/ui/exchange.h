// Items offered in a player-to-player exchange.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::uint8_t kNoExchangeAction = 255;

struct ExchangeItem {
    std::uint16_t icon = 0;  // 0xFFFF draws no icon
    std::uint8_t colour = 0;
    std::string name;
};
