// The market's two messages: the 49-byte request that is the whole payload of client packet 0x90, and the reply
// that is the whole payload of server packet 0x90. Numbers are big-endian on the wire; texts are raw bytes
// (UTF-8 by convention, never validated here), so whoever draws them must bear any byte sequence. Ids are 64-bit
// throughout: a listing id leaves a reply and enters the next request unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One byte on the wire, the same numbers in requests and replies.
enum class MarketRequestKind : std::uint8_t {
    SearchListings = 1,  // a page of active listings ("Cari Item")
    SellableItems = 2,   // the player's items that may be put on sale ("Jual Item")
    CreateSale = 3,
    Buy = 4,
    ClaimList = 5,  // a page of claimable entries ("Klaim")
    Claim = 6,
    MySales = 7,  // a page of the player's own listings ("Jualan Saya")
    History = 8,  // a page of finished transactions ("Riwayat")
    CancelSale = 9,
    ItemDetail = 10,  // the detail text of one row
};

// The search tab's filter: 0 "Semua", 1 "Senjata", 2 "Tameng", 3 "Armor", 4 "Sub Acc", 5 "Acc", 6 "Lainnya".
enum class MarketCategory : std::int32_t {
    All = 0,
    Weapon = 1,
    Shield = 2,
    Armour = 3,
    SubAccessory = 4,
    Accessory = 5,
    Other = 6,
};

inline constexpr std::size_t kMarketRequestSize = 49;
inline constexpr std::size_t kMarketReplyMinSize = 34;
inline constexpr std::size_t kMarketReplyMaxSize = 16000;
inline constexpr std::size_t kMarketTextMax = 120;     // message, item name, seller
inline constexpr std::size_t kMarketDetailMax = 1023;  // detail text
inline constexpr std::size_t kMarketRowsMax = 52;
inline constexpr std::uint64_t kMarketPageRows = 24;  // a list request asks for rows from page x 24
inline constexpr std::uint8_t kMarketRowStatusMax = 4;
inline constexpr std::uint32_t kMarketPriceMax = 2147483647;

using MarketRequestId = std::array<std::uint8_t, 16>;

// One decoded row: a listing, a sellable item, a claim row, a history row, or the listing on the buy page.
struct MarketListing {
    std::uint64_t listingId = 0;
    std::uint64_t rowToken = 0;
    std::uint32_t itemId = 0;
    std::uint32_t quantity = 0;
    std::uint32_t goldPrice = 0;  // per piece; 0 = gold not accepted
    std::uint32_t cashPrice = 0;  // per piece; 0 = cash not accepted
    std::uint32_t rowValue = 0;
    std::uint16_t itemType = 0;
    std::uint16_t look = 0;
    std::uint16_t rowTag = 0;
    std::uint8_t iconColour = 0;
    std::uint64_t expiresAt = 0;  // seconds in the server's clock, 0 = none (version 2 only)
    std::uint8_t rowStatus = 0;   // claim rows: 1 bought, 2 sold, 3 cancelled, 4 expired (version 2 only)
    std::string itemName;
    std::string seller;

    bool operator==(const MarketListing&) const = default;
};

// A decoded reply. The protocol version is not kept: version 1 reads as memberFlag false and serverTime 0.
struct MarketReply {
    std::uint8_t kind = 0;
    std::uint8_t status = 0;  // 0 success; 1 and 3 refusal; 2 like success but never grants the member right
    MarketRequestId requestId{};
    std::string message;
    std::string detailText;  // only in a successful ItemDetail reply
    std::uint32_t value1 = 0;
    std::uint32_t value2 = 0;
    std::uint32_t value3 = 0;
    std::vector<MarketListing> rows;
    bool memberFlag = false;
    std::uint64_t serverTime = 0;  // seconds in the server's clock

    bool operator==(const MarketReply&) const = default;
};

// What a request asks, in the order of its fields on the wire. Fields a kind does not use stay 0.
struct MarketRequest {
    MarketRequestKind kind = MarketRequestKind::SearchListings;
    std::uint64_t target = 0;  // a listing, an item of the player's, or the first row of a page
    std::uint32_t quantity = 0;
    std::uint32_t goldPrice = 0;  // per piece, a new sale's
    std::uint32_t cashPrice = 0;  // per piece, a new sale's
    std::uint8_t option = 0;      // Buy: 1 pays with cash; ItemDetail: the tab the row is on
    std::uint64_t rowToken = 0;
    std::uint16_t rowTag = 0;
};

// The 49 bytes of a request. Cannot fail.
std::vector<std::uint8_t> BuildMarketRequest(const MarketRequest& request, const MarketRequestId& requestId);

// Decodes a whole reply, checking every rule before anything is kept: 34 to 16,000 bytes, version 1 or 2, kind,
// status, text lengths and zero bytes, row count, member byte, row status, the detail text exactly when the kind
// is ItemDetail and the status 0, and no byte left over. False leaves `reply` untouched.
bool ParseMarketReply(std::span<const std::uint8_t> payload, MarketReply& reply);

// The reply's bytes in the given version (1 or 2), as a server writes them: the mirror of ParseMarketReply for a
// record that keeps its rules. Each text's length field is the low 8 (detail: 16) bits of its length, so a record
// that breaks a rule gives a reply that the decoder refuses.
std::vector<std::uint8_t> BuildMarketReply(const MarketReply& reply, std::uint8_t version);

// The category of an item type: 1..6, never All.
MarketCategory MarketCategoryOfItemType(std::uint32_t itemType);

// Not both 0, and each at most 2,147,483,647.
bool IsValidMarketPrice(std::uint64_t gold, std::uint64_t cash);
