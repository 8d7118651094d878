/*
 * Turns mouse, key and text events into changes of the shared MarketPanel and into market
 * requests. HandleLiveMarketEvent leads the live window's path: it records pointer and button
 * first, then serves Escape and the close box, then swallows input while a request is pending, and
 * only after that lets a click reach the open page. Hit tests compare against fixed pixel
 * rectangles whose edges all count as inside. A purchase goes from a row button to the buy page
 * and on to a confirmation that needs a button release and a delay before it pays. Numbers are
 * kept as typed text and parsed at each use.
 */
#include "client/screens/market/market_input.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <cstring>

#include "client/market/market_rows.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/utf8.h"

namespace {

constexpr const char* kCancelHintText = "Tekan Batal? lagi untuk mengembalikan sisa ke Klaim.";
constexpr const char* kBadQuantityText = "Isi jumlah sesuai stok dan batas harga.";
constexpr const char* kMembersOnlyText = "Menjual item hanya untuk Member aktif.";
constexpr const char* kPickItemText = "Pilih item dari tas terlebih dahulu.";
constexpr const char* kBadSaleText = "Jumlah/harga tidak valid; harga adalah per buah.";

// Row i's button starts at 196 + 29 * i and is 23 pixels high, so the first three start at 196,
// 225 and 254 with 6 dead pixels after each.
constexpr std::int32_t kRowPitch = 29;
constexpr std::int32_t kThumbTrackTop = 207;
constexpr std::int32_t kThumbTrackHeight = 87;
constexpr std::int32_t kMarketPickerRows = 5;
constexpr std::int32_t kSortModes = 4;
constexpr std::int32_t kTabCount = 5;
constexpr std::int32_t kCategoryCount = 7;
constexpr std::int32_t kPageStep = 4;  // a click on the scroll bar's track beside the thumb

// The type is compared first because SDL_Event is a union: the button member means something only
// for button events.
bool IsLeftButton(const SDL_Event& event, std::uint32_t type) {
    return event.type == type && event.button.button == SDL_BUTTON_LEFT;
}

// The largest valid scroll offset: 10 entries with 4 visible give 6, and 3 entries give 0. The
// count is capped at INT32_MAX so that the result fits the return type.
std::int32_t MaxScroll(std::size_t count, std::int32_t visible) {
    const std::int64_t most = static_cast<std::int64_t>(std::min<std::size_t>(count, INT32_MAX)) - visible;
    return static_cast<std::int32_t>(std::max<std::int64_t>(most, 0));
}

// Null when the index lies past the end, as it does for an empty list. The pointer leads into
// sellableItems and is good only until that vector changes.
const MarketListing* SelectedSellable(const MarketPanel& panel) {
    return panel.selectedSellable < panel.sellableItems.size() ? &panel.sellableItems[panel.selectedSellable] : nullptr;
}

std::uint64_t ChosenUnitPrice(const MarketPanel& panel) {
    return panel.payWithCash ? panel.chosenListing.cashPrice : panel.chosenListing.goldPrice;
}

// The confirmation takes only left presses: "Bayar sekarang" buys once it was armed by a release, shown longer
// than 600 ms, pressed with a single click, and the quantity still holds; "Batal" closes it.
void ClickConfirmation(MarketPanel& panel, const SDL_Event& event, MarketPoint m) {
    if (!IsLeftButton(event, SDL_MOUSEBUTTONDOWN)) return;
    if (InMarketRegion(m.x, m.y, 270, 256, 389, 280)) {
        // SDL counts quick successive presses in clicks, so the second press of a double click
        // arrives with 2 and cannot pay.
        if (!IsMarketPayReady(panel, GetUiTicks()) || event.button.clicks >= 2 || !IsPurchaseQuantityValid(panel)) {
            return;
        }
        const MarketListing& listing = panel.chosenListing;
        SendMarketRequest(panel, {.kind = MarketRequestKind::Buy,
                                  .target = listing.listingId,
                                  .quantity = static_cast<std::uint32_t>(ParseMarketNumber(panel.buyQuantityText)),
                                  .option = static_cast<std::uint8_t>(panel.payWithCash ? 1 : 0),
                                  .rowToken = listing.rowToken});
    } else if (InMarketRegion(m.x, m.y, 114, 256, 225, 280)) {
        panel.confirmOpen = false;
    }
}

// An open sort menu takes every key. Otherwise Backspace edits the focused text, if there is one,
// and Enter only leaves the field; it submits nothing.
void HandleKey(MarketPanel& panel, SDL_Keycode key) {
    if (panel.sortMenuOpen) {
        HandleMarketSortMenuKey(panel, key);
        return;
    }
    if (key == SDLK_BACKSPACE) {
        if (std::string* text = FocusedMarketText(panel)) EraseLastMarketCharacter(*text);
    } else if (IsMarketEnterKey(key)) {
        EndMarketEditing(panel);
    }
}

void HandleTypedText(MarketPanel& panel, std::string_view typed) {
    // The limit counts bytes, and a typed piece goes in whole or not at all, so no multi-byte
    // character is cut. A piece that does not fit falls through and is dropped, since focusedField
    // is 0 while the search box has the focus.
    if (panel.searchFocused && panel.searchText.size() + typed.size() <= kMarketSearchTextMax) {
        panel.searchText += typed;
        return;
    }
    if (panel.focusedField != 0) {
        if (std::string* field = FocusedMarketText(panel)) AppendMarketDigits(*field, typed);
    }
}

}  // namespace

