// What the live market window draws as time and input move on: the status bar's patience, remaining times, the
// detail pop-up's delay, cache and single request, the pay button's two labels, and the rectangles the window and
// its pop-ups register for the HD text pass. Texts are read from the pass's queue; the stand-in fonts measure
// six pixels a character.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/render/text/hd_text_pass.h"
#include "client/render/text/text_draw.h"
#include "client/screens/market/market_pages.h"
#include "client/ui/state/ui_state_accessors.h"
#include "market_events.h"
#include "tests/client/render/text_engine_fixture.h"

namespace {

// Exercises the market window without a server: a test opens it with Shift+O, hands it a made-up
// reply, moves a test clock by hand and draws one frame at a time. DrawnMarket ties these
// together: input goes through its window, Answer replies to the last recorded request, and Frame
// redraws so that Shows and Find can search the texts just queued. A reply needs a request before
// it, so opening the window or changing tab comes first, and a change of state or time becomes
// visible to Shows and Find only after another Frame. Two tests skip the window and call the
// row-line, wrapping and placement functions directly.
constexpr SDL_Rect kWindowRect{24, 42, 452, 314};

// SDL_Rect is a plain C struct without an equality of its own. Being in the unnamed namespace,
// this operator is not found from inside gtest's templates, so the tests compare within
// EXPECT_TRUE instead of using EXPECT_EQ.
bool operator==(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Member order matters here: panel and ui are references into window, so window has to be declared
// before them. The fonts come first and are therefore destroyed last, after the window whose texts
// are measured with them.
struct DrawnMarket {
    FakeRasteriser fonts;
    MarketWindow window;
    SoftwareRenderer target{704, 480};
    MarketPanel& panel = window.panel;
    UiState& ui = window.ui;

    DrawnMarket() {
        InstallTextMeasurer(ui);
        // The assertions read queued_texts, so the HD pass has to be on before the first frame is
        // drawn.
        ui.glyph_cache.hd_text_pass = true;
    }
    // The destructor body runs before the members are destroyed, so the glyph cache still exists
    // when its fonts are released.
    ~DrawnMarket() { ReleaseTextEngineFonts(ui.glyph_cache); }
    // A copy's panel and ui would still refer to the source's window, so copying is ruled out.
    DrawnMarket(const DrawnMarket&) = delete;
    DrawnMarket& operator=(const DrawnMarket&) = delete;

    // One frame: the interface empties the text queue and the occluders, then the market draws.
    void Frame() {
        // Without this, a text from an earlier frame would still satisfy Shows, and the checks
        // that something has disappeared would fail.
        ui.glyph_cache.queued_texts.clear();
        GetOcclusionRects(ui).clear();
        DrawMarket(panel, target.renderer, ui);
    }
    // Matches a whole queued string, not a part of it: "Sisa 5 buah" is not found if the row drew
    // "Sisa 5 buah | 1j 20m".
    bool Shows(const std::string& text) const {
        const std::vector<QueuedUiText>& texts = ui.glyph_cache.queued_texts;
        return std::any_of(texts.begin(), texts.end(), [&](const QueuedUiText& t) { return t.text == text; });
    }
    // Returns the first match in drawing order, or null when the text was not drawn. The pointer
    // refers into the queue, so it must not be kept across the next Frame, which clears it.
    const QueuedUiText* Find(const std::string& text) const {
        for (const QueuedUiText& t : ui.glyph_cache.queued_texts) {
            if (t.text == text) return &t;
        }
        return nullptr;
    }
    // Answers the last request with rows dated by the server's clock.
    void Answer(const std::vector<MarketListing>& rows, const std::string& detail = "") {
        // The reply is built from the most recently sent request, so a test that sends two
        // requests has to answer the first before the second is triggered.
        MarketReply reply = window.recording.ReplyToLast();
        reply.rows = rows;
        reply.serverTime = kServerTime;
        reply.detailText = detail;
        // A failed ASSERT leaves only this helper. The calling test is marked as failed but
        // carries on with its next line.
        ASSERT_TRUE(window.recording.Apply(reply));
    }
    // Only moves the pointer and draws nothing. The pop-up tests draw a frame straight afterwards,
    // before moving the clock, so that the delay is counted from the arrival.
    void Hover(At at) { window.Send(Motion(), at); }
};

TEST(LiveMarketStatus, BusyTextGivesUpAfterEightSeconds) {
    DrawnMarket m;
    ASSERT_TRUE(m.window.Send(ShiftO()));  // asks for the first page
    ASSERT_TRUE(m.panel.pending);
    // The limit is inclusive: at 8000 ms the busy text is still there, and at 8001 ms the
    // no-answer text takes its place.
    m.window.clock.now += 8000;
    m.Frame();
    const QueuedUiText* busy = m.Find("Memproses... tunggu jawaban server.");
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->colour, m.panel.goldColour);
    m.window.clock.now += 1;
    m.Frame();
    EXPECT_FALSE(m.Shows("Memproses... tunggu jawaban server."));
    EXPECT_TRUE(m.Shows("Belum ada jawaban. Periksa koneksi/server."));
    EXPECT_FALSE(m.Shows("Belum ada data yang cocok."));  // not while the answer is awaited

    // Giving up changes only the status text. The request can still be answered after the eight
    // seconds, and this late reply is accepted.
    m.Answer({});
    m.Frame();
    EXPECT_TRUE(m.Shows("Harga per buah. Pembeli memilih Gold atau Cash utama."));
    EXPECT_TRUE(m.Shows("Belum ada data yang cocok."));
    // The tab change sends a request of its own, which the next Answer replies to. The idle hint
    // in the status bar then differs from the first tab's.
    m.window.Click(TabAt(2));
    m.Answer({});
    m.Frame();
    EXPECT_TRUE(m.Shows("Maksimal 10 slot; 48 jam. Sisa kedaluwarsa masuk Klaim."));
}

TEST(LiveMarketRows, RemainingTimeCountsFromTheReplyAndStopsAtZero) {
    DrawnMarket m;
    ASSERT_TRUE(m.window.Send(ShiftO()));
    MarketListing later = Row(2, "Amber Putih", 2500, 25);
    later.expiresAt = kServerTime + 5400;
    MarketListing gone = Row(1, "Mandau Kayu", 10000);
    // Expired a minute before the reply was made, so an unsigned subtraction without a check would
    // give an enormous time instead of zero.
    gone.expiresAt = kServerTime - 60;
    m.Answer({later, gone});
    // The clock counts milliseconds, so 600 seconds pass: 5400 - 600 = 4800 seconds, which is 1
    // hour 20 minutes.
    m.window.clock.now += 600000;
    m.Frame();
    EXPECT_TRUE(m.Shows("5 buah | 1j 20m"));
    EXPECT_TRUE(m.Shows("5 buah | 0j 0m"));
    // Both prices on the first row, one on the second; the seller in the third column.
    EXPECT_TRUE(m.Shows("2.500"));
    EXPECT_TRUE(m.Shows("25"));
    EXPECT_TRUE(m.Shows("10.000"));
    EXPECT_TRUE(m.Shows("Sari"));
    // The row with a single price draws it at size 8. The row that shows both gold and cash uses
    // size 7.
    EXPECT_EQ(m.Find("10.000")->pixel_size, 8);
    EXPECT_EQ(m.Find("2.500")->pixel_size, 7);
}

TEST(LiveMarketRows, TheLineUnderTheNameByTab) {
    MarketPanel panel;
    panel.serverTime = kServerTime;
    // Elapsed time is now minus this tick, in milliseconds: a case with now at 601000 is 600
    // seconds after the reply, and one with 1000 is at the reply itself.
    panel.replyTick = 1000;
    const auto row = [](std::uint64_t expires, std::uint8_t status, const char* seller) {
        MarketListing r = Row(1, "Amber Putih");
        r.quantity = 3;
        r.expiresAt = expires;
        r.rowStatus = status;
        r.seller = seller;
        return r;
    };
    // On tabs 0 and 2 the line ends in the remaining time, where an expiry of 0 means none is
    // shown while 1 is simply long past. Tab 3 ignores the expiry and shows a word for the status:
    // 0 adds nothing, and a value without a word of its own, such as 200, reads like 4. Tab 4
    // shows the quantity alone, even with an expiry and a status set.
    const struct {
        std::int32_t tab;
        MarketListing row;
        std::uint64_t now;
        const char* line;
    } cases[] = {
        {0, row(kServerTime + 5400, 0, "Sari"), 601000, "3 buah | 1j 20m"},
        {0, row(kServerTime + 5400, 0, "Sari"), 999, "3 buah | 1j 30m"},  // a clock behind the reply counts as 0
        {0, row(0, 0, "Sari"), 601000, "3 buah"},                         // no expiry
        {2, row(kServerTime + 172800, 0, "Sari"), 1000, "Sisa 3 buah | 48j 0m"},
        {2, row(1, 0, "Sari"), 1000, "Sisa 3 buah | 0j 0m"},
        {0, row(UINT64_MAX, 0, "Sari"), 1000, "3 buah | 5124095575532397j 40m"},  // far future, no wrap
        {3, row(kServerTime + 5400, 2, "GOLD"), 1000, "Terjual 3 buah | Terjual"},
        {3, row(0, 1, "Sari"), 1000, "3 buah | Dibeli"},
        {3, row(0, 3, "CASH"), 1000, "Terjual 3 buah | Dibatalkan"},
        {3, row(0, 4, "Sari"), 1000, "3 buah | Durasi habis"},
        {3, row(0, 200, "Sari"), 1000, "3 buah | Durasi habis"},
        {3, row(0, 0, "gold"), 1000, "3 buah"},  // only "GOLD" and "CASH" are money rows
        {4, row(kServerTime + 5400, 1, "Sari"), 1000, "3 buah"},
    };
    for (const auto& c : cases) {
        panel.tab = c.tab;
        EXPECT_EQ(MarketRowDetailLine(panel, c.row, c.now), c.line) << c.line;
    }
    // A server clock at the top of the range never wraps past an expiry.
    panel.serverTime = UINT64_MAX - 5;
    panel.tab = 0;
    // Sixty seconds added to UINT64_MAX - 5 would wrap round to 54 and make the listing look
    // almost endless. The expected 0 shows that the sum is held at the top instead.
    EXPECT_EQ(MarketRemainingSeconds(panel, row(UINT64_MAX, 0, "Sari"), 1000 + 60000), 0u);
}

TEST(LiveMarketRows, CancelButtonAsksForConfirmation) {
    DrawnMarket m;
    ASSERT_TRUE(m.window.Send(ShiftO()));
    // Settles the request made on opening, so that the next Answer belongs to tab 2.
    m.Answer({});
    m.window.Click(TabAt(2));
    m.Answer({Row(7, "Amber Putih", 2500)});
    m.Frame();
    EXPECT_TRUE(m.Shows("Sisa 5 buah"));
    EXPECT_TRUE(m.Shows("Batal"));
    // The first click only changes the button's label to the question; the row itself has to be
    // clicked again to go further.
    m.window.Click(RowButton(0));
    m.Frame();
    EXPECT_TRUE(m.Shows("Yakin?"));
    EXPECT_FALSE(m.Shows("Batal"));
}

TEST(MarketDetailPopup, ThirtyLinesAreCutToTwentyOneInTheTallestPopup) {
    DrawnMarket m;
    ASSERT_TRUE(m.window.Send(ShiftO()));
    const MarketListing row = Row(3, "Amber Putih", 2500);
    m.Answer({row});
    std::string text;
    for (int line = 1; line <= 30; ++line) text += (line > 1 ? "\n" : "") + ("Baris " + std::to_string(line));
    // Puts the text in the cache under the key the panel looks up, so the pop-up has its lines
    // without a request.
    m.panel.detailCache[MarketDetailKey(0, row)] = text;
    // Counted after the opening request, so the equal count at the end shows that hovering sent
    // nothing.
    const std::size_t sent = m.window.recording.sent.size();

    m.Hover({100, 200});
    m.Frame();
    EXPECT_FALSE(m.Shows("Baris 1"));  // the pointer only just arrived
    // The delay is 250 ms inclusive: nothing at 249, the pop-up at 250.
    m.window.clock.now += 249;
    m.Frame();
    EXPECT_FALSE(m.Shows("Baris 1"));
    m.window.clock.now += 1;
    m.Frame();
    EXPECT_EQ(m.Find("Baris 1")->colour, m.panel.goldColour);
    EXPECT_EQ(m.Find("Baris 2")->colour, m.panel.textColour);
    EXPECT_TRUE(m.Shows("Baris 21"));
    EXPECT_FALSE(m.Shows("Baris 22"));
    // x 110, y 212 held at 340 - 258.
    const SDL_Rect popup{110, 82, 258, 258};
    EXPECT_EQ(m.Find("Baris 21")->y, 82 + 5 + 12 * 20);
    const std::vector<SDL_Rect>& occluders = GetOcclusionRects(m.ui);
    // The window registers first and the pop-up after it, so index 1 is the pop-up here and in the
    // later tests.
    ASSERT_EQ(occluders.size(), 2u);
    EXPECT_TRUE(occluders[0] == kWindowRect);
    EXPECT_TRUE(occluders[1] == popup);
    EXPECT_TRUE(m.ui.market_popup_exemption.rect == popup);
    EXPECT_EQ(m.window.recording.sent.size(), sent);  // cached: nothing asked
}

TEST(MarketDetailPopup, WrapsLongLinesAndKeepsItsPlaceInTheWindow) {
    EngineUi engine;
    FakeRasteriser fonts;  // 40 characters fill the 244 pixels
    const std::vector<std::string> lines = WrapMarketDetailText(engine.ui, std::string(100, 'a') + "\n\nb\n");
    // The hundred letters take three lines of 40, 40 and 20, since 40 characters are 240 pixels
    // and a 41st would make 246. The empty line, "b" and the empty end make six.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], std::string(40, 'a'));
    EXPECT_EQ(lines[2], std::string(20, 'a'));
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "b");
    EXPECT_EQ(lines[5], "");  // after the final line feed
    // Broken bytes are characters of their own and valid ones are never split.
    const std::vector<std::string> broken = WrapMarketDetailText(engine.ui, std::string(39, 'x') +
                                                                                "\xC3\xA9\xFF"
                                                                                "z");
    ASSERT_EQ(broken.size(), 2u);
    // The two bytes of the accented letter count as one character, so this line holds 40
    // characters in 41 bytes. The stray byte would be the 41st character and starts the next line.
    EXPECT_EQ(broken[0], std::string(39, 'x') + "\xC3\xA9");
    EXPECT_EQ(broken[1],
              "\xFF"
              "z");
    // Even empty text gives one line, so a caller can rely on there being a first line.
    EXPECT_EQ(WrapMarketDetailText(engine.ui, "").size(), 1u);

