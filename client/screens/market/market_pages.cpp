/*
 * Draws the market window while it is open. DrawMarket dims the surroundings, lays the frame and
 * hands over to the live or the preview drawing; DrawLiveMarket then draws title and tabs, the one
 * page the tab selects, the status bar and last whatever lies on top. Drawing also changes the
 * panel: the list page clamps the scroll offset, and the detail popup keeps the hover state and
 * may send a request for an item's detail. Positions are fixed logical pixels that the hit tests
 * in market_input.h repeat, so a moved button or box has to move there too.
 */
#include "client/screens/market/market_pages.h"

#include <algorithm>
#include <array>

#include "client/market/market_rows.h"
#include "client/render/text/text_measure.h"
#include "client/screens/market/market_drawing.h"
#include "client/screens/market/market_input.h"
#include "client/screens/market/market_preview_pages.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/utf8.h"

namespace {

// Covers x 24..475 and y 42..355. The dim strips in DrawMarket are cut to fit around exactly this
// area, so a change here needs new strips as well.
constexpr SDL_Rect kWindow{24, 42, 452, 314};
constexpr std::uint32_t kPlainAccent = MarketColour(136, 167, 177);
constexpr std::uint32_t kArrowColour = MarketColour(174, 193, 191);
constexpr std::uint32_t kMoneyRowColour = MarketColour(146, 210, 139);
// A request is reported as unanswered only after more than this; at exactly 8000 ms the status bar
// still asks the player to wait.
constexpr std::uint64_t kBusyPatienceMs = 8000;
constexpr std::uint64_t kDetailDelayMs = 250;
// The popup is 258 wide and its text starts 7 pixels in, so 258 - 2 * 7 leaves 244 for a line.
constexpr std::int32_t kDetailWrapWidth = 244;
// The height of 20 lines, 12 * 20 + 18. MarketDetailPopupRect relies on it being small enough for
// the popup to fit between y 76 and y 340.
constexpr std::int32_t kDetailPopupMaxHeight = 258;

// The tabs' colours, for their buttons, the list headings and the row buttons.
constexpr std::array<std::uint32_t, 5> kTabColours{MarketColour(229, 190, 109), MarketColour(104, 207, 192),
                                                   MarketColour(132, 179, 231), MarketColour(146, 210, 139),
                                                   MarketColour(196, 163, 223)};

// Heading and explanation of the list tabs 2 to 4.
struct ListHeading {
    std::string_view heading;
    std::string_view line;
};
// Indexed by tab - 2: tab 0 has the search header in this place and tab 1 is the sell form, so
// neither has an entry.
constexpr std::array<ListHeading, 3> kListHeadings{{
    {"Penjualan aktif", "Sisa stok yang masih dapat dibeli."},
    {"Barang dan hasil penjualan", "Lihat barang, jumlah terjual, dan total hasilnya."},
    {"Riwayat transaksi", "Pembelian dan penjualan yang telah selesai."},
}};

// A tab outside 0..4 takes the colour of the nearest end instead of reading past the array.
std::uint32_t TabColour(std::int32_t tab) {
    return kTabColours[static_cast<std::size_t>(std::clamp(tab, 0, 4))];
}

// A claim row that pays out money rather than an item.
bool IsMoneyRow(const MarketPanel& panel, const MarketListing& row) {
    // The words count only on tab 3. On the other tabs `seller` is shown as the seller's name, so
    // a seller called "GOLD" there is still an ordinary row.
    return panel.tab == 3 && (row.seller == "GOLD" || row.seller == "CASH");
}

void Text(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
          std::uint32_t colour, std::int32_t size) {
    DrawMarketText(ui, renderer, text, x, y, colour, size);
}

// A price with its currency mark; the mark stands `mark_dy` lower than the amount's text.
void Price(UiState& ui, SDL_Renderer* renderer, const MarketPanel& panel, std::uint64_t amount, bool cash,
           std::int32_t x, std::int32_t y, std::int32_t mark_dy, std::int32_t size) {
    DrawCurrencyIcon(renderer, x, y + mark_dy, cash);
    Text(ui, renderer, FormatThousands(amount), x + 14, y, cash ? panel.cashColour : panel.goldColour, size);
}

void DrawTitleAndTabs(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui) {
    const std::string_view title = "PASAR TAVRI";
    // Centred in the 180 pixels from x 160, whose middle, x 250, is also the middle of the window.
    Text(ui, renderer, title, 160 + (180 - MeasureUiText(ui, title, 11, true)) / 2, 55, MarketColour(250, 216, 140),
         11);
    DrawLiveMarketButton(panel, ui, renderer, {446, 50, 22, 22}, "X", false, 7, panel.goldColour);
    for (std::int32_t i = 0; i < 5; ++i) {
        DrawLiveMarketButton(panel, ui, renderer, {34 + 87 * i, 88, 84, 25},
                             kMarketTabLabels[static_cast<std::size_t>(i)], i == panel.tab, 7, TabColour(i));
    }
}

void DrawSearchHeader(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui) {
    static constexpr std::string_view kSortLabels[] = {"Terbaru", "Gold termurah", "Cash termurah", "Nama barang"};
    FillMarketRect(renderer, {34, 120, 255, 23}, MarketColour(9, 18, 30));
    OutlineMarketRect(renderer, {34, 120, 255, 23}, panel.searchFocused ? panel.goldColour : MarketColour(48, 68, 92));
    // A copy, because the cursor mark and the hint are for display only and must not end up in the
    // text that is searched for.
    std::string search = panel.searchText;
    if (panel.searchFocused) {
        // A focused box shows the cursor even when it is empty; the hint appears only in an empty
        // box without focus.
        search += '|';
    } else if (search.empty()) {
        search = "Cari di halaman ini...";
    }
    Text(ui, renderer, search, 42, 124, panel.textColour, 7);
    DrawLiveMarketButton(panel, ui, renderer, {296, 120, 170, 23}, kSortLabels[std::clamp(panel.sortMode, 0, 3)],
                         panel.sortMenuOpen, 7, kPlainAccent);
    DrawMarketDownArrow(renderer, 452, 129, 3, kArrowColour);
    for (std::int32_t i = 0; i < 7; ++i) {
        DrawLiveMarketButton(panel, ui, renderer, {34 + 62 * i, 147, 60, 22},
                             kMarketCategoryLabels[static_cast<std::size_t>(i)], i == panel.categoryFilter, 6,
                             MarketColour(229, 190, 109));
    }
}

void DrawPriceColumn(const MarketPanel& panel, SDL_Renderer* renderer, UiState& ui, const MarketListing& row,
                     std::int32_t y) {
    // Two prices share the row as two small lines; a single price gets one larger line in the
    // middle. Without a price, a money row shows its currency mark and 0, and anything else is
    // marked as goods.
    if (row.goldPrice != 0 && row.cashPrice != 0) {
        Price(ui, renderer, panel, row.goldPrice, false, 225, y - 1, 3, 7);
        Price(ui, renderer, panel, row.cashPrice, true, 225, y + 13, 3, 7);
    } else if (row.goldPrice != 0 || row.cashPrice != 0) {
        // Exactly one of the two prices is set here, so a gold price of 0 means that the cash
        // price is the one to show.
        const bool cash = row.goldPrice == 0;
        Price(ui, renderer, panel, cash ? row.cashPrice : row.goldPrice, cash, 225, y + 7, 2, 8);
    } else if (IsMoneyRow(panel, row)) {
        DrawCurrencyIcon(renderer, 225, y + 9, row.seller == "CASH");
        Text(ui, renderer, "0", 239, y + 6, panel.mutedColour, 7);
    } else {
        Text(ui, renderer, "Barang", 225, y + 6, panel.mutedColour, 7);
    }
}

// The returned view may point into `row`, so it is good only as long as the row is. On tab 3
// statuses 4 and 3 are tested before the kind of row, so an expired or cancelled entry is named as
// such even if it pays out money.
std::string_view ThirdColumn(const MarketPanel& panel, const MarketListing& row) {
    if (panel.tab != 3) return row.seller;
    if (row.rowStatus == 4) return "Habis";
    if (row.rowStatus == 3) return "Batal";
    return IsMoneyRow(panel, row) ? "Hasil jual" : "Dibeli";
}

void DrawListRow(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui, const MarketListing& row, std::int32_t o,
                 std::uint64_t now) {
    // Rows are 28 high with a 1-pixel line below, hence the step of 29: row 0 starts at y 193, row
    // 3 at y 280. Four of them fill 116 pixels, the height of the scroll bar beside them.
    const std::int32_t y = 193 + 29 * o;
    FillMarketRect(renderer, {34, y, 414, 28}, o % 2 == 0 ? MarketColour(38, 52, 70) : MarketColour(29, 42, 59));
    FillMarketRect(renderer, {34, y + 28, 414, 1}, MarketColour(10, 21, 36));
    for (const std::int32_t x : {220, 334, 389}) FillMarketRect(renderer, {x, y, 1, 28}, MarketColour(17, 30, 47));
    // The region includes both ends, so 34..217 is the same strip as the rectangle of width 184
    // filled below.
    if (InMarketRegion(panel.mouseX, panel.mouseY, 34, y, 217, y + 27)) {
        FillMarketRect(renderer, {34, y, 184, 28}, MarketColour(110, 147, 170, 24));
    }
    FillMarketRect(renderer, {37, y + 1, 25, 25}, MarketColour(13, 23, 35));
    OutlineMarketRect(renderer, {37, y + 1, 25, 25}, MarketColour(59, 77, 98));
    if (row.itemId != 0) DrawItemIconFitted(ui, renderer, row.look, {38, y + 1, 24, 24}, row.iconColour);
    // 149 pixels from x 70 end just before the column line at x 220; the third column's 49 pixels
    // from x 339 likewise stop short of the line at x 389.
    Text(ui, renderer, EllipsizeText(ui, row.itemName, 149, 8), 70, y + 1, panel.textColour, 8);
    Text(ui, renderer, MarketRowDetailLine(panel, row, now), 70, y + 14,
         IsMoneyRow(panel, row) ? kMoneyRowColour : panel.mutedColour, 6);
    DrawPriceColumn(panel, renderer, ui, row, y);
    Text(ui, renderer, EllipsizeText(ui, ThirdColumn(panel, row), 49, 6), 339, y + 6, panel.mutedColour, 6);
    const SDL_Rect button{392, y + 3, 52, 23};
    const std::uint32_t accent = TabColour(panel.tab);
    // Tab 4, the history, matches none of these cases and its rows get no button.
    if (panel.tab == 0) {
        DrawLiveMarketButton(panel, ui, renderer, button, "Beli", true, 7, accent);
    } else if (panel.tab == 3) {
        DrawLiveMarketButton(panel, ui, renderer, button, "Ambil", true, 7, accent);
    } else if (panel.tab == 2) {
        // The question is tied to the listing's id and not to the row's place, so it stays with
        // its listing when the list scrolls or is sorted anew.
        DrawLiveMarketButton(panel, ui, renderer, button, row.listingId == panel.cancelArmedId ? "Yakin?" : "Batal",
                             false, 7, accent);
    }
}

void DrawListPage(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui, std::uint64_t now) {
    if (panel.tab == 0) {
        DrawSearchHeader(panel, renderer, ui);
    } else {
        // DrawLiveMarket sends tab 1 elsewhere, so the tab is normally 2..4 here; the clamp keeps
        // the index within the three headings for any other value.
        const ListHeading& heading = kListHeadings[static_cast<std::size_t>(std::clamp(panel.tab, 2, 4) - 2)];
        Text(ui, renderer, heading.heading, 38, 126, TabColour(panel.tab), 10);
        Text(ui, renderer, heading.line, 38, 150, panel.mutedColour, 7);
    }
    OutlineMarketRect(renderer, {33, 173, 434, 137}, MarketColour(6, 13, 23));
    FillVerticalGradient(renderer, {34, 174, 414, 17}, MarketColour(35, 68, 98), MarketColour(17, 38, 61));
    OutlineMarketRect(renderer, {34, 174, 414, 17}, MarketColour(53, 80, 108));
    Text(ui, renderer, "Barang", 40, 175, panel.mutedColour, 7);
    Text(ui, renderer, panel.tab == 3 || panel.tab == 4 ? "Total" : "Harga / buah", 225, 175, panel.mutedColour, 7);
    Text(ui, renderer, panel.tab == 3 ? "Jenis" : "Penjual", 339, 174, panel.mutedColour, 6);

    // Pointers to the rows that pass the filter, in display order. They are used only within this
    // call and must not be kept, since an answer from the server can replace the rows.
    const std::vector<const MarketListing*> shown = FilterLiveListings(panel);
    const auto count = static_cast<std::int32_t>(shown.size());
    // Done on every draw because the filter can shorten the list under a scrolled view. With four
    // visible rows, an offset of 6 in a list cut down to 5 rows becomes 1; a list of four or fewer
    // always gets 0.
    panel.scrollOffset = std::clamp(panel.scrollOffset, 0, std::max(count - kMarketVisibleRows, 0));
    for (std::int32_t o = 0; o < kMarketVisibleRows && panel.scrollOffset + o < count; ++o) {
        DrawListRow(panel, renderer, ui, *shown[static_cast<std::size_t>(panel.scrollOffset + o)], o, now);
    }
    // While a request is pending the list may be empty simply because its rows have not arrived,
    // so the note waits.
    if (shown.empty() && !panel.pending)
        Text(ui, renderer, "Belum ada data yang cocok.", 42, 208, panel.mutedColour, 7);

    FillMarketRect(renderer, {454, 193, 12, 116}, MarketColour(8, 18, 30));
    OutlineMarketRect(renderer, {454, 193, 12, 116}, MarketColour(53, 75, 101));
    // A list that fits shows an empty track, although MarketListThumbRect would give a thumb as
    // tall as the track.
    if (count > kMarketVisibleRows) {
        const ScreenRect thumb = MarketListThumbRect(shown.size(), panel.scrollOffset);
        const SDL_Rect rect{thumb.x, thumb.y, thumb.w, thumb.h};
        FillVerticalGradient(renderer, rect, MarketColour(100, 133, 168), MarketColour(48, 78, 111));
        OutlineMarketRect(renderer, rect, MarketColour(120, 148, 178));
    }
    DrawMarketScrollArrows(renderer, MarketColour(154, 180, 204));

    DrawLiveMarketButton(panel, ui, renderer, {34, 310, 80, 13}, "Sebelumnya", false, 6, kPlainAccent);
    DrawLiveMarketButton(panel, ui, renderer, {292, 310, 88, 13}, "Muat ulang", false, 6, kPlainAccent);
    DrawLiveMarketButton(panel, ui, renderer, {386, 310, 80, 13}, "Berikutnya", false, 6, kPlainAccent);
    // Pages count from 0 and are shown from 1. The value is widened first so that the addition is
    // done in 64 bits.
    const std::string page = "Halaman " + std::to_string(static_cast<std::int64_t>(panel.page) + 1);
    Text(ui, renderer, page, 120 + (168 - MeasureUiText(ui, page, 6, true)) / 2, 308, panel.mutedColour, 6);
}

// Null when nothing can be sold or the selection lies past the end, as after the list has shrunk.
// The pointer leads into `sellableItems` and is void once that vector changes.
const MarketListing* ChosenSellable(const MarketPanel& panel) {
    return panel.selectedSellable < panel.sellableItems.size() ? &panel.sellableItems[panel.selectedSellable] : nullptr;
}

// A sell form's currency switch with its mark, its price box and the price's label.
void DrawCurrencyRow(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui, bool cash, std::int32_t y) {
    const bool accepted = cash ? panel.cashAccepted : panel.goldAccepted;
    const std::uint32_t colour = cash ? panel.cashColour : panel.goldColour;
    // The leading spaces keep the word clear of the currency mark, which is drawn over the button
    // at x 47.
    DrawLiveMarketButton(panel, ui, renderer, {38, y, 85, 25}, accepted ? "       Aktif" : "       Off", accepted, 7,
                         colour);
    DrawCurrencyIcon(renderer, 47, y + 8, cash);
    const std::string& price = cash ? panel.cashPriceText : panel.goldPriceText;
    // A currency that is switched off shows "-", but its typed price is left in the panel and
    // shows again when the currency is switched back on. Fields 1 and 2 are the gold and cash
    // prices, as in FocusMarketField.
    DrawMarketInputBox(panel, ui, renderer, {135, y, 135, 25}, accepted ? std::string_view(price) : "-",
                       panel.focusedField == (cash ? 2 : 1), colour);
    Text(ui, renderer, cash ? "Cash / buah" : "Gold / buah", 283, y + 5, panel.mutedColour, 7);
}

void DrawSellPage(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui) {
    const MarketListing* item = ChosenSellable(panel);
    const std::uint32_t accent = TabColour(1);
    Text(ui, renderer, "Barang", 38, 128, panel.mutedColour, 8);
    DrawLiveMarketButton(panel, ui, renderer, {135, 123, 327, 25},
                         item ? EllipsizeText(ui, item->itemName, 290, 8) : "Tidak ada barang yang bisa dijual", false,
                         8, kPlainAccent);
    DrawMarketDownArrow(renderer, 449, 133, 3, kArrowColour);
    Text(ui, renderer, "Jumlah", 38, 160, panel.mutedColour, 8);
    DrawMarketInputBox(panel, ui, renderer, {135, 155, 64, 24}, panel.sellQuantityText, panel.focusedField == 3,
                       accent);
    if (item)
        Text(ui, renderer, "Tersedia " + std::to_string(item->quantity) + " buah", 212, 159, panel.mutedColour, 7);
    DrawCurrencyRow(panel, renderer, ui, false, 188);
    DrawCurrencyRow(panel, renderer, ui, true, 220);
    if (panel.member) {
        Text(ui, renderer, "Member aktif | Maksimal 10 slot | Durasi 48 jam", 38, 259, panel.mutedColour, 7);
    } else {
        Text(ui, renderer, "Menjual item hanya untuk Member aktif.", 38, 259, panel.goldColour, 7);
    }
    Text(ui, renderer, "Pajak hasil jual: Gold 10%, Cash 5%.", 38, 282, panel.mutedColour, 6);
    Text(ui, renderer, "Dibulatkan ke atas per pembelian.", 38, 295, panel.mutedColour, 6);
    DrawLiveMarketButton(panel, ui, renderer, {286, 282, 176, 28},
                         panel.member ? "Pasang Penjualan" : "Khusus Member aktif", panel.member, 8, accent);
}

// A choice of currency on the buy page: the button, and inside it the listing's price or "-".
void DrawPayChoice(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui, bool cash, std::int32_t x) {
    const std::uint32_t price = cash ? panel.chosenListing.cashPrice : panel.chosenListing.goldPrice;
    // The button gets an empty label because the price with its mark, or "-", is drawn on it
    // afterwards.
    DrawLiveMarketButton(panel, ui, renderer, {x, 217, 136, 26}, "", panel.payWithCash == cash, 7,
                         cash ? panel.cashColour : panel.goldColour);
    if (price != 0) {
        Price(ui, renderer, panel, price, cash, x + 10, 223, 2, 8);
    } else {
        Text(ui, renderer, "-", x + 10, 223, panel.mutedColour, 8);
    }
}

// The purchase's total in the chosen currency, or "-" when there is none.
void DrawTotal(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui, std::int32_t x, std::int32_t y,
               std::int32_t mark_dy, std::int32_t size) {
    const std::uint64_t total = ComputePurchaseTotal(panel);
    // The total is 0 when the quantity is empty or 0, or when the listing has no price in the
    // chosen currency; "-" avoids showing that as a free purchase.
    if (total == 0) {
        Text(ui, renderer, "-", x, y, panel.mutedColour, size);
    } else {
        Price(ui, renderer, panel, total, panel.payWithCash, x, y, mark_dy, size);
    }
}

void DrawBuyPage(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui) {
    const MarketListing& listing = panel.chosenListing;
    DrawLiveMarketButton(panel, ui, renderer, {38, 121, 80, 23}, "Kembali", false, 7, kPlainAccent);
    Text(ui, renderer, "Pilih jumlah pembelian", 130, 127, panel.goldColour, 8);
    DrawItemIconFitted(ui, renderer, listing.look, {38, 151, 30, 30}, listing.iconColour);
    Text(ui, renderer, listing.itemName, 78, 154, panel.textColour, 9);
    Text(ui, renderer, "Penjual: " + listing.seller, 78, 170, panel.mutedColour, 6);
    Text(ui, renderer, "Jumlah beli", 38, 190, panel.mutedColour, 7);
    // The buttons that change the quantity are left out while the confirmation is open; the
    // quantity itself stays visible.
    if (!panel.confirmOpen) {
        DrawLiveMarketButton(panel, ui, renderer, {160, 186, 24, 24}, "-", false, 7, kPlainAccent);
        DrawLiveMarketButton(panel, ui, renderer, {264, 186, 24, 24}, "+", false, 7, kPlainAccent);
        DrawLiveMarketButton(panel, ui, renderer, {298, 186, 72, 24}, "Semua", false, 7, kPlainAccent);
    }
    DrawMarketInputBox(panel, ui, renderer, {188, 186, 72, 24}, panel.buyQuantityText, panel.focusedField == 4,
                       TabColour(0));
    Text(ui, renderer, "Stok " + std::to_string(listing.quantity), 380, 190, panel.mutedColour, 6);
    Text(ui, renderer, "Bayar pakai", 38, 222, panel.mutedColour, 7);
    DrawPayChoice(panel, renderer, ui, false, 130);
    DrawPayChoice(panel, renderer, ui, true, 280);
    Text(ui, renderer, "Harga di atas per buah", 130, 247, panel.mutedColour, 6);
    Text(ui, renderer, "Total", 38, 273, panel.textColour, 9);
    DrawTotal(panel, renderer, ui, 130, 274, 1, 10);
    DrawLiveMarketButton(panel, ui, renderer, {286, 291, 176, 25}, "Lanjut", true, 8, TabColour(0));
}

void DrawStatusBar(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui, std::uint64_t now) {
    FillMarketRect(renderer, {34, 326, 432, 20}, MarketColour(17, 30, 47));
    OutlineMarketRect(renderer, {34, 326, 432, 20}, MarketColour(41, 61, 85));
    // Fetching an item's detail is started by mere hovering, so it does not count as busy.
    // LiveMarketStatusText makes the same exception, and the two tests must agree or the colour
    // would not suit the text.
    const bool busy = panel.pending && panel.pendingKind != static_cast<std::uint8_t>(MarketRequestKind::ItemDetail);
    Text(ui, renderer, EllipsizeText(ui, LiveMarketStatusText(panel, now), 420, 6), 40, 328,
         busy ? panel.goldColour : panel.mutedColour, 6);
}

void DrawConfirmation(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui, std::uint64_t now) {
    // Covers y 115..324: the page is dimmed, while the tabs above and the status bar below keep
    // their colours.
    const SDL_Rect dim{34, 115, 432, 210};
    RegisterMarketPopup(ui, dim);
    FillMarketRect(renderer, dim, MarketColour(4, 10, 16, 200));
    DrawShadowedPanel(renderer, {96, 133, 312, 162});
    FillVerticalGradient(renderer, {99, 136, 306, 32}, MarketColour(45, 70, 100), MarketColour(22, 40, 62));
    const MarketListing& listing = panel.chosenListing;
    Text(ui, renderer, "Konfirmasi pembelian", 114, 147, panel.goldColour, 10);
    DrawItemIconFitted(ui, renderer, listing.look, {114, 174, 30, 30}, listing.iconColour);
    Text(ui, renderer, EllipsizeText(ui, listing.itemName, 230, 8), 153, 177, panel.textColour, 8);
    Text(ui, renderer, panel.buyQuantityText + " buah dari " + listing.seller, 153, 194, panel.mutedColour, 7);
    Text(ui, renderer, "Total pembayaran", 114, 218, panel.mutedColour, 7);
    DrawTotal(panel, renderer, ui, 248, 221, 2, 9);
    DrawLiveMarketButton(panel, ui, renderer, {114, 256, 112, 25}, "Batal", false, 8, kPlainAccent);
    // Asked once, so that the label and the button's highlight always change in the same frame.
    const bool ready = IsMarketPayReady(panel, now);
    DrawLiveMarketButton(panel, ui, renderer, {270, 256, 120, 25}, ready ? "Bayar sekarang" : "Periksa dahulu", ready,
                         8, kMoneyRowColour);
}

void DrawPicker(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui) {
    const SDL_Rect picker{135, 150, 327, 130};
    RegisterMarketPopup(ui, picker);
    FillMarketRect(renderer, picker, MarketColour(25, 43, 53));
    OutlineMarketRect(renderer, picker, panel.goldColour);
    for (std::int32_t i = 0; i < 5; ++i) {
        // Added in 64 bits so that no scroll value can overflow. Places before the start or past
        // the end stay blank: with 3 items and a scroll of 0, the last two of the five rows are
        // empty.
        const std::int64_t index = std::int64_t{panel.pickerScroll} + i;
        if (index < 0 || index >= static_cast<std::int64_t>(panel.sellableItems.size())) continue;
        const MarketListing& item = panel.sellableItems[static_cast<std::size_t>(index)];
        DrawItemIconFitted(ui, renderer, item.look, {141, 151 + 26 * i, 22, 22}, item.iconColour);
        Text(ui, renderer, EllipsizeText(ui, item.itemName + "  x" + std::to_string(item.quantity), 280, 8), 169,
             156 + 26 * i, panel.textColour, 8);
    }
}

}  // namespace

