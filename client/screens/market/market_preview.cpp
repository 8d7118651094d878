/*
 * Turns input on the preview window into changes of the panel and picks which samples its list
 * shows. HandlePreviewMarketEvent sends keys to HandleKey, text to PreviewTypedText and left
 * presses to ClickPreview, which passes them to the current tab's page. The handlers meet only in
 * the panel, whose fields the drawing code reads afterwards. Row clicks, wheel, thumb and drawing
 * all take their rows from FilterPreviewListings, so a row number means the same sample to each
 * while filter, order and scroll offset stay the same. SimulateMarketReply stands apart and feeds
 * a made-up reply to the live window's reply handling.
 */
#include "client/screens/market/market_preview.h"

#include <algorithm>

#include "client/market/market_rows.h"
#include "client/screens/market/market_input.h"
#include "common/ascii_case.h"

namespace {

constexpr const char* kNoSuchCurrencyText = "Penjual tidak menerima mata uang tersebut.";
constexpr const char* kSimulatedBuyText = "Simulasi saja. Belum ada pembayaran / barang.";
constexpr const char* kDraftValidText = "Draft valid. Belum dikirim / disimpan ke server.";
constexpr const char* kDraftInvalidText = "Isi jumlah dan minimal satu harga lebih dari 0.";
constexpr const char* kPreviewOnlyText = "Preview saja. Klaim database belum aktif.";
constexpr const char* kSimulatedMessage = "Preview tampilan";
constexpr const char* kDisabledMessage = "Pasar Tavri sedang dinonaktifkan oleh server.";
constexpr std::uint32_t kSimulatedValue1 = 100000;
constexpr std::uint32_t kSimulatedValue2 = 1000;
constexpr std::uint32_t kSimulatedValue3 = 777;
// The base for remaining times on the faked pages: a row expiring at 1792923600 has 3600 seconds
// left when the reply comes in.
constexpr std::uint64_t kSimulatedServerTime = 1792920000;

// A price the draft may carry: above 0 and a number the market takes.
bool IsDraftPrice(const std::string& text) {
    const std::uint64_t value = ParseMarketNumber(text);
    return value != 0 && value < kMarketInvalidNumber;
}

// Escape undoes one layer at a time: first the sort menu, then the chosen sample, and only then
// the window itself. The selection test needs no look at the tab, because every tab click sets
// selectedSample back to -1.
void HandleKey(MarketPanel& panel, SDL_Keycode key, UiState& ui) {
    if (key == SDLK_ESCAPE) {
        if (panel.sortMenuOpen) {
            panel.sortMenuOpen = false;
        } else if (panel.selectedSample >= 0) {
            panel.selectedSample = -1;
            panel.previewStatus.clear();
        } else {
            CloseMarket(panel, ui);
        }
        return;
    }
    // An open menu takes every key but Escape, so Backspace cannot edit a field behind it.
    if (panel.sortMenuOpen) {
        HandleMarketSortMenuKey(panel, key);
        return;
    }
    if (key == SDLK_BACKSPACE) {
        // The buy quantity is not a field of the preview.
        if (panel.focusedField != 4) {
            if (std::string* text = FocusedMarketText(panel)) EraseLastMarketCharacter(*text);
        }
        // Reset whichever field was edited, and even if nothing was erased; a shorter search text
        // can match more rows, and the list then starts at its top.
        panel.scrollOffset = 0;
    } else if (IsMarketEnterKey(key)) {
        EndMarketEditing(panel);
    }
}

// Search text is taken whole or not at all: a chunk that would push the size past
// kMarketSearchTextMax is dropped rather than cut, so a multi-byte character is never split here.
// The limit counts bytes, not characters. Fields 1 to 3 are the gold price, cash price and
// quantity, and take their input through AppendMarketDigits.
void PreviewTypedText(MarketPanel& panel, std::string_view typed) {
    if (panel.searchFocused) {
        if (panel.searchText.size() + typed.size() <= kMarketSearchTextMax) {
            panel.searchText += typed;
            panel.scrollOffset = 0;
        }
        return;
    }
    if (panel.focusedField >= 1 && panel.focusedField <= 3) {
        if (std::string* field = FocusedMarketText(panel)) AppendMarketDigits(*field, typed);
    }
}

// The tests run from the top of the page down, and each hit returns, so one press does one thing.
// The region numbers are the first and last pixels of what DrawSearchPage draws: its search box
// starts at x 34 and is 255 wide, so it ends at 288. Move a box there and its region here must
// follow.
void PreviewClickSearchPage(MarketPanel& panel, MarketPoint m) {
    if (InMarketRegion(m.x, m.y, 34, 120, 288, 142)) {
        FocusMarketField(panel, true, 0);
        return;
    }
    // Any press outside the search box takes the keyboard away from it, even one that hits nothing
    // else.
    EndMarketEditing(panel);
    if (InMarketRegion(m.x, m.y, 296, 120, 465, 142)) {
        panel.sortMenuOpen = true;
        // The cursor starts on the order in use, so keyboard movement in the menu begins from
        // there.
        panel.sortMenuCursor = panel.sortMode;
        return;
    }
    const std::vector<const MarketSampleListing*> shown = FilterPreviewListings(panel);
    if (IsOnMarketScrollBar(m.x, m.y)) {
        ClickMarketScrollBar(panel, m.y, shown.size());
        return;
    }
    if (const std::int32_t category = MarketCategoryAt(m.x, m.y); category >= 0) {
        panel.categoryFilter = category;
        panel.scrollOffset = 0;
        panel.previewStatus.clear();
        return;
    }
    const std::int32_t button = MarketRowButtonAt(m.x, m.y);
    // Added in 64 bits so the sum cannot overflow. With scrollOffset 2, the button of row 1 gives
    // index 3, the fourth sample shown; a list of three samples has no such row and the press is
    // ignored.
    const std::int64_t index = std::int64_t{panel.scrollOffset} + button;
    if (button < 0 || index < 0 || index >= static_cast<std::int64_t>(shown.size())) return;
    const MarketSampleListing& sample = *shown[static_cast<std::size_t>(index)];
    // The selection is kept as a position in panel.samples, not in the filtered list, so it still
    // names the same sample after the search or order changes. The subtraction works because the
    // filter returns pointers into that very array.
    panel.selectedSample = static_cast<std::int32_t>(&sample - panel.samples.data());
    // Gold is preselected whenever the sample has a gold price; cash only when the gold price is
    // 0.
    panel.payWithCash = sample.goldPrice == 0;
    panel.previewStatus.clear();
}

// Needs selectedSample to be a valid index, which ClickPreview checks before calling. Choosing a
// currency whose price is 0 leaves payWithCash as it was and only explains why in the status line.
void PreviewClickBuyPage(MarketPanel& panel, MarketPoint m) {
    const MarketSampleListing& sample = panel.samples[static_cast<std::size_t>(panel.selectedSample)];
    if (InMarketRegion(m.x, m.y, 38, 126, 117, 148)) {
        panel.selectedSample = -1;
        panel.previewStatus.clear();
    } else if (InMarketRegion(m.x, m.y, 38, 207, 239, 235)) {
        if (sample.goldPrice == 0) {
            panel.previewStatus = kNoSuchCurrencyText;
            return;
        }
        panel.payWithCash = false;
        panel.previewStatus.clear();
    } else if (InMarketRegion(m.x, m.y, 250, 207, 461, 235)) {
        if (sample.cashPrice == 0) {
            panel.previewStatus = kNoSuchCurrencyText;
            return;
        }
        panel.payWithCash = true;
        panel.previewStatus.clear();
    } else if (InMarketRegion(m.x, m.y, 286, 282, 461, 309)) {
        panel.previewStatus = kSimulatedBuyText;
    }
}

// Fields come first: a press that FocusMarketSellField takes ends here, and any other press ends
// editing before its button is tried.
void PreviewClickSellPage(MarketPanel& panel, MarketPoint m) {
    if (FocusMarketSellField(panel, m.x, m.y, 244, 461)) return;
    EndMarketEditing(panel);
    if (InMarketRegion(m.x, m.y, 135, 123, 461, 147)) {
        // Pressing the item box steps to the next sample, and the remainder wraps from the last
        // back to the first.
        panel.sampleSellIndex = (panel.sampleSellIndex + 1) % kMarketSampleCount;
    } else if (InMarketRegion(m.x, m.y, 38, 188, 122, 212)) {
        panel.goldAccepted = !panel.goldAccepted;
    } else if (InMarketRegion(m.x, m.y, 38, 220, 122, 244)) {
        panel.cashAccepted = !panel.cashAccepted;
    } else if (InMarketRegion(m.x, m.y, 286, 282, 461, 309)) {
        const std::uint64_t quantity = ParseMarketNumber(panel.sellQuantityText);
        // One accepted currency with a usable price is enough, and the price of a currency
        // switched off is ignored. Quantity 5 and gold 500 with cash off make a valid draft
        // whatever the cash box holds; with gold off as well, the draft is invalid.
        const bool priced = (panel.goldAccepted && IsDraftPrice(panel.goldPriceText)) ||
                            (panel.cashAccepted && IsDraftPrice(panel.cashPriceText));
        const bool valid = quantity != 0 && quantity < kMarketInvalidNumber && priced;
        panel.previewStatus = valid ? kDraftValidText : kDraftInvalidText;
    }
}

// The order decides who gets a press: the close box works even under an open sort menu, and the
// menu then takes every other press, so tabs and rows behind it do not react.
void ClickPreview(MarketPanel& panel, MarketPoint m, UiState& ui) {
    if (IsOnMarketCloseBox(m.x, m.y)) {
        CloseMarket(panel, ui);
        return;
    }
    if (panel.sortMenuOpen) {
        ClickMarketSortMenu(panel, m.x, m.y);
        return;
    }
    if (const std::int32_t tab = MarketTabAt(m.x, m.y); tab >= 0) {
        panel.tab = tab;
        // This also runs for the tab already open, so pressing the first tab on the buy page leads
        // back to the list.
        panel.selectedSample = -1;
        panel.previewStatus.clear();
        EndMarketEditing(panel);
        return;
    }
    // The upper bound keeps PreviewClickBuyPage from reading past the samples; an index out of
    // range falls back to the search page, as it does in DrawPreviewMarket.
    const bool selected =
        panel.selectedSample >= 0 && panel.selectedSample < static_cast<std::int32_t>(kMarketSampleCount);
    switch (panel.tab) {
        case 0:
            if (selected) {
                PreviewClickBuyPage(panel, m);
            } else {
                PreviewClickSearchPage(panel, m);
            }
            break;
        case 1:
            PreviewClickSellPage(panel, m);
            break;
        default:
            panel.previewStatus = kPreviewOnlyText;
            break;
    }
}

}  // namespace

