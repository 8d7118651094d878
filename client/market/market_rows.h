// Which rows the live market shows and which one the mouse is over. Drawing, input and the detail pop-up all ask
// these same questions, so a row is the same row to each of them. The lists hold at most 52 rows: the shown rows
// are worked out anew for every use instead of being cached.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "client/market/market_panel_records.h"

// Rows of the search tab's list shown at once, each 29 pixels high from y 193.
inline constexpr std::int32_t kMarketVisibleRows = 4;

// The rows the list shows, pointing into `rows`. Tab 0: the rows of the chosen category whose item name holds
// the search text (ASCII letters compared without case, other bytes exactly), sorted stably by
// CompareLiveListings. Every other tab: every row in the order received.
std::vector<const MarketListing*> FilterLiveListings(const MarketPanel& panel);

// The search list's order by `sortMode`: 0 larger listing id first; 1 rows with a gold price first, then the
// smaller gold price; 2 the same with cash; 3 item names byte by byte, the shorter of a common prefix first.
bool CompareLiveListings(const MarketPanel& panel, const MarketListing& a, const MarketListing& b);

// Whether an item name holds the search text, already lower-cased: ASCII letters compared without case, every
// other byte exactly; an empty search matches every name.
bool MarketNameMatches(std::string_view name, std::string_view lowered_search);

// What the price and name orders look at, for live rows and preview samples alike.
struct MarketOrderKey {
    std::uint32_t goldPrice = 0;
    std::uint32_t cashPrice = 0;
    std::string_view itemName;
};
// Sort modes 1 to 3: a before b (gold cheapest with priced first, cash likewise, name byte by byte); false for
// any other mode.
bool ComesFirstInMarketOrder(std::int32_t sortMode, const MarketOrderKey& a, const MarketOrderKey& b);

// The row under (`mouseX`, `mouseY`): the chosen sellable item's box on tab 1, the listing's heading on the buy
// page, else the item column of one of the four visible rows; null when there is none.
const MarketListing* GetHoveredMarketRow(const MarketPanel& panel);