// Whole seconds until the row expires, 0 once it has. The server's time from the last reply is
// moved on by the local clock: with a server time of 1000, a reply at tick 5000 and `now` at 8500,
// 3 seconds have passed, so a row expiring at 4600 has 3597 left. A `now` before the reply counts
// as no time passed.
std::uint64_t MarketRemainingSeconds(const MarketPanel& panel, const MarketListing& row, std::uint64_t now) {
    const std::uint64_t elapsed = now > panel.replyTick ? (now - panel.replyTick) / 1000 : 0;
    // The server's clock now, held at the largest value instead of wrapping.
    const std::uint64_t server_now = panel.serverTime > UINT64_MAX - elapsed ? UINT64_MAX : panel.serverTime + elapsed;
    return row.expiresAt > server_now ? row.expiresAt - server_now : 0;
}

std::string MarketRowDetailLine(const MarketPanel& panel, const MarketListing& row, std::uint64_t now) {
    std::string line;
    if (panel.tab == 2) line = "Sisa ";
    // Money rows exist only on tab 3, so this never replaces the word set for tab 2.
    if (IsMoneyRow(panel, row)) line = "Terjual ";
    line += std::to_string(row.quantity);
    line += " buah";
    if ((panel.tab == 0 || panel.tab == 2) && row.expiresAt != 0) {
        const std::uint64_t left = MarketRemainingSeconds(panel, row, now);
        // Hours are not folded into days and seconds are dropped: 5400 seconds give "1j 30m",
        // 172800 give "48j 0m", and the last 59 seconds read "0j 0m".
        line += " | " + std::to_string(left / 3600) + "j " + std::to_string(left / 60 % 60) + "m";
    } else if (panel.tab == 3 && row.rowStatus != 0) {
        static constexpr std::string_view kStates[] = {"Dibeli", "Terjual", "Dibatalkan"};
        line += " | ";
        // Statuses 1 to 3 index the table from 0; anything above 3 reads as expired. Status 0 was
        // excluded above, which keeps the index from going below the table.
        line += row.rowStatus <= 3 ? kStates[row.rowStatus - 1] : "Durasi habis";
    }
    return line;
}