// Only y is examined, so the caller must already know that the click is on the bar. Above 205 the
// list moves one row up, from 296 on one row down; the part between is the track.
void ClickMarketScrollBar(MarketPanel& panel, std::int32_t y, std::size_t shown) {
    const std::int32_t most = MaxScroll(shown, kMarketVisibleRows);
    if (y < 205) {
        panel.scrollOffset = std::max(panel.scrollOffset - 1, 0);
    } else if (y >= 296) {
        panel.scrollOffset = std::min(panel.scrollOffset + 1, most);
    } else {
        const ScreenRect thumb = MarketListThumbRect(shown, panel.scrollOffset);
        if (y >= thumb.y && y < thumb.y + thumb.h) {
            panel.scrollDragging = true;
            // Keeps how far below its top the thumb was grabbed. DragMarketThumb subtracts this
            // again, so the thumb does not jump to the pointer when the drag begins.
            panel.dragGrabOffset = y - thumb.y;
            return;
        }
        panel.scrollOffset =
            ScrollMarketList(panel.scrollOffset, y < thumb.y ? -kPageStep : kPageStep, shown, kMarketVisibleRows);
    }
}

namespace {

void ClickRowButton(MarketPanel& panel, const MarketListing& row) {
    panel.statusText.clear();
    switch (panel.tab) {
        case 0:
            // The listing is copied, so the buy page and the confirmation do not depend on
            // panel.rows, which OpenMarket clears.
            panel.chosenListing = row;
            panel.buyPageOpen = true;
            panel.confirmOpen = false;
            panel.buyQuantityText = "1";
            // A price of 0 means that the currency is not offered, so cash is preselected just for
            // rows without a gold price.
            panel.payWithCash = row.goldPrice == 0;
            break;
        case 2:
            // A listing id of 0 never counts as armed: withdrawing takes two clicks on every row.
            if (panel.cancelArmedId != 0 && row.listingId == panel.cancelArmedId) {
                SendMarketRequest(
                    panel, {.kind = MarketRequestKind::CancelSale, .target = row.listingId, .rowToken = row.rowToken});
            } else {
                // The first click arms this row and takes the arming from any other. Clicking A,
                // then B, then A again therefore leaves A armed and sends nothing; the next click
                // on A withdraws it.
                panel.cancelArmedId = row.listingId;
                panel.statusText = kCancelHintText;
            }
            break;
        case 3:
            SendMarketRequest(panel, {.kind = MarketRequestKind::Claim, .target = row.listingId});
            break;
        default:
            break;
    }
}

// The list of tabs 0, 2, 3 and 4: its scroll bar, the four rows' buttons and the paging row.
void ClickList(MarketPanel& panel, MarketPoint m) {
    const std::vector<const MarketListing*> shown = FilterLiveListings(panel);
    if (IsOnMarketScrollBar(m.x, m.y)) {
        ClickMarketScrollBar(panel, m.y, shown.size());
        return;
    }
    const std::int32_t button = MarketRowButtonAt(m.x, m.y);
    // Buttons count visible rows of the filtered list, so button 2 at scroll offset 3 means its
    // entry 5. Off the buttons the value is -1, which could still add up to a valid index; that is
    // why button is tested as well.
    const std::int64_t index = std::int64_t{panel.scrollOffset} + button;
    if (button >= 0 && index >= 0 && index < static_cast<std::int64_t>(shown.size())) {
        ClickRowButton(panel, *shown[static_cast<std::size_t>(index)]);
        return;
    }
    if (m.y < 310 || m.y > 322) return;
    if (InMarketRegion(m.x, m.y, 34, 310, 113, 322)) {
        if (panel.page > 0) {
            --panel.page;
            RefreshMarketTab(panel);
        }
    } else if (InMarketRegion(m.x, m.y, 292, 310, 379, 322)) {
        RefreshMarketTab(panel);
    } else if (InMarketRegion(m.x, m.y, 386, 310, 465, 322)) {
        // There can be a next page only behind a full one. The size is that of panel.rows and not
        // of the filtered list, so hidden rows do not block paging.
        if (panel.rows.size() == kMarketPageRows) {
            ++panel.page;
            RefreshMarketTab(panel);
        }
    }
}

void ClickSearchPage(MarketPanel& panel, MarketPoint m) {
    if (InMarketRegion(m.x, m.y, 34, 120, 288, 142)) {
        FocusMarketField(panel, true, 0);
        return;
    }
    // The search box has returned by now; any other click on this page ends editing before it is
    // interpreted.
    EndMarketEditing(panel);
    if (InMarketRegion(m.x, m.y, 296, 120, 465, 142)) {
        panel.sortMenuOpen = true;
        // The cursor starts on the order in use, so Enter without moving keeps it.
        panel.sortMenuCursor = panel.sortMode;
        return;
    }
    if (const std::int32_t category = MarketCategoryAt(m.x, m.y); category >= 0) {
        panel.categoryFilter = category;
        // The old offset could lie beyond the end of a shorter filtered list.
        panel.scrollOffset = 0;
        return;
    }
    ClickList(panel, m);
}

void SetBuyQuantity(MarketPanel& panel, std::uint64_t quantity) {
    panel.buyQuantityText = std::to_string(quantity);
}

void ClickBuyPage(MarketPanel& panel, MarketPoint m) {
    if (InMarketRegion(m.x, m.y, 38, 121, 117, 143)) {
        EndMarketEditing(panel);
        if (panel.confirmOpen) {
            panel.confirmOpen = false;
        } else {
            panel.buyPageOpen = false;
        }
        return;
    }
    if (InMarketRegion(m.x, m.y, 188, 186, 259, 209)) {
        FocusMarketField(panel, false, 4);
        return;
    }
    EndMarketEditing(panel);
    const MarketListing& listing = panel.chosenListing;
    // Empty text parses as 0, so minus and plus both give 1 while there is stock. Plus is capped
    // at the listing's quantity: with 5 in stock, 4 becomes 5 and 5 stays 5.
    const std::uint64_t typed = ParseMarketNumber(panel.buyQuantityText);
    if (InMarketRegion(m.x, m.y, 160, 186, 183, 209)) {
        SetBuyQuantity(panel, typed > 1 ? typed - 1 : 1);
    } else if (InMarketRegion(m.x, m.y, 264, 186, 287, 209)) {
        SetBuyQuantity(panel, std::min<std::uint64_t>(typed + 1, listing.quantity));
    } else if (InMarketRegion(m.x, m.y, 298, 186, 369, 209)) {
        SetBuyQuantity(panel, listing.quantity);
    } else if (InMarketRegion(m.x, m.y, 130, 217, 265, 242)) {
        if (listing.goldPrice != 0) panel.payWithCash = false;
    } else if (InMarketRegion(m.x, m.y, 280, 217, 415, 242)) {
        if (listing.cashPrice != 0) panel.payWithCash = true;
    } else if (InMarketRegion(m.x, m.y, 286, 291, 461, 315)) {
        if (!IsPurchaseQuantityValid(panel)) {
            panel.statusText = kBadQuantityText;
            return;
        }
        panel.confirmOpen = true;
        // The press that opens the confirmation leaves it unarmed. The next left release arms it
        // and confirmTick starts the delay, so this same press cannot also pay.
        panel.confirmArmed = false;
        panel.confirmTick = GetUiTicks();
    }
}

void PlaceSale(MarketPanel& panel) {
    if (!panel.member) {
        panel.statusText = kMembersOnlyText;
        return;
    }
    const MarketListing* item = SelectedSellable(panel);
    if (item == nullptr) {
        panel.statusText = kPickItemText;
        return;
    }
    // A currency that is switched off counts as 0 even if its field still holds digits. With gold
    // off and "500" left in its field, an empty cash field makes both prices 0 and the sale is
    // refused.
    const std::uint64_t gold = panel.goldAccepted ? ParseMarketNumber(panel.goldPriceText) : 0;
    const std::uint64_t cash = panel.cashAccepted ? ParseMarketNumber(panel.cashPriceText) : 0;
    const std::uint64_t quantity = ParseMarketNumber(panel.sellQuantityText);
    // One price may be 0, but not both. Text that ParseMarketNumber rejects comes back as
    // kMarketInvalidNumber and must be stopped here, before the casts to 32 bits below.
    if (quantity == 0 || quantity > item->quantity || (gold == 0 && cash == 0) || gold >= kMarketInvalidNumber ||
        cash >= kMarketInvalidNumber) {
        panel.statusText = kBadSaleText;
        return;
    }
    const MarketListing chosen = *item;
    SendMarketRequest(panel, {.kind = MarketRequestKind::CreateSale,
                              .target = chosen.itemId,
                              .quantity = static_cast<std::uint32_t>(quantity),
                              .goldPrice = static_cast<std::uint32_t>(gold),
                              .cashPrice = static_cast<std::uint32_t>(cash),
                              .rowToken = chosen.rowToken,
                              .rowTag = chosen.rowTag});
}

void ClickSellPage(MarketPanel& panel, MarketPoint m) {
    if (InMarketRegion(m.x, m.y, 135, 123, 461, 147)) {
        EndMarketEditing(panel);
        if (!panel.sellableItems.empty()) panel.pickerOpen = true;
        return;
    }
    // Returns before EndMarketEditing, which would take away the focus that was just set.
    if (FocusMarketSellField(panel, m.x, m.y, 198, 269)) return;
    EndMarketEditing(panel);
    // Editing has already ended at this point, so switching a currency off cannot leave the focus
    // in its price field.
    if (InMarketRegion(m.x, m.y, 38, 188, 122, 212)) {
        panel.goldAccepted = !panel.goldAccepted;
    } else if (InMarketRegion(m.x, m.y, 38, 220, 122, 244)) {
        panel.cashAccepted = !panel.cashAccepted;
    } else if (InMarketRegion(m.x, m.y, 286, 282, 461, 309)) {
        PlaceSale(panel);
    }
}

// The tests follow the stacking of the window: sort menu, item picker, tabs, then the page. An
// open menu or picker takes the click even when it misses, and closes.
void ClickLive(MarketPanel& panel, MarketPoint m) {
    if (panel.sortMenuOpen) {
        ClickMarketSortMenu(panel, m.x, m.y);
        return;
    }
    if (panel.pickerOpen) {
        const std::int32_t row = MarketPickerRowAt(m.x, m.y);
        const std::int64_t index = std::int64_t{panel.pickerScroll} + row;
        // A click below the last item selects nothing and keeps the earlier choice and quantity.
        if (row >= 0 && index >= 0 && index < static_cast<std::int64_t>(panel.sellableItems.size())) {
            panel.selectedSellable = static_cast<std::uint64_t>(index);
            panel.sellQuantityText = "1";
        }
        panel.pickerOpen = false;
        return;
    }
    if (const std::int32_t tab = MarketTabAt(m.x, m.y); tab >= 0) {
        // Ends editing before the tab changes, so text input does not stay on for a field that is
        // no longer shown.
        EndMarketEditing(panel);
        panel.tab = tab;
        panel.page = 0;
        panel.statusText.clear();
        RefreshMarketTab(panel);
        return;
    }
    if (panel.tab == 1) {
        ClickSellPage(panel, m);
    } else if (panel.tab == 0 && panel.buyPageOpen) {
        ClickBuyPage(panel, m);
    } else if (panel.tab == 0) {
        ClickSearchPage(panel, m);
    } else {
        ClickList(panel, m);
    }
}

}  // namespace

