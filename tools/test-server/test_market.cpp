/*
 * Keeps a scripted market in memory and builds at most one reply per request. SetTestMarketKey
 * fills the lists, detail texts, clock and reply mode. AnswerMarketRequest checks the request,
 * prepares a reply that echoes it, lets Answer fill it by kind and applies the scripted deviations
 * last, so a misbehaving reply is otherwise an ordinary one. The helpers read the request at fixed
 * offsets and rely on the size check made there. Among the requests only a purchase changes the
 * market; reply rows are copies.
 */
#include "tools/test-server/test_market.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

#include "common/byte_order.h"
#include "common/settings_text.h"

namespace {

constexpr std::size_t kSellableRowsMax = kMarketRowsMax;

// Accepts plain decimal digits only: a sign, a blank or trailing text such as "12x" makes it fail.
// `value` may have been written even when the result is false, so a caller must test the result
// before using it.
bool ParseUnsigned(const std::string& text, std::uint64_t high, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty() && value <= high;
}

// The field's own type sets the upper bound, so "256" for an 8-bit field is refused instead of
// being cut to 0. The field changes only on success.
template <typename T>
bool ParseField(const std::string& text, T& field) {
    std::uint64_t value = 0;
    if (!ParseUnsigned(text, std::numeric_limits<T>::max(), value)) return false;
    field = static_cast<T>(value);
    return true;
}

// The limit counts bytes. Empty text passes, while a zero byte inside the text does not.
bool IsMarketText(const std::string& text, std::size_t limit) {
    return text.size() <= limit && text.find('\0') == std::string::npos;
}

// An unknown name returns false, which makes ParseRow reject the whole row, so a misspelt field
// cannot go unnoticed. When a field is given twice, the last value wins.
bool SetRowField(MarketListing& row, const std::string& name, const std::string& value) {
    if (name == "id") return ParseField(value, row.listingId);
    if (name == "token") return ParseField(value, row.rowToken);
    if (name == "item") return ParseField(value, row.itemId);
    if (name == "type") return ParseField(value, row.itemType);
    if (name == "look") return ParseField(value, row.look);
    if (name == "colour") return ParseField(value, row.iconColour);
    if (name == "qty") return ParseField(value, row.quantity);
    if (name == "gold") return ParseField(value, row.goldPrice);
    if (name == "cash") return ParseField(value, row.cashPrice);
    if (name == "value") return ParseField(value, row.rowValue);
    if (name == "tag") return ParseField(value, row.rowTag);
    if (name == "expires") return ParseField(value, row.expiresAt);  // made absolute when answered
    // The range is tested after the store into the row; that does no lasting harm because
    // SetTestMarketKey drops a row that fails.
    if (name == "status") return ParseField(value, row.rowStatus) && row.rowStatus <= kMarketRowStatusMax;
    return false;
}

// "<item name> | <seller> [| field=n ...]"
bool ParseRow(const std::string& value, MarketListing& row) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The part is pushed before the exit test, so the text after the last bar counts too. Empty
    // parts are kept: "a || qty=1" gives three parts with an empty seller.
    for (;;) {
        const std::size_t bar = value.find('|', start);
        parts.push_back(
            TrimWhitespace(value.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return false;
    row.itemName = parts[0];
    row.seller = parts[1];
    if (!IsMarketText(row.itemName, kMarketTextMax) || !IsMarketText(row.seller, kMarketTextMax)) return false;
    if (parts.size() == 2) return true;
    // Words are split at whitespace, so a field must be written without blanks: "qty=5" works,
    // while "qty = 5" fails at the word "qty", which has no equals sign.
    std::istringstream words(parts[2]);
    for (std::string word; words >> word;) {
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos || !SetRowField(row, word.substr(0, equals), word.substr(equals + 1))) {
            return false;
        }
    }
    return true;
}

bool ParseDetail(TestMarket& market, const std::string& value) {
    // The id ends at the first blank. A value without one has no text part and is refused.
    const std::size_t blank = value.find_first_of(" \t");
    std::uint64_t id = 0;
    if (blank == std::string::npos || !ParseUnsigned(value.substr(0, blank), UINT64_MAX, id)) return false;
    std::string text = TrimWhitespace(value.substr(blank));
    // Each backslash and n pair shrinks to one line break, and the search resumes behind it. The
    // length check comes afterwards, so a break counts as one byte.
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
        text.replace(at, 2, "\n");
    }
    if (!IsMarketText(text, kMarketDetailMax)) return false;
    // A later line for the same id replaces the earlier text.
    market.details[id] = text;
    return true;
}

bool ParseReplyBehaviour(TestMarket& market, const std::string& value) {
    static const std::map<std::string, TestMarketReply> kWords = {
        {"answer", TestMarketReply::Answer},
        {"other-id", TestMarketReply::OtherId},
        {"other-kind", TestMarketReply::OtherKind},
        {"malformed", TestMarketReply::Malformed},
        {"none", TestMarketReply::None},
    };
    // The refusal is matched apart from the table because a message may follow it. Testing the
    // size first keeps value[6] in range, and the blank test turns away words like "refused". A
    // bare "refuse" leaves the message empty.
    if (value.rfind("refuse", 0) == 0 && (value.size() == 6 || value[6] == ' ')) {
        market.reply = TestMarketReply::Refuse;
        market.refusal = TrimWhitespace(value.substr(6));
        return IsMarketText(market.refusal, kMarketTextMax);
    }
    const auto found = kWords.find(value);
    if (found == kWords.end()) return false;
    market.reply = found->second;
    return true;
}

// Up to `limit` rows of a list from the row offset.
std::vector<MarketListing> Page(const std::vector<MarketListing>& list, std::uint64_t offset, std::size_t limit) {
    // The offset comes from the request as a full 64-bit number, so it is compared before the cast
    // and the subtraction. With 25 rows, offset 20 and limit 10, the count is min(10, 5) = 5.
    if (offset >= list.size()) return {};
    const auto first = list.begin() + static_cast<std::ptrdiff_t>(offset);
    const std::size_t count = std::min<std::size_t>(limit, list.size() - static_cast<std::size_t>(offset));
    return std::vector<MarketListing>(first, first + static_cast<std::ptrdiff_t>(count));
}

// The paged list that a list request asks for; null for the other kinds.
const std::vector<MarketListing>* PagedList(const TestMarket& market, MarketRequestKind kind) {
    // Null tells Answer to go on to its own switch. The sellable list is left out since it is sent
    // from row 0 without an offset.
    switch (kind) {
        case MarketRequestKind::SearchListings:
            return &market.listings;
        case MarketRequestKind::ClaimList:
            return &market.claims;
        case MarketRequestKind::MySales:
            return &market.sales;
        case MarketRequestKind::History:
            return &market.history;
        default:
            return nullptr;
    }
}

// A purchase: the listing must still be there with the row token the client saw, hold the quantity and take the
// chosen currency; its stock goes down, and a listing sold out leaves the list.
void Buy(TestMarket& market, std::span<const std::uint8_t> request, MarketReply& reply) {
    // The last byte read below is 46 (8 bytes from 39), inside the 49 that AnswerMarketRequest has
    // checked.
    const std::uint64_t id = ReadBe64(request.data() + 18);
    const std::uint32_t quantity = ReadBe32(request.data() + 26);
    // Only 1 selects cash; any other value means gold. A price of 0 marks a currency the seller
    // does not take.
    const bool cash = request[38] == 1;
    const std::uint64_t token = ReadBe64(request.data() + 39);
    const auto listing = std::find_if(market.listings.begin(), market.listings.end(),
                                      [id](const MarketListing& row) { return row.listingId == id; });
    // The reply starts as refused and only the last branch clears the status, so each check need
    // only set its message.
    reply.status = 1;
    // The end test must come first, as it guards the dereference. An outdated token gets the same
    // message as a missing listing.
    if (listing == market.listings.end() || listing->rowToken != token) {
        reply.message = "Penjualan tidak ditemukan; muat ulang daftar.";
    } else if (quantity == 0 || quantity > listing->quantity) {
        reply.message = "Stok tidak cukup.";
    } else if ((cash ? listing->cashPrice : listing->goldPrice) == 0) {
        reply.message = "Penjual tidak menerima mata uang tersebut.";
    } else {
        reply.status = 0;
        reply.message = "Pembelian berhasil.";
        // Cannot wrap, because a quantity above the stock was refused earlier. Buying 2 of 5
        // leaves 3.
        listing->quantity -= quantity;
        // Erasing invalidates the iterator, so it has to be the last use of the listing.
        if (listing->quantity == 0) market.listings.erase(listing);
    }
}

void Answer(TestMarket& market, MarketRequestKind kind, std::span<const std::uint8_t> request, MarketReply& reply) {
    // The same eight bytes serve as a row offset for the paged lists and as a listing id for the
    // item detail.
    const std::uint64_t target = ReadBe64(request.data() + 18);
    if (const std::vector<MarketListing>* list = PagedList(market, kind)) {
        reply.rows = Page(*list, target, kMarketPageRows);
        // Carries the length of the whole list, not of this page, and is set even when the page is
        // empty.
        reply.value1 = static_cast<std::uint32_t>(list->size());
        return;
    }
    switch (kind) {
        case MarketRequestKind::SellableItems:
            reply.rows = Page(market.sellable, 0, kSellableRowsMax);
            return;
        // Creating, claiming and cancelling return a message and leave the lists as the script set
        // them.
        case MarketRequestKind::CreateSale:
            reply.message = "Penjualan dipasang.";
            return;
        case MarketRequestKind::Buy:
            Buy(market, request, reply);
            return;
        case MarketRequestKind::Claim:
            reply.message = "Klaim diambil.";
            return;
        case MarketRequestKind::CancelSale:
            reply.message = "Penjualan dibatalkan; sisa masuk Klaim.";
            return;
        case MarketRequestKind::ItemDetail: {
            const auto detail = market.details.find(target);
            if (detail == market.details.end()) {
                reply.status = 1;
                reply.message = "Detail tidak ditemukan.";
            } else {
                reply.detailText = detail->second;
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace

std::optional<bool> SetTestMarketKey(TestMarket& market, const std::string& key, const std::string& value) {
    // Pointers to members let one code path fill all five lists; a further list needs just an
    // entry here.
    static const std::map<std::string, std::vector<MarketListing> TestMarket::*> kLists = {
        {"market_listing", &TestMarket::listings}, {"market_sellable", &TestMarket::sellable},
        {"market_claim", &TestMarket::claims},     {"market_sale", &TestMarket::sales},
        {"market_history", &TestMarket::history},
    };
    if (const auto list = kLists.find(key); list != kLists.end()) {
        MarketListing row;
        // Parsing goes into a local row, so a bad line adds nothing to the list.
        if (!ParseRow(value, row)) return false;
        (market.*(list->second)).push_back(std::move(row));
        return true;
    }
    if (key == "market_detail") return ParseDetail(market, value);
    // The bound of half the range leaves room for adding expiry seconds of up to the same size.
    if (key == "market_time") return ParseUnsigned(value, UINT64_MAX / 2, market.server_time);
    if (key == "market_reply") return ParseReplyBehaviour(market, value);
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> AnswerMarketRequest(TestMarket& market, std::span<const std::uint8_t> request,
                                                             std::string& note) {
    const auto kind = static_cast<MarketRequestKind>(request.size() > 1 ? request[1] : 0);
    // The size test comes first and guards the two byte reads after it.
    if (request.size() != kMarketRequestSize || request[0] != 1 || request[1] < 1 || request[1] > 10) {
        note = "not a market request";
        return std::nullopt;
    }
    // Leaving before Answer runs means that an unanswered purchase does not lower the stock; a
    // refusal below skips Answer for the same effect.
    if (market.reply == TestMarketReply::None) {
        note = "no reply";
        return std::nullopt;
    }
    MarketReply reply;
    reply.kind = request[1];
    std::copy_n(request.begin() + 2, reply.requestId.size(), reply.requestId.begin());
    reply.memberFlag = true;
    reply.serverTime = market.server_time;
    if (market.reply == TestMarketReply::Refuse) {
        reply.status = 1;
        reply.message = market.refusal;
    } else {
        Answer(market, kind, request, reply);
    }
    // Scripted expiry times are relative: 3600 at clock 1792920000 becomes 1792923600, and 0 stays
    // 0 for none. The rows are copies, so repeated requests do not add the clock twice.
    for (MarketListing& row : reply.rows) {
        if (row.expiresAt != 0) row.expiresAt += market.server_time;
    }
    note = "reply kind " + std::to_string(reply.kind) + " status " + std::to_string(reply.status) + " with " +
           std::to_string(reply.rows.size()) + " rows";
    switch (market.reply) {
        case TestMarketReply::OtherId:
            // Flipping all bits of one byte guarantees a different id.
            reply.requestId[0] ^= 0xFF;
            note += ", another id";
            break;
        case TestMarketReply::OtherKind:
            // Steps to the next kind within 1 to 10, so 1 becomes 2 and 10 becomes 1: always
            // different, yet still in range. The note above already holds the original kind.
            reply.kind = static_cast<std::uint8_t>(reply.kind % 10 + 1);
            note += ", another kind";
            break;
        default:
            break;
    }
    std::vector<std::uint8_t> payload = BuildMarketReply(reply, 2);
    if (market.reply == TestMarketReply::Malformed) {
        payload.push_back(0);
        note += ", one byte too many";
    }
    return payload;
}
