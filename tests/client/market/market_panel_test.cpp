/*
 * Drives the market panel without a connection: RecordingPanel keeps the requests it sends, and
 * the tests build replies to them and look at the panel's fields afterwards. A request goes out
 * with a new id and makes the panel pending; a reply with the same kind and id ends that and fills
 * a list, the detail cache or the status text. The order of steps matters in many tests, because a
 * refresh itself empties a list and closes pages, so values that a reply should reset are set
 * after it. The last three tests need no requests and check which rows are shown and which one is
 * under the mouse.
 */
#include "client/market/market_panel.h"

#include <gtest/gtest.h>

#include "client/market/market_rows.h"
#include "market_fixture.h"
#include "tests/client/ui/ui_test_clock.h"

namespace {

// The pointers lead into the panel's own rows, so the names are copied out while those rows are
// unchanged.
std::vector<std::string> Names(const std::vector<const MarketListing*>& rows) {
    std::vector<std::string> names;
    for (const MarketListing* row : rows) names.push_back(row->itemName);
    return names;
}

// Sends a detail request for a row the way the detail pop-up does.
void AskDetail(RecordingPanel& market, const std::string& key, std::uint64_t listingId) {
    // The reply carries no cache key. The panel files the text under the key stored here, so it
    // has to be set along with the request.
    market.panel.pendingDetailKey = key;
    ASSERT_TRUE(SendMarketRequest(market.panel, {.kind = MarketRequestKind::ItemDetail, .target = listingId}));
}

// Answers the last request, which must be an ItemDetail one: a reply of another kind has no place
// for the text.
void AnswerDetail(RecordingPanel& market, const std::string& text) {
    MarketReply reply = market.ReplyToLast();
    reply.detailText = text;
    ASSERT_TRUE(market.Apply(reply));
}

TEST(MarketPanel, StartsClosedWithItsDefaultsAndTheSixSamples) {
    MarketPanel panel;
    // Gives several fields values other than their defaults, so that InitMarketPanel has to reset
    // them and cannot pass by leaving a new panel alone.
    panel.tab = 3;
    panel.rows.push_back(Row(1, "x"));
    panel.detailCache["a"] = "b";
    InitMarketPanel(panel);
    EXPECT_FALSE(panel.open);
    EXPECT_EQ(panel.tab, 0);
    EXPECT_TRUE(panel.rows.empty());
    EXPECT_TRUE(panel.detailCache.empty());
    EXPECT_EQ(panel.selectedSample, -1);
    EXPECT_EQ(panel.goldPriceText, "2500");
    EXPECT_EQ(panel.mutedColour, 0xFFBFC1AEu);
    EXPECT_FALSE(panel.sendCallback);
    ASSERT_EQ(panel.samples.size(), 6u);
    EXPECT_EQ(panel.samples[3].itemName, "Tameng Kayu");
    EXPECT_EQ(panel.samples[3].goldPrice, 0u);
    for (const MarketSampleListing& sample : panel.samples) {
        EXPECT_FALSE(sample.seller.empty()) << sample.itemName;
        // Sellers must be unique among the samples, so the count finds just the sample itself.
        EXPECT_EQ(std::count_if(panel.samples.begin(), panel.samples.end(),
                                [&](const MarketSampleListing& other) { return other.seller == sample.seller; }),
                  1);
    }
}

TEST(MarketPanel, OneRequestAtATime) {
    UiTestClock clock;
    RecordingPanel market;
    market.panel.page = 2;
    EXPECT_TRUE(RefreshMarketTab(market.panel));
    EXPECT_FALSE(RefreshMarketTab(market.panel));
    EXPECT_FALSE(SendMarketRequest(market.panel, {.kind = MarketRequestKind::Buy, .target = 1, .quantity = 1}));
    ASSERT_EQ(market.sent.size(), 1u);
    EXPECT_EQ(market.sent[0].size(), kMarketRequestSize);
    EXPECT_EQ(market.LastKind(), MarketRequestKind::SearchListings);
    // The target of a search is the number of rows to skip, 24 to a page: page 2 gives 48.
    EXPECT_EQ(market.LastTarget(), 48u);
    EXPECT_TRUE(market.panel.pending);
    EXPECT_EQ(market.panel.pendingTick, clock.now);
    // The two refused calls leave no message, unlike a send that fails.
    EXPECT_TRUE(market.panel.statusText.empty());
}

TEST(MarketPanel, RequestIdsAreDrawnAnewAndEchoedByTheReply) {
    RecordingPanel market;
    ASSERT_TRUE(RefreshMarketTab(market.panel));
    MarketReply reply = market.ReplyToLast();
    reply.rows = {Row(5, "a")};
    // The first request has to be answered before the second, because a pending list request
    // blocks another refresh.
    ASSERT_TRUE(market.Apply(reply));
    ASSERT_TRUE(RefreshMarketTab(market.panel));
    ASSERT_EQ(market.sent.size(), 2u);
    // Bytes 2 to 17 are the request id.
    EXPECT_NE(Bytes(market.sent[0].begin() + 2, market.sent[0].begin() + 18),
              Bytes(market.sent[1].begin() + 2, market.sent[1].begin() + 18));
}

// The sell tab asks for the player's items and empties sellableItems while rows stays as it is.
// The other four tabs do the reverse. In all five the open pages close, the armed cancel is
// dropped and the scroll returns to the top.
TEST(MarketPanel, TheTabDecidesWhichListIsAskedForAndEmptied) {
    struct Case {
        std::int32_t tab;
        MarketRequestKind kind;
        bool empties_sellable;
    };
    for (const Case& c : {Case{0, MarketRequestKind::SearchListings, false},
                          Case{1, MarketRequestKind::SellableItems, true}, Case{2, MarketRequestKind::MySales, false},
                          Case{3, MarketRequestKind::ClaimList, false}, Case{4, MarketRequestKind::History, false}}) {
        RecordingPanel market;
        market.panel.tab = c.tab;
        market.panel.rows = {Row(1, "a")};
        market.panel.sellableItems = {Row(2, "b")};
        market.panel.buyPageOpen = market.panel.confirmOpen = market.panel.pickerOpen = true;
        market.panel.cancelArmedId = 9;
        market.panel.scrollOffset = 3;
        ASSERT_TRUE(RefreshMarketTab(market.panel));
        EXPECT_EQ(market.LastKind(), c.kind);
        EXPECT_EQ(market.panel.sellableItems.empty(), c.empties_sellable);
        EXPECT_EQ(market.panel.rows.empty(), !c.empties_sellable);
        EXPECT_FALSE(market.panel.buyPageOpen || market.panel.confirmOpen || market.panel.pickerOpen);
        EXPECT_EQ(market.panel.cancelArmedId, 0u);
        EXPECT_EQ(market.panel.scrollOffset, 0);
    }
}

TEST(MarketPanel, ListRepliesFillTheirListAndSellableItemsResetTheSellForm) {
    RecordingPanel market;
    ASSERT_TRUE(RefreshMarketTab(market.panel));
    MarketReply reply = market.ReplyToLast();
    reply.rows = {Row(1, "a"), Row(2, "b")};
    reply.serverTime = 1792920000;
    // Set after the refresh, which resets the offset too. The 0 below can therefore only come from
    // the reply.
    market.panel.scrollOffset = 5;
    ASSERT_TRUE(market.Apply(reply));
    EXPECT_EQ(market.panel.rows, reply.rows);
    EXPECT_EQ(market.panel.scrollOffset, 0);
    EXPECT_FALSE(market.panel.pending);
    EXPECT_EQ(market.panel.serverTime, 1792920000u);

    market.panel.tab = 1;
    market.panel.selectedSellable = 4;
    market.panel.pickerScroll = 2;
    market.panel.sellQuantityText = "9";
    ASSERT_TRUE(RefreshMarketTab(market.panel));
    reply = market.ReplyToLast();
    reply.rows = {Row(3, "c")};
    ASSERT_TRUE(market.Apply(reply));
    EXPECT_EQ(market.panel.sellableItems, reply.rows);
    // The two rows from the search are still there, since a reply with sellable items leaves the
    // other list alone.
    EXPECT_EQ(market.panel.rows.size(), 2u);
    EXPECT_EQ(market.panel.selectedSellable, 0u);
    EXPECT_EQ(market.panel.pickerScroll, 0);
    // The quantity goes back to one, along with the choice of the first item, so that a number
    // typed for an earlier item is not carried over.
    EXPECT_EQ(market.panel.sellQuantityText, "1");
}

// A reply that decodes but answers something else is dropped, yet ApplyMarketReply returns true
// for it. False is kept for payloads that do not decode, so the return value does not tell whether
// the panel changed.
TEST(MarketPanel, OnlyTheAnswerToThePendingRequestCounts) {
    RecordingPanel market;
    ASSERT_TRUE(RefreshMarketTab(market.panel));
    MarketReply other_kind = market.ReplyToLast();
    other_kind.kind = 5;
    other_kind.rows = {Row(1, "a")};
    EXPECT_TRUE(market.Apply(other_kind));
    MarketReply other_id = market.ReplyToLast();
    // Flips a single bit in the last id byte, which a comparison of fewer than all 16 bytes would
    // overlook.
    other_id.requestId[15] ^= 1;
    other_id.rows = {Row(1, "a")};
    EXPECT_TRUE(market.Apply(other_id));
    EXPECT_TRUE(market.panel.pending);
    EXPECT_TRUE(market.panel.rows.empty());

    // The right answer arrives; a repeat of it then finds nothing pending.
    MarketReply right = market.ReplyToLast();
    right.rows = {Row(2, "b")};
    ASSERT_TRUE(market.Apply(right));
    right.rows = {Row(3, "c")};
    // The first answer has ended the request, so even a matching kind and id no longer count and
    // row 2 stays.
    EXPECT_TRUE(market.Apply(right));
    ASSERT_EQ(market.panel.rows.size(), 1u);
    EXPECT_EQ(market.panel.rows[0].listingId, 2u);
}

TEST(MarketPanel, AReplyThatDoesNotDecodeChangesNothing) {
    RecordingPanel market;
    ASSERT_TRUE(RefreshMarketTab(market.panel));
    Bytes payload = BuildMarketReply(market.ReplyToLast(), 2);
    payload.push_back(0);
    EXPECT_FALSE(ApplyMarketReply(market.panel, payload));
    EXPECT_TRUE(market.panel.pending);
    // The tick of the last reply stays at 0 as well, so a broken payload does not pass for an
    // answer.
    EXPECT_EQ(market.panel.replyTick, 0u);
}

TEST(MarketPanel, TheMemberRightNeedsStatusZeroAndTheFlag) {
    struct Case {
        std::uint8_t version;
        std::uint8_t status;
        bool flag;
        bool member;
    };
    // Version 1 has no member byte, so the flag set in the first case never reaches the panel. The
    // last two cases send the flag with a status other than 0, which also withholds the right.
    for (const Case& c : {Case{1, 0, true, false}, Case{2, 0, true, true}, Case{2, 0, false, false},
                          Case{2, 2, true, false}, Case{2, 1, true, false}}) {
        RecordingPanel market;
        // Starts from the opposite value, so the reply has to set the field in both directions.
        market.panel.member = !c.member;
        ASSERT_TRUE(RefreshMarketTab(market.panel));
        MarketReply reply = market.ReplyToLast(c.status);
        reply.memberFlag = c.flag;
        ASSERT_TRUE(market.Apply(reply, c.version));
        EXPECT_EQ(market.panel.member, c.member) << int(c.version) << " " << int(c.status) << " " << c.flag;
    }
}

TEST(MarketPanel, ARefusalEmptiesBothListsAndShowsTheServersWords) {
    struct Case {
        std::uint8_t status;
        std::string message;
        std::string shown;
    };
    const std::string disabled = "Fitur Pasar Tavri belum diaktifkan pada server ini.";
    // The first message is shown as it came. The second says in mixed upper and lower case that
    // the feature is not active, and the panel puts its own fixed sentence in its place.
    for (const Case& c : {Case{3, "Pasar sedang ditutup.", "Pasar sedang ditutup."},
                          Case{1, "Maaf: AUCTION Transaksi Belum Aktif (uji)", disabled}}) {
        RecordingPanel market;
        ASSERT_TRUE(RefreshMarketTab(market.panel));
        // Filled after the refresh, which would otherwise have emptied rows and closed the pages
        // before the refusal could.
        market.panel.rows = {Row(1, "a")};
        market.panel.sellableItems = {Row(2, "b")};
        market.panel.buyPageOpen = market.panel.confirmOpen = market.panel.pickerOpen = true;
        MarketReply reply = market.ReplyToLast(c.status);
        reply.message = c.message;
        ASSERT_TRUE(market.Apply(reply));
        EXPECT_TRUE(market.panel.rows.empty());
        EXPECT_TRUE(market.panel.sellableItems.empty());
        EXPECT_FALSE(market.panel.buyPageOpen || market.panel.confirmOpen || market.panel.pickerOpen);
        EXPECT_EQ(market.panel.statusText, c.shown);
    }
}

TEST(MarketPanel, ADoneActionShowsItsMessageAndRefreshesTheTabAtOnce) {
    RecordingPanel market;
    market.panel.page = 1;
    const std::uint64_t big_id = 9007199254740993ull;  // 2^53 + 1 must survive as a whole
    ASSERT_TRUE(RefreshMarketTab(market.panel));
    MarketReply list = market.ReplyToLast();
    list.rows = {Row(big_id, "Amber Putih", 2500)};
    ASSERT_TRUE(market.Apply(list));
    // This reference points into the panel's rows and is good only until the purchase is answered,
    // because the refresh that follows empties them.
    const MarketListing& row = market.panel.rows[0];
    ASSERT_TRUE(SendMarketRequest(market.panel, {.kind = MarketRequestKind::Buy,
                                                 .target = row.listingId,
                                                 .quantity = 2,
                                                 .option = 1,
                                                 .rowToken = row.rowToken}));
    EXPECT_EQ(market.LastTarget(), big_id);
    // The row token starts at byte 39 of the request. Row() makes it ten times the listing id plus
    // one, so it needs all 64 bits kept intact too.
    EXPECT_EQ(ReadBe64(market.sent.back().data() + 39), big_id * 10 + 1);

    MarketReply bought = market.ReplyToLast();
    bought.message = "Pembelian berhasil.";
    ASSERT_TRUE(market.Apply(bought));
    // The message outlasts the refresh, which has already gone out by the time Apply returns.
    EXPECT_EQ(market.panel.statusText, "Pembelian berhasil.");
    // The list, the purchase and the refresh that the panel sent by itself. The last asks for the
    // page that was open: page 1 skips 24 rows.
    ASSERT_EQ(market.sent.size(), 3u);
    EXPECT_EQ(market.LastKind(), MarketRequestKind::SearchListings);
    EXPECT_EQ(market.LastTarget(), 24u);
    EXPECT_TRUE(market.panel.pending);
    EXPECT_TRUE(market.panel.rows.empty());
}

TEST(MarketPanel, AnyRequestReplacesAPendingDetailWhoseLateReplyIsDropped) {
    RecordingPanel market;
    AskDetail(market, "0:7:71", 7);
    // Built before the refresh, because ReplyToLast takes its kind and id from the newest request.
    const MarketReply late = [&] {
        MarketReply reply = market.ReplyToLast();
        reply.detailText = "terlambat";
        return reply;
    }();
    // A pending detail does not block another request as a pending list or purchase does. The
    // refresh takes its place, and the detail's id no longer matches.
    ASSERT_TRUE(RefreshMarketTab(market.panel));
    EXPECT_EQ(market.sent.size(), 2u);
    // The late text is dropped without an error and without ending the newer request.
    EXPECT_TRUE(market.Apply(late));
    EXPECT_TRUE(market.panel.detailCache.empty());
    EXPECT_TRUE(market.panel.pending);
    EXPECT_EQ(market.LastKind(), MarketRequestKind::SearchListings);
}

TEST(MarketPanel, DetailRepliesFillABoundedCache) {
    RecordingPanel market;
    // Keys 0 to 128 differ, so each answer adds an entry. Each detail is answered before the next
    // is asked for, so none is replaced while pending.
    for (int i = 0; i < 129; ++i) {
        AskDetail(market, "0:" + std::to_string(i) + ":1", static_cast<std::uint64_t>(i));
        AnswerDetail(market, "teks " + std::to_string(i));
    }
    // The limit is tested before an entry is added: the 129th still goes in, and the next one
    // finds the cache too full and empties it first.
    EXPECT_EQ(market.panel.detailCache.size(), 129u);
    EXPECT_EQ(market.panel.detailCache["0:128:1"], "teks 128");

    AskDetail(market, "2:90001:5", 90001);
    MarketReply refused = market.ReplyToLast(1);
    ASSERT_TRUE(market.Apply(refused));
    // A refused detail is cached as well, with a fixed text under its key. It is the sole entry,
    // because the 129 older ones were cleared to make room.
    EXPECT_EQ(market.panel.detailCache, (std::map<std::string, std::string>{{"2:90001:5", "Detail belum tersedia."}}));
    EXPECT_FALSE(market.panel.pending);
}

TEST(MarketPanel, RequestsThatCannotGoOut) {
    // Without a send callback nothing is sent and nothing is said.
    MarketPanel bare;
    EXPECT_FALSE(RefreshMarketTab(bare));
    EXPECT_FALSE(bare.pending);
    EXPECT_TRUE(bare.statusText.empty());

    RecordingPanel market;
    market.send_works = false;
    EXPECT_FALSE(RefreshMarketTab(market.panel));
    EXPECT_FALSE(market.panel.pending);
    EXPECT_EQ(market.panel.statusText, "Permintaan belum terkirim. Periksa koneksi.");

    // No request id: nothing is sent and a pending detail request stays pending.
    market.send_works = true;
    AskDetail(market, "0:1:1", 1);
    // Copied now, so that the id can be compared after the failed refresh.
    const MarketRequestId pending_id = market.panel.pendingId;
    SetMarketRandomSourceForTest([](void*, std::size_t) { return false; });
    EXPECT_FALSE(RefreshMarketTab(market.panel));
    // The random source is set outside the panel and would fail the requests of later tests, so it
    // is put back before the checks.
    SetMarketRandomSourceForTest({});
    // The recorder keeps a request even when it reports failure, so the two are the failed refresh
    // and the detail. The refresh without an id did not get as far as the callback.
    EXPECT_EQ(market.sent.size(), 2u);
    EXPECT_EQ(market.panel.statusText, "Gagal membuat ID permintaan. Coba lagi.");
    // A refresh may replace a pending detail, but only once it has an id. Failing earlier leaves
    // the detail's id in place, so its reply can still be accepted.
    EXPECT_TRUE(market.panel.pending);
    EXPECT_EQ(market.panel.pendingId, pending_id);
}

TEST(MarketPanel, TheSearchListFiltersAndSortsStably) {
    MarketPanel panel;
    // The rows are out of order by id, price and name, and two share a gold price of 10000, so
    // each sort has to move something and the stable order of equals can be seen.
    panel.rows = {Row(3, "Mandau Kayu", 10000, 100, 3), Row(9, "Tameng Kayu", 0, 50, 5),
                  Row(5, "Pedang Kayu", 800, 0, 3),     Row(4, "Mandau", 10000, 7, 3),
                  Row(7, "mandau besi", 900, 0, 3),     Row(1, "Amber Putih", 2500, 25, 18)};
    struct Case {
        std::int32_t sort;
        std::int32_t category;
        std::string search;
        std::vector<std::string> shown;
    };
    // Sort 0 puts the highest listing id first. Sorts 1 and 2 go up by gold and by cash, with a
    // price of 0 last because the row is not sold for that currency: Tameng Kayu ends the gold
    // order. Equal prices keep their order in rows, so Mandau Kayu stays before Mandau. Sort 3
    // compares names byte by byte, which puts "mandau besi" after the capitals. The search ignores
    // case. Category 0 takes all rows, while 1, 2 and 6 take item types 3, 5 and 18 here.
    const std::vector<Case> cases = {
        {0, 0, "", {"Tameng Kayu", "mandau besi", "Pedang Kayu", "Mandau", "Mandau Kayu", "Amber Putih"}},
        {1, 0, "", {"Pedang Kayu", "mandau besi", "Amber Putih", "Mandau Kayu", "Mandau", "Tameng Kayu"}},
        {2, 0, "", {"Mandau", "Amber Putih", "Tameng Kayu", "Mandau Kayu", "Pedang Kayu", "mandau besi"}},
        {3, 0, "", {"Amber Putih", "Mandau", "Mandau Kayu", "Pedang Kayu", "Tameng Kayu", "mandau besi"}},
        {1, 1, "MANDAU", {"mandau besi", "Mandau Kayu", "Mandau"}},
        {0, 0, "kayu", {"Tameng Kayu", "Pedang Kayu", "Mandau Kayu"}},
        {0, 2, "", {"Tameng Kayu"}},
        {0, 6, "", {"Amber Putih"}},
        {0, 4, "", {}},
    };
    for (const Case& c : cases) {
        panel.sortMode = c.sort;
        panel.categoryFilter = c.category;
        panel.searchText = c.search;
        EXPECT_EQ(Names(FilterLiveListings(panel)), c.shown) << c.sort << " " << c.category << " " << c.search;
    }
    // The other list tabs show every row as it came.
    panel.tab = 3;
    // The filter of the last case is still set and would show nothing on the search tab, so six
    // rows prove that it is not applied here.
    EXPECT_EQ(FilterLiveListings(panel).size(), 6u);
    EXPECT_EQ(FilterLiveListings(panel)[0]->itemName, "Mandau Kayu");
}

TEST(MarketPanel, HoverDetailGoesUnderTheKeyOfTheRowShownAtThePoint) {
    UiTestClock clock;
    MarketPanel panel;
    panel.rows = {Row(11, "Mandau Kayu", 10000, 0, 3), Row(12, "Tameng Kayu", 0, 50, 5),
                  Row(13, "Pedang Kayu", 800, 0, 3), Row(14, "Pedang Besi", 700, 0, 3),
                  Row(15, "Amber Putih", 2500, 25, 18)};
    // Leaves three rows of type 3, of which the search drops Pedang Besi. Sorting by gold then
    // puts rows[0] second on screen, so a lookup by screen position in the unfiltered list would
    // find the wrong row.
    panel.categoryFilter = 1;
    panel.searchText = "kayu";
    panel.sortMode = 1;
    // Shown: Pedang Kayu (800), Mandau Kayu (10000); the second row's band is y 222..249.
    SetMarketHoverDetail(panel, 100, 230, "Mandau dari kayu ulin");
    // The key is made of the tab, the listing id and the row token: tab 0, listing 11 and token 11
    // * 10 + 1.
    EXPECT_EQ(panel.hoverKey, "0:11:111");
    // The hover is dated 300 ticks back, as if the mouse had already rested on the row for that
    // long.
    EXPECT_EQ(panel.hoverTick, clock.now - 300);
    EXPECT_EQ(panel.detailCache, (std::map<std::string, std::string>{{"0:11:111", "Mandau dari kayu ulin"}}));

    // Below the shown rows, in the price column, and in the gap between two bands: nothing.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{100, 255}, {300, 200}, {100, 221}}) {
        SetMarketHoverDetail(panel, x, y, "x");
        EXPECT_EQ(panel.detailCache.size(), 1u) << x << "," << y;
        // The mouse position is stored even where no row is hit.
        EXPECT_EQ(panel.mouseX, x);
    }
}