    // The pop-up wants to be 10 right of and 12 below the pointer, then is held within x 38 to 464
    // and y 76 to 340. For the pointer at 690, 470 that gives x 464 - 258 = 206 and y 340 - 42 =
    // 298.
    const struct {
        std::int32_t x, y;
        std::size_t lines;
        SDL_Rect rect;
    } places[] = {
        {100, 200, 2, {110, 212, 258, 42}},
        {0, 0, 2, {38, 76, 258, 42}},          // pushed into the window
        {690, 470, 2, {206, 298, 258, 42}},    // kept above the status bar
        {100, 200, 500, {110, 82, 258, 258}},  // capped
    };
    for (const auto& p : places) {
        EXPECT_TRUE(MarketDetailPopupRect(p.x, p.y, p.lines) == p.rect) << p.x << "," << p.y << " " << p.lines;
    }
}

TEST(MarketDetailPopup, AsksOncePerRowAndShowsTheAnswerFromTheCache) {
    DrawnMarket m;
    ASSERT_TRUE(m.window.Send(ShiftO()));
    MarketListing blank = Row(1, "Tanpa barang", 100);
    // Item id 0 marks a row with nothing to describe. It is the second row, the one under y 230.
    blank.itemId = 0;
    m.Answer({Row(3, "Amber Putih", 2500), blank});
    const std::size_t before = m.window.recording.sent.size();

    // A row without an item shows nothing and asks nothing.
    m.Hover({100, 230});
    m.Frame();
    // Well past the 250 ms delay, so the missing pop-up is due to the row and not to the time.
    m.window.clock.now += 400;
    m.Frame();
    EXPECT_FALSE(m.Shows("Memuat detail..."));
    EXPECT_TRUE(m.panel.hoverKey.empty());
    EXPECT_EQ(GetOcclusionRects(m.ui).size(), 1u);
    EXPECT_EQ(m.window.recording.sent.size(), before);

    m.Hover({100, 200});
    m.Frame();
    m.window.clock.now += 250;
    m.Frame();
    // While the answer is awaited, the pop-up already shows the item's name from the row, with the
    // loading line in place of the text.
    EXPECT_TRUE(m.Shows("Amber Putih"));
    EXPECT_TRUE(m.Shows("Memuat detail..."));
    ASSERT_EQ(m.window.recording.sent.size(), before + 1);
    EXPECT_EQ(m.window.recording.LastKind(), MarketRequestKind::ItemDetail);
    EXPECT_EQ(m.window.recording.LastTarget(), 3u);
    EXPECT_FALSE(m.Shows("Memproses... tunggu jawaban server."));  // a detail is not a wait for the player
    m.window.clock.now += 100;
    m.Frame();
    EXPECT_EQ(m.window.recording.sent.size(), before + 1);  // pending: not again

    // A detail reply carries no rows. The list must survive it, because the same row is hovered
    // again below.
    m.Answer({}, "Batu amber\nBerat 1");
    m.Frame();
    EXPECT_TRUE(m.Shows("Batu amber"));
    EXPECT_TRUE(m.Shows("Berat 1"));
    EXPECT_FALSE(m.Shows("Memuat detail..."));

    // Leaving the row hides the pop-up at the next frame. Coming back starts the delay anew, but
    // the text now comes from the cache and the request count stays at one.
    m.Hover({600, 400});
    m.Frame();
    EXPECT_FALSE(m.Shows("Batu amber"));
    m.Hover({100, 200});
    m.Frame();
    m.window.clock.now += 300;
    m.Frame();
    EXPECT_TRUE(m.Shows("Batu amber"));
    EXPECT_EQ(m.window.recording.sent.size(), before + 1);
}

