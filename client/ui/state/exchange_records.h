// The records and constants of the exchange without its functions, so that the interface state can hold them
// without including client/ui/dialogs/exchange.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::uint8_t kNoExchangeAction = 255;

// The actions, as client packet 0x4A numbers them.
inline constexpr std::uint8_t kExchangeActionOfferItem = 1;
inline constexpr std::uint8_t kExchangeActionOfferPart = 2;
inline constexpr std::uint8_t kExchangeActionOfferGold = 3;
inline constexpr std::uint8_t kExchangeActionCancel = 4;
inline constexpr std::uint8_t kExchangeActionOk = 5;

// A step waiting to be sent, with the exchange and the partner it was taken for: a step goes to that partner even
// when another exchange has started before the frame loop sent it.
struct ExchangeAction {
    std::uint8_t kind = kNoExchangeAction;
    std::uint32_t partner_id = 0;
    std::uint8_t slot = 0;
    std::uint32_t amount = 0;
    std::uint64_t exchange = 0;  // the serial of the exchange it was taken for
};

// The player's steps wait at most until the end of the frame that queued them, and no more of them than this: the
// oldest gives way. A cancel never does; the cancels are bounded by kUnansweredCancelLimit.
inline constexpr std::size_t kExchangeActionLimit = 8;

// A cancel the client gave an exchange, waiting for the server's end that answers it. The end names no partner, so
// the client pairs them itself: the next cancelled end answers the oldest cancel (a completion does not while an
// exchange runs: it is the running exchange's). A server that never answers would leave a running exchange deaf to its
// own end, so a cancel waits no longer than a slow round trip from when it went out (a few seconds, far less than two
// players need to fill and confirm an exchange). At most kUnansweredCancelLimit wait, which holds a server that opens
// exchange over exchange within one read: a real one runs one exchange at a time, so one or two ever wait. Beyond
// the bound the oldest cancel not yet sent gives way, with a notice that names its partner: one that went out stays
// awaited, so that every end is still paired with its own cancel.
struct SentExchangeCancel {
    std::uint64_t exchange = 0;  // the serial of the exchange given up
    std::string partner_name;    // for the notice of a cancel that gives way
    bool sent = false;           // handed to the frame loop
    std::uint64_t sent_ms = 0;
};
inline constexpr std::uint64_t kExchangeCancelAnswerMs = 5000;
inline constexpr std::size_t kUnansweredCancelLimit = 8;

// The items a side of the exchange holds: the window shows six, and a real exchange offers no more than that; a
// server that sends more fills a side only up to this bound.
inline constexpr std::size_t kExchangeItemLimit = 64;

struct ExchangeItem {
    std::uint16_t icon = 0;  // 0xFFFF draws no icon
    std::uint8_t colour = 0;
    std::string name;
};

// The player's exchange: one record, made new by each start and changed only by the operations of
// client/ui/dialogs/exchange.h and exchange_steps.h. What the client has said and not yet heard back about (the
// steps still to send, the cancels not yet answered) is about exchanges before it too, and a start carries it over.
struct ExchangeRecord {
    std::uint64_t serial = 0;      // counts the starts, so that a step names its exchange even with the same partner
    std::uint32_t partner_id = 0;  // 0: none running (none started, or ended, or given up by the player)
    std::string partner_name;
    std::uint16_t partner_value = 0;
    std::vector<ExchangeItem> own_items;
    std::vector<ExchangeItem> partner_items;
    std::uint32_t own_gold = 0;
    std::uint32_t partner_gold = 0;
    bool confirmed = false;  // the local player pressed OK
    bool locked = false;     // by the local OK or a confirmation from the server

    std::vector<ExchangeAction> steps;                   // oldest first
    std::vector<SentExchangeCancel> unanswered_cancels;  // oldest first, at most kUnansweredCancelLimit
};