bool HandlePreviewMarketEvent(MarketPanel& panel, const SDL_Event& event, std::uint64_t mouse_position, UiState& ui) {
    // The pointer comes from the caller's packed position, not from the coordinates inside the
    // event.
    const MarketPoint m = UnpackMarketMousePosition(mouse_position);
    switch (event.type) {
        case SDL_WINDOWEVENT:
            // The button release may go to another window once focus is lost, so the drag ends
            // here; otherwise the thumb would go on following the pointer. The event is still
            // reported as not handled.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                panel.sortMenuOpen = false;
                panel.scrollDragging = false;
            }
            return false;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) panel.scrollDragging = false;
            return true;
        case SDL_MOUSEMOTION:
            if (panel.scrollDragging) DragMarketThumb(panel, m.y, CountPreviewListings(panel));
            return true;
        case SDL_MOUSEWHEEL:
            if (panel.tab == 0 && panel.selectedSample < 0 && !panel.sortMenuOpen) {
                // SDL gives a positive wheel.y for turning away from the user, so the sign is
                // flipped to move towards offset 0. Widening before the negation keeps even the
                // smallest 32-bit value from overflowing.
                panel.scrollOffset =
                    ScrollMarketList(panel.scrollOffset, -std::int64_t{event.wheel.y}, CountPreviewListings(panel), 4);
            }
            return true;
        case SDL_KEYDOWN:
            HandleKey(panel, event.key.keysym.sym, ui);
            return true;
        case SDL_KEYUP:
        case SDL_TEXTEDITING:
            return true;
        case SDL_TEXTINPUT:
            PreviewTypedText(panel, MarketTypedText(event));
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) return false;
            ClickPreview(panel, m, ui);
            return true;
        default:
            return false;
    }
}