bool IsOnMarketCloseBox(std::int32_t x, std::int32_t y) {
    return InMarketRegion(x, y, 446, 50, 467, 71);
}

bool IsOnMarketScrollBar(std::int32_t x, std::int32_t y) {
    return InMarketRegion(x, y, 454, 193, 465, 308);
}

// Tabs are 84 pixels wide and 87 apart. The three pixels between them hit nothing: x = 117 is tab
// 0, 118 to 120 give -1 and 121 is tab 1.
std::int32_t MarketTabAt(std::int32_t x, std::int32_t y) {
    for (std::int32_t i = 0; i < kTabCount; ++i) {
        if (InMarketRegion(x, y, 34 + 87 * i, 88, 117 + 87 * i, 112)) return i;
    }
    return -1;
}

std::int32_t MarketCategoryAt(std::int32_t x, std::int32_t y) {
    for (std::int32_t c = 0; c < kCategoryCount; ++c) {
        if (InMarketRegion(x, y, 34 + 62 * c, 147, 93 + 62 * c, 168)) return c;
    }
    return -1;
}

// The rows are 23 pixels high and 23 apart, so the menu has no dead pixels: y = 166 is row 0 and
// 167 is row 1.
std::int32_t MarketSortMenuRowAt(std::int32_t x, std::int32_t y) {
    for (std::int32_t r = 0; r < kSortModes; ++r) {
        if (InMarketRegion(x, y, 296, 144 + 23 * r, 465, 166 + 23 * r)) return r;
    }
    return -1;
}

