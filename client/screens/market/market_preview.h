// The market window without a server: the six built-in sample listings, which the player may search, filter,
// sort, pretend to buy and draft a sale of, with nothing ever sent. The offline local auction pages use it; their
// "-live" pages instead fill the live window with SimulateMarketReply. The one-field accessors are what the
// self-test reads.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/market/market_panel.h"
#include "client/session/world/world_state.h"

struct UiState;

// The preview's event handler (HandleMarketEvent on an open window that is not live). True for key presses and
// releases, text editing and input, mouse motion, left presses, button releases and the wheel; false for a
// press of another button and every other event.
bool HandlePreviewMarketEvent(MarketPanel& panel, const SDL_Event& event, std::uint64_t mouse_position, UiState& ui);

// The samples of the chosen category whose name holds the search text (ASCII letters compared without case),
// sorted stably by ComparePreviewListings; pointers into `samples`.
std::vector<const MarketSampleListing*> FilterPreviewListings(const MarketPanel& panel);
// By `sortMode`: 1 samples with a gold price first, then the cheaper; 2 the same with cash; 3 names byte by byte,
// the shorter of a common prefix first; 0 never, so the samples keep their order.
bool ComparePreviewListings(const MarketPanel& panel, const MarketSampleListing& a, const MarketSampleListing& b);
std::size_t CountPreviewListings(const MarketPanel& panel);
// Copies of the filtered samples in the order shown.
std::vector<MarketSampleListing> GetPreviewListings(const MarketPanel& panel);
// The preview list's scroll-bar thumb, by the live list's rule over the filtered samples.
ScreenRect GetPreviewListThumbRect(const MarketPanel& panel);

std::int32_t GetMarketCategoryFilter(const MarketPanel& panel);
bool HasMarketSelection(const MarketPanel& panel);  // a sample is chosen (the preview buy page)
bool IsMarketPayWithCash(const MarketPanel& panel);
const std::string& GetMarketStatusText(const MarketPanel& panel);  // the preview's status line
bool IsMarketSortMenuOpen(const MarketPanel& panel);
std::int32_t GetMarketScrollOffset(const MarketPanel& panel);
bool IsMarketOpen(const MarketPanel& panel);
std::int32_t GetMarketTab(const MarketPanel& panel);
const std::string& GetMarketSearchText(const MarketPanel& panel);

// The server's answer as the offline "-live" pages fake it: a version-2 reply of `kind` to the last request the
// pages' send callback kept (its bytes 2 to 17 are the id), with the given rows, "Preview tampilan", member right
// and server time 1,792,920,000; a page name holding "-disabled" answers status 1 with "Pasar Tavri sedang
// dinonaktifkan oleh server." and no member right, one holding "-nonmember" withholds the member right. The reply
// goes through ApplyMarketReply, so one that answers no pending request changes nothing.
void SimulateMarketReply(std::string_view page_name, std::span<const std::uint8_t> last_request, MarketPanel& panel,
                         std::uint8_t kind, const std::vector<MarketListing>& rows);
