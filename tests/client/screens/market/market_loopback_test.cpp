// The market window driven by real SDL events against the test server on loopback: the client logged in, the
// panel bound to the live callbacks as the client binds it, and both sides pumped between the events.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/render/text/hd_text_pass.h"
#include "client/screens/market/market_event_routing.h"
#include "client/screens/market/market_input.h"
#include "client/screens/market/market_pages.h"
#include "client/ui/state/ui_state_accessors.h"
#include "market_events.h"
#include "tests/client/screens/ui_scene_fixture.h"
#include "tests/tools/test-server/market_loopback.h"

namespace {

constexpr const char* kScript = R"([map]
market_time = 1792920000
market_listing = Amber Putih | Rudi | id=9007199254740993 token=5 item=236 type=18 look=428 qty=10 gold=2500 cash=25 expires=5400
market_listing = Mandau Kayu | Sinta | id=90002 token=6 item=10001 type=3 look=2 qty=1 gold=10000 expires=172800
)";

struct LiveClient : MarketOverLoopback {
    UiTestClock clock;
    UiState ui;
    At mouse = kNowhere;

    LiveClient() : MarketOverLoopback(kScript) {}

    bool Send(const SDL_Event& event, At at) {
        mouse = at;
        const bool allowed = IsMapConnected(*loopback.client);
        return HandleMarketEvent(panel, event, PackMarketMousePosition(at.x, at.y), ui, 0, allowed);
    }
    bool Send(const SDL_Event& event) { return Send(event, mouse); }

    // Lets both sides run until the panel has its answer.
    void AwaitReply() {
        EXPECT_TRUE(loopback.RunUntil([this] { return !panel.pending; })) << loopback.Log();
    }
    // Lets both sides run a little while, for what must not happen.
    void RunAWhile() {
        loopback.RunUntil([] { return false; }, 200);
    }

    // The market requests the server received, as their kind bytes in order.
    std::vector<int> RequestKinds() const {
        std::vector<int> kinds;
        for (const std::string& line : loopback.log) {
            const std::string prefix = "[map] recv 0x90 len=49 payload=01 ";
            if (line.rfind(prefix, 0) == 0) kinds.push_back(std::stoi(line.substr(prefix.size(), 2), nullptr, 16));
        }
        return kinds;
    }
};

TEST(MarketOverLoopback, ABuyGoesOutOnceAndTheRefreshedListShowsTheStock) {
    LiveClient client;
    ASSERT_TRUE(client.Send(ShiftO()));
    ASSERT_TRUE(client.panel.live);
    EXPECT_TRUE(client.ui.market_open);
    client.AwaitReply();
    EXPECT_EQ(client.RequestKinds(), std::vector<int>{1});
    ASSERT_EQ(client.panel.rows.size(), 2u);

    // Newest first: Amber Putih, the listing with the big id, is the first row.
    client.Send(Press(), RowButton(0));
    client.Send(Release());
    ASSERT_TRUE(client.panel.buyPageOpen);
    EXPECT_EQ(client.panel.chosenListing.listingId, 9007199254740993ull);

    // A double click on "Lanjut": the second press lands on the confirmation before the release.
    client.Send(Press(1), kContinue);
    ASSERT_TRUE(client.panel.confirmOpen);
    client.clock.now += 120;
    client.Send(Press(2), kPayNow);
    client.RunAWhile();
    EXPECT_EQ(client.RequestKinds(), std::vector<int>{1});

    client.Send(Release());
    client.clock.now += 650;
    client.Send(Press(1), kPayNow);
    client.Send(Press(1), kPayNow);  // again while the purchase is pending
    client.AwaitReply();             // the purchase's answer, then the tab's refresh it asks for
    EXPECT_EQ(client.panel.statusText, "Pembelian berhasil.");
    EXPECT_EQ(client.RequestKinds(), (std::vector<int>{1, 4, 1})) << client.loopback.Log();
    EXPECT_TRUE(client.errors.empty());

    const std::vector<std::string>& log = client.loopback.log;
    const auto buy = std::find_if(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind("[map] recv 0x90 len=49 payload=01 04 ", 0) == 0;
    });
    ASSERT_NE(buy, log.end());
    // The listing id 2^53 + 1, quantity 1 and gold in the request's bytes 18 to 38.
    EXPECT_NE(buy->find("00 20 00 00 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 00 00"), std::string::npos) << *buy;

    ASSERT_EQ(client.panel.rows.size(), 2u);
    EXPECT_FALSE(client.panel.buyPageOpen);
    EXPECT_EQ(client.panel.rows[0].quantity, 9u);
    EXPECT_EQ(client.panel.rows[0].expiresAt, 1792925400u);

    EXPECT_TRUE(client.Send(KeyDown(SDLK_ESCAPE)));
    EXPECT_FALSE(client.panel.open);
    EXPECT_FALSE(client.ui.market_open);
    EXPECT_FALSE(client.Send(KeyDown(SDLK_ESCAPE)));
}

