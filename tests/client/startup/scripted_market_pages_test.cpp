// The local market pages and the preview-only names as a player's runs start them on the sample install: each
// runs its one frame, saves its picture and ends with exit code 0 without a result line. The market pages' "-live"
// window talks to a loop-back that keeps every request, and nothing leaves the client even where a connection to
// the map server is up.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sstream>
#include <string>
#include <vector>

#include "client/market/market_link.h"
#include "client/screens/market/market_preview.h"
#include "client/shell/scripted/scripted_market.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "tests/client/session/wire.h"
#include "tests/client/startup/staged_install.h"

namespace fs = std::filesystem;

namespace {

// The lines a check prints: "... OK", "... OK: ...", "... FAILED..."; the capture's own line is not one of them.
std::vector<std::string> CheckLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);) {
        if (line.find("CAPTURE OK: ") != std::string::npos || line.find("CAPTURE FAILED") != std::string::npos) {
            continue;
        }
        if (line.find(" OK") != std::string::npos || line.find("FAILED") != std::string::npos) lines.push_back(line);
    }
    return lines;
}

// A part of the map view in the 1408x960 picture, away from the characters and the cursor.
constexpr SDL_Rect kMapArea{60, 160, 400, 400};

// The mean of the red, green and blue values over the area; -1 when the picture does not load.
double MeanBrightness(const fs::path& bmp, const SDL_Rect& area) {
    SDL_Surface* loaded = SDL_LoadBMP(platform::PathText(bmp).c_str());
    if (loaded == nullptr) return -1.0;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (picture == nullptr) return -1.0;
    double sum = 0.0;
    std::size_t count = 0;
    for (int y = area.y; y < area.y + area.h && y < picture->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = area.x; x < area.x + area.w && x < picture->w; ++x) {
            const Uint32 pixel = row[x];
            sum += ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
            ++count;
        }
    }
    SDL_FreeSurface(picture);
    return count == 0 ? -1.0 : sum / (3.0 * static_cast<double>(count));
}

struct MarketPage {
    const char* page;
    bool capture;
    const char* options = "";
};

void ExpectQuietRuns(const StagedInstall& install, const std::vector<MarketPage>& cases) {
    const Arguments settings = {"--graphics-settings-file", platform::PathText(install.TempRoot() / "graphics.ini")};
    const std::vector<EnvChange> environment = {{"LOCALAPPDATA", platform::PathText(install.TempRoot())}};
    for (const MarketPage& c : cases) {
        SCOPED_TRACE(c.page);
        const fs::path bmp = install.Scratch(std::string(c.page) + ".bmp");
        // Without a capture the first frame is the last through the start-up check.
        const Arguments end =
            c.capture ? Arguments{"--capture", platform::PathText(bmp)} : Arguments{"--startup-check"};
        const ProgramRun run = install.Run(
            ArgumentList({{"--full-ui-demo", "--ui-page", c.page}, Words(c.options), settings, end}), environment);
        EXPECT_EQ(run.code, 0) << run.output;
        EXPECT_EQ(CheckLines(run.output), std::vector<std::string>{}) << run.output;
        if (c.capture) {
            EXPECT_TRUE(Contains(run.output, "CAPTURE OK: " + platform::PathText(bmp) + "\n")) << run.output;
        }
    }
}

TEST(ScriptedMarketPages, TheLiveWindowPagesEndQuietly) {
    ExpectQuietRuns(StagedInstall(), {{"local-auction-gm2-live", true},
                                      {"local-auction-gm2-live-sell", true},
                                      {"local-auction-gm2-live-claims", true},
                                      {"local-auction-gm2-live-tooltip", true}});
}

TEST(ScriptedMarketPages, TheConfirmationAndPreviewWindowPagesEndQuietly) {
    ExpectQuietRuns(StagedInstall(), {{"local-auction-gm2-live-confirm", true},
                                      {"local-auction-gm1", true},
                                      {"local-auction-gm2-sort", true},
                                      {"local-auction-gm99", true}});
}

