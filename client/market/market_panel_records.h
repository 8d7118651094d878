// The records and constants of market_panel.h without its functions: what other headers need of it, without
// including it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "client/market/market_messages.h"

// May requests be sent now (true while the map connection is up).
using MarketConnectedCallback = std::function<bool()>;
// Sends a request's 49 bytes; false when they did not go out.
using MarketSendCallback = std::function<bool(const std::vector<std::uint8_t>& request)>;

// A built-in listing of the preview window.
struct MarketSampleListing {
    std::uint32_t itemNumber = 0;
    std::uint32_t itemType = 0;
    std::uint16_t look = 0;
    std::string_view itemName;
    std::uint32_t goldPrice = 0;
    std::uint32_t cashPrice = 0;
    std::string_view seller;
};

inline constexpr std::size_t kMarketSampleCount = 6;
inline constexpr std::size_t kMarketSearchTextMax = 48;
// The detail cache is emptied before a detail is stored once it holds more entries than this.
inline constexpr std::size_t kMarketDetailCacheLimit = 128;
// SetMarketHoverDetail dates the hover back by this much, past the pop-up's delay.
inline constexpr std::uint64_t kMarketHoverBackdateMs = 300;

// Red in the lowest byte, then green, blue and alpha.
constexpr std::uint32_t MarketColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                     std::uint8_t alpha = 255) {
    return std::uint32_t{red} | (std::uint32_t{green} << 8) | (std::uint32_t{blue} << 16) |
           (std::uint32_t{alpha} << 24);
}

// The six sample listings, in their order.
std::array<MarketSampleListing, kMarketSampleCount> MarketSampleListings();

struct MarketPanel {
    std::array<MarketSampleListing, kMarketSampleCount> samples = MarketSampleListings();
    bool open = false;
    bool searchFocused = false;
    bool goldAccepted = true;  // sell form
    bool cashAccepted = true;
    bool payWithCash = false;  // buy page
    bool sortMenuOpen = false;
    bool scrollDragging = false;
    std::int32_t sortMenuCursor = 0;
    std::int32_t dragGrabOffset = 0;    // from the thumb's top
    std::int32_t tab = 0;               // 0 "Cari Item", 1 "Jual Item", 2 "Jualan Saya", 3 "Klaim", 4 "Riwayat"
    std::int32_t scrollOffset = 0;      // first visible list row
    std::int32_t sortMode = 0;          // 0 newest, 1 gold cheapest, 2 cash cheapest, 3 item name
    std::int32_t selectedSample = -1;   // preview; -1 none
    std::int32_t focusedField = 0;      // 0 none, 1 gold price, 2 cash price, 3 sell quantity, 4 buy quantity
    std::uint64_t sampleSellIndex = 0;  // preview sell form: 0..5
    std::int32_t categoryFilter = 0;    // a MarketCategory, 0 all
    std::string searchText;             // at most 48 bytes
    std::string previewStatus;
    std::string sellQuantityText = "1";
    std::string goldPriceText = "2500";
    std::string cashPriceText = "25";
    std::uint32_t textColour = MarketColour(235, 236, 222);
    std::uint32_t mutedColour = MarketColour(174, 193, 191);
    std::uint32_t goldColour = MarketColour(250, 213, 135);
    std::uint32_t cashColour = MarketColour(147, 211, 240);
    bool live = false;  // against the server; false = preview
    bool pending = false;
    bool buyPageOpen = false;
    bool confirmOpen = false;
    bool pickerOpen = false;
    bool member = false;           // the last applied reply allows selling
    std::uint64_t serverTime = 0;  // of the last applied reply, seconds
    std::uint64_t replyTick = 0;   // when that reply was applied
    std::int32_t page = 0;         // a list request asks for rows from page x 24
    std::int32_t pickerScroll = 0;
    std::uint64_t selectedSellable = 0;  // index into sellableItems
    MarketListing chosenListing;         // the row shown on the buy page
    std::uint64_t cancelArmedId = 0;     // listing that got the first cancel click
    std::vector<MarketListing> rows;     // last list reply (kinds 1, 5, 7, 8)
    std::vector<MarketListing> sellableItems;
    std::string buyQuantityText = "1";
    std::string statusText;  // status line of the live pages
    MarketRequestId pendingId{};
    std::uint8_t pendingKind = 0;
    std::uint64_t pendingTick = 0;
    MarketConnectedCallback connectedCallback;
    MarketSendCallback sendCallback;
    std::int32_t mouseX = -1;  // logical 704x480 screen
    std::int32_t mouseY = -1;
    std::uint64_t hoverTick = 0;  // when the hovered row last changed
    std::uint64_t confirmTick = 0;
    bool confirmArmed = false;  // the left button went up after the confirmation opened
    bool buttonHeld = false;
    std::string hoverKey;          // detail key of the hovered row
    std::string pendingDetailKey;  // detail key of the pending ItemDetail request
    std::map<std::string, std::string> detailCache;
};