TEST(MarketConfirmation, PayButtonWaitsForTheReleaseAndSixHundredMilliseconds) {
    DrawnMarket m;
    ASSERT_TRUE(m.window.Send(ShiftO()));
    m.Answer({Row(3, "Amber Putih", 2500)});
    m.window.Click(RowButton(0));
    ASSERT_TRUE(m.panel.buyPageOpen);
    m.Frame();
    EXPECT_TRUE(m.Shows("Lanjut"));
    EXPECT_TRUE(m.Shows("Pilih jumlah pembelian"));

    // The confirmation opens on the press, not on the release, so the button is still down when it
    // appears. Without the wait for the release, a held or doubled click could run straight on
    // into paying.
    m.window.Send(Press(), kContinue);
    ASSERT_TRUE(m.panel.confirmOpen);
    // More than the 600 ms needed, which leaves the held button as the only thing keeping the pay
    // button locked.
    m.window.clock.now += 1000;
    m.Frame();
    EXPECT_TRUE(m.Shows("Periksa dahulu"));  // still held
    m.window.Send(Release(), kContinue);
    m.Frame();
    EXPECT_TRUE(m.Shows("Bayar sekarang"));
    EXPECT_TRUE(m.Shows("1 buah dari Sari"));

    // Opened again: the release arms it at once, the time still counts.
    m.window.Click(kConfirmCancel);
    m.window.Click(kContinue);
    // Reopening restarts the count: the second that passed during the first confirmation does not
    // carry over, and the button unlocks at exactly 600 ms.
    m.window.clock.now += 599;
    m.Frame();
    EXPECT_TRUE(m.Shows("Periksa dahulu"));
    m.window.clock.now += 1;
    m.Frame();
    EXPECT_TRUE(m.Shows("Bayar sekarang"));
    EXPECT_FALSE(m.Shows("Semua"));  // the quantity buttons hide under the confirmation
}