std::int32_t MarketRowButtonAt(std::int32_t x, std::int32_t y) {
    for (std::int32_t i = 0; i < kMarketVisibleRows; ++i) {
        if (InMarketRegion(x, y, 392, 196 + kRowPitch * i, 443, 218 + kRowPitch * i)) return i;
    }
    return -1;
}

std::int32_t MarketPickerRowAt(std::int32_t x, std::int32_t y) {
    for (std::int32_t i = 0; i < kMarketPickerRows; ++i) {
        if (InMarketRegion(x, y, 135, 150 + 26 * i, 461, 175 + 26 * i)) return i;
    }
    return -1;
}

// The cursor stops at both ends instead of wrapping. Moving it changes nothing in the list; the
// order applies on Enter, which also returns the list to its top.
void HandleMarketSortMenuKey(MarketPanel& panel, SDL_Keycode key) {
    if (key == SDLK_UP) panel.sortMenuCursor = std::max(panel.sortMenuCursor - 1, 0);
    if (key == SDLK_DOWN) panel.sortMenuCursor = std::min(panel.sortMenuCursor + 1, kSortModes - 1);
    if (IsMarketEnterKey(key)) {
        panel.sortMode = panel.sortMenuCursor;
        panel.sortMenuOpen = false;
        panel.scrollOffset = 0;
    }
}