TEST(ScriptedMarketPages, ThePreviewOnlyNamesEndQuietlyWithAndWithoutACapture) {
    const StagedInstall install;
    // The demo world's packets give the own character and others to lock on.
    ExpectQuietRuns(install, {{"gm-light", true},
                              {"cursor", true},
                              {"targetlock", true, "--packet-demo"},
                              {"targetlockself", false, "--packet-demo"},
                              {"gm-light", false}});
    // The GM light at 40 per cent leaves the map view 40 per cent of the light the plain page shows.
    const double dim = MeanBrightness(install.Scratch("gm-light.bmp"), kMapArea);
    const double full = MeanBrightness(install.Scratch("cursor.bmp"), kMapArea);
    EXPECT_GT(full, 0.0);
    EXPECT_NEAR(dim, full * 0.4, full * 0.05);
}

// A run on the game screen with the market and its live callbacks, joined to a connection on the map server when
// asked (the preview window is what opens without one).
struct MarketRun {
    std::unique_ptr<ClientRun> run = std::make_unique<ClientRun>();
    Wire wire;

    MarketRun(const char* page, bool connected) {
        ClientRun& r = *run;
        r.options.full_ui_demo = true;
        r.options.ui_page = page;
        r.flags.capture_mode = true;
        InitWorldView(r.view.emplace());
        r.world.emplace();
        ConstructWorldState(*r.world, *r.view);
        r.session.emplace();
        ConstructProtocolSession(*r.session, *r.world);
        InitUiState(r.ui.emplace());
        InitMarketPanel(r.market.emplace());
        if (connected) r.connection = std::move(wire.connection);
        InstallLiveMarketCallbacks(*r.market, *r.session, r.connection);
    }
};

TEST(ScriptedMarketPages, TheLoopBackKeepsEveryRequestAndNothingLeavesTheClient) {
    const struct {
        const char* page;
        std::uint8_t gm_level;
        bool live;
        std::vector<std::uint8_t> kinds;  // of the requests the loop-back kept, in order
        std::int32_t tab;
        std::size_t list_rows;  // the search's three rows, or the claims' three
        std::size_t sellable_rows;
        bool pending;  // a request still waits for its answer
    } cases[] = {
        {"local-auction-gm2-live", 2, true, {1}, 0, 3, 0, false},
        {"local-auction-gm2-live-sell", 2, true, {1, 2}, 1, 3, 2, false},
        {"local-auction-gm2-live-claims", 2, true, {1, 5}, 3, 3, 0, false},
        {"local-auction-gm99-live", 99, true, {1}, 0, 3, 0, false},
        // Below GM 2 the live window only asks; no answer comes.
        {"local-auction-gm1-live", 1, true, {1}, 0, 0, 0, true},
        {"local-auction-gm-live", 0, true, {1}, 0, 0, 0, true},
        {"local-auction-gm2", 2, false, {}, 0, 0, 0, false},
        {"local-auction-gm2-sell", 2, false, {}, 1, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        MarketRun m(c.page, c.live);
        ClientRun& run = *m.run;
        const std::shared_ptr<MarketLoopBack> loop_back = PrepareLocalAuctionPage(run);
        EXPECT_EQ(GetGmLightLevel(*run.session), c.gm_level);
        const MarketPanel& panel = *run.market;
        EXPECT_TRUE(IsMarketOpen(panel));
        EXPECT_EQ(panel.live, c.live);
        EXPECT_EQ(GetMarketTab(panel), c.tab);
        EXPECT_EQ(panel.rows.size(), c.list_rows);
        EXPECT_EQ(panel.sellableItems.size(), c.sellable_rows);
        EXPECT_EQ(panel.pending, c.pending);
        ASSERT_EQ(loop_back != nullptr, c.live);
        if (c.live) {
            std::vector<std::uint8_t> kinds;
            for (const std::vector<std::uint8_t>& request : loop_back->requests) {
                EXPECT_EQ(request.size(), kMarketRequestSize);
                if (request.size() > 1) kinds.push_back(request[1]);
            }
            EXPECT_EQ(kinds, c.kinds);
        }
        EXPECT_EQ(m.wire.TakePackets(), std::vector<RecordedPacket>{});
    }
}

}  // namespace