TEST(MarketOcclusion, TheWindowAndEachPopupRegisterTheirRectangles) {
    DrawnMarket m;
    m.Frame();
    EXPECT_TRUE(GetOcclusionRects(m.ui).empty());  // closed: nothing
    EXPECT_TRUE(m.ui.glyph_cache.queued_texts.empty());

    ASSERT_TRUE(m.window.Send(ShiftO()));
    m.Answer({Row(3, "Amber Putih", 2500)});
    // A stale pop-up entry would go on applying to a rectangle that is no longer drawn, so drawing
    // without a pop-up has to reset it to zeros.
    m.ui.market_popup_exemption = {5, {1, 2, 3, 4}};  // left over from an earlier frame
    // Done by hand instead of through Frame, which would leave no room to queue a text between the
    // clearing and the market's drawing.
    m.ui.glyph_cache.queued_texts.clear();
    GetOcclusionRects(m.ui).clear();
    DrawUiText(m.ui, m.target.renderer, "chat", 40, 60, 0xFFFFFFFFu, false, 7, true);  // the interface's text
    DrawMarket(m.panel, m.target.renderer, m.ui);
    ASSERT_EQ(GetOcclusionRects(m.ui).size(), 1u);
    EXPECT_TRUE(GetOcclusionRects(m.ui)[0] == kWindowRect);
    // The index of the first text queued after the window registered. The chat line took index 0,
    // so the window's own texts start at 1 and the chat line is not counted among them.
    EXPECT_EQ(m.ui.market_window_exemption.first_queued_text, 1u);
    EXPECT_TRUE(m.ui.market_window_exemption.rect == kWindowRect);
    EXPECT_EQ(m.ui.market_popup_exemption.first_queued_text, 0u);
    EXPECT_TRUE(m.ui.market_popup_exemption.rect == SDL_Rect{});

    const struct {
        const char* overlay;
        // Each function takes the open market from its first answered page to the overlay in
        // question.
        std::function<void(DrawnMarket&)> open;
        SDL_Rect rect;
    } overlays[] = {
        {"sort menu", [](DrawnMarket& d) { d.window.Click(kSortButton); }, {296, 144, 170, 92}},
        {"confirmation",
         [](DrawnMarket& d) {
             d.window.Click(RowButton(0));
             d.window.Click(kContinue);
         },
         {34, 115, 432, 210}},
        {"picker",
         [](DrawnMarket& d) {
             // Changing the tab sends a request, so the picker's rows have to be delivered before
             // the click that opens it.
             d.window.Click(TabAt(1));
             d.Answer({Row(9, "Cincin Peasant")});
             d.window.Click({300, 135});
         },
         {135, 150, 327, 130}},
    };
    for (const auto& o : overlays) {
        // A fresh market for each overlay, so one that was left open cannot add its rectangle to
        // the next case.
        DrawnMarket d;
        ASSERT_TRUE(d.window.Send(ShiftO()));
        d.Answer({Row(3, "Amber Putih", 2500)});
        o.open(d);
        d.Frame();
        const std::vector<SDL_Rect>& occluders = GetOcclusionRects(d.ui);
        ASSERT_EQ(occluders.size(), 2u) << o.overlay;
        EXPECT_TRUE(occluders[1] == o.rect) << o.overlay;
        EXPECT_TRUE(d.ui.market_popup_exemption.rect == o.rect) << o.overlay;
        // The pop-up's own texts come after its registration, the window's before it.
        EXPECT_GT(d.ui.market_popup_exemption.first_queued_text, d.ui.market_window_exemption.first_queued_text)
            << o.overlay;
        // Strictly less, so at least one text was queued after the pop-up registered; an index
        // equal to the size would mean it drew none.
        EXPECT_LT(d.ui.market_popup_exemption.first_queued_text, d.ui.glyph_cache.queued_texts.size()) << o.overlay;
    }
}

}  // namespace