// A click applies the order at once, without the cursor. A miss keeps the order but still closes
// the menu and scrolls to the top.
void ClickMarketSortMenu(MarketPanel& panel, std::int32_t x, std::int32_t y) {
    if (const std::int32_t row = MarketSortMenuRowAt(x, y); row >= 0) panel.sortMode = row;
    panel.sortMenuOpen = false;
    panel.scrollOffset = 0;
}

// The view points into the event and must not outlive it. strnlen keeps the read inside the fixed
// buffer even if no terminator is found.
std::string_view MarketTypedText(const SDL_Event& event) {
    return {event.text.text, strnlen(event.text.text, sizeof(event.text.text))};
}

bool IsMarketEnterKey(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// The low half holds x and the high half y. Going through 32-bit values restores negative
// coordinates: 0xFFFFFFFF in a half becomes -1 again.
MarketPoint UnpackMarketMousePosition(std::uint64_t position) {
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(position)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(position >> 32))};
}

// The price field of a currency that is not accepted cannot take the focus. False means that no
// field was hit and that the panel is unchanged.
bool FocusMarketSellField(MarketPanel& panel, std::int32_t x, std::int32_t y, std::int32_t quantity_right,
                          std::int32_t price_right) {
    if (InMarketRegion(x, y, 135, 155, quantity_right, 178)) {
        FocusMarketField(panel, false, 3);
    } else if (panel.goldAccepted && InMarketRegion(x, y, 135, 188, price_right, 212)) {
        FocusMarketField(panel, false, 1);
    } else if (panel.cashAccepted && InMarketRegion(x, y, 135, 220, price_right, 244)) {
        FocusMarketField(panel, false, 2);
    } else {
        return false;
    }
    return true;
}

