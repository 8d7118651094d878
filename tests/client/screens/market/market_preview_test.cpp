/*
 * Drives the market window without a server by sending it SDL events and checks the samples, the
 * buy and sell drafts and the other tabs. A test makes a window, acts through Send, Click and
 * Type, and then reads the state back from the panel through the getters. The preview comes from
 * missing callbacks; the simulated live window instead catches the request sent on opening and
 * hands it to SimulateMarketReply. Status lines are compared word for word, and many clicks go to
 * fixed coordinates, so new wording or a new layout has to be carried over here.
 */
#include "client/screens/market/market_preview.h"

#include <gtest/gtest.h>

#include "market_events.h"

namespace {

// A window opened without a server: the preview of the six samples.
struct PreviewWindow : MarketWindow {
    // The callbacks are emptied before the shortcut is sent, because opening settles whether the
    // panel is live. The checks are EXPECT and not ASSERT, since a fatal gtest assertion cannot be
    // used in a constructor.
    PreviewWindow() {
        SetMarketCallbacks(panel, nullptr, nullptr);
        EXPECT_TRUE(Send(ShiftO()));
        EXPECT_TRUE(panel.open);
        EXPECT_FALSE(panel.live);
    }

    // Keeps the order GetPreviewListings gives, so a single comparison covers both which samples
    // pass the filter and how they are sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const MarketSampleListing& sample : GetPreviewListings(panel)) names.emplace_back(sample.itemName);
        return names;
    }
};

using Names = std::vector<std::string>;

TEST(MarketPreview, CategoryAndSearchFilterTheSamples) {
    PreviewWindow window;
    EXPECT_EQ(CountPreviewListings(window.panel), 6u);
    window.Click(CategoryButton(1));
    EXPECT_EQ(GetMarketCategoryFilter(window.panel), 1);
    EXPECT_EQ(window.Names(), Names{"Mandau Kayu"});

    // Category 0 lifts the filter again; with category 1 still set, the search below could not
    // find Tameng Kayu.
    window.Click(CategoryButton(0));
    window.Click(kSearchBox);
    window.Type("kayu");
    EXPECT_EQ(GetMarketSearchText(window.panel), "kayu");
    EXPECT_EQ(window.Names(), (Names{"Mandau Kayu", "Tameng Kayu"}));
    // Three backspaces cut "kayu" to "k", and the next text is added after it.
    window.Send(KeyDown(SDLK_BACKSPACE));
    window.Send(KeyDown(SDLK_BACKSPACE));
    window.Send(KeyDown(SDLK_BACKSPACE));
    window.Type("A");  // "kA" holds "ka" without regard to case
    EXPECT_EQ(window.Names(), (Names{"Mandau Kayu", "Tameng Kayu"}));
    // The text is now "kAzzz", which no sample name contains.
    window.Type("zzz");
    EXPECT_EQ(CountPreviewListings(window.panel), 0u);
}

TEST(MarketPreview, SortOrders) {
    // The row is both the menu row clicked and the label of a failure. Amber Putih leads in all
    // four orders, so only the whole list tells them apart.
    struct Case {
        int row;
        Names names;
    } const cases[] = {
        {0, {"Amber Putih", "Citadel Gear", "Mandau Kayu", "Tameng Kayu", "Zodiac Muffler", "Cincin Peasant"}},
        {1, {"Amber Putih", "Mandau Kayu", "Cincin Peasant", "Zodiac Muffler", "Citadel Gear", "Tameng Kayu"}},
        {2, {"Amber Putih", "Tameng Kayu", "Cincin Peasant", "Mandau Kayu", "Zodiac Muffler", "Citadel Gear"}},
        {3, {"Amber Putih", "Cincin Peasant", "Citadel Gear", "Mandau Kayu", "Tameng Kayu", "Zodiac Muffler"}},
    };
    // A new window for each row keeps the order picked in one case from reaching the next.
    for (const Case& c : cases) {
        PreviewWindow window;
        window.Click(kSortButton);
        ASSERT_TRUE(IsMarketSortMenuOpen(window.panel));
        window.Click(SortMenuRow(c.row));
        EXPECT_FALSE(IsMarketSortMenuOpen(window.panel));
        EXPECT_EQ(window.Names(), c.names) << c.row;
    }
    // The menu's keys work as on the live page.
    PreviewWindow window;
    window.Click(kSortButton);
    // Two steps down from order 0, which a new panel starts with, reach row 2, and Return takes
    // it.
    window.Send(KeyDown(SDLK_DOWN));
    window.Send(KeyDown(SDLK_DOWN));
    window.Send(KeyDown(SDLK_RETURN));
    EXPECT_EQ(window.panel.sortMode, 2);
}

