/*
 * Pins the byte layout of market requests and replies and the rules a reply must keep to be
 * decoded. Hand-written hex fixes the layout first; after that BuildMarketReply supplies the
 * payloads, and DetailReply is the valid record that the refusal tests shorten, lengthen or break
 * in one place. ExpectRefused hands ParseMarketReply a record that is already filled, so a refusal
 * that had written part of its result would show. The last test covers the price rule, which needs
 * no packet.
 */
#include "client/market/market_messages.h"

#include <gtest/gtest.h>

#include <functional>

#include "market_fixture.h"

namespace {

// Drops the spaces and reads the remaining digits in pairs, so "01 0A" gives the bytes 1 and 10.
// An odd digit at the end is ignored, and std::stoul throws on a pair that does not start with a
// hex digit.
Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    std::string digits;
    for (char c : hex) {
        if (c != ' ') digits += c;
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// All 16 bytes differ, so an id copied from the wrong offset or in reverse order cannot compare
// equal.
MarketRequestId CountingId() {
    MarketRequestId id{};
    for (std::size_t i = 0; i < id.size(); ++i) id[i] = static_cast<std::uint8_t>(i);
    return id;
}

// A version-2 ItemDetail answer that uses every field: one row and a detail text.
MarketReply DetailReply() {
    MarketReply reply;
    // The highest kind the parser takes; 11 is refused below. The status keeps its default, which
    // counts as success, and a successful reply of this kind must carry a detail.
    reply.kind = 10;
    reply.requestId = CountingId();
    reply.message = "ok";
    reply.value1 = 1;
    reply.value2 = 2;
    reply.value3 = 3;
    reply.memberFlag = true;
    reply.serverTime = 1792920000;
    reply.rows = {Row(90001, "Amber Putih", 2500, 25)};
    reply.rows[0].expiresAt = 1792925400;
    reply.rows[0].rowStatus = 2;
    reply.detailText = "Rincian\nbaris dua";
    return reply;
}

// Something to find untouched after a refusal.
MarketReply Sentinel() {
    MarketReply reply;
    reply.kind = 7;
    reply.message = "tetap";
    reply.rows = {Row(1, "lama")};
    return reply;
}

void ExpectRefused(const Bytes& payload, const std::string& what) {
    MarketReply out = Sentinel();
    EXPECT_FALSE(ParseMarketReply(payload, out)) << what;
    EXPECT_EQ(out, Sentinel()) << what;
}

// The multi-byte values have unequal bytes, so a swapped byte order would change the result. The
// fields start at byte 1 for the kind, 2 for the id, 18 for the target, 26 for the quantity, 30
// and 34 for the prices, 38 for the option, 39 for the row token and 47 for the row tag, which
// makes 49 bytes.
TEST(MarketMessages, RequestLayoutIsBigEndianInTableOrder) {
    // A double cannot hold this value, so a detour through floating point would lose its last bit.
    const std::uint64_t id_2_53_plus_1 = 9007199254740993ull;
    const Bytes request = BuildMarketRequest({.kind = MarketRequestKind::Buy,
                                              .target = id_2_53_plus_1,
                                              .quantity = 3,
                                              .goldPrice = 0x01020304,
                                              .cashPrice = 0x0A0B0C0D,
                                              .option = 1,
                                              .rowToken = 5,
                                              .rowTag = 0x1234},
                                             CountingId());
    EXPECT_EQ(request, FromHex("01 04 000102030405060708090A0B0C0D0E0F 0020000000000001 00000003 01020304 0A0B0C0D"
                               " 01 0000000000000005 1234"));
    EXPECT_EQ(request.size(), kMarketRequestSize);
}

TEST(MarketMessages, DecodesAVersionTwoReplyFieldByField) {
    // Texts carry a one-byte length and the row count takes two bytes, 0001 here. The first line
    // ends with that count, and the other two hold the single row. A list reply has no detail, so
    // the payload ends with the row status.
    const Bytes payload = FromHex(
        "02 01 02 000102030405060708090A0B0C0D0E0F 02 6F6B 00000001 00000002 00000003 01 0000000000000064 0001"
        " 0020000000000001 0000000000000005 000000EC 0012 01AC 03 0000000A 000009C4 00000019 00000063 0007"
        " 03 416263 02 5372 0000000000001234 02");
    MarketReply reply;
    ASSERT_TRUE(ParseMarketReply(payload, reply));
    EXPECT_EQ(reply.kind, 1);
    EXPECT_EQ(reply.status, 2);
    EXPECT_EQ(reply.requestId, CountingId());
    EXPECT_EQ(reply.message, "ok");
    EXPECT_EQ(reply.value3, 3u);
    EXPECT_TRUE(reply.memberFlag);
    EXPECT_EQ(reply.serverTime, 100u);
    ASSERT_EQ(reply.rows.size(), 1u);
    const MarketListing& row = reply.rows[0];
    EXPECT_EQ(row.listingId, 9007199254740993ull);
    EXPECT_EQ(row.rowToken, 5u);
    EXPECT_EQ(row.itemId, 236u);
    EXPECT_EQ(row.itemType, 18);
    EXPECT_EQ(row.look, 428);
    EXPECT_EQ(row.iconColour, 3);
    EXPECT_EQ(row.quantity, 10u);
    EXPECT_EQ(row.goldPrice, 2500u);
    EXPECT_EQ(row.cashPrice, 25u);
    EXPECT_EQ(row.rowValue, 99u);
    EXPECT_EQ(row.rowTag, 7);
    EXPECT_EQ(row.itemName, "Abc");
    EXPECT_EQ(row.seller, "Sr");
    EXPECT_EQ(row.expiresAt, 0x1234u);
    EXPECT_EQ(row.rowStatus, 2);
    // The server side writes the same bytes back.
    EXPECT_EQ(BuildMarketReply(reply, 2), payload);
}

// 3 header bytes, 16 id bytes, an empty message's length byte, 12 bytes of values and 2 for the
// row count make 34. That leaves no place for the member byte and the server time, so they must
// come out as false and 0.
TEST(MarketMessages, TheSmallestReplyIsThirtyFourBytesOfVersionOne) {
    Bytes payload(34, 0);
    payload[0] = 1;
    payload[1] = 2;
    payload[2] = 1;
    // Starts filled, so a message or row that the parser failed to clear would be found below.
    MarketReply reply = Sentinel();
    ASSERT_TRUE(ParseMarketReply(payload, reply));
    EXPECT_EQ(reply.kind, 2);
    EXPECT_EQ(reply.status, 1);
    EXPECT_FALSE(reply.memberFlag);
    EXPECT_EQ(reply.serverTime, 0u);
    EXPECT_TRUE(reply.rows.empty());
    EXPECT_TRUE(reply.message.empty());
}

TEST(MarketMessages, EveryCutOrLongerReplyIsRefused) {
    for (const std::uint8_t version : {std::uint8_t{1}, std::uint8_t{2}}) {
        const Bytes whole = BuildMarketReply(DetailReply(), version);
        MarketReply decoded;
        // Shows that the uncut payload decodes, so the refusals below can only come from its
        // changed length. In version 2 it has 133 bytes, and the loop tries 0 to 132.
        ASSERT_TRUE(ParseMarketReply(whole, decoded));
        for (std::size_t size = 0; size < whole.size(); ++size) {
            ExpectRefused(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)),
                          "prefix of " + std::to_string(size) + " bytes, version " + std::to_string(version));
        }
        Bytes longer = whole;
        longer.push_back(0);
        ExpectRefused(longer, "one byte more, version " + std::to_string(version));
    }
}