// The window as the player sees it: the server's rows drawn with the sample install's icons and the real font
// through the HD text pass, then the confirmation after "Lanjut". Both pictures go to ui-scenes/ to be looked at.
TEST(MarketOverLoopback, TheServersRowsAreDrawnAndTheConfirmationAfterLanjut) {
    LiveClient client;
    SoftwareRenderer target(704, 480);
    SetTextRasteriserForTest(MakeTahomaRasteriser());
    std::string error;
    ASSERT_TRUE(LoadInterfaceAssets(client.ui, SampleDataFolder(), error)) << error;
    InstallTextMeasurer(client.ui);
    client.ui.glyph_cache.hd_text_pass = true;
    const auto draw = [&](const char* name) {
        client.ui.glyph_cache.queued_texts.clear();
        GetOcclusionRects(client.ui).clear();
        SDL_SetRenderDrawColor(target.renderer, 32, 32, 40, 255);
        SDL_RenderClear(target.renderer);
        DrawMarket(client.panel, target.renderer, client.ui);
        std::vector<std::string> texts;
        for (const QueuedUiText& text : client.ui.glyph_cache.queued_texts) texts.push_back(text.text);
        FlushQueuedUiText(client.ui, target.renderer, 1.0f, 0.0f, 0.0f);
        SaveUiScenePicture(CapturePicture(target), name);
        return texts;
    };
    const auto holds = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };

    ASSERT_TRUE(client.Send(ShiftO()));
    client.AwaitReply();
    client.clock.now += 600000;  // ten minutes after the reply
    const std::vector<std::string> list = draw("market_loopback_list");
    EXPECT_TRUE(holds(list, "Amber Putih"));
    EXPECT_TRUE(holds(list, "Mandau Kayu"));
    EXPECT_TRUE(holds(list, "10 buah | 1j 20m"));
    EXPECT_TRUE(holds(list, "1 buah | 47j 50m"));
    EXPECT_TRUE(holds(list, "2.500"));
    EXPECT_TRUE(holds(list, "10.000"));
    EXPECT_TRUE(holds(list, "Rudi"));
    // The first row's icon is drawn from the sample install: its frame is not empty inside.
    const ArgbImage picture = CapturePicture(target);
    int icon_pixels = 0;
    for (int y = 194; y < 218; ++y) {
        for (int x = 38; x < 62; ++x) icon_pixels += PixelOf(picture, x, y) != Argb(13, 23, 35) ? 1 : 0;
    }
    EXPECT_GT(icon_pixels, 20);

    client.Send(Press(), RowButton(0));
    client.Send(Release());
    client.Send(Press(), kContinue);
    client.Send(Release());
    ASSERT_TRUE(client.panel.confirmOpen);
    client.clock.now += 700;
    const std::vector<std::string> confirm = draw("market_loopback_confirm");
    EXPECT_TRUE(holds(confirm, "Konfirmasi pembelian"));
    EXPECT_TRUE(holds(confirm, "1 buah dari Rudi"));
    EXPECT_TRUE(holds(confirm, "Bayar sekarang"));
    ReleaseUiTextures(client.ui);
    SetTextRasteriserForTest({});
}

}  // namespace
