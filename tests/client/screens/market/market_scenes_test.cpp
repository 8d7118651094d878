// Every page and overlay of the market window drawn as the game draws it: the sample install's item icons, the
// real Tahoma texts through the HD text pass at scale 1, over a game screen whose own text lies under the window.
// Each picture is written to ui-scenes/market_*.png for a person to look at; the probes check what each must
// show, and that the interface's text never shows through the window or its pop-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/market/market_rows.h"
#include "client/render/text/hd_text_pass.h"
#include "client/render/text/text_draw.h"
#include "client/screens/market/market_pages.h"
#include "client/screens/market/market_preview.h"
#include "client/ui/state/ui_state_accessors.h"
#include "market_events.h"
#include "tests/client/screens/ui_scene_fixture.h"

namespace {

// Holds a market window together with the surface it is drawn on, the loaded interface pictures
// and the text engine. The panel and ui members are references into window, so a copy would still
// point into the object it was copied from; copying is therefore deleted. Window is declared
// before them because members are built in that order.
struct MarketPictures {
    MarketWindow window;
    RenderWorld scene{704, 480};
    MarketPanel& panel = window.panel;
    UiState& ui = window.ui;

    MarketPictures() {
        SetTextRasteriserForTest(MakeTahomaRasteriser());
        std::string error;
        EXPECT_TRUE(LoadInterfaceAssets(ui, SampleDataFolder(), error)) << error;
        InstallTextMeasurer(ui);
        // Texts are now queued during a frame and drawn by FlushQueuedUiText, so Frame has to call
        // it before the capture.
        ui.glyph_cache.hd_text_pass = true;
    }
    // The body runs before the members are destroyed, so the textures are released while the scene
    // they were drawn with still exists. The rasteriser is shared by the whole process and is
    // emptied for the next test.
    ~MarketPictures() {
        ReleaseUiTextures(ui);
        SetTextRasteriserForTest({});
    }
    MarketPictures(const MarketPictures&) = delete;
    MarketPictures& operator=(const MarketPictures&) = delete;

    // A frame: the game screen with a chat text where the window will stand, the market, the text pass's flush.
    ArgbImage Frame(bool interface_text = true) {
        // Both lists would otherwise carry entries over from the frame before: old texts would be
        // drawn again, and old rectangles could hide new ones.
        ui.glyph_cache.queued_texts.clear();
        GetOcclusionRects(ui).clear();
        scene.Clear(UiScene::kBackground);
        if (interface_text) {
            DrawUiText(ui, scene.Renderer(), "Rudi: teks obrolan di bawah jendela pasar", 60, 250, 0xFFFFFFFFu, true, 9,
                       true);
        }
        DrawMarket(panel, scene.Renderer(), ui);
        // Flushed after the market is drawn, when the frame's occlusion rectangles are complete. A
        // queued text is drawn late, so being drawn under the window is not enough to hide it.
        FlushQueuedUiText(ui, scene.Renderer(), 1.0f, 0.0f, 0.0f);
        return scene.Capture();
    }
    // The frame written for a person, checked to hide the interface's text.
    ArgbImage Save(const std::string& name) {
        // The same frame is drawn without and with the chat text, and every pixel must match. The
        // clock moves only when a test moves it, so the chat text is the one intended difference
        // between the two.
        const ArgbImage without = Frame(false);
        const ArgbImage picture = Frame(true);
        EXPECT_EQ(picture.pixels, without.pixels) << name << ": the chat text shows through the market";
        SaveUiScenePicture(picture, "market_" + name);
        return picture;
    }