std::uint64_t PackMarketMousePosition(std::int32_t x, std::int32_t y) {
    // The cast to 32 unsigned bits has to come before the widening: a negative x widened directly
    // would fill the upper half with ones and destroy y.
    return std::uint64_t{static_cast<std::uint32_t>(x)} | (std::uint64_t{static_cast<std::uint32_t>(y)} << 32);
}

bool InMarketRegion(std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top, std::int32_t right,
                    std::int32_t bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// Refuses while a dialog, a text entry or a target prompt is active. On success it sets both open
// flags, which CloseMarketIfBlocked expects to agree, and resets the state of the last visit.
bool OpenMarket(MarketPanel& panel, UiState& ui, bool allowed) {
    if (!allowed || GetDialogKind(ui) != DialogKind::None || ui.market_open || NeedsTextInput(ui) ||
        IsTargetPromptOpen(ui)) {
        return false;
    }
    panel.open = true;
    ui.market_open = true;
    panel.tab = 0;
    panel.scrollOffset = 0;
    panel.searchText.clear();
    panel.previewStatus.clear();
    panel.searchFocused = false;
    panel.categoryFilter = 0;
    panel.sortMode = 0;
    panel.focusedField = 0;
    panel.sortMenuOpen = false;
    panel.scrollDragging = false;
    panel.selectedSample = -1;
    SDL_StopTextInput();
    // Without a callback the window opens as the preview.
    panel.live = panel.connectedCallback ? panel.connectedCallback() : false;
    panel.statusText.clear();
    panel.buyPageOpen = false;
    panel.confirmOpen = false;
    panel.pickerOpen = false;
    panel.member = false;
    panel.page = 0;
    panel.rows.clear();
    panel.sellableItems.clear();
    panel.pending = false;
    panel.hoverKey.clear();
    panel.detailCache.clear();
    // Places the pointer outside the window's rectangles until the first mouse event brings a real
    // position.
    panel.mouseX = -1;
    panel.mouseY = -1;
    panel.buttonHeld = false;
    // Comes after the resets, which would otherwise wipe out the pending state of the request it
    // starts.
    if (panel.live) RefreshMarketTab(panel);
    return true;
}

void CloseMarket(MarketPanel& panel, UiState& ui) {
    panel.open = false;
    ui.market_open = false;
    // Must be read before the focus is cleared below. Text input is stopped only if a market field
    // was using it and NeedsTextInput does not ask for it.
    const bool had_focus = panel.searchFocused || panel.focusedField != 0;
    if (had_focus && !NeedsTextInput(ui)) SDL_StopTextInput();
    panel.searchFocused = false;
    panel.focusedField = 0;
    panel.sortMenuOpen = false;
    panel.scrollDragging = false;
    panel.searchText.clear();
    panel.previewStatus.clear();
    panel.live = false;
    panel.pending = false;
    panel.buyPageOpen = false;
    panel.pickerOpen = false;
    panel.buttonHeld = false;
    panel.selectedSample = -1;
}

// Also closes the panel when ui.market_open was cleared elsewhere, which brings the two flags back
// into agreement.
void CloseMarketIfBlocked(MarketPanel& panel, UiState& ui, std::uint8_t, bool allowed) {
    if (panel.open && (!allowed || GetDialogKind(ui) != DialogKind::None || !ui.market_open)) CloseMarket(panel, ui);
}

bool HandleLiveMarketEvent(MarketPanel& panel, const SDL_Event& event, std::uint64_t mouse_position, UiState& ui) {
    const MarketPoint m = UnpackMarketMousePosition(mouse_position);
    const bool left_down = IsLeftButton(event, SDL_MOUSEBUTTONDOWN);
    if (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        panel.mouseX = m.x;
        panel.mouseY = m.y;
    }
    if (left_down) panel.buttonHeld = true;
    // The release of a held button may not arrive once the focus is gone, so the drag and the held
    // state end here. The buy page and the confirmation stay open.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        panel.sortMenuOpen = false;
        panel.pickerOpen = false;
        panel.scrollDragging = false;
        panel.mouseX = -1;
        panel.mouseY = -1;
        panel.buttonHeld = false;
    }
    // Handled before the pending test, so a drag or a pressed look cannot get stuck while a
    // request runs.
    if (IsLeftButton(event, SDL_MOUSEBUTTONUP)) {
        panel.scrollDragging = false;
        panel.buttonHeld = false;
        if (panel.confirmOpen) panel.confirmArmed = true;
    }

    // Each press closes only the topmost layer, and the window itself once nothing lies above it.
    // This also works during a pending request.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
        if (panel.sortMenuOpen) {
            panel.sortMenuOpen = false;
        } else if (panel.pickerOpen) {
            panel.pickerOpen = false;
        } else if (panel.confirmOpen) {
            panel.confirmOpen = false;
        } else if (panel.buyPageOpen) {
            panel.buyPageOpen = false;
        } else {
            CloseMarket(panel, ui);
        }
        return true;
    }
    if (left_down && IsOnMarketCloseBox(m.x, m.y)) {
        CloseMarket(panel, ui);
        return true;
    }
    // A pending request locks the window for everything below, except a request for item details,
    // which leaves it usable.
    if (panel.pending && panel.pendingKind != static_cast<std::uint8_t>(MarketRequestKind::ItemDetail)) return true;
    // The confirmation swallows every remaining event, so keys, text and the wheel cannot change
    // the quantity beneath it.
    if (panel.confirmOpen) {
        ClickConfirmation(panel, event, m);
        return true;
    }
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (panel.scrollDragging) DragMarketThumb(panel, m.y, FilterLiveListings(panel).size());
            break;
        case SDL_KEYDOWN:
            HandleKey(panel, event.key.keysym.sym);
            break;
        case SDL_TEXTINPUT:
            HandleTypedText(panel, MarketTypedText(event));
            break;
        case SDL_MOUSEWHEEL:
            if (panel.pickerOpen) {
                // SDL reports scrolling up as positive, while offsets grow downwards, hence the
                // minus. Widening first keeps the negation from overflowing.
                panel.pickerScroll = ScrollMarketList(panel.pickerScroll, -std::int64_t{event.wheel.y},
                                                      panel.sellableItems.size(), kMarketPickerRows);
            } else {
                panel.scrollOffset = ScrollMarketList(panel.scrollOffset, -std::int64_t{event.wheel.y},
                                                      FilterLiveListings(panel).size(), kMarketVisibleRows);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (left_down) ClickLive(panel, m);
            break;
        default:
            break;
    }
    // Events without a case count as consumed too, so the open window lets nothing through.
    return true;
}

