/*
 * Draws the preview's contents from the panel: title, close box and tabs, then one page chosen by
 * tab and selection, then the status bar and, last, the sort menu. DrawPreviewMarket is the entry
 * and the other functions draw one page or a part of it. Positions are fixed numbers that the
 * click regions of the preview's input code repeat, so both must change together. Drawing only
 * reads the panel, except that the search page clamps the scroll offset before using it.
 */
#include "client/screens/market/market_preview_pages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "client/screens/market/market_drawing.h"
#include "client/screens/market/market_input.h"
#include "client/screens/market/market_preview.h"

namespace {

constexpr std::uint32_t kLabelColour = MarketColour(222, 231, 219);

void PreviewText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                 std::uint32_t colour, std::int32_t size) {
    DrawMarketText(ui, renderer, text, x, y, colour, size);
}

// A field's text with the caret mark while it has the keyboard.
std::string Edited(const std::string& text, bool focused) {
    // The mark is added to a copy, so it never gets into the text that is searched or parsed as a
    // number.
    return focused ? text + "|" : text;
}

void DrawSearchPage(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui) {
    static constexpr std::string_view kSortLabels[] = {"Urut: terbaru", "Urut: Gold termurah", "Urut: Cash termurah",
                                                       "Urut: nama"};
    FillMarketRect(renderer, {34, 120, 255, 23}, MarketColour(30, 48, 57));
    OutlineMarketRect(renderer, {34, 120, 255, 23}, panel.searchFocused ? panel.goldColour : panel.mutedColour);
    // The hint shows only while the box is empty and without the keyboard; once focused, an empty
    // box shows just the caret mark.
    PreviewText(ui, renderer,
                panel.searchText.empty() && !panel.searchFocused ? "Cari nama item..."
                                                                 : Edited(panel.searchText, panel.searchFocused),
                42, 124, panel.textColour, 7);
    // The clamp keeps a sort mode outside 0 to 3 from reading past the four labels.
    DrawMarketButton(ui, renderer, {296, 120, 170, 23}, kSortLabels[std::clamp(panel.sortMode, 0, 3)],
                     panel.sortMenuOpen, 7);
    DrawMarketDownArrow(renderer, 450, 128, 4, kLabelColour);
    // Buttons are 60 wide at a step of 62, leaving gaps of 2; the seventh starts at 34 + 62 * 6 =
    // 406. The button's number is the category value itself, and 0 is the one that
    // FilterPreviewListings treats as no filter.
    for (std::int32_t i = 0; i < 7; ++i) {
        DrawMarketButton(ui, renderer, {34 + 62 * i, 147, 60, 22}, kMarketCategoryLabels[static_cast<std::size_t>(i)],
                         i == panel.categoryFilter, 6);
    }
    FillMarketRect(renderer, {34, 174, 414, 17}, MarketColour(33, 51, 62));
    PreviewText(ui, renderer, "Item", 40, 174, panel.mutedColour, 6);
    PreviewText(ui, renderer, "Gold", 210, 174, panel.goldColour, 6);
    PreviewText(ui, renderer, "Cash", 281, 174, panel.cashColour, 6);
    PreviewText(ui, renderer, "Penjual", 334, 174, panel.mutedColour, 6);

    const std::vector<const MarketSampleListing*> shown = FilterPreviewListings(panel);
    const auto count = static_cast<std::int32_t>(shown.size());
    // The last offset that still fills four rows is count - 4: six samples allow 0 to 2, so an
    // offset of 5 becomes 2. With three samples the difference is -1, and the inner max raises it
    // to 0, since std::clamp must not get an upper bound below its lower one. This has to come
    // before the rows and the thumb, which both read the offset.
    panel.scrollOffset = std::clamp(panel.scrollOffset, 0, std::max(count - 4, 0));
    // The second test ends the loop early when fewer than four samples are left to show.
    for (std::int32_t i = 0; i < 4 && panel.scrollOffset + i < count; ++i) {
        const MarketSampleListing& sample = *shown[static_cast<std::size_t>(panel.scrollOffset + i)];
        // Each row is 28 high plus a gap of 1, so the four start at 193, 222, 251 and 280.
        const std::int32_t y = 193 + 29 * i;
        // The shade follows the place on screen, not the sample, so the stripes stand still while
        // the list scrolls.
        FillMarketRect(renderer, {34, y, 414, 28}, i % 2 == 0 ? MarketColour(37, 56, 66) : MarketColour(30, 47, 57));
        DrawItemIconFitted(ui, renderer, sample.look, {38, y + 1, 24, 24}, 0);
        PreviewText(ui, renderer, sample.itemName, 70, y + 6, panel.textColour, 7);
        // A price of 0 is printed as a number here, in both columns; the buy page is where it
        // turns into a text saying the currency is not available.
        PreviewText(ui, renderer, FormatThousands(sample.goldPrice), 210, y + 6, panel.goldColour, 6);
        PreviewText(ui, renderer, FormatThousands(sample.cashPrice), 281, y + 6, panel.cashColour, 6);
        PreviewText(ui, renderer, sample.seller, 334, y + 6, panel.mutedColour, 6);
        DrawMarketButton(ui, renderer, {392, y + 3, 52, 23}, "Beli", false, 7);
    }
    // The track is as high as the four row steps together: 4 * 29 = 116.
    FillMarketRect(renderer, {454, 193, 12, 116}, MarketColour(17, 30, 37));
    OutlineMarketRect(renderer, {454, 193, 12, 116}, MarketColour(113, 135, 131));
    // Asked for after the clamp above, so the thumb stands where the rows drawn in this frame
    // belong.
    const ScreenRect thumb = GetPreviewListThumbRect(panel);
    FillMarketRect(renderer, {thumb.x, thumb.y, thumb.w, thumb.h}, MarketColour(98, 128, 135));
    DrawMarketScrollArrows(renderer, kLabelColour);
    if (shown.empty()) PreviewText(ui, renderer, "Tidak ada item yang cocok.", 42, 207, panel.mutedColour, 7);
    PreviewText(ui, renderer, "Harga per buah. Pilih Gold ATAU Cash saat beli. Scroll: item lain.", 40, 316,
                panel.mutedColour, 6);
}

