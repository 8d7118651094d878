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

// A step waiting to be sent, with the partner it was taken for: a step goes to that partner even when another
// exchange has started before the frame loop sent it.
struct ExchangeAction {
    std::uint8_t kind = kNoExchangeAction;
    std::uint32_t partner_id = 0;
    std::uint8_t slot = 0;
    std::uint32_t amount = 0;
};

// Steps wait at most until the end of the frame that queued them; the bound holds a server that opens dialog over
// exchange over dialog within one read.
inline constexpr std::size_t kExchangeActionLimit = 8;

// The items a side of the exchange holds: the window shows six, and a real exchange offers no more than that; a
// server that sends more fills a side only up to this bound.
inline constexpr std::size_t kExchangeItemLimit = 64;

struct ExchangeItem {
    std::uint16_t icon = 0;  // 0xFFFF draws no icon
    std::uint8_t colour = 0;
    std::string name;
};
