/*
 * Runs the market window's request cycle on one panel record. A request gets a random id, is
 * remembered as pending and goes out through the send callback; a reply is applied only if its id
 * and kind match what is pending. List replies replace the rows on show, while a completed sale,
 * purchase, claim or cancellation asks for the current tab's list again. Detail texts go into a
 * cache keyed by tab and row. Callbacks must be set before requests can leave.
 */
#include "client/market/market_panel.h"

#include <algorithm>
#include <utility>

#include "client/market/market_rows.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/world_texts.h"
#include "common/ascii_case.h"
#include "platform/crypto.h"

namespace {

constexpr const char* kIdFailedText = "Gagal membuat ID permintaan. Coba lagi.";
constexpr const char* kNotSentText = "Permintaan belum terkirim. Periksa koneksi.";
// Must stay in lower case: it is searched for in a lowered copy of the message, so a capital here
// would never match.
constexpr const char* kDisabledMarker = "auction transaksi belum aktif";
constexpr const char* kDisabledText = "Fitur Pasar Tavri belum diaktifkan pada server ini.";
constexpr const char* kNoDetailText = "Detail belum tersedia.";

std::function<bool(void*, std::size_t)>& RandomSourceForTest() {
    static std::function<bool(void*, std::size_t)> source;
    return source;
}

bool DrawRequestId(MarketRequestId& id) {
    // An empty function tests false, which is how clearing the test source brings the platform's
    // random bytes back.
    if (RandomSourceForTest()) return RandomSourceForTest()(id.data(), id.size());
    return platform::RandomBytes(id.data(), id.size());
}

// The list kind that each tab asks for.
constexpr std::array<MarketRequestKind, 5> kTabListKinds = {
    MarketRequestKind::SearchListings, MarketRequestKind::SellableItems, MarketRequestKind::MySales,
    MarketRequestKind::ClaimList,      MarketRequestKind::History,
};

bool IsKind(std::uint8_t kind, MarketRequestKind expected) {
    return kind == static_cast<std::uint8_t>(expected);
}

// The server's message as shown; a server whose market is switched off says so in its own words.
std::string ShownMessage(const std::string& message) {
    return LowerAscii(message).find(kDisabledMarker) != std::string::npos ? kDisabledText : message;
}

void CloseOverlays(MarketPanel& panel) {
    panel.buyPageOpen = false;
    panel.confirmOpen = false;
    panel.pickerOpen = false;
}

}  // namespace

void InitMarketPanel(MarketPanel& panel) {
    // This drops the callbacks too, so SetMarketCallbacks has to come after it.
    panel = MarketPanel{};
}

void SetMarketCallbacks(MarketPanel& panel, MarketConnectedCallback connected, MarketSendCallback send) {
    panel.connectedCallback = std::move(connected);
    panel.sendCallback = std::move(send);
}

bool SendMarketRequest(MarketPanel& panel, const MarketRequest& request) {
    // Replacing a pending ItemDetail overwrites pendingId below, so the late detail reply no
    // longer matches and is dropped.
    if (panel.pending && !IsKind(panel.pendingKind, MarketRequestKind::ItemDetail)) return false;
    if (!panel.sendCallback) return false;
    MarketRequestId id{};
    if (!DrawRequestId(id)) {
        panel.statusText = kIdFailedText;
        return false;
    }
    const std::vector<std::uint8_t> bytes = BuildMarketRequest(request, id);
    // The pending fields are set before the callback runs, so a reply delivered from inside it
    // would already find its request. A failed send only has to clear the flag again.
    panel.pendingId = id;
    panel.pending = true;
    panel.pendingKind = static_cast<std::uint8_t>(request.kind);
    panel.pendingTick = GetUiTicks();
    if (!panel.sendCallback(bytes)) {
        panel.pending = false;
        panel.statusText = kNotSentText;
        return false;
    }
    return true;
}

bool RefreshMarketTab(MarketPanel& panel) {
    panel.scrollOffset = 0;
    CloseOverlays(panel);
    panel.cancelArmedId = 0;
    if (panel.tab == 1) {
        panel.sellableItems.clear();
    } else {
        panel.rows.clear();
    }
    if (panel.tab < 0 || panel.tab >= static_cast<std::int32_t>(kTabListKinds.size())) return false;
    // Page 2 asks from row 48; a negative page counts as page 0.
    const std::uint64_t target = static_cast<std::uint64_t>(std::max(panel.page, 0)) * kMarketPageRows;
    return SendMarketRequest(panel, {.kind = kTabListKinds[static_cast<std::size_t>(panel.tab)], .target = target});
}