TEST(MarketMessages, RefusesEveryBrokenRule) {
    // Offset of the member byte: 3 header bytes, 16 id bytes, the message "ok" with its length, three values.
    constexpr std::size_t kMemberAt = 3 + 16 + 3 + 12;
    // change_record edits the record before it is encoded, change_bytes the payload after it. The
    // last case needs both: status 1 makes the builder leave the detail out, then byte 2 is set
    // back to 0, which gives a success without its detail.
    struct Case {
        const char* what;
        std::function<void(MarketReply&)> change_record;
        std::function<void(Bytes&)> change_bytes;
    };
    const std::vector<Case> cases = {
        {"version 0", nullptr, [](Bytes& b) { b[0] = 0; }},
        {"version 3", nullptr, [](Bytes& b) { b[0] = 3; }},
        {"kind 0", nullptr, [](Bytes& b) { b[1] = 0; }},
        {"kind 11", nullptr, [](Bytes& b) { b[1] = 11; }},
        {"status 4", nullptr, [](Bytes& b) { b[2] = 4; }},
        {"member byte 2", nullptr, [](Bytes& b) { b[kMemberAt] = 2; }},
        {"message of 121 bytes", [](MarketReply& r) { r.message.assign(121, 'm'); }, nullptr},
        {"zero byte in the message", [](MarketReply& r) { r.message = std::string("o\0k", 3); }, nullptr},
        {"zero byte in an item name", [](MarketReply& r) { r.rows[0].itemName[2] = '\0'; }, nullptr},
        {"seller of 121 bytes", [](MarketReply& r) { r.rows[0].seller.assign(121, 's'); }, nullptr},
        {"zero byte in the seller", [](MarketReply& r) { r.rows[0].seller += '\0'; }, nullptr},
        {"zero byte in the detail", [](MarketReply& r) { r.detailText[0] = '\0'; }, nullptr},
        {"detail of 1024 bytes", [](MarketReply& r) { r.detailText.assign(1024, 'd'); }, nullptr},
        {"53 rows", [](MarketReply& r) { r.rows.assign(53, Row(1, "x")); }, nullptr},
        {"row status 5", [](MarketReply& r) { r.rows[0].rowStatus = 5; }, nullptr},
        // A detail only belongs to a successful ItemDetail reply.
        {"detail after a refused ItemDetail", [](MarketReply& r) { r.status = 1; },
         [](Bytes& b) {
             // Two zero bytes are the length of an empty detail. Even that is refused where no
             // detail belongs.
             b.insert(b.end(), {0, 0});
         }},
        {"detail after a list", [](MarketReply& r) { r.kind = 1; },
         [](Bytes& b) {
             b.insert(b.end(), {0, 0});
         }},
        {"no detail in a successful ItemDetail", [](MarketReply& r) { r.status = 1; }, [](Bytes& b) { b[2] = 0; }},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps one broken rule from hiding another.
        MarketReply record = DetailReply();
        if (c.change_record) c.change_record(record);
        Bytes payload = BuildMarketReply(record, 2);
        if (c.change_bytes) c.change_bytes(payload);
        ExpectRefused(payload, c.what);
    }
}

