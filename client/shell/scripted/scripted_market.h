// The local market pages ("local-auction-gm..." with --full-ui-demo and a capture): the market window prepared
// for the picture without a server. The GM level comes through the GM packet; a "-live" page runs the live window
// against a loop-back that keeps every request and answers from a simulated reply, a plain page runs the preview
// window. The market's events go straight to its handler during the set-up, at logical points. No result line.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "client/market/market_messages.h"
#include "client/market/market_panel.h"

struct ClientRun;

// What the loop-back of a "-live" page was asked to send, every request in order; nothing leaves the client.
struct MarketLoopBack {
    std::vector<std::vector<std::uint8_t>> requests;
};

// The loop-back's callbacks on the panel: connected always, each request appended to the returned log and
// reported as sent.
std::shared_ptr<MarketLoopBack> InstallMarketLoopBack(MarketPanel& panel);

// The GM level a page is granted: 2 for "local-auction-gm2...", 99 for "local-auction-gm99...", 1 for
// "local-auction-gm1...", 0 for any other name.
std::uint8_t LocalAuctionGmLevel(std::string_view page);

// The three listings of the live pages: "Amber Putih", "Mandau Kayu" and "Citadel Gear".
std::vector<MarketListing> LocalAuctionSampleRows();

bool IsLocalAuctionPageName(std::string_view page);
// A capture of a local market page with --full-ui-demo: the market opens there without a map server.
bool IsLocalAuctionPageRunning(const ClientRun& run);

// The whole set-up of a local market page; the loop-back of a "-live" page (null for the others).
std::shared_ptr<MarketLoopBack> PrepareLocalAuctionPage(ClientRun& run);
// The same as the family table's set-up.
void SetUpLocalAuctionPage(ClientRun& run);