bool ApplyMarketReply(MarketPanel& panel, std::span<const std::uint8_t> payload) {
    MarketReply reply;
    if (!ParseMarketReply(payload, reply)) return false;
    if (!panel.pending || reply.requestId != panel.pendingId || reply.kind != panel.pendingKind) return true;

    // Cleared before anything else because the refresh further down sends a new request, which
    // SendMarketRequest would refuse while this one still counted as pending.
    panel.pending = false;
    // Replies of every kind refresh these fields, details included; a version 1 reply therefore
    // takes the member right away and sets the server time to 0.
    panel.member = reply.status == 0 && reply.memberFlag;
    panel.serverTime = reply.serverTime;
    panel.replyTick = GetUiTicks();

    if (IsKind(reply.kind, MarketRequestKind::ItemDetail)) {
        if (panel.detailCache.size() > kMarketDetailCacheLimit) panel.detailCache.clear();
        // SendMarketRequest does not set pendingDetailKey, so whoever sends an ItemDetail request
        // must set it, or the text lands under an older row's key. A detail that failed is cached
        // as the fallback text.
        panel.detailCache[panel.pendingDetailKey] = reply.status == 0 ? std::move(reply.detailText) : kNoDetailText;
        return true;
    }
    if (reply.status == 1 || reply.status == 3) {
        panel.sellableItems.clear();
        panel.rows.clear();
        CloseOverlays(panel);
        panel.statusText = ShownMessage(reply.message);
        return true;
    }
    switch (static_cast<MarketRequestKind>(reply.kind)) {
        case MarketRequestKind::SearchListings:
        case MarketRequestKind::ClaimList:
        case MarketRequestKind::MySales:
        case MarketRequestKind::History:
            panel.rows = std::move(reply.rows);
            panel.scrollOffset = 0;
            break;
        case MarketRequestKind::SellableItems:
            panel.sellableItems = std::move(reply.rows);
            panel.pickerScroll = 0;
            // The old index may lie beyond the new list, so the selection returns to the first
            // item.
            panel.selectedSellable = 0;
            panel.sellQuantityText = "1";
            break;
        case MarketRequestKind::CreateSale:
        case MarketRequestKind::Buy:
        case MarketRequestKind::Claim:
        case MarketRequestKind::CancelSale:
            // Set before the refresh, so the server's message stays when the list request goes
            // out, and a failure to send it replaces the message.
            panel.statusText = ShownMessage(reply.message);
            RefreshMarketTab(panel);
            break;
        case MarketRequestKind::ItemDetail:
            break;
    }
    return true;
}

bool DeliverMarketReply(MarketPanel& panel, std::span<const std::uint8_t> payload) {
    return ApplyMarketReply(panel, payload);
}

// The colons keep numbers apart: listing 1 with token 23 gives "0:1:23" on tab 0 and listing 12
// with token 3 gives "0:12:3", which would otherwise both read 0123.
std::string MarketDetailKey(std::int32_t tab, const MarketListing& row) {
    return std::to_string(tab) + ":" + std::to_string(row.listingId) + ":" + std::to_string(row.rowToken);
}

void SetMarketHoverDetail(MarketPanel& panel, std::int32_t x, std::int32_t y, const std::string& text) {
    panel.mouseX = x;
    panel.mouseY = y;
    const MarketListing* row = GetHoveredMarketRow(panel);
    if (row == nullptr) return;
    panel.hoverKey = MarketDetailKey(panel.tab, *row);
    // In the first 300 ms of the clock this wraps around, yet unsigned differences still come out
    // right: from tick 100, the elapsed time at once reads 300.
    panel.hoverTick = GetUiTicks() - kMarketHoverBackdateMs;
    panel.detailCache[panel.hoverKey] = text;
}

void SetMarketRandomSourceForTest(std::function<bool(void* out, std::size_t size)> source) {
    RandomSourceForTest() = std::move(source);
}

std::array<MarketSampleListing, kMarketSampleCount> MarketSampleListings() {
    const auto& sellers = kMarketSampleSellers;
    // The item types 18, 4, 3, 5, 9 and 7 cover each category but All once, and two samples lack a
    // gold or a cash price.
    return {{
        {236, 18, 428, "Amber Putih", 2500, 25, sellers[0]},
        {1201, 4, 1243, "Citadel Gear", 1250000, 0, sellers[1]},
        {10001, 3, 2, "Mandau Kayu", 10000, 100, sellers[2]},
        {50001, 5, 898, "Tameng Kayu", 0, 50, sellers[3]},
        {90001, 9, 2041, "Zodiac Muffler", 85000, 150, sellers[4]},
        {70001, 7, 240, "Cincin Peasant", 12000, 60, sellers[5]},
    }};
}
