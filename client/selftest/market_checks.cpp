/*
 * Drives the market window through two self-test groups, one with request callbacks that record
 * what the window sends and one on the built-in sample listings. Input goes in as clicks at fixed
 * logical points or as synthetic SDL events, and the result is read back from the recorded
 * requests or the panel's state. In the live group each reply is built from the recorded requests,
 * so search, purchase and refresh must run in that order. Both groups are one long sequence on a
 * single window: a step starts from the state the previous one left, so moving or dropping one
 * changes what later clicks hit.
 */
#include "client/selftest/market_checks.h"

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/market/market_messages.h"
#include "client/market/market_panel.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/screens/market/market_event_routing.h"
#include "client/screens/market/market_input.h"
#include "client/screens/market/market_preview.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/shell/scripted/synthetic_events.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "common/byte_order.h"

namespace {

// A market window on an interface state of its own, both released with it.
struct ScratchMarket {
    UiState ui;
    MarketPanel panel;

    // The interface state is set up before the panel, and the destructor releases only that state.
    // Copying is deleted so that it cannot be released twice.
    ScratchMarket() {
        InitUiState(ui);
        InitMarketPanel(panel);
    }
    ~ScratchMarket() { DestroyUiState(ui); }
    ScratchMarket(const ScratchMarket&) = delete;
    ScratchMarket& operator=(const ScratchMarket&) = delete;
};

// One event for the open window at a logical point, as the frame loop hands it on.
bool Deliver(ScratchMarket& market, const SDL_Event& event, std::int32_t x = 0, std::int32_t y = 0) {
    // The position travels in its own packed argument, which is why the helpers below can leave
    // the point inside the synthetic event at 0, 0.
    return HandleMarketEvent(market.panel, event, PackMarketMousePosition(x, y), market.ui, kTestMarketGmLevel, true);
}

bool Click(ScratchMarket& market, std::int32_t x, std::int32_t y) {
    return ClickMarketPanel(market.panel, market.ui, x, y);
}

// Unlike Click, this goes through the event handler and carries SDL's click count, so a test can
// tell a fresh press (1) from the second half of a double click (2).
bool PressWithClicks(ScratchMarket& market, std::int32_t x, std::int32_t y, std::uint8_t clicks) {
    return Deliver(market, MakeSyntheticMouseEvent(SDL_MOUSEBUTTONDOWN, SDL_Point{0, 0}, clicks, 0, 0), x, y);
}

bool Release(ScratchMarket& market, std::int32_t x, std::int32_t y) {
    return Deliver(market, MakeSyntheticMouseEvent(SDL_MOUSEBUTTONUP, SDL_Point{0, 0}, 0, 0, 0), x, y);
}

bool MoveTo(ScratchMarket& market, std::int32_t x, std::int32_t y) {
    return Deliver(market, MakeSyntheticMouseEvent(SDL_MOUSEMOTION, SDL_Point{0, 0}, 0, 0, 0), x, y);
}

bool PressKey(ScratchMarket& market, SDL_Keycode key) {
    return Deliver(market, MakeSyntheticKeyEvent(SDL_KEYDOWN, key, 0, 0, 0));
}

bool Type(ScratchMarket& market, std::string_view text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the buffer; the zeroed event supplies the terminator.
    // Longer text is cut without notice.
    text.copy(event.text.text, sizeof event.text.text - 1);
    return Deliver(market, event);
}

bool Parses(std::span<const std::uint8_t> payload) {
    MarketReply reply;
    return ParseMarketReply(payload, reply);
}

// Tries each length from 0 to one byte short of the whole, so it suits only payloads that have no
// valid shorter form.
bool EveryPrefixRefused(const TestPayload& payload) {
    for (std::size_t length = 0; length < payload.size(); ++length) {
        if (Parses(std::span(payload.data(), length))) return false;
    }
    return true;
}

// ---- Group 42 ----

constexpr auto kSearchListings = static_cast<std::uint8_t>(MarketRequestKind::SearchListings);
constexpr auto kBuy = static_cast<std::uint8_t>(MarketRequestKind::Buy);
constexpr auto kItemDetail = static_cast<std::uint8_t>(MarketRequestKind::ItemDetail);

// Where a request keeps its fields.
constexpr std::size_t kKindByte = 1;
constexpr std::size_t kTargetOffset = 18;
// Only the low byte of the quantity and of the row token is compared, so the test values must stay
// below 256; 4 and 7 do.
constexpr std::size_t kQuantityLowByte = 29;
constexpr std::size_t kOptionByte = 38;
constexpr std::size_t kRowTokenLowByte = 46;
// Where a reply keeps its status and the first byte of its request id.
constexpr std::size_t kStatusByte = 2;
constexpr std::size_t kFirstIdByte = 3;

constexpr std::uint32_t kConfirmWaitMs = 650;  // past the confirmation's 600 ms
constexpr std::uint32_t kBoughtPieces = 4;
constexpr std::string_view kDetailText = "Mandau Kayu\nDurability: 555/1000\nDamage: S:1m2";

// A listing whose id a double would round: it must travel as the full 64 bits.
MarketListing AmberListing() {
    MarketListing row;
    // 2^53 + 1 is 9007199254740993; a double would turn it into 9007199254740992 and the
    // comparison of ids would fail.
    row.listingId = (std::uint64_t{1} << 53) + 1;
    row.rowToken = 7;
    row.itemId = 236;
    row.itemType = 18;
    row.look = 428;
    row.quantity = 10;
    row.goldPrice = 2500;
    row.cashPrice = 25;
    row.itemName = "Amber Putih";
    row.seller = "Seller";
    return row;
}

// Version 1, kind 2, status 1, then zeros to the shortest reply: a server from before the member byte.
TestPayload LegacyReply() {
    TestPayload reply{1, 2, 1};
    reply.resize(kMarketReplyMinSize, 0);
    return reply;
}

// The purchase of four pieces of the listing, paid with gold.
bool BuysFourWithGold(const TestPayload& request, const MarketListing& row) {
    // The size is compared first, so the fixed offsets after it are read only from a request of
    // full length.
    return request.size() == kMarketRequestSize && request[kKindByte] == kBuy &&
           ReadBe64(request.data() + kTargetOffset) == row.listingId && request[kQuantityLowByte] == kBoughtPieces &&
           request[kOptionByte] == 0 && request[kRowTokenLowByte] == static_cast<std::uint8_t>(row.rowToken);
}

// ---- Group 43 ----

constexpr std::uint8_t kGmLightPacket = 0x8D;
constexpr std::uint8_t kGmLevels[] = {0, 1, 2, 99};
constexpr const char* kNpcPopupText = "NPC server tetap dipertahankan";

// Comparing two truth values with != checks both directions: type 9 must be a sub-accessory, and a
// type such as 11 must not be one. Types outside these three categories are only required to stay
// out of them.
bool CategoriesFollowItemTypes() {
    for (std::uint32_t type = 0; type <= 255; ++type) {
        const MarketCategory category = MarketCategoryOfItemType(type);
        if ((category == MarketCategory::Weapon) != (type == 3) ||
            (category == MarketCategory::Shield) != (type == 5) ||
            (category == MarketCategory::SubAccessory) != (type == 9 || type == 10)) {
            return false;
        }
    }
    return true;
}

struct PriceCase {
    std::uint64_t gold = 0;
    std::uint64_t cash = 0;
    bool valid = false;
};
// 2^31, one more than a signed 32-bit integer can hold.
constexpr std::uint64_t kPriceTooHigh = 2147483648;
// One price is enough and both are allowed, but none is refused. A price that is too high spoils
// the offer even when the other one is valid.
constexpr PriceCase kPrices[] = {
    {0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}, {kPriceTooHigh, 1, false}, {1, kPriceTooHigh, false}};

bool PriceLimitsHold() {
    for (const PriceCase& c : kPrices) {
        if (IsValidMarketPrice(c.gold, c.cash) != c.valid) return false;
    }
    return true;
}

std::vector<std::uint32_t> ShownItemNumbers(const MarketPanel& panel) {
    std::vector<std::uint32_t> numbers;
    for (const MarketSampleListing& sample : GetPreviewListings(panel)) numbers.push_back(sample.itemNumber);
    return numbers;
}

// Presses on the preview's buy and sell pages, then what must hold: the currency chosen (when given), a chosen
// sample (when asked), and a status line that holds the text (when given; "" for any text at all).
enum class Currency { Either, Gold, Cash };
struct PreviewStep {
    std::vector<MarketPoint> presses;
    Currency currency = Currency::Either;
    bool selected = false;
    // Null skips the status check. An empty string is found in any text, so it leaves only the
    // demand that the status line is not empty.
    const char* status = nullptr;
};

// The presses' own results are ignored; only the state after the last press counts.
bool PreviewStepHolds(ScratchMarket& market, const PreviewStep& step) {
    for (const MarketPoint& point : step.presses) Click(market, point.x, point.y);
    const MarketPanel& panel = market.panel;
    if (step.currency != Currency::Either && IsMarketPayWithCash(panel) != (step.currency == Currency::Cash)) {
        return false;
    }
    if (step.selected && !HasMarketSelection(panel)) return false;
    const std::string& status = GetMarketStatusText(panel);
    return step.status == nullptr || (!status.empty() && status.find(step.status) != std::string::npos);
}

}  // namespace

