// The market between a logged-in client and the test server: the panel bound to the live callbacks, requests on
// the wire as client packet 0x90, and the script's market answering them, or misbehaving as told.
#include <gtest/gtest.h>

#include "common/byte_order.h"
#include "market_loopback.h"

namespace {

// The first id, 9007199254740993, is 2^53 + 1, which a double cannot hold, so any step that took
// ids through floating point would turn it into ...992 and fail the tests. expires is written as
// seconds after market_time. The literal is raw, so the \n in the detail line is a backslash and
// an n that the script parser has to turn into a line break.
constexpr const char* kMarketScript = R"([map]
market_time = 1792920000
market_listing = Amber Putih | Sari | id=9007199254740993 token=5 item=236 type=18 look=428 qty=10 gold=2500 cash=25 expires=5400
market_listing = Mandau Kayu | Bayu | id=90002 token=6 item=10001 type=3 look=2 qty=1 gold=10000
market_sellable = Cincin Peasant | | item=70001 type=7 look=240 qty=3 token=77 tag=2
market_claim = Amber Putih | GOLD | id=5001 value=12500 status=2
market_detail = 90002 Mandau dari kayu ulin.\nTajam sekali.
)";

// The live market over loopback, the panel taking the server's answers as a live window does.
struct MarketLoopback : MarketOverLoopback {
    explicit MarketLoopback(const std::string& script) : MarketOverLoopback(script) { panel.live = true; }

    // Counts each 0x90 the client received, also one the dispatcher refused, because the callback
    // records a packet before it applies it.
    std::size_t Replies() const { return loopback.CountPackets(0x90); }

    // Lets both sides run until the server has answered (or logged that it does not).
    void AwaitServer(std::size_t replies_before, std::size_t log_before) {
        // The sizes passed in must be taken before the server gets to run, which holds when the
        // call directly follows the send: the server reads the request only inside RunUntil.
        // RunUntil pumps the client before it tests the condition, so a counted reply has also
        // been through the dispatcher. The start of the log range is computed anew at each check
        // because push_back may move the lines.
        EXPECT_TRUE(loopback.RunUntil([&] {
            return Replies() > replies_before ||
                   std::any_of(loopback.log.begin() + static_cast<std::ptrdiff_t>(log_before), loopback.log.end(),
                               [](const std::string& line) { return line.find("[map] market: no reply") == 0; });
        }));
    }

    // Picks the server's lines for 0x90 frames it received; its answers do not start with "recv"
    // and are left out.
    std::vector<std::string> MarketRequestLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : loopback.log) {
            if (line.rfind("[map] recv 0x90", 0) == 0) lines.push_back(line);
        }
        return lines;
    }
};

TEST(TestServerMarket, ScriptsDescribeTheMarket) {
    TestServerScript script;
    std::string error;
    ASSERT_TRUE(ParseTestServerScript(kMarketScript, script, error)) << error;
    const TestMarket& market = script.market;
    ASSERT_EQ(market.listings.size(), 2u);
    EXPECT_EQ(market.listings[0].listingId, 9007199254740993ull);
    EXPECT_EQ(market.listings[0].itemName, "Amber Putih");
    EXPECT_EQ(market.listings[0].seller, "Sari");
    // Here the expiry is still the script's offset; only the reply to the client carries it as a
    // point in time.
    EXPECT_EQ(market.listings[0].expiresAt, 5400u);
    EXPECT_EQ(market.sellable.at(0).seller, "");
    EXPECT_EQ(market.sellable.at(0).rowTag, 2);
    EXPECT_EQ(market.claims.at(0).rowStatus, 2);
    EXPECT_EQ(market.details.at(90002), "Mandau dari kayu ulin.\nTajam sekali.");

    // Each line breaks one rule: missing fields, a third part that is not key = value, a number
    // that is not one, an unknown key or a value out of range. 65536 is one more than 16 bits
    // hold, and "refuse-now" shows that a reply mode is not accepted for merely beginning with
    // "refuse".
    for (const char* bad :
         {"market_listing = Amber", "market_listing = a | b | c | d", "market_listing = a | b | qty=x",
          "market_listing = a | b | size=1", "market_claim = a | b | status=5", "market_listing = a | b | look=65536",
          "market_detail = 5", "market_time = -1", "market_reply = later", "market_reply = refuse-now"}) {
        TestServerScript refused;
        EXPECT_FALSE(ParseTestServerScript(std::string("[map]\n") + bad, refused, error)) << bad;
    }
    TestServerScript too_long;
    EXPECT_FALSE(
        ParseTestServerScript("[map]\nmarket_listing = " + std::string(121, 'n') + " | Sari", too_long, error));
}