TEST(MarketPanel, TheSellPageAndTheBuyPageHoverTheirOneItem) {
    MarketPanel panel;
    panel.sellableItems = {Row(1, "a"), Row(2, "b")};
    panel.chosenListing = Row(3, "c");
    panel.rows = {Row(4, "d")};
    struct Case {
        std::int32_t tab;
        bool buy_page;
        std::uint64_t selected;
        std::int32_t x, y;
        std::uint64_t hovered;  // 0 none
    };
    // The selection is an index: 1 finds the second item, listing 2, and 2 is past the end and
    // finds nothing. With the buy page open, the chosen listing is hovered in its own place and
    // the list beneath does not react: (100, 200) finds nothing there, but finds row 4 once the
    // page is closed.
    for (const Case& c :
         {Case{1, false, 1, 135, 123, 2}, Case{1, false, 1, 441, 130, 0}, Case{1, false, 2, 200, 130, 0},
          Case{1, false, 0, 100, 200, 0}, Case{0, true, 0, 453, 182, 3}, Case{0, true, 0, 100, 200, 0},
          Case{0, false, 0, 100, 200, 4}, Case{2, false, 0, 34, 193, 4}}) {
        panel.tab = c.tab;
        panel.buyPageOpen = c.buy_page;
        panel.selectedSellable = c.selected;
        panel.mouseX = c.x;
        panel.mouseY = c.y;
        const MarketListing* row = GetHoveredMarketRow(panel);
        // No row here has listing id 0, so 0 can stand for a null result.
        EXPECT_EQ(row ? row->listingId : 0u, c.hovered) << c.tab << " " << c.x << "," << c.y;
    }
}

}  // namespace