// The pointers hold only while the panel's samples stay in place, so use the result at once and do
// not store it; GetPreviewListings gives copies for longer use. The search text is lowered once
// here, ahead of the loop.
std::vector<const MarketSampleListing*> FilterPreviewListings(const MarketPanel& panel) {
    std::vector<const MarketSampleListing*> shown;
    const std::string needle = LowerAscii(panel.searchText);
    for (const MarketSampleListing& sample : panel.samples) {
        if (panel.categoryFilter != 0 &&
            panel.categoryFilter != static_cast<std::int32_t>(MarketCategoryOfItemType(sample.itemType))) {
            continue;
        }
        if (MarketNameMatches(sample.itemName, needle)) shown.push_back(&sample);
    }
    std::stable_sort(shown.begin(), shown.end(), [&panel](const MarketSampleListing* a, const MarketSampleListing* b) {
        return ComparePreviewListings(panel, *a, *b);
    });
    return shown;
}

// std::stable_sort relies on this being a strict order: two samples that tie must give false both
// ways round.
bool ComparePreviewListings(const MarketPanel& panel, const MarketSampleListing& a, const MarketSampleListing& b) {
    return ComesFirstInMarketOrder(panel.sortMode, {a.goldPrice, a.cashPrice, a.itemName},
                                   {b.goldPrice, b.cashPrice, b.itemName});
}