TEST(MarketPreview, TheBuyPageTakesOnlyACurrencyTheSellerAccepts) {
    PreviewWindow window;
    window.Click(kSearchBox);
    // The search leaves one sample, Tameng Kayu, so row button 0 is sure to open it whatever the
    // sort order. Its seller takes cash but no gold.
    window.Type("tameng");
    window.Click(RowButton(0));
    ASSERT_TRUE(HasMarketSelection(window.panel));
    EXPECT_TRUE(IsMarketPayWithCash(window.panel));
    window.Click({100, 220});  // the gold choice
    // A refused choice leaves the payment as it was and only sets the status line; the accepted
    // choice below clears that line again.
    EXPECT_TRUE(IsMarketPayWithCash(window.panel));
    EXPECT_EQ(GetMarketStatusText(window.panel), "Penjual tidak menerima mata uang tersebut.");
    window.Click({300, 220});  // the cash choice
    EXPECT_EQ(GetMarketStatusText(window.panel), "");
    window.Click({300, 295});
    EXPECT_EQ(GetMarketStatusText(window.panel), "Simulasi saja. Belum ada pembayaran / barang.");

    // Escape goes back to the list, then closes the window.
    EXPECT_TRUE(window.Send(KeyDown(SDLK_ESCAPE)));
    EXPECT_FALSE(HasMarketSelection(window.panel));
    EXPECT_EQ(GetMarketStatusText(window.panel), "");
    EXPECT_TRUE(IsMarketOpen(window.panel));
    EXPECT_TRUE(window.Send(KeyDown(SDLK_ESCAPE)));
    EXPECT_FALSE(IsMarketOpen(window.panel));
    // The interface keeps its own open flag beside the panel's, and the two must fall together.
    EXPECT_FALSE(window.ui.market_open);
}

TEST(MarketPreview, TheSellDraftNeedsAQuantityAndAPrice) {
    // The clicks are made before the draft is checked. Both currencies start switched on, so one
    // click at (60, 200) turns gold off and one at (60, 230) turns cash off.
    struct Case {
        const char* what;
        std::vector<At> clicks;
        const char* quantity;
        const char* status;
    } const cases[] = {
        {"defaults", {}, "1", "Draft valid. Belum dikirim / disimpan ke server."},
        {"both currencies off", {{60, 200}, {60, 230}}, "1", "Isi jumlah dan minimal satu harga lebih dari 0."},
        {"gold off, cash on", {{60, 200}}, "1", "Draft valid. Belum dikirim / disimpan ke server."},
        {"quantity 0", {}, "0", "Isi jumlah dan minimal satu harga lebih dari 0."},
    };
    for (const Case& c : cases) {
        PreviewWindow window;
        window.Click(TabAt(1));
        EXPECT_EQ(GetMarketTab(window.panel), 1);
        for (const At at : c.clicks) window.Click(at);
        // Written straight into the panel, past the typing rules, so that the check of the draft
        // itself meets the "0".
        window.panel.sellQuantityText = c.quantity;
        window.Click({300, 295});
        EXPECT_EQ(GetMarketStatusText(window.panel), c.status) << c.what;
    }

    PreviewWindow window;
    window.Click(TabAt(1));
    window.Click({200, 135});
    EXPECT_EQ(window.panel.sampleSellIndex, 1u);
    window.Click({400, 200});  // the wide gold price box
    EXPECT_EQ(window.panel.focusedField, 1);
    // The box held "2500": the digit is appended and the letter is dropped, which gives "25000".
    window.Type("0x");
    EXPECT_EQ(window.panel.goldPriceText, "25000");
    window.Send(KeyDown(SDLK_BACKSPACE));
    EXPECT_EQ(window.panel.goldPriceText, "2500");
    // One more than 2147483647, the largest signed 32-bit value. With cash at 0 too, the refusal
    // shows that the number is neither cut down to the limit nor wrapped into a usable price.
    window.panel.goldPriceText = "2147483648";  // no valid price: only cash counts
    window.panel.cashPriceText = "0";
    window.Click({300, 295});
    EXPECT_EQ(GetMarketStatusText(window.panel), "Isi jumlah dan minimal satu harga lebih dari 0.");
}

TEST(MarketPreview, OtherTabsOnlyExplainThemselves) {
    for (int tab = 2; tab <= 4; ++tab) {
        PreviewWindow window;
        window.Click(TabAt(tab));
        EXPECT_EQ(GetMarketStatusText(window.panel), "");
        // Changing the tab leaves the status line empty; the explanation appears only after a
        // click on the page.
        window.Click({100, 200});
        EXPECT_EQ(GetMarketStatusText(window.panel), "Preview saja. Klaim database belum aktif.") << tab;
    }
}