TEST(MarketMessages, LimitsHoldAtTheirEdges) {
    MarketReply reply = DetailReply();
    reply.detailText.assign(1023, 'd');
    reply.message.assign(120, 'm');
    MarketReply decoded;
    ASSERT_TRUE(ParseMarketReply(BuildMarketReply(reply, 2), decoded));
    EXPECT_EQ(decoded, reply);

    MarketListing widest = Row(7, std::string(120, 'n'));
    widest.seller.assign(120, 's');
    reply.rows.assign(52, widest);
    reply.detailText.clear();
    // With 52 rows of 294 bytes, 163 bytes before them and 2 for the empty detail's length, this
    // is 15,453.
    const std::size_t without_detail = BuildMarketReply(reply, 2).size();
    ASSERT_LT(without_detail, kMarketReplyMaxSize);
    // Makes sure the total limit is reached before the detail's own limit. Here 547 more bytes
    // fill the reply, well under the 1,023 a detail may have, so the refusal at 548 is due to the
    // total size.
    ASSERT_GT(without_detail + kMarketDetailMax, kMarketReplyMaxSize);
    // The whole reply may hold 16,000 bytes, not one more.
    reply.detailText.assign(kMarketReplyMaxSize - without_detail, 'd');
    ASSERT_TRUE(ParseMarketReply(BuildMarketReply(reply, 2), decoded));
    EXPECT_EQ(decoded, reply);
    reply.detailText += 'd';
    ExpectRefused(BuildMarketReply(reply, 2), "16,001 bytes");
}

TEST(MarketMessages, ValidPricesAreNotBothZeroAndFitThirtyOneBits) {
    struct Case {
        std::uint64_t gold, cash;
        bool valid;
    };
    // The two cases over the limit pair 2^31 with a valid 1, so one price in range does not excuse
    // the other. 2147483647 is 2^31 - 1, the largest price allowed.
    for (const Case& c : {Case{0, 0, false}, Case{0, 1, true}, Case{2147483647, 0, true}, Case{2147483648, 1, false},
                          Case{1, 2147483648, false}}) {
        EXPECT_EQ(IsValidMarketPrice(c.gold, c.cash), c.valid) << c.gold << " " << c.cash;
    }
}

}  // namespace
