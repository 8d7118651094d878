/*
 * Sends SDL events through the market window's event handler and checks what the panel shows, what
 * the interface flag says and which requests go out. A test usually opens the live window, which
 * sends the first list request and answers it, and then clicks at fixed places. A request that is
 * left unanswered blocks further clicks, so tests answer after changing the tab before they go on.
 * Request contents are read from the recorded bytes at fixed big-endian offsets. The number,
 * purchase validity and scroll thumb tests call their functions directly, without events.
 */
#include "client/screens/market/market_input.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <climits>

#include "client/ui/state/ui_state_lifecycle.h"
#include "common/byte_order.h"
#include "market_events.h"

namespace {

// A double cannot hold this value and would round it to 2^53, so the id survives only if it stays
// an integer all the way into the request.
constexpr std::uint64_t kBigId = 9007199254740993ull;  // 2^53 + 1

MarketListing Amber() {
    MarketListing row = Row(kBigId, "Amber Putih", 2500, 25);
    row.quantity = 20;
    return row;
}

// The ids fall from 1000 as the index rises, so the newest-first list keeps the order in which the
// rows are built. The count must stay at or below 1000, or the unsigned subtraction wraps.
std::vector<MarketListing> Rows(std::size_t count) {
    std::vector<MarketListing> rows;
    for (std::size_t i = 0; i < count; ++i) rows.push_back(Row(1000 - i, "Barang " + std::to_string(i), 10));
    return rows;
}

TEST(MarketWindow, ShiftOTogglesOnlyAsAPlainPressWhileAllowed) {
    struct Case {
        const char* what;
        std::uint16_t mod;
        bool repeat;
        bool allowed;
        bool opens;
    } const cases[] = {
        {"shift", KMOD_LSHIFT, false, true, true},
        {"right shift", KMOD_RSHIFT, false, true, true},
        {"shift+ctrl", KMOD_LSHIFT | KMOD_LCTRL, false, true, false},
        {"shift+alt", KMOD_LSHIFT | KMOD_RALT, false, true, false},
        {"shift+gui", KMOD_LSHIFT | KMOD_LGUI, false, true, false},
        {"no shift", KMOD_NONE, false, true, false},
        {"repeat", KMOD_LSHIFT, true, true, false},
        {"not allowed", KMOD_LSHIFT, false, false, false},
    };
    for (const Case& c : cases) {
        MarketWindow window;
        window.allowed = c.allowed;
        // Send returns whether the window took the event, so a refused Shift+O must also be left
        // for the rest of the interface.
        EXPECT_EQ(window.Send(KeyDown(SDLK_o, c.mod, c.repeat)), c.opens) << c.what;
        EXPECT_EQ(window.panel.open, c.opens) << c.what;
        EXPECT_EQ(window.ui.market_open, c.opens) << c.what;
        // Opening asks for the list exactly once; a refused press sends nothing.
        EXPECT_EQ(window.recording.sent.size(), c.opens ? 1u : 0u) << c.what;
    }

    MarketWindow window;
    window.OpenLive({});
    EXPECT_TRUE(window.Send(KeyDown(SDLK_o, KMOD_LSHIFT | KMOD_LCTRL)));  // swallowed, not a toggle
    EXPECT_TRUE(window.panel.open);
    EXPECT_TRUE(window.Send(ShiftO()));
    EXPECT_FALSE(window.panel.open);
    EXPECT_FALSE(window.ui.market_open);
    EXPECT_FALSE(window.Send(KeyDown(SDLK_a)));  // a closed window lets events through
}

TEST(MarketWindow, OpensOnlyWhenTheInterfaceLetsIt) {
    struct Case {
        const char* what;
        void (*block)(UiState&);
    } const cases[] = {
        {"dialog", [](UiState& ui) { ui.dialog_kind = DialogKind::BoardList; }},
        {"typed text", [](UiState& ui) { ui.lines.open = PromptLine::Say; }},
        {"target prompt", [](UiState& ui) { ui.plain_target_prompt = true; }},
        {"flag already set", [](UiState& ui) { ui.market_open = true; }},
    };
    for (const Case& c : cases) {
        MarketWindow window;
        // The block is set before the window opens; the next test sets it on a window that is
        // already open.
        c.block(window.ui);
        EXPECT_FALSE(OpenMarket(window.panel, window.ui, true)) << c.what;
        EXPECT_FALSE(window.panel.open) << c.what;
        EXPECT_TRUE(window.recording.sent.empty()) << c.what;
    }
    // Without a connected callback the window opens as the preview and asks nothing.
    UiTestClock clock;
    UiState ui;
    MarketPanel preview;
    ASSERT_TRUE(OpenMarket(preview, ui, true));
    EXPECT_FALSE(preview.live);
    EXPECT_FALSE(preview.pending);
}

TEST(MarketWindow, ClosesAtTheNextEventOnceBlocked) {
    struct Case {
        const char* what;
        void (*block)(MarketWindow&);
    } const cases[] = {
        {"dialog", [](MarketWindow& w) { w.ui.dialog_kind = DialogKind::PopupText; }},
        {"logout", [](MarketWindow& w) { ResetAccountState(w.ui, LogoutReason::Left); }},
        {"left the map server", [](MarketWindow& w) { w.allowed = false; }},
    };
    for (const Case& c : cases) {
        MarketWindow window;
        window.OpenLive(Rows(3));
        // Focusing the search turns SDL's text input on, which gives the closing something to turn
        // off again. Otherwise the check after the block would hold without any work.
        window.Click(kSearchBox);
        ASSERT_TRUE(SDL_IsTextInputActive()) << c.what;
        c.block(window);
        // The event that finds the window blocked closes it but is not swallowed, so it still
        // reaches the rest of the interface.
        EXPECT_FALSE(window.Send(Motion(), {100, 100})) << c.what;
        EXPECT_FALSE(window.panel.open) << c.what;
        EXPECT_FALSE(window.ui.market_open) << c.what;
        EXPECT_FALSE(window.panel.live) << c.what;
        EXPECT_FALSE(SDL_IsTextInputActive()) << c.what;
        // Rows stay for the next opening; the search text does not.
        EXPECT_EQ(window.panel.rows.size(), 3u) << c.what;
    }
    // The frame loop's once-a-frame test does the same without an event.
    MarketWindow window;
    window.OpenLive({});
    // With the window allowed and nothing in its way, the test leaves it open; the second call
    // withdraws the permission.
    CloseMarketIfBlocked(window.panel, window.ui, 99, true);
    EXPECT_TRUE(window.panel.open);
    CloseMarketIfBlocked(window.panel, window.ui, 0, false);
    EXPECT_FALSE(window.panel.open);
}

TEST(MarketWindow, EscapeClosesTheTopmostLayerFirst) {
    MarketWindow window;
    window.OpenLive({Amber()});
    MarketPanel& panel = window.panel;
    // The flags are set directly to stack every layer at once, without clicking through to each.
    panel.sortMenuOpen = panel.pickerOpen = panel.confirmOpen = panel.buyPageOpen = true;
    // The expected closing order, topmost first. An Escape that closed two layers together would
    // be noticed, because a later one would then reach the window itself too early and the check
    // that the panel is open would fail.
    bool* const layers[] = {&panel.sortMenuOpen, &panel.pickerOpen, &panel.confirmOpen, &panel.buyPageOpen};
    for (bool* layer : layers) {
        EXPECT_TRUE(window.Send(KeyDown(SDLK_ESCAPE)));
        EXPECT_FALSE(*layer);
        EXPECT_TRUE(panel.open);
    }
    EXPECT_TRUE(window.Send(KeyDown(SDLK_ESCAPE)));
    EXPECT_FALSE(panel.open);
    EXPECT_FALSE(window.ui.market_open);
}

TEST(MarketWindow, TheOpenLiveWindowSwallowsEveryEvent) {
    MarketWindow window;
    window.OpenLive(Rows(2));
    // Sent away from the places the scripts press. The events are taken although they do nothing,
    // so the game behind the window does not react to them.
    for (const SDL_Event& event : {KeyDown(SDLK_a), KeyDown(SDLK_F10), TextInput("x"), Motion(), Wheel(3),
                                   Button(SDL_MOUSEBUTTONDOWN, 1, SDL_BUTTON_RIGHT), FocusLost()}) {
        EXPECT_TRUE(window.Send(event, {600, 400}));
    }
    EXPECT_TRUE(window.panel.open);
    // The one request is the list request from opening; none of the events caused another.
    EXPECT_EQ(window.recording.sent.size(), 1u);
}

TEST(MarketWindow, WhileARequestWaitsOnlyEscapeAndTheCloseBoxAct) {
    MarketWindow window;
    window.OpenLive(Rows(2));
    // Left unanswered on purpose, so the window stays in its waiting state for the clicks that
    // follow.
    window.Click(TabAt(2));
    ASSERT_TRUE(window.panel.pending);
    window.Click(TabAt(3));
    window.Click(kSearchBox);
    EXPECT_EQ(window.panel.tab, 2);
    EXPECT_FALSE(window.panel.searchFocused);
    // The opening request and the one for tab 2; neither the click on tab 3 nor the one on the
    // search box sent anything.
    EXPECT_EQ(window.recording.sent.size(), 2u);
    window.Send(Press(), kCloseBox);
    EXPECT_FALSE(window.panel.open);

    // A pending detail request does not hold the window: a tab click replaces it.
    MarketWindow detail;
    detail.OpenLive(Rows(2));
    // Id 1000 is the first of the two rows. The request goes out directly, without a click, to put
    // the panel into the waiting state.
    ASSERT_TRUE(SendMarketRequest(detail.panel, {.kind = MarketRequestKind::ItemDetail, .target = 1000}));
    detail.Click(TabAt(4));
    EXPECT_EQ(detail.panel.tab, 4);
    EXPECT_EQ(detail.recording.LastKind(), MarketRequestKind::History);
}

TEST(MarketWindow, BuyingTakesAReleaseASingleClickAndTheDelay) {
    MarketWindow window;
    window.OpenLive({Row(7, "Mandau Kayu", 10000), Amber()});
    MarketPanel& panel = window.panel;
    // Newest first: the big id is the first row.
    window.Click(RowButton(0));
    ASSERT_TRUE(panel.buyPageOpen);
    // Compares the full 64-bit id, which would come out one lower had it passed through a double.
    EXPECT_EQ(panel.chosenListing.listingId, kBigId);

    window.Click(kBuyQuantityBox);
    EXPECT_EQ(panel.focusedField, 4);
    EXPECT_TRUE(SDL_IsTextInputActive());
    // The field starts at "1", so the 4 is appended to make "14"; the x arrives as an event of its
    // own and is refused.
    window.Type("4x");
    EXPECT_EQ(panel.buyQuantityText, "14");
    window.Click(kPayWithCash);
    EXPECT_TRUE(panel.payWithCash);
    EXPECT_EQ(ComputePurchaseTotal(panel), 14u * 25u);

    // The wait is added to the clock before the event is sent, and buys is the running total
    // expected after the step, not the number the step adds.
    struct Step {
        const char* what;
        SDL_Event event;
        At at;
        std::uint64_t wait_ms;
        std::size_t buys;
    } const steps[] = {
        {"Lanjut opens the confirmation", Press(1), kContinue, 0, 0},
        {"the double click's second press", Press(2), kPayNow, 100, 0},
        {"a single press late but before any release", Press(1), kPayNow, 600, 0},
        {"the release arms it", Release(), kPayNow, 0, 0},
        {"a double click", Press(2), kPayNow, 0, 0},
        {"Batal closes it", Press(1), kConfirmCancel, 0, 0},
        {"", Release(), kConfirmCancel, 0, 0},
        {"Lanjut opens it again", Press(1), kContinue, 0, 0},
        {"", Release(), kContinue, 0, 0},
        {"a single press at 599 ms", Press(1), kPayNow, 599, 0},
        {"a single press at 650 ms", Press(1), kPayNow, 51, 1},
        {"a second press while pending", Press(1), kPayNow, 100, 1},
    };
    // Counts from here, so the requests sent before the purchase do not matter.
    std::size_t before = window.recording.sent.size();
    for (const Step& step : steps) {
        window.clock.now += step.wait_ms;
        window.Send(step.event, step.at);
        EXPECT_EQ(window.recording.sent.size() - before, step.buys) << step.what;
    }
    ASSERT_EQ(window.recording.LastKind(), MarketRequestKind::Buy);
    const Bytes& buy = window.recording.sent.back();
    // The fields follow one another: the 8-byte id at 18, the 4-byte quantity at 26, the gold and
    // cash prices at 30 and 34, the currency flag at 38 and the row's token at 39. A change to the
    // request layout moves these numbers.
    EXPECT_EQ(ReadBe64(buy.data() + 18), kBigId);
    EXPECT_EQ(ReadBe32(buy.data() + 26), 14u);
    EXPECT_EQ(buy[38], 1);  // cash
    // Building the listing again gives the same token, so the expected value need not be kept from
    // the first one.
    EXPECT_EQ(ReadBe64(buy.data() + 39), Amber().rowToken);

    // The answer refreshes the list and closes the buy page and its confirmation.
    window.Answer();
    EXPECT_EQ(window.recording.LastKind(), MarketRequestKind::SearchListings);
    EXPECT_FALSE(panel.buyPageOpen);
    EXPECT_FALSE(panel.confirmOpen);
}

TEST(MarketWindow, TheBuyPageKeepsTheQuantityWithinStockAndPrice) {
    MarketWindow window;
    // A gold price of 0 means the listing is not sold for gold, so the buy page has to start with
    // cash.
    MarketListing cash_only = Row(5, "Tameng Kayu", 0, 50);
    cash_only.quantity = 3;
    window.OpenLive({cash_only});
    MarketPanel& panel = window.panel;
    window.Click(RowButton(0));
    EXPECT_TRUE(panel.payWithCash);
    window.Click({140, 230});  // gold: the listing takes none
    EXPECT_TRUE(panel.payWithCash);

    // Minus is at x 170, plus at 270 and the button for the whole stock at 330. The stock is 3, so
    // the quantity runs 1, 2, 3, 3, 2, 3.
    struct Step {
        At at;
        const char* quantity;
    } const steps[] = {
        {{170, 195}, "1"},                                        // minus stops at 1
        {{270, 195}, "2"}, {{270, 195}, "3"}, {{270, 195}, "3"},  // plus stops at the stock
        {{170, 195}, "2"}, {{330, 195}, "3"},                     // all
    };
    for (const Step& step : steps) {
        window.Click(step.at);
        EXPECT_EQ(panel.buyQuantityText, step.quantity);
    }
    // A quantity above the stock is refused at "Lanjut".
    window.Click(kBuyQuantityBox);
    // Appends to the "3" already there and gives "30". The field accepts it, since typing checks
    // digits and the number limit but not the stock; the refusal comes when the purchase is
    // continued.
    window.Type("0");
    window.Click(kContinue);
    EXPECT_FALSE(panel.confirmOpen);
    EXPECT_EQ(panel.statusText, "Isi jumlah sesuai stok dan batas harga.");
    // "Kembali" leaves the buy page.
    window.Click({60, 130});
    EXPECT_FALSE(panel.buyPageOpen);
    EXPECT_EQ(window.recording.sent.size(), 1u);
}

TEST(MarketWindow, PurchaseValidity) {
    // A purchase needs a quantity from 1 to the stock, a price in the chosen currency and a total
    // of at most 2147483647. Three times 1073741823 is 3221225469 and fails, while 2147483647 at a
    // price of 1 reaches the limit exactly and passes.
    struct Case {
        const char* quantity;
        std::uint32_t stock;
        std::uint32_t gold;
        bool cash;
        bool valid;
    } const cases[] = {
        {"1", 5, 10, false, true},          {"0", 5, 10, false, false},
        {"", 5, 10, false, false},          {"6", 5, 10, false, false},
        {"1", 5, 0, false, false},          // no price in that currency
        {"2", 5, 1073741823, false, true},  // 2,147,483,646
        {"3", 5, 1073741823, false, false}, {"2147483647", 2147483647u, 1, false, true},
    };
    for (const Case& c : cases) {
        MarketPanel panel;
        panel.chosenListing.quantity = c.stock;
        panel.chosenListing.goldPrice = c.gold;
        panel.payWithCash = c.cash;
        panel.buyQuantityText = c.quantity;
        EXPECT_EQ(IsPurchaseQuantityValid(panel), c.valid) << c.quantity << " x " << c.gold;
    }
    MarketPanel big;
    big.chosenListing.goldPrice = 4000000000u;
    big.buyQuantityText = "2147483647";
    // The total is worked out in 64 bits even when the purchase would be refused:
    // 8589934588000000000 is far beyond 32 bits and must not wrap into an amount that looks
    // affordable.
    EXPECT_EQ(ComputePurchaseTotal(big), 2147483647ull * 4000000000ull);
}

TEST(MarketWindow, CancellingTakesTwoClicksOnTheSameRow) {
    MarketWindow window;
    window.OpenLive({});
    window.Click(TabAt(2));
    // The rows of this tab stay in the order of the reply, so id 32 is the second row although it
    // is the higher one.
    window.Answer({Row(31, "Amber Putih", 10), Row(32, "Mandau Kayu", 10)});
    const std::size_t before = window.recording.sent.size();
    const char* const hint = "Tekan Batal? lagi untuk mengembalikan sisa ke Klaim.";

    window.Click(RowButton(0));
    EXPECT_EQ(window.panel.statusText, hint);
    window.Click(RowButton(1));  // another row arms itself instead
    EXPECT_EQ(window.panel.cancelArmedId, 32u);
    // Arming happens inside the window alone; the first click on either row sends nothing.
    EXPECT_EQ(window.recording.sent.size(), before);
    // The second click on the row that is armed now, not the second click overall, sends the
    // cancellation.
    window.Click(RowButton(1));
    ASSERT_EQ(window.recording.sent.size(), before + 1);
    EXPECT_EQ(window.recording.LastKind(), MarketRequestKind::CancelSale);
    EXPECT_EQ(window.recording.LastTarget(), 32u);
    // A row built from the id alone is enough to get the expected token; the name and prices do
    // not affect it.
    EXPECT_EQ(ReadBe64(window.recording.sent.back().data() + 39), Row(32, "").rowToken);
}

TEST(MarketWindow, ClaimsGoOutOnOneClick) {
    MarketWindow window;
    window.OpenLive({});
    window.Click(TabAt(3));
    window.Answer({Row(5001, "Amber Putih")});
    // Unlike a cancelled sale, a claim needs no second click to confirm it.
    window.Click(RowButton(0));
    EXPECT_EQ(window.recording.LastKind(), MarketRequestKind::Claim);
    EXPECT_EQ(window.recording.LastTarget(), 5001u);
}

TEST(MarketWindow, PagingAsksForTheNextPageOnlyAfterAFullOne) {
    MarketWindow window;
    // A page holds 24 rows. With 23 there cannot be a following page, so the click must neither
    // change the page nor send a request.
    window.OpenLive(Rows(23));
    window.Click(kNextPage);
    EXPECT_EQ(window.recording.sent.size(), 1u);
    EXPECT_EQ(window.panel.page, 0);

    window.Click(kReload);
    window.Answer(Rows(24));
    window.Click(kNextPage);
    EXPECT_EQ(window.panel.page, 1);
    // For a list request the target field carries the number of rows to skip: 24 for the second
    // page and 0 for the first.
    EXPECT_EQ(window.recording.LastTarget(), 24u);
    window.Answer(Rows(2));
    window.Click({60, 315});  // "Sebelumnya"
    EXPECT_EQ(window.panel.page, 0);
    EXPECT_EQ(window.recording.LastTarget(), 0u);
    // Answered first, so that the next click is ignored because this is already the first page and
    // not because a request is waiting.
    window.Answer({});
    window.Click({60, 315});
    // Opening, reloading, going forward and going back make four; the click on the first page
    // added none.
    EXPECT_EQ(window.recording.sent.size(), 4u);
}

TEST(MarketWindow, SearchSortAndCategoryShapeTheList) {
    MarketWindow window;
    MarketListing sword = Row(3, "Mandau Kayu", 10000, 100, 3);
    window.OpenLive({Row(1, "Amber Putih", 2500, 25), Row(2, "Tameng Kayu", 0, 50, 5), sword});
    MarketPanel& panel = window.panel;
    window.Click(CategoryButton(1));
    EXPECT_EQ(panel.categoryFilter, 1);
    window.Click(RowButton(0));
    EXPECT_EQ(panel.chosenListing.itemName, "Mandau Kayu");
    // Closes the buy page again, so that the clicks that follow reach the list.
    window.Send(KeyDown(SDLK_ESCAPE));

    window.Click(CategoryButton(0));
    window.Click(kSortButton);
    ASSERT_TRUE(panel.sortMenuOpen);
    // Moves from the first entry of the menu to the second, and Return then picks it.
    window.Send(KeyDown(SDLK_DOWN));
    window.Send(KeyDown(SDLK_RETURN));
    // Amber Putih at 2500 and Mandau Kayu at 10000 come first. Sorting by the bare number would
    // put the 0 of Tameng Kayu at the top, as if it were the cheapest.
    EXPECT_EQ(panel.sortMode, 1);  // gold cheapest: the row without gold last
    window.Click(RowButton(2));
    EXPECT_EQ(panel.chosenListing.itemName, "Tameng Kayu");
    window.Send(KeyDown(SDLK_ESCAPE));

    window.Click(kSearchBox);
    // Typed in capitals to show that the search ignores case: it keeps the two names ending in
    // "Kayu" and drops Amber Putih.
    window.Type("KAYU");
    window.Click(kSortButton);
    window.Click(SortMenuRow(3));
    EXPECT_EQ(panel.sortMode, 3);
    window.Click(RowButton(1));
    EXPECT_EQ(panel.chosenListing.itemName, "Tameng Kayu");
    window.Send(KeyDown(SDLK_ESCAPE));
    window.Click(RowButton(2));  // only two rows hold "kayu"
    EXPECT_FALSE(panel.buyPageOpen);
    // Category, sorting and search work on the rows already received, so the opening request
    // remains the only one.
    EXPECT_EQ(window.recording.sent.size(), 1u);
}

TEST(MarketWindow, TypedTextKeepsItsLimits) {
    MarketWindow window;
    window.OpenLive({});
    MarketPanel& panel = window.panel;
    window.Click(kSearchBox);
    ASSERT_TRUE(panel.searchFocused);
    // The limit is 48 bytes. The text comes in two parts because one SDL text event cannot carry
    // that many, and the "c" after them is dropped.
    window.Send(TextInput(std::string(30, 'a')));
    window.Send(TextInput(std::string(18, 'b')));
    window.Send(TextInput("c"));
    EXPECT_EQ(panel.searchText, std::string(30, 'a') + std::string(18, 'b'));
    // A capital O is a letter of the search, not the toggle.
    EXPECT_TRUE(window.Send(ShiftO()));
    EXPECT_TRUE(panel.open);

    panel.searchText = "kay\xC3\xBA";
    // Removes both bytes of the "ú" at once; taking one would leave a broken character in the
    // search.
    window.Send(KeyDown(SDLK_BACKSPACE));
    EXPECT_EQ(panel.searchText, "kay");
    panel.searchText = "\x80\x80";
    // Stray continuation bytes go together in one step, as the deletion runs back until it has
    // removed a byte that can start a character or the text is empty.
    window.Send(KeyDown(SDLK_BACKSPACE));
    EXPECT_EQ(panel.searchText, "");
    window.Send(KeyDown(SDLK_BACKSPACE));
    EXPECT_EQ(panel.searchText, "");

    window.Send(KeyDown(SDLK_RETURN));
    EXPECT_FALSE(panel.searchFocused);
    EXPECT_FALSE(SDL_IsTextInputActive());
    // The window still takes the event, but without a focused field the letter goes nowhere.
    window.Send(TextInput("z"));
    EXPECT_EQ(panel.searchText, "");
}

TEST(MarketNumbers, DigitsOnlyWithinTenDigitsAndTheLimit) {
    // Typed text is accepted or refused whole, so "4a" does not leave the 4 behind. The length is
    // limited as well as the value: adding a 1 to ten zeros would give just 1, yet the eleventh
    // digit is refused.
    struct Case {
        const char* field;
        const char* typed;
        const char* after;
    } const cases[] = {
        {"1", "4", "14"},
        {"1", "a", "1"},
        {"1", "4a", "1"},
        {"1", "", "1"},
        {"1", "\xD9\xA4", "1"},  // a digit of another script
        {"100000000", "0", "1000000000"},
        {"1000000000", "0", "1000000000"},  // an eleventh digit
        {"214748364", "7", "2147483647"},
        {"214748364", "8", "214748364"},
        {"0000000000", "1", "0000000000"},
    };
    for (const Case& c : cases) {
        std::string field = c.field;
        AppendMarketDigits(field, c.typed);
        EXPECT_EQ(field, c.after) << c.field << " + " << c.typed;
    }

    // An empty text counts as 0 and not as invalid, so callers must reject a zero themselves. The
    // 32 nines would overflow even 64 bits, so the limit has to be applied while the digits are
    // read.
    struct Parse {
        const char* text;
        std::uint64_t value;
    } const parses[] = {
        {"", 0},
        {"0", 0},
        {"2147483647", 2147483647},
        {"2147483648", kMarketInvalidNumber},
        {"9999999999", kMarketInvalidNumber},
        {"99999999999999999999999999999999", kMarketInvalidNumber},
        {"12a", kMarketInvalidNumber},
        {"-1", kMarketInvalidNumber},
        {" 1", kMarketInvalidNumber},
    };
    for (const Parse& p : parses) EXPECT_EQ(ParseMarketNumber(p.text), p.value) << p.text;
}

TEST(MarketWindow, SellingChecksMemberItemQuantityAndPrices) {
    // Each refused case is meant to break one rule and satisfy the earlier ones, so the status
    // shows which check answered. An empty status stands for a sale that is sent.
    struct Case {
        const char* what;
        bool member;
        bool has_item;
        const char* quantity;
        const char* gold;
        const char* cash;
        bool gold_on;
        bool cash_on;
        const char* status;
    } const cases[] = {
        {"not a member", false, true, "1", "2500", "25", true, true, "Menjual item hanya untuk Member aktif."},
        {"no item", true, false, "1", "2500", "25", true, true, "Pilih item dari tas terlebih dahulu."},
        {"both off", true, true, "1", "2500", "25", false, false, "Jumlah/harga tidak valid; harga adalah per buah."},
        {"both 0", true, true, "1", "0", "0", true, true, "Jumlah/harga tidak valid; harga adalah per buah."},
        {"quantity 0", true, true, "0", "2500", "25", true, true, "Jumlah/harga tidak valid; harga adalah per buah."},
        {"above stock", true, true, "4", "2500", "25", true, true, "Jumlah/harga tidak valid; harga adalah per buah."},
        {"valid", true, true, "3", "2500", "0", true, false, ""},
    };
    for (const Case& c : cases) {
        MarketWindow window;
        window.OpenLive({});
        window.Click(TabAt(1));
        MarketListing ring = Row(0, "Cincin Peasant");
        ring.itemId = 70001;
        ring.quantity = 3;
        ring.rowTag = 2;
        // The membership comes with this tab's reply and replaces the one the window was opened
        // with, which was that of a member.
        window.Answer(c.has_item ? std::vector<MarketListing>{ring} : std::vector<MarketListing>{}, c.member);
        MarketPanel& panel = window.panel;
        panel.sellQuantityText = c.quantity;
        panel.goldPriceText = c.gold;
        panel.cashPriceText = c.cash;
        // The currency switches start switched on, so one click turns one off.
        if (!c.gold_on) window.Click({60, 200});
        if (!c.cash_on) window.Click({60, 230});
        const std::size_t before = window.recording.sent.size();
        window.Click({300, 295});
        // Checked for the valid case too, where nothing may be left in the status line.
        EXPECT_EQ(panel.statusText, c.status) << c.what;
        if (std::string(c.status).empty()) {
            ASSERT_EQ(window.recording.sent.size(), before + 1) << c.what;
            // Uses the same layout as a purchase, with the item's id at 18 in place of the
            // listing's, the prices per piece at 30 and 34, and the row's tag in the two bytes
            // after the token at 47.
            const Bytes& sale = window.recording.sent.back();
            EXPECT_EQ(sale[1], static_cast<std::uint8_t>(MarketRequestKind::CreateSale));
            EXPECT_EQ(ReadBe64(sale.data() + 18), 70001u);
            EXPECT_EQ(ReadBe32(sale.data() + 26), 3u);
            EXPECT_EQ(ReadBe32(sale.data() + 30), 2500u);
            EXPECT_EQ(ReadBe32(sale.data() + 34), 0u);
            EXPECT_EQ(ReadBe64(sale.data() + 39), ring.rowToken);
            EXPECT_EQ(ReadBe16(sale.data() + 47), 2u);
        } else {
            EXPECT_EQ(window.recording.sent.size(), before) << c.what;
        }
    }
}

TEST(MarketWindow, TheSellFormsFieldsTakeTheKeyboard) {
    MarketWindow window;
    window.OpenLive({});
    window.Click(TabAt(1));
    MarketListing first = Row(0, "Cincin Peasant");
    MarketListing second = Row(0, "Amber Putih");
    window.Answer({first, second});
    MarketPanel& panel = window.panel;

    window.Click({200, 135});  // the item box opens the picker
    ASSERT_TRUE(panel.pickerOpen);
    window.Click({200, 180});  // its second row
    EXPECT_FALSE(panel.pickerOpen);
    // The picker counts from 0, so its second row is index 1.
    EXPECT_EQ(panel.selectedSellable, 1u);

    // The pointers lead into the panel's own strings, so the loop sees the text the window really
    // edits.
    struct Field {
        At at;
        std::string* text;
    } const fields[] = {
        {{150, 165}, &panel.sellQuantityText}, {{150, 200}, &panel.goldPriceText}, {{150, 230}, &panel.cashPriceText}};
    for (const Field& field : fields) {
        window.Click(field.at);
        EXPECT_TRUE(SDL_IsTextInputActive());
        *field.text = "1";
        // Each field is set to "1" after its click, so "12" shows that the digit went to the field
        // just focused.
        window.Type("2");
        EXPECT_EQ(*field.text, "12");
    }
    window.Click({60, 200});  // gold off: its box no longer takes the focus
    // The cash field still had the focus from the loop. Field number 0 afterwards means that no
    // field has it, and the text input ends as well.
    window.Click({150, 200});
    EXPECT_EQ(panel.focusedField, 0);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST(MarketWindow, WheelDragAndScrollBarStayWithinTheList) {
    MarketWindow window;
    window.OpenLive(Rows(10));
    MarketPanel& panel = window.panel;
    // Ten rows with four on the screen leave offsets 0 to 6. The smallest 32-bit number has no
    // positive counterpart, so turning its sign would overflow before the offset could be limited.
    window.Send(Wheel(INT32_MIN), {200, 250});
    EXPECT_EQ(panel.scrollOffset, 6);
    window.Send(Wheel(INT32_MAX));
    EXPECT_EQ(panel.scrollOffset, 0);

    window.Click({460, 300});  // down arrow
    EXPECT_EQ(panel.scrollOffset, 1);
    window.Click({460, 200});  // up arrow
    EXPECT_EQ(panel.scrollOffset, 0);
    // A click on the track moves by a page of four rows, where the arrows move by one.
    window.Click({460, 290});  // the track below the thumb
    EXPECT_EQ(panel.scrollOffset, 4);

    // Read after the offset has changed, because the thumb has moved with it; a press at its
    // earlier place could miss it.
    const ScreenRect thumb = GetLiveListThumbRect(panel);
    window.Send(Press(), {460, thumb.y + 2});
    ASSERT_TRUE(panel.scrollDragging);
    // A drag far beyond the track has to stop at the last offset, and the distance must not
    // overflow on the way there.
    window.Send(Motion(), {460, INT32_MAX});
    EXPECT_EQ(panel.scrollOffset, 6);
    window.Send(Motion(), {460, INT32_MIN});
    EXPECT_EQ(panel.scrollOffset, 0);
    window.Send(Release());
    EXPECT_FALSE(panel.scrollDragging);
}

TEST(MarketThumb, FollowsTheRowCountAndOffset) {
    // The track is 87 pixels high from y 207 and shows four rows. Eight rows give a thumb of 87 *
    // 4 / 8 = 43; 52 rows would give 6, so 14 is the least height. At the last offset the thumb
    // ends with the track: 207 + 87 - 43 = 251 and 207 + 87 - 14 = 280. Up to four rows, and none
    // at all, fill the track.
    struct Case {
        std::size_t shown;
        std::int32_t offset;
        ScreenRect thumb;
    } const cases[] = {
        {0, 0, {455, 207, 10, 87}},   {4, 3, {455, 207, 10, 87}},   {8, 0, {455, 207, 10, 43}},
        {8, 4, {455, 251, 10, 43}},   {52, 48, {455, 280, 10, 14}}, {52, 1000, {455, 280, 10, 14}},
        {52, -5, {455, 207, 10, 14}},
    };
    for (const Case& c : cases) {
        // An offset outside the list counts as the nearest valid one: 1000 gives the same thumb as
        // 48, and -5 the same as 0.
        const ScreenRect thumb = MarketListThumbRect(c.shown, c.offset);
        EXPECT_EQ(thumb.y, c.thumb.y) << c.shown << " from " << c.offset;
        EXPECT_EQ(thumb.h, c.thumb.h) << c.shown << " from " << c.offset;
        EXPECT_EQ(thumb.x, 455);
        EXPECT_EQ(thumb.w, 10);
    }
}

}  // namespace