TEST(MarketPreview, WhichEventsItConsumes) {
    PreviewWindow window;
    struct Case {
        const char* what;
        SDL_Event event;
        bool consumed;
    } const cases[] = {
        {"key", KeyDown(SDLK_a), true},
        {"key up",
         [] {
             SDL_Event e = KeyDown(SDLK_a);
             e.type = SDL_KEYUP;
             return e;
         }(),
         true},
        {"text", TextInput("a"), true},
        {"motion", Motion(), true},
        {"left press", Press(), true},
        {"release", Release(), true},
        {"wheel", Wheel(-1), true},
        {"right press", Button(SDL_MOUSEBUTTONDOWN, 1, SDL_BUTTON_RIGHT), false},
        {"focus lost", FocusLost(), false},
    };
    // All the events go to the same window in turn, so the check after the loop also shows that
    // none of them closes it.
    for (const Case& c : cases) EXPECT_EQ(window.Send(c.event, {600, 400}), c.consumed) << c.what;
    EXPECT_TRUE(window.panel.open);
}

TEST(MarketPreview, WheelAndThumbFollowTheFilteredSamples) {
    PreviewWindow window;
    window.Send(Wheel(-100), {200, 250});
    EXPECT_EQ(GetMarketScrollOffset(window.panel), 2);
    // The track starts at y 207 and is 87 high. Four of the six samples fit, so the thumb is 87 *
    // 4 / 6 = 58 high, and at offset 2 of 2 it stands at 207 + 29 = 236, flush with the end of the
    // track.
    EXPECT_EQ(GetPreviewListThumbRect(window.panel).y, 207 + (87 - 58) * 2 / 2);
    window.Click(CategoryButton(1));
    // One sample is left after the filter, so the old offset of 2 would point past it; the thumb
    // fills the whole track.
    EXPECT_EQ(GetMarketScrollOffset(window.panel), 0);
    EXPECT_EQ(GetPreviewListThumbRect(window.panel).h, 87);
}

// The offline "-live" pages: the send callback keeps the last request and the reply is made up.
struct SimulatedLiveWindow {
    // Declared first, so the clock is in place before the interface state and the panel are built
    // and outlives both.
    UiTestClock clock;
    UiState ui;
    MarketPanel panel;
    Bytes last_request;

    SimulatedLiveWindow() {
        // The send callback captures this, so the window must stay where it was built. Opening
        // sends the first request at once, which is why the panel is already waiting when the
        // constructor ends.
        SetMarketCallbacks(
            panel, [] { return true; },
            [this](const std::vector<std::uint8_t>& request) {
                last_request = request;
                return true;
            });
        EXPECT_TRUE(OpenMarket(panel, ui, true));
        EXPECT_TRUE(panel.pending);
    }
};

TEST(MarketPreview, SimulatedRepliesAnswerTheLastRequest) {
    // The id is 2^53 + 1, the first whole number a double cannot hold, so a detour through
    // floating point would change it.
    const std::vector<MarketListing> rows = {Row(9007199254740993ull, "Amber Putih", 2500, 25)};
    {
        SimulatedLiveWindow window;
        SimulateMarketReply("local-auction-gm2-live", window.last_request, window.panel, 1, rows);
        EXPECT_FALSE(window.panel.pending);
        EXPECT_EQ(window.panel.rows, rows);
        EXPECT_TRUE(window.panel.member);
        EXPECT_EQ(window.panel.serverTime, 1792920000u);
    }
    {
        SimulatedLiveWindow window;
        SimulateMarketReply("local-auction-gm-live-nonmember", window.last_request, window.panel, 1, rows);
        EXPECT_EQ(window.panel.rows, rows);
        EXPECT_FALSE(window.panel.member);
    }
    {
        SimulatedLiveWindow window;
        // Filled beforehand so that the empty list afterwards proves the reply cleared it.
        window.panel.sellableItems = rows;
        SimulateMarketReply("local-auction-gm-live-disabled", window.last_request, window.panel, 1, rows);
        EXPECT_TRUE(window.panel.rows.empty());
        EXPECT_TRUE(window.panel.sellableItems.empty());
        EXPECT_EQ(window.panel.statusText, "Pasar Tavri sedang dinonaktifkan oleh server.");
        EXPECT_FALSE(window.panel.member);
    }
    {
        SimulatedLiveWindow window;
        SimulateMarketReply("local-auction-gm-live", window.last_request, window.panel, 2, rows);  // another kind
        EXPECT_TRUE(window.panel.pending);
        EXPECT_TRUE(window.panel.rows.empty());
        EXPECT_EQ(window.panel.statusText, "");
    }
}

}  // namespace