// Empty text gives 0, "012" gives 12 and "12x" gives kMarketInvalidNumber. The limit is tested
// before each multiplication, which keeps long input from overflowing. The last digit can still
// carry the value past kMarketPriceMax, so AppendMarketDigits compares once more.
std::uint64_t ParseMarketNumber(std::string_view text) {
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || value > kMarketPriceMax) return kMarketInvalidNumber;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return std::min(value, kMarketInvalidNumber);
}

std::uint64_t ComputePurchaseTotal(const MarketPanel& panel) {
    return ParseMarketNumber(panel.buyQuantityText) * ChosenUnitPrice(panel);
}

// The stock test comes before the total, so the product is taken only for a quantity the listing
// can cover. A total of 0 means that the chosen currency has no price. With 3 in stock at 1500
// each, 3 passes with 4500 and 4 fails.
bool IsPurchaseQuantityValid(const MarketPanel& panel) {
    const std::uint64_t quantity = ParseMarketNumber(panel.buyQuantityText);
    if (quantity == 0 || quantity > panel.chosenListing.quantity) return false;
    const std::uint64_t total = ComputePurchaseTotal(panel);
    return total != 0 && total < kMarketInvalidNumber;
}

// Both times must come from the same clock; the callers here use GetUiTicks.
bool IsMarketPayReady(const MarketPanel& panel, std::uint64_t now) {
    return panel.confirmArmed && now - panel.confirmTick >= kMarketConfirmDelayMs;
}