// A pending request comes first, then a message left in the panel, then the tab's standing hint.
// `now` must not lie before `pendingTick`, as the unsigned difference would wrap and report a
// missing answer at once.
std::string LiveMarketStatusText(const MarketPanel& panel, std::uint64_t now) {
    if (panel.pending && panel.pendingKind != static_cast<std::uint8_t>(MarketRequestKind::ItemDetail)) {
        return now - panel.pendingTick > kBusyPatienceMs ? "Belum ada jawaban. Periksa koneksi/server."
                                                         : "Memproses... tunggu jawaban server.";
    }
    if (!panel.statusText.empty()) return panel.statusText;
    switch (panel.tab) {
        case 2:
            return "Maksimal 10 slot; 48 jam. Sisa kedaluwarsa masuk Klaim.";
        case 3:
            return "Barang dan hasil penjualan tetap aman sampai diambil.";
        case 4:
            return "Riwayat transaksi tetap tersimpan.";
        default:
            return "Harga per buah. Pembeli memilih Gold atau Cash utama.";
    }
}

// Splits at line feeds, then breaks each part wherever the width runs out, between characters and
// not at spaces. Empty parts are kept, so an empty text gives one empty line and "a\n\nb" gives
// three lines.
std::vector<std::string> WrapMarketDetailText(UiState& ui, std::string_view text) {
    std::vector<std::string> lines;
    std::vector<std::size_t> ends;
    std::string candidate;
    for (std::size_t start = 0;;) {
        const std::size_t feed = text.find('\n', start);
        const std::string_view part = text.substr(start, feed == std::string_view::npos ? text.npos : feed - start);
        ends.clear();
        // Collects the byte offset at which each character ends, so that lines are cut only there
        // and never inside a UTF-8 sequence.
        for (std::size_t at = 0; at < part.size();) ends.push_back(at = Utf8CharacterEnd(part, at));
        // Each line is the longest run of characters that fits, found by halving (the widths of a line's starts
        // grow with them), and holds at least one character.
        std::size_t from = 0;  // characters already placed
        std::size_t line_start = 0;
        // Runs at least once, which is what gives an empty part its empty line.
        do {
            // Starting at one more than the characters placed means that even a character wider
            // than the popup gets a line, and the loop always moves on. For an empty part both
            // bounds are 0.
            std::size_t low = std::min(from + 1, ends.size());
            std::size_t high = ends.size();
            while (low < high) {
                // Rounds up; rounded down, `low` and `high` one apart would give `low` again and
                // never finish. With 10 characters of which 6 fit, the bounds 1..10 try 6 (fits),
                // 8 (too wide) and 7 (too wide), leaving 6.
                const std::size_t middle = low + (high - low + 1) / 2;
                candidate.assign(part.substr(line_start, ends[middle - 1] - line_start));
                if (MeasureUiText(ui, candidate, 7, true) <= kDetailWrapWidth) {
                    low = middle;
                } else {
                    high = middle - 1;
                }
            }
            const std::size_t line_end = low == 0 ? 0 : ends[low - 1];
            lines.emplace_back(part.substr(line_start, line_end - line_start));
            from = low;
            line_start = line_end;
        } while (from < ends.size());
        if (feed == std::string_view::npos) break;
        start = feed + 1;
    }
    return lines;
}