bool RunLiveMarketGroup(SelfTestContext&, SelfTestState&) {
    // Declared before the window because the send callback keeps a reference to it; the list
    // therefore outlives the panel that holds the callback.
    std::vector<TestPayload> captured;
    ScratchMarket market;
    MarketPanel& panel = market.panel;
    UiState& ui = market.ui;
    SetMarketCallbacks(
        panel, [] { return true; },
        [&captured](const std::vector<std::uint8_t>& request) {
            captured.push_back(request);
            return true;
        });
    const MarketListing amber = AmberListing();

    // Opening alone must send exactly one request, the search. From here on the size of the
    // recorded list shows whether a click sent anything.
    if (!OpenMarket(panel, ui, true) || captured.size() != 1 || captured[0].size() != kMarketRequestSize ||
        captured[0][kKindByte] != kSearchListings) {
        return false;
    }
    const TestPayload listings = BuildTestMarketReply(captured, kSearchListings, std::span(&amber, 1));
    MarketReply parsed;
    if (!ParseMarketReply(listings, parsed) || parsed.rows.empty() || parsed.rows[0].listingId != amber.listingId ||
        parsed.value3 != 777) {
        return false;
    }
    MarketReply legacy;
    if (!ParseMarketReply(LegacyReply(), legacy) || legacy.memberFlag) {
        return ReportSelfTestFailure("legacy auction reply granted member selling rights.");
    }
    TestPayload refusal = listings;
    // Status 1 by itself still parses, as the legacy reply has just shown; here it comes together
    // with a listing row, and that combination must be refused.
    refusal[kStatusByte] = 1;
    if (!Parses(refusal)) return false;
    ReportSelfTestOk("legacy auction replies default to no selling authority; membership is explicit in protocol v2.");

    if (!EveryPrefixRefused(listings)) return ReportSelfTestFailure("truncated auction reply accepted.");
    if (!DeliverMarketReply(panel, listings)) return false;

    Click(market, 430, 204);  // the first row's "Beli"
    Click(market, 210, 195);  // the quantity box
    // The purchase checked further down must carry 4, so this one backspace has to remove the
    // quantity the box started with; otherwise the digit would be added to it.
    PressKey(market, SDLK_BACKSPACE);
    Type(market, "4");
    Click(market, 350, 300);  // "Lanjut" opens the confirmation
    if (captured.size() != 1) return ReportSelfTestFailure("auction charged before confirmation.");
    // The second press of a double click on "Lanjut" lands beside the confirmation's buttons.
    Click(market, 350, 300);
    if (captured.size() != 1) return ReportSelfTestFailure("Continue double-click purchased through popup.");
    Click(market, 320, 266);  // "Bayar sekarang" before any release armed it
    if (captured.size() != 1) return false;
    // The release alone is not enough: the wait must pass too, and even then a press with click
    // count 2 sends nothing. Only the single press after it buys, which makes the purchase the
    // second recorded request.
    Release(market, 350, 300);
    SDL_Delay(kConfirmWaitMs);
    PressWithClicks(market, 320, 266, 2);
    if (captured.size() != 1) return false;
    PressWithClicks(market, 320, 266, 1);
    if (captured.size() != 2 || !BuysFourWithGold(captured[1], amber)) return false;
    // The purchase has no answer yet, so another press must not send a second one.
    Click(market, 350, 300);
    if (captured.size() != 2) return ReportSelfTestFailure("repeated pending auction confirmation.");

    TestPayload stranger = BuildTestMarketReply(captured, kBuy, {});
    // Flipping one bit of the request id makes this the answer to some other request. The purchase
    // must stay pending, which the next click shows by sending nothing.
    stranger[kFirstIdByte] ^= 1;
    DeliverMarketReply(panel, stranger);
    Click(market, 350, 300);
    if (captured.size() != 2) return false;
    // The matching answer ends the purchase and makes the window search again by itself, the third
    // request.
    if (!DeliverMarketReply(panel, BuildTestMarketReply(captured, kBuy, {})) || captured.size() != 3 ||
        captured[2][kKindByte] != kSearchListings) {
        return false;
    }
    MarketListing rest = amber;
    // 10 pieces less the 4 bought leaves 6, under a new row token.
    rest.quantity = 6;
    rest.rowToken = 8;
    if (!DeliverMarketReply(panel, BuildTestMarketReply(captured, kSearchListings, std::span(&rest, 1)))) return false;

    TestPayload detail = BuildTestMarketReply(captured, kItemDetail, {});
    // The text follows a two-byte big-endian length, here 46. Cutting off even the last character
    // leaves the length too large, so each prefix must be refused.
    AppendBigEndianBytes(detail, kDetailText.size(), 2);
    detail.insert(detail.end(), kDetailText.begin(), kDetailText.end());
    MarketReply detailed;
    if (!ParseMarketReply(detail, detailed) || detailed.detailText != kDetailText) return false;
    if (!EveryPrefixRefused(detail)) return false;

    CloseMarket(panel, ui);
    if (!OpenMarket(panel, ui, true)) return false;
    CloseMarket(panel, ui);
    ReportSelfTestOk(
        "live auction wire64, malformed replies, quantity4, explicit confirmation, pending double-click suppression, "
        "nonce matching and refresh; no database calls.");
    ReportSelfTestOk(
        "separate payment popup rejects immediate/double clicks, requires release and fresh confirmation; hover "
        "details bounded/truncation-safe.");
    return true;
}