// The caller has already checked the selection and passes the sample itself. The highlighted
// currency button and the payment line both follow payWithCash, so they cannot disagree.
void DrawPreviewBuyPage(const MarketPanel& panel, SDL_Renderer* renderer, UiState& ui,
                        const MarketSampleListing& sample) {
    DrawMarketButton(ui, renderer, {38, 126, 80, 23}, "Kembali", false, 7);
    DrawItemIconFitted(ui, renderer, sample.look, {38, 159, 30, 30}, 0);
    PreviewText(ui, renderer, sample.itemName, 82, 166, panel.textColour, 9);
    PreviewText(ui, renderer, "Jumlah: 1 (contoh)", 82, 184, panel.mutedColour, 7);
    // A currency without a price keeps its button, and only the label changes; the press is
    // refused by PreviewClickBuyPage.
    DrawMarketButton(ui, renderer, {38, 207, 202, 29},
                     sample.goldPrice != 0 ? FormatThousands(sample.goldPrice) + " Gold" : "Gold tidak tersedia",
                     !panel.payWithCash, 8);
    DrawMarketButton(ui, renderer, {250, 207, 212, 29},
                     sample.cashPrice != 0 ? FormatThousands(sample.cashPrice) + " Cash" : "Cash tidak tersedia",
                     panel.payWithCash, 8);
    // The amount is the unit price unchanged, because the preview's quantity is fixed at 1.
    if (panel.payWithCash) {
        PreviewText(ui, renderer, "Bayar: " + FormatThousands(sample.cashPrice) + " Cash utama", 38, 252,
                    panel.cashColour, 8);
    } else {
        PreviewText(ui, renderer, "Bayar: " + FormatThousands(sample.goldPrice) + " Gold", 38, 252, panel.goldColour,
                    8);
    }
    PreviewText(ui, renderer, "Satu mata uang saja; Cash Bonus tidak digunakan.", 38, 273, panel.mutedColour, 6);
    DrawMarketButton(ui, renderer, {286, 282, 176, 28}, "Konfirmasi (preview)", false, 8);
}