TEST(TestServerMarket, AListRequestGoesOutAsOneFrameAndItsReplyFillsTheRows) {
    MarketLoopback market(kMarketScript);
    ASSERT_TRUE(RefreshMarketTab(market.panel));
    // No 0x90 can have come before the first request, hence the 0.
    market.AwaitServer(0, market.loopback.log.size());
    // One 0x90 frame of 49 bytes: version 1, kind 1, the id, target 0.
    const std::vector<std::string> requests = market.MarketRequestLines();
    ASSERT_EQ(requests.size(), 1u) << market.loopback.Log();
    EXPECT_EQ(requests[0].rfind("[map] recv 0x90 len=49 payload=01 01 ", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find(" 00 00 00 00 00 00 00 00 00 00 00 00"), std::string::npos);

    EXPECT_TRUE(market.errors.empty());
    EXPECT_FALSE(market.panel.pending);
    EXPECT_TRUE(market.panel.member);
    EXPECT_EQ(market.panel.serverTime, 1792920000u);
    ASSERT_EQ(market.panel.rows.size(), 2u);
    // This refers into panel.rows, which the next list answer fills again. Its last use is in the
    // purchase request below; later checks must read the rows anew.
    const MarketListing& amber = market.panel.rows[0];
    EXPECT_EQ(amber.listingId, 9007199254740993ull);
    EXPECT_EQ(amber.itemName, "Amber Putih");
    // market_time plus the listing's offset: 1792920000 + 5400 = 1792925400.
    EXPECT_EQ(amber.expiresAt, 1792925400u);
    EXPECT_EQ(amber.goldPrice, 2500u);

    // The big id goes back unchanged in the next request, and the detail of the second row comes into the cache.
    market.panel.pendingDetailKey = MarketDetailKey(0, market.panel.rows[1]);
    ASSERT_TRUE(SendMarketRequest(market.panel, {.kind = MarketRequestKind::ItemDetail,
                                                 .target = market.panel.rows[1].listingId,
                                                 .rowToken = market.panel.rows[1].rowToken}));
    market.AwaitServer(1, market.loopback.log.size());
    // The key joins the 0 given to MarketDetailKey, the listing id 90002 and the row token 6.
    EXPECT_EQ(market.panel.detailCache.at("0:90002:6"), "Mandau dari kayu ulin.\nTajam sekali.");

    ASSERT_TRUE(SendMarketRequest(
        market.panel,
        {.kind = MarketRequestKind::Buy, .target = amber.listingId, .quantity = 1, .rowToken = amber.rowToken}));
    market.AwaitServer(2, market.loopback.log.size());
    const std::vector<ReceivedFrame>& frames = market.loopback.server.received;
    Packet buy;
    std::string error;
    // The purchase is still the last frame here. RunUntil returns as soon as the client has taken
    // the answer, so the list request which that answer sets off has not been read by the server
    // yet.
    ASSERT_TRUE(ParsePacketFrame(frames.back().bytes, buy, error)) << error;
    ASSERT_EQ(buy.payload.size(), kMarketRequestSize);
    EXPECT_EQ(buy.payload[1], 4);
    // The target follows the version, the kind and the request id, so it starts at byte 18.
    EXPECT_EQ(ReadBe64(buy.payload.data() + 18), 9007199254740993ull);
    // The purchase's answer refreshes the list at once.
    EXPECT_EQ(market.panel.statusText, "Pembelian berhasil.");
    // Pending again, now for the list request that the purchase's answer sent; the next wait is
    // for that fourth reply.
    EXPECT_TRUE(market.panel.pending);
    market.AwaitServer(3, market.loopback.log.size());
    // One of ten pieces was bought, so the listing keeps nine and stays in the list.
    EXPECT_EQ(market.panel.rows.size(), 2u);
}

TEST(TestServerMarket, RepliesThatMisbehaveChangeNothing) {
    struct Case {
        const char* reply;
        bool rejected;  // the dispatcher reports the packet
    };
    for (const Case& c :
         {Case{"malformed", true}, Case{"other-id", false}, Case{"other-kind", false}, Case{"none", false}}) {
        // The extra line lands in [map] because that is the last section kMarketScript opens.
        MarketLoopback market(std::string(kMarketScript) + "market_reply = " + c.reply + "\n");
        ASSERT_TRUE(RefreshMarketTab(market.panel));
        // With "none" no packet ever comes, and the wait ends on the server's "no reply" log line
        // instead.
        market.AwaitServer(0, market.loopback.log.size());
        // Only the malformed packet is refused by the dispatcher. A wrong id or kind is a
        // well-formed reply, so it passes there without an error and is dropped because it does
        // not match the request.
        EXPECT_EQ(market.errors,
                  c.rejected ? std::vector<std::string>{"Packet auction uji tidak valid."} : std::vector<std::string>{})
            << c.reply;
        // The request stays open, since none of these was its answer.
        EXPECT_TRUE(market.panel.pending) << c.reply;
        EXPECT_TRUE(market.panel.rows.empty()) << c.reply;
        EXPECT_TRUE(market.panel.statusText.empty()) << c.reply;
        EXPECT_EQ(market.panel.replyTick, 0u) << c.reply;
    }
}

TEST(TestServerMarket, AServerWhoseMarketIsOffSaysSoInTheClientsWords) {
    // The words after "refuse" are the text the server sends. The status checked below is a
    // different sentence, which the client shows in its place.
    MarketLoopback market(std::string(kMarketScript) + "market_reply = refuse Auction transaksi belum aktif\n");
    ASSERT_TRUE(RefreshMarketTab(market.panel));
    market.AwaitServer(0, market.loopback.log.size());
    // A refusal still answers the request, so unlike the replies that do not match it ends the
    // wait.
    EXPECT_FALSE(market.panel.pending);
    EXPECT_FALSE(market.panel.member);
    EXPECT_EQ(market.panel.statusText, "Fitur Pasar Tavri belum diaktifkan pada server ini.");
}

TEST(TestServerMarket, AfterTheConnectionClosedARequestIsNotLeftPending) {
    MarketLoopback market(kMarketScript);
    Disconnect(*market.loopback.client);
    EXPECT_FALSE(market.panel.connectedCallback());
    // The send fails on the closed connection, so the refresh reports false and must take its
    // pending mark back; otherwise the panel would wait for an answer that cannot come.
    EXPECT_FALSE(RefreshMarketTab(market.panel));
    EXPECT_FALSE(market.panel.pending);
    EXPECT_EQ(market.panel.statusText, "Permintaan belum terkirim. Periksa koneksi.");
}

// Calls the server's answering function directly, without a connection. All cases work on the same
// market, so their order matters: each one finds the stock the earlier ones left.
TEST(TestServerMarket, PurchasesLowerTheStockOrAreRefused) {
    TestServerScript script;
    std::string error;
    ASSERT_TRUE(ParseTestServerScript(kMarketScript, script, error)) << error;
    TestMarket& market = script.market;
    struct Case {
        const char* what;
        std::uint64_t id;
        std::uint32_t quantity;
        // Goes out as the request's option: 1 pays in cash, 0 in gold.
        std::uint8_t cash;
        std::uint64_t token;
        std::uint8_t status;
        const char* message;
    } const cases[] = {
        {"gold", 90002, 1, 0, 6, 0, "Pembelian berhasil."},  // the last piece: the listing leaves the list
        {"sold out", 90002, 1, 0, 6, 1, "Penjualan tidak ditemukan; muat ulang daftar."},
        {"stale token", 9007199254740993ull, 1, 0, 6, 1, "Penjualan tidak ditemukan; muat ulang daftar."},
        {"above the stock", 9007199254740993ull, 11, 0, 5, 1, "Stok tidak cukup."},
        {"nothing", 9007199254740993ull, 0, 0, 5, 1, "Stok tidak cukup."},
        {"cash", 9007199254740993ull, 4, 1, 5, 0, "Pembelian berhasil."},
    };
    // A token that does not fit the listing gets the same answer as a listing that is gone.
    // Quantities of 11 and 0 both miss the range 1 to 10 and take nothing, so the cash purchase of
    // 4 still finds all ten pieces.
    for (const Case& c : cases) {
        const MarketRequestId id{};
        const std::vector<std::uint8_t> request = BuildMarketRequest({.kind = MarketRequestKind::Buy,
                                                                      .target = c.id,
                                                                      .quantity = c.quantity,
                                                                      .option = c.cash,
                                                                      .rowToken = c.token},
                                                                     id);
        std::string note;
        const std::optional<std::vector<std::uint8_t>> payload = AnswerMarketRequest(market, request, note);
        // A refused purchase has a payload too; the refusal is told by the status inside it.
        ASSERT_TRUE(payload) << c.what;
        MarketReply reply;
        ASSERT_TRUE(ParseMarketReply(*payload, reply)) << c.what;
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.message, c.message) << c.what;
    }
    // Mandau Kayu left with its only piece, and Amber Putih went from 10 to 6 through the one
    // purchase that succeeded.
    ASSERT_EQ(market.listings.size(), 1u);
    EXPECT_EQ(market.listings[0].quantity, 6u);

    // A listing without a cash price cannot be paid in cash.
    market.listings[0].cashPrice = 0;
    // Quantity and token are valid here, so the missing cash price is the only ground for a
    // refusal.
    const std::vector<std::uint8_t> request = BuildMarketRequest(
        {.kind = MarketRequestKind::Buy, .target = 9007199254740993ull, .quantity = 1, .option = 1, .rowToken = 5}, {});
    std::string note;
    MarketReply reply;
    ASSERT_TRUE(ParseMarketReply(*AnswerMarketRequest(market, request, note), reply));
    EXPECT_EQ(reply.message, "Penjual tidak menerima mata uang tersebut.");
    EXPECT_EQ(market.listings[0].quantity, 6u);
}

}  // namespace