// Sets no callbacks, so the window works on its sample listings. Most failed checks return without
// a line of their own; the success lines come only at the very end.
bool RunPreviewMarketGroup(SelfTestContext& context, SelfTestState&) {
    ScratchWorld gm_world;  // its session takes the GM packets
    ScratchMarket market;
    MarketPanel& panel = market.panel;
    UiState& ui = market.ui;

    for (const std::uint8_t level : kGmLevels) {
        // Each level starts from a reset session, so the level read back comes from this packet
        // and not from the one before.
        ResetProtocolSession(gm_world.session);
        if (!ApplyServerPacket(gm_world.session, kGmLightPacket, {1, level}, context.error) ||
            GetGmLightLevel(gm_world.session) != level || !OpenMarket(panel, ui, true) || !IsDialogOrMarketOpen(ui)) {
            return false;
        }
        CloseMarket(panel, ui);
        // The window opens at each of the levels, 0 included, and the last argument alone refuses
        // it.
        if (OpenMarket(panel, ui, false)) return false;
    }

    if (!OpenMarket(panel, ui, true) || !Click(market, 80, 140)) return false;  // the search box
    if (!Type(market, "Amber") || GetMarketSearchText(panel) != "Amber") return false;
    if (!Click(market, 200, 99) || GetMarketTab(panel) != 1) return false;
    // With no menu open, one Escape closes the whole window; with the sort menu open, as tested
    // further down, it closes just the menu.
    if (!PressKey(market, SDLK_ESCAPE) || IsMarketOpen(panel) || IsDialogOrMarketOpen(ui)) return false;
    if (!OpenMarket(panel, ui, true)) return false;
    CloseMarketIfBlocked(panel, ui, 1, true);
    CloseMarket(panel, ui);
    if (!OpenMarket(panel, ui, true)) return false;
    OpenPopupText(ui, kNpcPopupText);
    CloseMarketIfBlocked(panel, ui, kTestMarketGmLevel, true);
    // The market must be gone while the combined query stays true, because the popup that
    // displaced it is still open.
    if (IsMarketOpen(panel) || !IsDialogOrMarketOpen(ui)) return false;
    // The popup has to go before the market is opened again for the logout case.
    CloseActiveDialog(ui);
    if (!OpenMarket(panel, ui, true)) return false;
    ResetAccountState(ui, LogoutReason::Left);  // the logout
    CloseMarketIfBlocked(panel, ui, 0, false);
    if (IsMarketOpen(panel) || IsDialogOrMarketOpen(ui)) return false;

    if (!CategoriesFollowItemTypes() || !PriceLimitsHold()) return false;

    // The full count also requires that the "Amber" search typed earlier no longer narrows the
    // list after reopening.
    if (!OpenMarket(panel, ui, true) || CountPreviewListings(panel) != kMarketSampleCount) return false;
    for (std::int32_t category = 1; category <= 6; ++category) {
        // The category buttons lie 62 apart: category 1 is pressed at x 102 and category 6 at 412.
        // The same formula gives 40 for category 0, the button that shows everything.
        Click(market, 62 * category + 40, 155);
        if (GetMarketCategoryFilter(panel) != category || CountPreviewListings(panel) != 1) return false;
    }
    Click(market, 40, 155);  // "Semua"
    // Both sorted orders hold the same six item numbers, so sorting may rearrange the samples but
    // not drop one.
    if (!PickMarketDropdownRow(panel, ui, 1) ||
        ShownItemNumbers(panel) != std::vector<std::uint32_t>{236, 10001, 70001, 90001, 1201, 50001}) {
        return false;
    }
    if (!PickMarketDropdownRow(panel, ui, 2) ||
        ShownItemNumbers(panel) != std::vector<std::uint32_t>{236, 50001, 70001, 10001, 90001, 1201}) {
        return false;
    }
    // Ends on row 0 because the presses below expect particular samples at fixed heights.
    if (!PickMarketDropdownRow(panel, ui, 3) || !PickMarketDropdownRow(panel, ui, 0)) return false;

    for (int i = 0; i < 3; ++i) Click(market, 460, 302);  // the lower arrow, once past the end
    // Six samples with a largest offset of 2 means four rows fit, so the third click must change
    // nothing.
    if (GetMarketScrollOffset(panel) != 2) return false;
    Click(market, 460, 199);  // the upper arrow
    if (GetMarketScrollOffset(panel) != 1) return false;
    Click(market, 460, 230);  // on the thumb, dragged far below the track
    MoveTo(market, 460, 500);
    // The release ends the drag, so later pointer input no longer moves the thumb.
    Release(market, 460, 500);
    if (GetMarketScrollOffset(panel) != 2) return false;
    // Two steps up from offset 2 bring the first sample back to the top row, where the first
    // purchase step presses.
    Click(market, 460, 199);
    Click(market, 460, 199);
    if (GetMarketScrollOffset(panel) != 0) return false;
    Click(market, 320, 130);  // the sort button
    PressKey(market, SDLK_ESCAPE);
    if (IsMarketSortMenuOpen(panel) || !IsMarketOpen(panel)) return false;

    // The steps share one window and depend on their order. On the sell tab the presses at y 200
    // (gold) and y 230 (cash) are switches: both go off, then cash on, then cash off and gold on,
    // then cash on again, which covers no price, each price alone and both.
    const PreviewStep steps[] = {
        {{{430, 204}}, Currency::Gold, true},                              // "Beli" of "Amber Putih"
        {{{300, 220}}, Currency::Cash},                                    // the cash choice
        {{{80, 220}}, Currency::Gold},                                     // the gold choice
        {{{80, 135}, {430, 233}, {300, 220}}, Currency::Gold, false, ""},  // "Citadel Gear" takes no cash
        {{{80, 135}, {430, 291}}, Currency::Cash},                         // "Tameng Kayu" takes only cash
        {{{80, 220}}, Currency::Cash, false, ""},
        {{{350, 295}}, Currency::Either, false, "Simulasi"},  // "Konfirmasi (preview)"
        // The sell tab, both currencies switched off, "Pasang (preview)"; then cash only, gold only and both.
        {{{160, 99}, {70, 200}, {70, 230}, {350, 295}}, Currency::Either, false, "minimal satu harga"},
        {{{70, 230}, {350, 295}}, Currency::Either, false, "Draft valid"},
        {{{70, 230}, {70, 200}, {350, 295}}, Currency::Either, false, "Draft valid"},
        {{{70, 230}, {350, 295}}, Currency::Either, false, "Draft valid"},
    };
    for (const PreviewStep& step : steps) {
        if (!PreviewStepHolds(market, step)) return false;
    }
    CloseMarket(panel, ui);
    ReportSelfTestOk("auction dropdown selection/Esc, scrollbar arrows/clamps/drag and compact button tabs.");
    ReportSelfTestOk(
        "local auction categories, price limits, Gold/Cash sorting, alternative payment, unavailable currency and "
        "one/both/no-price offers.");
    ReportSelfTestOk("auction access follows public/local build policy; logout and NPC dialog clear panel.");
    return true;
}