// A currency's switch and price box of the draft sale.
void DrawCurrencyRow(const MarketPanel& panel, SDL_Renderer* renderer, UiState& ui, bool cash, std::int32_t y) {
    const bool accepted = cash ? panel.cashAccepted : panel.goldAccepted;
    const std::string name = cash ? "Cash" : "Gold";
    DrawMarketButton(ui, renderer, {38, y, 85, 25}, name + (accepted ? " [x]" : " [ ]"), false, 7);
    // Field numbers are shared with the input code: 1 is the gold price, 2 the cash price and 3
    // the quantity.
    const bool focused = panel.focusedField == (cash ? 2 : 1);
    // While the currency is off, a notice takes the place of the price. The typed price stays in
    // the panel and shows again once the currency is switched back on.
    DrawMarketButton(
        ui, renderer, {135, y, 327, 25},
        accepted ? Edited(cash ? panel.cashPriceText : panel.goldPriceText, focused) : "Tidak menerima " + name,
        focused, 7);
}

void DrawPreviewSellPage(const MarketPanel& panel, SDL_Renderer* renderer, UiState& ui) {
    // The remainder keeps the index inside the samples even if the panel holds a larger number.
    const MarketSampleListing& sample = panel.samples[panel.sampleSellIndex % kMarketSampleCount];
    PreviewText(ui, renderer, "Item contoh", 38, 132, panel.mutedColour, 7);
    // Drawn as a button because pressing it moves on to the next sample.
    DrawMarketButton(ui, renderer, {135, 123, 327, 25}, sample.itemName, false, 7);
    PreviewText(ui, renderer, "Jumlah", 38, 163, panel.mutedColour, 7);
    const bool quantity_focused = panel.focusedField == 3;
    DrawMarketButton(ui, renderer, {135, 155, 110, 24}, Edited(panel.sellQuantityText, quantity_focused),
                     quantity_focused, 7);
    // Both rows come from one function, gold at 188 and cash at 220; each is 25 high, which the
    // switch regions in PreviewClickSellPage match with 188 to 212 and 220 to 244.
    DrawCurrencyRow(panel, renderer, ui, false, 188);
    DrawCurrencyRow(panel, renderer, ui, true, 220);
    PreviewText(ui, renderer, "Harga per buah: isi satu atau keduanya, bukan dijumlahkan.", 38, 259, panel.mutedColour,
                6);
    PreviewText(ui, renderer, "Cash utama saja. Barang belum diambil dari tas asli.", 38, 274, panel.mutedColour, 6);
    DrawMarketButton(ui, renderer, {286, 282, 176, 28}, "Pasang (preview)", false, 8);
}