    // The reply is built from the last recorded request, so call this only after a step that sent
    // one. A failed ASSERT here leaves this helper but not the test that called it.
    void Answer(const std::vector<MarketListing>& rows, bool member = true, const std::string& message = "") {
        MarketReply reply = window.recording.ReplyToLast();
        reply.rows = rows;
        reply.memberFlag = member;
        reply.serverTime = kServerTime;
        reply.message = message;
        ASSERT_TRUE(window.recording.Apply(reply));
    }
    void OpenLive(const std::vector<MarketListing>& rows) {
        ASSERT_TRUE(window.Send(ShiftO()));
        Answer(rows);
    }
    void OpenPreview() {
        // Replaced before the shortcut is sent, because the connection is asked about when the
        // window opens.
        panel.connectedCallback = [] { return false; };
        ASSERT_TRUE(window.Send(ShiftO()));
        ASSERT_FALSE(panel.live);
    }
};

MarketListing Listing(std::uint64_t id, const std::string& name, std::uint16_t look, std::uint32_t gold,
                      std::uint32_t cash, const std::string& seller, std::uint64_t expires_in) {
    MarketListing row = Row(id, name, gold, cash);
    row.look = look;
    row.seller = seller;
    // Gives quantities from 1 to 7 that depend on the id alone: id 16 gives 16 % 7 + 1 = 3.
    row.quantity = static_cast<std::uint32_t>(id % 7 + 1);
    // Counted from the same server time that Answer puts into the reply, so expires_in is the time
    // left when the reply arrives.
    row.expiresAt = kServerTime + expires_in;
    return row;
}

// The rows cover the cases that strain the layout: a name and a seller too long for their columns,
// prices in gold only, in cash only and in both, and times left from 30 seconds to two days.
std::vector<MarketListing> SearchRows() {
    return {
        Listing(16, "Amber Putih", 428, 2500, 25, "Rudi", 5400),
        Listing(15, "Mandau Kayu Bertuah dari Hutan Larangan yang Sangat Panjang Namanya", 2, 10000, 0,
                "SintaPenjualTerbaik", 172800),
        Listing(14, "Tameng Kayu", 898, 0, 50, "Bayu", 600),
        Listing(13, "Cincin Peasant", 240, 1250000, 60, "Wulan", 30),
        Listing(12, "Kalung Giok", 300, 85000, 150, "Dimas", 9000),
        Listing(11, "Sepatu Kulit", 310, 900, 0, "Ayu", 86400),
    };
}

std::uint32_t ArgbOf(std::uint32_t market_colour) {
    // Market colours hold red in the lowest byte and blue in the third, so the two change places
    // and full alpha is added: 0x00AAE7FF becomes 0xFFFFE7AA.
    return 0xFF000000u | (market_colour & 0xFF) << 16 | (market_colour & 0xFF00) | (market_colour >> 16 & 0xFF);
}

TEST(MarketScenes, LiveSearchWithItsOverlays) {
    MarketPictures p;
    p.OpenLive(SearchRows());
    // Ten minutes in milliseconds: as long as listing 14 had left, and longer than the 30 seconds
    // of listing 13.
    p.window.clock.now += 600000;
    const ArgbImage search = p.Save("live_search");
    // Each probe reads a single pixel, so moving or recolouring one of these parts means changing
    // its probe too.
    EXPECT_EQ(PixelOf(search, 29, 47), ArgbOf(MarketColour(255, 231, 170)));    // a corner stud
    EXPECT_EQ(PixelOf(search, 37, 194), ArgbOf(MarketColour(59, 77, 98)));      // the first icon frame
    EXPECT_EQ(PixelOf(search, 455, 207), ArgbOf(MarketColour(120, 148, 178)));  // the thumb at the top
    EXPECT_EQ(PixelOf(search, 34, 326), ArgbOf(MarketColour(41, 61, 85)));      // the status bar

    p.window.Click(kSortButton);
    const ArgbImage menu = p.Save("live_sort_menu");
    EXPECT_EQ(PixelOf(menu, 296, 144), ArgbOf(MarketColour(186, 154, 83)));
    // Picking a row also closes the menu, which would otherwise cover the list in the next
    // picture.
    p.window.Click(SortMenuRow(1));

    p.window.Send(Motion(), {120, 205});
    const MarketListing* hovered = GetHoveredMarketRow(p.panel);
    ASSERT_NE(hovered, nullptr);
    // Put straight into the cache under the hovered row's key, so the pop-up has its text without
    // a detail reply.
    p.panel.detailCache[MarketDetailKey(0, *hovered)] =
        hovered->itemName +
        "\nBatu amber yang dipoles halus, dipakai tukang perhiasan di seluruh negeri untuk cincin dan kalung."
        "\nBerat: 1\nHarga toko: 250 Gold";
    // The picture is dropped; the frame is drawn so that the hover is noticed before the clock
    // moves on by the 300 milliseconds the pop-up waits for.
    p.Frame();
    p.window.clock.now += 300;
    const ArgbImage popup = p.Save("live_detail_popup");
    // Ten pixels to the right of the pointer at (120, 205) and twelve below it.
    EXPECT_EQ(PixelOf(popup, 130, 217), ArgbOf(MarketColour(108, 152, 204)));  // its outline at (130, 217)
}

TEST(MarketScenes, LiveBuyAndConfirmation) {
    MarketPictures p;
    p.OpenLive(SearchRows());
    p.window.Click(RowButton(0));
    ASSERT_TRUE(p.panel.buyPageOpen);
    p.window.Click(kBuyQuantityBox);
    // Clears the quantity already in the box, as typing would add to it. The 3 typed next is all
    // that the first of the rows, id 16, has for sale.
    p.window.Send(KeyDown(SDLK_BACKSPACE));
    p.window.Type("3");
    p.Save("live_buy");
    p.window.Click(kPayWithCash);
    p.window.Click(kContinue);
    ASSERT_TRUE(p.panel.confirmOpen);
    p.Save("live_confirm_checking");
    // The confirmation is pictured at once and again 700 milliseconds later, so both its checking
    // state and what follows are kept.
    p.window.clock.now += 700;
    const ArgbImage confirm = p.Save("live_confirm");
    EXPECT_EQ(PixelOf(confirm, 96, 133), ArgbOf(MarketColour(112, 78, 37)));
}

TEST(MarketScenes, LiveSellPageAndPicker) {
    MarketPictures p;
    p.OpenLive(SearchRows());
    p.window.Click(TabAt(1));
    std::vector<MarketListing> items;
    // Seven items with looks from 428 to 728 in steps of 50; the third has a name long enough to
    // test how the page and the picker shorten or fit it.
    for (std::uint64_t i = 0; i < 7; ++i) {
        items.push_back(Listing(30 + i,
                                i == 2 ? "Ramuan Penyembuh Luka Berat Berkhasiat Tinggi Sekali Untuk Petualang"
                                       : "Barang " + std::to_string(i + 1),
                                static_cast<std::uint16_t>(428 + i * 50), 0, 0, "", 0));
    }
    p.Answer(items);
    p.window.Click({150, 230});  // the cash price box
    p.Save("live_sell");
    p.window.Click({300, 135});
    ASSERT_TRUE(p.panel.pickerOpen);
    p.Save("live_picker");

    // A second set for a player who is not a member. It is destroyed before p and empties the
    // shared rasteriser, so p must not draw after it.
    MarketPictures q;
    q.OpenLive({});
    q.window.Click(TabAt(1));
    q.Answer({}, false);
    q.Save("live_sell_nonmember");
}

TEST(MarketScenes, LiveOwnSalesClaimsAndHistory) {
    MarketPictures p;
    p.OpenLive({});
    p.Save("live_search_empty");
    p.window.Click(TabAt(2));
    // Saved before the request of this tab is answered, so the picture shows the window waiting.
    p.Save("live_busy");
    p.Answer({Listing(41, "Amber Putih", 428, 2500, 25, "Saya", 5400),
              Listing(40, "Mandau Kayu", 2, 10000, 0, "Saya", 100)});
    p.window.Click(RowButton(0));
    p.Save("live_my_sales");

    p.window.Click(TabAt(3));
    // In these rows status 2 stands for the proceeds of a sale, with the currency named in the
    // seller field, 1 for a bought item and 4 for an expired listing.
    MarketListing sold = Listing(52, "Hasil Amber Putih", 428, 12500, 0, "GOLD", 0);
    sold.rowStatus = 2;
    MarketListing cash = Listing(51, "Hasil Tameng Kayu", 898, 0, 0, "CASH", 0);
    cash.rowStatus = 2;
    MarketListing bought = Listing(50, "Cincin Peasant", 240, 0, 0, "Wulan", 0);
    bought.rowStatus = 1;
    MarketListing expired = Listing(49, "Kalung Giok", 300, 0, 0, "Saya", 0);
    expired.rowStatus = 4;
    p.Answer({sold, cash, bought, expired});
    p.Save("live_claims");

    p.window.Click(TabAt(4));
    p.Answer({Listing(60, "Amber Putih", 428, 12500, 0, "Rudi", 0), Listing(59, "Tameng Kayu", 898, 0, 50, "Bayu", 0)});
    p.Save("live_history");
}

TEST(MarketScenes, PreviewPages) {
    MarketPictures p;
    p.OpenPreview();
    const ArgbImage search = p.Save("preview_search");
    EXPECT_EQ(PixelOf(search, 34, 324), ArgbOf(MarketColour(29, 47, 55)));
    p.window.Click(kSortButton);
    p.Save("preview_sort_menu");
    p.window.Click(SortMenuRow(2));
    // Amber Putih comes first in sort order 2 as in the others, so this opens its buy page.
    p.window.Click(RowButton(0));
    ASSERT_TRUE(HasMarketSelection(p.panel));
    p.Save("preview_buy");
    p.window.Click(TabAt(1));
    p.window.Click({150, 230});
    p.window.Type("40");
    p.Save("preview_sell");
    for (int tab = 2; tab <= 4; ++tab) {
        p.window.Click(TabAt(tab));
        p.Save("preview_tab" + std::to_string(tab));
    }
}

}  // namespace