SDL_Rect MarketDetailPopupRect(std::int32_t mouse_x, std::int32_t mouse_y, std::size_t lines) {
    // The line count is capped before multiplying so that a huge count cannot overflow; the cap is
    // far above what the maximum height lets through.
    const std::int64_t wanted = 12 * static_cast<std::int64_t>(std::min<std::size_t>(lines, 1000)) + 18;
    const auto height = static_cast<std::int32_t>(std::min<std::int64_t>(wanted, kDetailPopupMaxHeight));
    // At most 206, so the right edge stays at or before 206 + 258 = 464, inside the window.
    const std::int32_t x = std::clamp(mouse_x + 10, 38, 206);
    // The bottom limit is applied last and wins. With the greatest height of 258 it is 340 - 258 =
    // 82, still below the top limit of 76, so the two never conflict. Three lines are 54 high: a
    // pointer at y 250 puts the popup at 262, one at y 300 at 286.
    const std::int32_t y = std::min(std::max(mouse_y + 12, 76), 340 - height);
    return {x, y, 258, height};
}

void DrawMarketDetailPopup(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui) {
    const MarketListing* row = GetHoveredMarketRow(panel);
    if (!row || row->itemId == 0) {
        // Forgetting the key makes the delay start afresh when the pointer comes back to the same
        // row.
        panel.hoverKey.clear();
        return;
    }
    const std::uint64_t now = GetUiTicks();
    std::string key = MarketDetailKey(panel.tab, *row);
    // A different row, or the same one under another tab, gives another key and restarts the
    // delay.
    if (key != panel.hoverKey) {
        panel.hoverKey = std::move(key);
        panel.hoverTick = now;
    }
    // Until the pointer has rested long enough nothing is drawn and nothing requested, so sweeping
    // over the list sends no requests.
    if (now - panel.hoverTick < kDetailDelayMs) return;
    std::string text;
    if (const auto cached = panel.detailCache.find(panel.hoverKey); cached != panel.detailCache.end()) {
        text = cached->second;
    } else {
        text = row->itemName + "\nMemuat detail...";
        // While another request is pending none is sent; the loading text stays and a later frame
        // tries again.
        if (!panel.pending) {
            // Set before sending, because the answer may be applied inside the call and has to
            // find its key.
            panel.pendingDetailKey = panel.hoverKey;
            // A send callback may apply its answer at once, replacing the row: the request takes copies.
            const std::uint64_t listing = row->listingId;
            const std::uint64_t token = row->rowToken;
            SendMarketRequest(panel, {.kind = MarketRequestKind::ItemDetail,
                                      .target = listing,
                                      .option = static_cast<std::uint8_t>(panel.tab),
                                      .rowToken = token});
        }
    }
    // `text` was filled before the request went out, and `row` must not be read from here on. An
    // answer that came at once is picked up from the cache on the next frame.
    const std::vector<std::string> lines = WrapMarketDetailText(ui, text);
    const SDL_Rect popup = MarketDetailPopupRect(panel.mouseX, panel.mouseY, lines.size());
    RegisterMarketPopup(ui, popup);
    FillMarketRect(renderer, popup, MarketColour(19, 35, 60));
    OutlineMarketRect(renderer, popup, MarketColour(108, 152, 204));
    // Lets through 21 lines, as 12 * 20 = 240 is the last offset below 242; further lines are
    // dropped, since the popup grows no taller.
    for (std::size_t i = 0; i < lines.size() && 12 * i < 242; ++i) {
        Text(ui, renderer, lines[i], popup.x + 7, popup.y + 5 + 12 * static_cast<std::int32_t>(i),
             i == 0 ? panel.goldColour : panel.textColour, 7);
    }
}

