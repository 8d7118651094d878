/*
 * Builds the market window's state for a capture by calling the market's event handler directly
 * instead of going through the SDL event queue. PrepareLocalAuctionPage drives it: it closes open
 * dialogs, grants the GM level, installs the loop-back for a live page, opens the market, then
 * fills the live window and replays the clicks the page name asks for. Each event takes effect
 * before the next line runs, so a simulated reply can be placed between two clicks. The
 * loop-back's request log links the two sides: the market's send callback appends to it, and Reply
 * hands its newest entry to the simulated answer.
 */
#include "client/shell/scripted/scripted_market.h"

#include <SDL.h>

#include <cstring>
#include <span>
#include <string>

#include "client/screens/market/market_event_routing.h"
#include "client/screens/market/market_input.h"
#include "client/screens/market/market_preview.h"
#include "client/shell/scripted/scripted_preview_names.h"
#include "client/shell/scripted/synthetic_events.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

constexpr std::string_view kFamilyPrefix = "local-auction-gm";
// Level 1 live pages still get the loop-back and the open window, but no reply is fed to them;
// levels 2 and 99 pass.
constexpr std::uint8_t kRowsGmLevel = 2;  // the live pages show their rows from this level on
constexpr std::uint32_t kConfirmWaitMs = 650;
// Closing an overlay may leave its dialog, and an exchange's inner kinds go back to the exchange.
constexpr int kDialogCloseSteps = 4;

constexpr std::uint8_t kSearchReply = 1;
constexpr std::uint8_t kSellableReply = 2;
constexpr std::uint8_t kClaimsReply = 5;

constexpr const char* kTooltipText =
    "Mandau Kayu\nJumlah: 1\nDurability: 555/1000 (55%)\nDamage: S:5m8  L:5m8\nHit: 1   Dam: 2\nMight: 3\n"
    "Warrior   Level 10\nUkiran: Pedang kesayangan\nSkin aktif";

bool MarketHas(std::string_view page, std::string_view text) {
    return page.find(text) != std::string_view::npos;
}

// One event handed to the market as the frame loop hands it, with the market allowed and the point in logical
// pixels.
void SendToMarket(ClientRun& run, const SDL_Event& event, SDL_Point point) {
    // The GM level is read from the session for every event, so it has to be granted before the
    // first one is sent.
    HandleMarketEvent(*run.market, event, PackMarketMousePosition(point.x, point.y), *run.ui,
                      GetGmLightLevel(*run.session), true);
}

void ButtonAt(ClientRun& run, Uint32 type, std::int32_t x, std::int32_t y) {
    const SDL_Point point{x, y};
    SendToMarket(run, MakeSyntheticMouseEvent(type, point, 1, 0, SDL_GetTicks()), point);
}

// Sends the press alone, with no release after it; a step that needs the release sends it through
// ButtonAt.
void PressAt(ClientRun& run, std::int32_t x, std::int32_t y) {
    ButtonAt(run, SDL_MOUSEBUTTONDOWN, x, y);
}

void Wheel(ClientRun& run, std::int32_t amount, SDL_Point point) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.timestamp = SDL_GetTicks();
    event.wheel.y = amount;
    SendToMarket(run, event, point);
}

void KeyDown(ClientRun& run, SDL_Keycode key, SDL_Point point) {
    SendToMarket(run, MakeSyntheticKeyEvent(SDL_KEYDOWN, key, 0, 0, SDL_GetTicks()), point);
}

void TypeText(ClientRun& run, const char* text, SDL_Point point) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.timestamp = SDL_GetTicks();
    // The event starts zeroed and the copy stops one byte short of the buffer, so the text stays
    // terminated; longer text is cut.
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    SendToMarket(run, event, point);
}

void Reply(ClientRun& run, const MarketLoopBack& loop_back, std::uint8_t kind, const std::vector<MarketListing>& rows) {
    std::span<const std::uint8_t> last;
    // With no request recorded yet the span stays empty. Otherwise it views the newest request
    // inside the log, without a copy.
    if (!loop_back.requests.empty()) last = loop_back.requests.back();
    SimulateMarketReply(run.options.ui_page, last, *run.market, kind, rows);
}

// Needs at least two rows, since it builds on the first two.
std::vector<MarketListing> ClaimRows(const std::vector<MarketListing>& rows) {
    MarketListing gold = rows[0];
    gold.quantity = 4;
    gold.goldPrice = 10000;
    gold.cashPrice = 0;
    gold.seller = "GOLD";
    MarketListing cash = rows[1];
    cash.goldPrice = 0;
    cash.cashPrice = 100;
    cash.seller = "CASH";
    // Copied from the gold row after its cash price was cleared, so zeroing the gold price leaves
    // this row with no price at all.
    MarketListing item = gold;
    item.listingId = 0x303C;
    item.quantity = 6;
    item.goldPrice = 0;
    item.seller = "ITEM";
    return {gold, cash, item};
}

