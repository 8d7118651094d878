/*
 * Decides which market rows are shown, in what order, and which one lies under the mouse. Hovering
 * goes through the same filtered and sorted list as FilterLiveListings returns, so drawing must
 * use that list too for the row found to be the row seen. Results are pointers into the panel and
 * last only until its lists change.
 */
#include "client/market/market_rows.h"

#include <algorithm>
#include <string>

#include "common/ascii_case.h"

namespace {

constexpr std::int32_t kRowTop = 193;
constexpr std::int32_t kRowPitch = 29;

bool Inside(std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top, std::int32_t right,
            std::int32_t bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

}  // namespace

bool MarketNameMatches(std::string_view name, std::string_view lowered_search) {
    // Needed for rows with an empty name: std::search would return begin, which equals end there,
    // and the row would count as no match.
    if (lowered_search.empty()) return true;
    return std::search(name.begin(), name.end(), lowered_search.begin(), lowered_search.end(),
                       [](char h, char n) { return LowerAsciiChar(h) == n; }) != name.end();
}

// A price of 0 means the currency is not accepted, so such rows go last instead of looking
// cheapest: gold prices 0, 500 and 200 sort as 200, 500, 0. Equal keys give false both ways, as
// sorting requires.
bool ComesFirstInMarketOrder(std::int32_t sortMode, const MarketOrderKey& a, const MarketOrderKey& b) {
    switch (sortMode) {
        case 1:
            if ((a.goldPrice != 0) != (b.goldPrice != 0)) return a.goldPrice != 0;
            return a.goldPrice < b.goldPrice;
        case 2:
            if ((a.cashPrice != 0) != (b.cashPrice != 0)) return a.cashPrice != 0;
            return a.cashPrice < b.cashPrice;
        case 3:
            // char_traits<char> compares as unsigned bytes.
            return a.itemName < b.itemName;
        default:
            return false;
    }
}

std::vector<const MarketListing*> FilterLiveListings(const MarketPanel& panel) {
    std::vector<const MarketListing*> shown;
    shown.reserve(panel.rows.size());
    // Search, category and sorting apply to tab 0 alone; the other tabs keep the order of the
    // reply.
    if (panel.tab != 0) {
        for (const MarketListing& row : panel.rows) shown.push_back(&row);
        return shown;
    }
    const std::string needle = LowerAscii(panel.searchText);
    for (const MarketListing& row : panel.rows) {
        if (panel.categoryFilter != 0 &&
            panel.categoryFilter != static_cast<std::int32_t>(MarketCategoryOfItemType(row.itemType))) {
            continue;
        }
        if (MarketNameMatches(row.itemName, needle)) shown.push_back(&row);
    }
    // The stable sort leaves rows with equal keys in reply order, so they do not change places
    // between calls.
    std::stable_sort(shown.begin(), shown.end(), [&panel](const MarketListing* a, const MarketListing* b) {
        return CompareLiveListings(panel, *a, *b);
    });
    return shown;
}

bool CompareLiveListings(const MarketPanel& panel, const MarketListing& a, const MarketListing& b) {
    // The highest listing id counts as newest.
    if (panel.sortMode == 0) return a.listingId > b.listingId;
    return ComesFirstInMarketOrder(panel.sortMode, {a.goldPrice, a.cashPrice, a.itemName},
                                   {b.goldPrice, b.cashPrice, b.itemName});
}

const MarketListing* GetHoveredMarketRow(const MarketPanel& panel) {
    const std::int32_t x = panel.mouseX;
    const std::int32_t y = panel.mouseY;
    if (panel.tab == 1) {
        if (panel.selectedSellable < panel.sellableItems.size() && Inside(x, y, 135, 123, 440, 147)) {
            return &panel.sellableItems[panel.selectedSellable];
        }
        return nullptr;
    }
    if (panel.tab == 0 && panel.buyPageOpen) {
        return Inside(x, y, 38, 149, 453, 182) ? &panel.chosenListing : nullptr;
    }
    if (panel.tab < 0 || panel.tab > 4) return nullptr;
    for (std::int32_t i = 0; i < kMarketVisibleRows; ++i) {
        // Both edges are inclusive, so row 0 covers y 193 to 220 and row 1 starts at 222; y 221
        // hits neither. With scrollOffset 10, y 225 falls in row 1 and gives index 11.
        const std::int32_t top = kRowTop + kRowPitch * i;
        if (!Inside(x, y, 34, top, 217, top + 27)) continue;
        // Built only after a hit, and both paths below return, so the list is sorted at most once
        // per call.
        const std::vector<const MarketListing*> shown = FilterLiveListings(panel);
        const std::int64_t index = std::int64_t{panel.scrollOffset} + i;
        if (index < 0 || index >= static_cast<std::int64_t>(shown.size())) return nullptr;
        return shown[static_cast<std::size_t>(index)];
    }
    return nullptr;
}
