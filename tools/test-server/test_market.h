// The test server's small market: what a script's [map] section says it holds, and the replies to the client's
// 49-byte market requests (client packet 0x90). Replies are version 2 with the member flag set and echo the
// request's id and kind, unless the script asks the market to misbehave. Keys:
//   market_listing  = <item name> | <seller> | <field>=<n> ...   a listing of the search list
//   market_sellable = ...                                        an item of the player's bag that may be sold
//   market_claim    = ...                                        a claim row ("GOLD" or "CASH" sellers are money)
//   market_sale     = ...                                        one of the player's own listings
//   market_history  = ...                                        a finished transaction
//     fields: id (listing id), token (row token), item (item id), type (item type), look, colour, qty, gold,
//     cash (prices per piece), value, tag, expires (seconds after market_time; 0 = none), status (0..4)
//   market_detail   = <listing id> <text>    the detail text of a row; "\n" in the text is a line break
//   market_time     = <seconds>              the server's clock in every reply
//   market_reply    = answer | other-id | other-kind | malformed | none | refuse <message>
//     other-id and other-kind answer with a changed id or kind, malformed adds one byte to a valid reply, none
//     sends nothing, refuse answers every request with status 1 and the message.
//   A purchase (Buy) of a listing that is there with the row token sent, in stock and priced in the chosen
//   currency lowers its stock (a listing sold out leaves the list); any other purchase is refused (status 1).
// Texts end where a script comment starts: they cannot hold "#" or ";".
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/market/market_messages.h"

enum class TestMarketReply { Answer, OtherId, OtherKind, Malformed, None, Refuse };

struct TestMarket {
    std::vector<MarketListing> listings;
    std::vector<MarketListing> sellable;
    std::vector<MarketListing> claims;
    std::vector<MarketListing> sales;
    std::vector<MarketListing> history;
    std::map<std::uint64_t, std::string> details;  // by listing id
    std::uint64_t server_time = 1792920000;
    TestMarketReply reply = TestMarketReply::Answer;
    std::string refusal;  // the message of TestMarketReply::Refuse
};

// One market key of a script; nullopt when the key is not a market key, else whether the value was good.
std::optional<bool> SetTestMarketKey(TestMarket& market, const std::string& key, const std::string& value);

// The reply payload to one request, or nothing: for a request that is not 49 bytes of version 1 with a known
// kind, and when the script says none. `note` says what was answered, for the server's log.
std::optional<std::vector<std::uint8_t>> AnswerMarketRequest(TestMarket& market, std::span<const std::uint8_t> request,
                                                             std::string& note);