void DrawLiveMarket(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui) {
    const std::uint64_t now = GetUiTicks();
    DrawTitleAndTabs(panel, renderer, ui);
    if (panel.tab == 1) {
        DrawSellPage(panel, renderer, ui);
    } else if (panel.tab == 0 && panel.buyPageOpen) {
        DrawBuyPage(panel, renderer, ui);
    } else {
        DrawListPage(panel, renderer, ui, now);
    }
    DrawStatusBar(panel, renderer, ui, now);
    if (panel.sortMenuOpen) DrawMarketSortMenu(panel, renderer, ui);
    if (panel.pickerOpen) DrawPicker(panel, renderer, ui);
    if (panel.confirmOpen) DrawConfirmation(panel, renderer, ui, now);
    // Last, and only when nothing else lies over the page. Its request may replace the rows, which
    // is harmless here because the list has already been drawn.
    if (!panel.sortMenuOpen && !panel.pickerOpen && !panel.confirmOpen) DrawMarketDetailPopup(panel, renderer, ui);
}

void DrawMarket(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui) {
    if (!panel.open) return;
    // Notes how many texts were queued before the window, so it has to come ahead of all the
    // window's drawing; the popup entry is emptied before this frame's popups register themselves.
    ui.market_window_exemption = {ui.glyph_cache.queued_texts.size(), kWindow};
    ui.market_popup_exemption = {};
    GetOcclusionRects(ui).push_back(kWindow);
    // The dim of (14, 12, 472, 360) blends only where the opaque window does not cover it next.
    const std::uint32_t dim = MarketColour(0, 0, 0, 90);
    FillMarketRect(renderer, {14, 12, 472, 30}, dim);
    FillMarketRect(renderer, {14, 356, 472, 16}, dim);
    FillMarketRect(renderer, {14, 42, 10, 314}, dim);
    FillMarketRect(renderer, {476, 42, 10, 314}, dim);
    FillMarketRect(renderer, kWindow, MarketColour(22, 35, 43));
    OutlineMarketRect(renderer, kWindow, MarketColour(186, 154, 83));
    if (panel.live) {
        DrawMarketWindowBackground(renderer);
        DrawLiveMarket(panel, renderer, ui);
    } else {
        DrawPreviewMarket(panel, renderer, ui);
    }
}