// Runs the whole filter and sort again, so the count always fits the current search and category.
std::size_t CountPreviewListings(const MarketPanel& panel) {
    return FilterPreviewListings(panel).size();
}

std::vector<MarketSampleListing> GetPreviewListings(const MarketPanel& panel) {
    std::vector<MarketSampleListing> copies;
    for (const MarketSampleListing* sample : FilterPreviewListings(panel)) copies.push_back(*sample);
    return copies;
}

// Uses the scroll offset as it stands; DrawSearchPage clamps it before asking for the thumb.
ScreenRect GetPreviewListThumbRect(const MarketPanel& panel) {
    return MarketListThumbRect(CountPreviewListings(panel), panel.scrollOffset);
}

std::int32_t GetMarketCategoryFilter(const MarketPanel& panel) {
    return panel.categoryFilter;
}

bool HasMarketSelection(const MarketPanel& panel) {
    return panel.selectedSample >= 0;
}

bool IsMarketPayWithCash(const MarketPanel& panel) {
    return panel.payWithCash;
}

// Empty when there is no message; the default line seen on screen is put in by DrawPreviewMarket
// and is not stored.
const std::string& GetMarketStatusText(const MarketPanel& panel) {
    return panel.previewStatus;
}

bool IsMarketSortMenuOpen(const MarketPanel& panel) {
    return panel.sortMenuOpen;
}

std::int32_t GetMarketScrollOffset(const MarketPanel& panel) {
    return panel.scrollOffset;
}

bool IsMarketOpen(const MarketPanel& panel) {
    return panel.open;
}

std::int32_t GetMarketTab(const MarketPanel& panel) {
    return panel.tab;
}

const std::string& GetMarketSearchText(const MarketPanel& panel) {
    return panel.searchText;
}

void SimulateMarketReply(std::string_view page_name, std::span<const std::uint8_t> last_request, MarketPanel& panel,
                         std::uint8_t kind, const std::vector<MarketListing>& rows) {
    const bool disabled = page_name.find("-disabled") != std::string_view::npos;
    MarketReply reply;
    reply.kind = kind;
    reply.status = disabled ? 1 : 0;
    // Copies the id only if the request is long enough to hold it: with a 16-byte id that takes 18
    // bytes. A shorter request leaves the id as MarketReply sets it up.
    if (last_request.size() >= 2 + reply.requestId.size()) {
        std::copy_n(last_request.begin() + 2, reply.requestId.size(), reply.requestId.begin());
    }
    reply.message = disabled ? kDisabledMessage : kSimulatedMessage;
    reply.value1 = kSimulatedValue1;
    reply.value2 = kSimulatedValue2;
    reply.value3 = kSimulatedValue3;
    reply.memberFlag = !disabled && page_name.find("-nonmember") == std::string_view::npos;
    reply.serverTime = kSimulatedServerTime;
    reply.rows = rows;
    // The reply is encoded and then applied as bytes, so the pages pass through the same decoding
    // as a received version-2 reply.
    ApplyMarketReply(panel, BuildMarketReply(reply, 2));
}