// The thumb fills the track while all rows fit. Otherwise its height is the visible share, 87 * 4
// / n, but at least 14 pixels, and the rest of the track is spread over the possible offsets. For
// 8 rows at offset 2 the height is 348 / 8 = 43 and the top 207 + 44 * 2 / 4 = 229.
ScreenRect MarketListThumbRect(std::size_t shown, std::int32_t scroll_offset) {
    ScreenRect thumb{455, kThumbTrackTop, 10, kThumbTrackHeight};
    if (shown <= static_cast<std::size_t>(kMarketVisibleRows)) return thumb;
    const std::int64_t n = static_cast<std::int64_t>(std::min<std::size_t>(shown, INT32_MAX));
    const std::int64_t offset = std::clamp<std::int64_t>(scroll_offset, 0, n - kMarketVisibleRows);
    thumb.h = static_cast<std::int32_t>(std::max<std::int64_t>(348 / n, 14));
    thumb.y = static_cast<std::int32_t>(kThumbTrackTop +
                                        std::int64_t{kThumbTrackHeight - thumb.h} * offset / (n - kMarketVisibleRows));
    return thumb;
}

ScreenRect GetLiveListThumbRect(const MarketPanel& panel) {
    return MarketListThumbRect(FilterLiveListings(panel).size(), panel.scrollOffset);
}

// All or nothing: "3a" typed after "12" leaves "12". The joined number is checked before it is
// stored, so a field never takes digits that lead past kMarketPriceMax.
bool AppendMarketDigits(std::string& field, std::string_view text) {
    if (text.empty() || field.size() + text.size() > kMarketNumberDigitsMax) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    const std::string joined = field + std::string(text);
    if (ParseMarketNumber(joined) > kMarketPriceMax) return false;
    field = joined;
    return true;
}

void EraseLastMarketCharacter(std::string& text) {
    // Cuts at a character boundary, so one Backspace removes a multi-byte character whole.
    text.resize(Utf8PreviousBoundary(text, text.size()));
}

// Keeps the rule that either the search box or one number field has the focus, never both.
void FocusMarketField(MarketPanel& panel, bool search, std::int32_t field) {
    panel.searchFocused = search;
    panel.focusedField = search ? 0 : field;
    SDL_StartTextInput();
}

void EndMarketEditing(MarketPanel& panel) {
    // Stops text input only if a market field had the focus, so an ordinary click leaves it alone.
    if (panel.searchFocused || panel.focusedField != 0) SDL_StopTextInput();
    panel.searchFocused = false;
    panel.focusedField = 0;
}

// Maps the focus to its text: 1 is the gold price, 2 the cash price, 3 the quantity to sell and 4
// the quantity to buy. Null without a focus, so callers must test.
std::string* FocusedMarketText(MarketPanel& panel) {
    if (panel.focusedField == 4) return &panel.buyQuantityText;
    if (panel.searchFocused) return &panel.searchText;
    switch (panel.focusedField) {
        case 1:
            return &panel.goldPriceText;
        case 2:
            return &panel.cashPriceText;
        case 3:
            return &panel.sellQuantityText;
        default:
            return nullptr;
    }
}

// The inverse of MarketListThumbRect. With 8 rows the thumb can travel 44 pixels over 4 offsets;
// moved by 22 it gives (22 * 4 + 22) / 44 = 2. Adding half the track rounds to the nearest row.
void DragMarketThumb(MarketPanel& panel, std::int32_t mouse_y, std::size_t shown) {
    const std::int64_t most = MaxScroll(shown, kMarketVisibleRows);
    const std::int64_t track = kThumbTrackHeight - MarketListThumbRect(shown, panel.scrollOffset).h;
    // The travel is 0 when all rows fit; leaving here avoids a division by zero.
    if (track <= 0) return;
    // Far outside the track the answer is an end of the list; clamping first keeps the product small.
    const std::int64_t moved =
        std::clamp<std::int64_t>(std::int64_t{mouse_y} - panel.dragGrabOffset - kThumbTrackTop, -track, 2 * track);
    panel.scrollOffset =
        static_cast<std::int32_t>(std::clamp<std::int64_t>((moved * most + track / 2) / track, 0, most));
}

// The step is first cut to just over the whole range, so the sum stays small for any delta. With
// 10 entries, 4 visible and offset 5, a step of 4 ends at 6.
std::int32_t ScrollMarketList(std::int32_t offset, std::int64_t delta, std::size_t count, std::int32_t visible) {
    const std::int64_t most = MaxScroll(count, visible);
    delta = std::clamp<std::int64_t>(delta, -most - 1, most + 1);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{offset} + delta, 0, most));
}