// Fixed texts for the remaining tabs: 2 shows the sales, 3 the claims, and any other value the
// history. Nothing is read from the samples, and the buttons have no action of their own: a press
// anywhere on these pages only sets the preview notice in the status line.
void DrawExamplePage(const MarketPanel& panel, SDL_Renderer* renderer, UiState& ui) {
    constexpr std::uint16_t kExampleLook = 428;
    if (panel.tab == 2) {
        PreviewText(ui, renderer, "Penjualan Saya", 36, 130, panel.goldColour, 9);
        PreviewText(ui, renderer, "Belum ada penawaran sungguhan.", 38, 182, panel.textColour, 8);
        PreviewText(ui, renderer, "Barang di tas tetap utuh.", 38, 211, panel.mutedColour, 8);
    } else if (panel.tab == 3) {
        PreviewText(ui, renderer, "Klaim - contoh alur", 36, 130, panel.goldColour, 9);
        DrawItemIconFitted(ui, renderer, kExampleLook, {38, 164, 26, 26}, 0);
        PreviewText(ui, renderer, "Amber Putih x5 (contoh)", 74, 172, panel.textColour, 8);
        DrawMarketButton(ui, renderer, {338, 163, 124, 26}, "Ambil barang", false, 7);
        PreviewText(ui, renderer, "Hasil jual: 12.500 Gold", 38, 218, panel.goldColour, 8);
        DrawMarketButton(ui, renderer, {338, 208, 124, 26}, "Ambil Gold", false, 7);
        PreviewText(ui, renderer, "Hasil jual: 125 Cash utama", 38, 257, panel.cashColour, 8);
        DrawMarketButton(ui, renderer, {338, 247, 124, 26}, "Ambil Cash", false, 7);
        PreviewText(ui, renderer, "Hak klaim akan tersimpan saat offline / tas penuh.", 38, 295, panel.mutedColour, 6);
    } else {
        PreviewText(ui, renderer, "Riwayat - contoh tampilan", 36, 130, panel.goldColour, 9);
        DrawItemIconFitted(ui, renderer, kExampleLook, {38, 166, 28, 28}, 0);
        PreviewText(ui, renderer, "Amber Putih x5", 78, 176, panel.textColour, 8);
        PreviewText(ui, renderer, "12.500 Gold", 310, 176, panel.goldColour, 8);
        PreviewText(ui, renderer, "Contoh pembelian", 78, 202, panel.mutedColour, 7);
        PreviewText(ui, renderer, "Transaksi database belum diaktifkan.", 38, 251, panel.mutedColour, 7);
    }
}

}  // namespace

// Order matters, since later drawing covers earlier drawing: the page comes before the status bar,
// and the sort menu comes last so that it lies over the list.
void DrawPreviewMarket(MarketPanel& panel, SDL_Renderer* renderer, UiState& ui) {
    PreviewText(ui, renderer, "PASAR TAVRI", 36, 53, MarketColour(250, 216, 140), 10);
    PreviewText(ui, renderer, "PREVIEW LOCAL TEST - GM > 1", 36, 70, panel.mutedColour, 6);
    DrawMarketButton(ui, renderer, {446, 50, 22, 22}, "X", false, 7);
    // Tabs are 84 wide at a step of 87, so the fifth starts at 34 + 87 * 4 = 382 and ends level
    // with the category buttons at 466.
    for (std::int32_t i = 0; i < 5; ++i) {
        DrawMarketButton(ui, renderer, {34 + 87 * i, 88, 84, 25}, kMarketTabLabels[static_cast<std::size_t>(i)],
                         i == panel.tab, 7);
    }
    // The same range test as in ClickPreview, so the page drawn is the page that gets the presses.
    // HasMarketSelection checks only the lower bound, which is why the upper one is added before
    // indexing.
    if (panel.tab == 0 && HasMarketSelection(panel) &&
        panel.selectedSample < static_cast<std::int32_t>(kMarketSampleCount)) {
        DrawPreviewBuyPage(panel, renderer, ui, panel.samples[static_cast<std::size_t>(panel.selectedSample)]);
    } else if (panel.tab == 0) {
        DrawSearchPage(panel, renderer, ui);
    } else if (panel.tab == 1) {
        DrawPreviewSellPage(panel, renderer, ui);
    } else {
        DrawExamplePage(panel, renderer, ui);
    }
    FillMarketRect(renderer, {34, 324, 432, 24}, MarketColour(29, 47, 55));
    // With no message to show, a default line says that real goods and money are untouched; it is
    // chosen anew each frame and not written to the panel.
    PreviewText(ui, renderer,
                panel.previewStatus.empty() ? "Simulasi. Barang, Gold dan Cash asli tetap utuh." : panel.previewStatus,
                40, 326, panel.goldColour, 6);
    PreviewText(ui, renderer, "Shift + O / Esc: tutup   |   Cash Bonus tidak dipakai", 40, 338, panel.mutedColour, 6);
    if (panel.sortMenuOpen) DrawMarketSortMenu(panel, renderer, ui);
}
