// The records and constants of exchange.h without its functions, so that the interface state can hold them
// without including exchange.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::uint8_t kNoExchangeAction = 255;

// The actions, as client packet 0x4A numbers them.
inline constexpr std::uint8_t kExchangeActionOfferItem = 1;
inline constexpr std::uint8_t kExchangeActionOfferPart = 2;
inline constexpr std::uint8_t kExchangeActionOfferGold = 3;
inline constexpr std::uint8_t kExchangeActionCancel = 4;
inline constexpr std::uint8_t kExchangeActionOk = 5;

// The items a side of the exchange holds: the window shows six, and a real exchange offers no more than that; a
// server that sends more fills a side only up to this bound.
inline constexpr std::size_t kExchangeItemLimit = 64;

struct ExchangeItem {
    std::uint16_t icon = 0;  // 0xFFFF draws no icon
    std::uint8_t colour = 0;
    std::string name;
};