// The live window filled from the simulated replies, then the one step the page's name asks for.
void FillLiveWindow(ClientRun& run, const MarketLoopBack& loop_back) {
    const std::string_view page = run.options.ui_page;
    const std::vector<MarketListing> rows = LocalAuctionSampleRows();
    // The search reply comes first on every filled page; the branches below then add at most one
    // step, the first whose text the name contains.
    Reply(run, loop_back, kSearchReply, rows);
    if (MarketHas(page, "-sell")) {
        PressAt(run, 160, 99);
        Reply(run, loop_back, kSellableReply, {rows[0], rows[1]});
    } else if (MarketHas(page, "-claims")) {
        PressAt(run, 320, 99);
        Reply(run, loop_back, kClaimsReply, ClaimRows(rows));
    } else if (MarketHas(page, "-tooltip")) {
        SetMarketHoverDetail(*run.market, 105, 234, kTooltipText);
    } else if (MarketHas(page, "-confirm")) {
        PressAt(run, 430, 262);
        PressAt(run, 210, 195);
        // Backspace goes before the digit so that it acts on the field's earlier content and not
        // on the new 4.
        KeyDown(run, SDLK_BACKSPACE, {210, 195});
        TypeText(run, "4", {210, 195});
        PressAt(run, 350, 300);
        ButtonAt(run, SDL_MOUSEBUTTONUP, 350, 300);
        // Past the confirmation's guard, so the picture shows the pay button ready.
        SDL_Delay(kConfirmWaitMs);
    }
}

// The events of the four named pages, whatever the GM level.
void SendNamedPageEvents(ClientRun& run) {
    const std::string_view page = run.options.ui_page;
    if (page == "local-auction-gm2-sell") {
        PressAt(run, 160, 99);
    } else if (page == "local-auction-gm2-sort") {
        PressAt(run, 320, 130);
    } else if (page == "local-auction-gm2-scrolled") {
        Wheel(run, -2, {-1, -1});
    } else if (page == "local-auction-gm2-pay-cash") {
        PressAt(run, 430, 204);
        PressAt(run, 300, 220);
    }
}

}  // namespace

std::shared_ptr<MarketLoopBack> InstallMarketLoopBack(MarketPanel& panel) {
    auto loop_back = std::make_shared<MarketLoopBack>();
    SetMarketCallbacks(
        panel, [] { return true; },
        [loop_back](const std::vector<std::uint8_t>& request) {
            // The callback holds its own share of the log, so the log outlives a caller that drops
            // the returned pointer.
            loop_back->requests.push_back(request);
            return true;
        });
    return loop_back;
}

// Only the start of the name counts, so "local-auction-gm2-sell" gives 2, while
// "local-auction-gm0" belongs to the family and gets 0.
std::uint8_t LocalAuctionGmLevel(std::string_view page) {
    if (page.starts_with("local-auction-gm2")) return 2;
    if (page.starts_with("local-auction-gm99")) return 99;
    if (page.starts_with("local-auction-gm1")) return 1;
    return 0;
}

std::vector<MarketListing> LocalAuctionSampleRows() {
    MarketListing amber;
    amber.listingId = 0x3039;
    amber.rowToken = 7;
    amber.itemId = 236;
    amber.itemType = 18;
    amber.look = 428;
    amber.itemName = "Amber Putih";
    amber.seller = "aucseller";
    amber.quantity = 10;
    amber.goldPrice = 2500;
    amber.cashPrice = 25;
    amber.rowValue = 12000441;
    // Both later rows start as copies of the first and keep its row token, seller and row value;
    // only the fields set below differ.
    MarketListing mandau = amber;
    mandau.listingId = 0x303A;
    mandau.itemId = 10001;
    mandau.itemType = 3;
    mandau.look = 2;
    mandau.itemName = "Mandau Kayu";
    mandau.quantity = 1;
    mandau.goldPrice = 10000;
    mandau.cashPrice = 100;
    MarketListing gear = amber;
    gear.listingId = 0x303B;
    gear.itemId = 1201;
    gear.itemType = 4;
    gear.look = 1243;
    gear.itemName = "Citadel Gear";
    gear.quantity = 1;
    gear.goldPrice = 1250000;
    gear.cashPrice = 0;
    // The order matters: the sell page offers the first two rows, and ClaimRows turns the same two
    // into its gold and cash claims.
    return {amber, mandau, gear};
}

bool IsLocalAuctionPageName(std::string_view page) {
    return page.starts_with(kFamilyPrefix);
}

bool IsLocalAuctionPageRunning(const ClientRun& run) {
    return run.flags.capture_mode && run.options.full_ui_demo && IsLocalAuctionPageName(run.options.ui_page);
}

std::shared_ptr<MarketLoopBack> PrepareLocalAuctionPage(ClientRun& run) {
    // The steps below dereference all three pointers, so a run lacking one is left untouched.
    if (!run.flags.capture_mode || !run.market || !run.ui || !run.session) return nullptr;
    UiState& ui = *run.ui;
    // Stops as soon as no dialog is open; the step limit keeps a dialog that never closes from
    // looping forever.
    for (int step = 0; step < kDialogCloseSteps && GetDialogKind(ui) != DialogKind::None; ++step) {
        CloseActiveDialog(ui);
    }
    const std::string_view page = run.options.ui_page;
    const std::uint8_t level = LocalAuctionGmLevel(page);
    GrantGmLevel(run, level);
    const bool live = MarketHas(page, "-live");
    // Installed before the market opens, so a request sent during opening would already reach the
    // log.
    std::shared_ptr<MarketLoopBack> loop_back = live ? InstallMarketLoopBack(*run.market) : nullptr;
    OpenMarket(*run.market, ui, true);
    if (live && level >= kRowsGmLevel) FillLiveWindow(run, *loop_back);
    SendNamedPageEvents(run);
    return loop_back;
}

// Fits the family table's void signature by dropping the log pointer; on a live page the send
// callback still shares the log.
void SetUpLocalAuctionPage(ClientRun& run) {
    PrepareLocalAuctionPage(run);
}
