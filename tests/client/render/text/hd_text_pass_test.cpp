#include "client/render/text/hd_text_pass.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "common/nearest.h"
#include "tests/client/render/text_engine_fixture.h"

namespace {

constexpr std::uint32_t kHalfWhite = 0x80FFFFFFu;  // a piece drawn twice would show brighter

// The fake font draws "abcdefghij" at (10, 10) and pixel size 7 as one bar: columns 10..69, rows 14..20.
constexpr InkBox kBar{10, 14, 70, 21, 60 * 7};

struct PassScene : TextScene {
    FakeRasteriser fake;
    PassScene() : TextScene(128, 64) { ui.glyph_cache.hd_text_pass = true; }

    void Queue(int x = 10, int y = 10, const SDL_Rect* clip = nullptr) {
        SDL_RenderSetClipRect(Renderer(), clip);
        DrawUiText(ui, Renderer(), "abcdefghij", x, y, kHalfWhite, false, 7, true);
        SDL_RenderSetClipRect(Renderer(), nullptr);
    }
    ArgbImage Flush(float scale = 1.0f, float offset_x = 0.0f, float offset_y = 0.0f) {
        Clear();
        FlushQueuedUiText(ui, Renderer(), scale, offset_x, offset_y);
        return Capture();
    }
};

// Every inked pixel of the picture has one colour: no piece overlapped another.
std::set<std::uint32_t> InkColours(const ArgbImage& picture) {
    std::set<std::uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
    colours.erase(TextScene::kBackground);
    return colours;
}

TEST(HdTextPass, OccludersCutTheClipAndEachPieceDrawsOnce) {
    struct Case {
        const char* name;
        SDL_Rect occluder;
        InkBox left, right;  // the ink left of column 40 and from it on
    } cases[] = {
        {"none", {0, 0, 0, 0}, {10, 14, 40, 21, 30 * 7}, {40, 14, 70, 21, 30 * 7}},
        {"covering", {5, 5, 100, 40}, {}, {}},
        {"thin vertical", {38, 0, 2, 480}, {10, 14, 38, 21, 28 * 7}, {40, 14, 70, 21, 30 * 7}},
        {"hole", {38, 16, 4, 2}, {10, 14, 40, 21, 30 * 7 - 2 * 2}, {40, 14, 70, 21, 30 * 7 - 2 * 2}},
        {"beside", {70, 0, 20, 480}, {10, 14, 40, 21, 30 * 7}, {40, 14, 70, 21, 30 * 7}},
    };
    for (const Case& c : cases) {
        PassScene scene;
        scene.Queue();
        scene.ui.glyph_cache.occluders.push_back(c.occluder);
        const ArgbImage picture = scene.Flush();
        EXPECT_EQ(FindInk(picture, 0, 40), c.left) << c.name;
        EXPECT_EQ(FindInk(picture, 40), c.right) << c.name;
        EXPECT_LE(InkColours(picture).size(), 1u) << c.name;
        EXPECT_FALSE(SDL_RenderIsClipEnabled(scene.Renderer())) << c.name;
    }
}

TEST(HdTextPass, ClipInsideAnOccluderDrawsNothing) {
    PassScene scene;
    const SDL_Rect clip{20, 10, 30, 20};
    scene.Queue(10, 10, &clip);
    scene.Queue(10, 30);
    scene.ui.glyph_cache.occluders = {{15, 5, 50, 40}, {0, 40, 5, 5}};
    const ArgbImage picture = scene.Flush();
    // Only the second text shows, at rows 34..40, where the occluder leaves it: columns 10..14 and 65..69.
    EXPECT_EQ(FindInk(picture), (InkBox{10, 34, 70, 41, 10 * 7}));
}

// The market window's own texts, queued after it recorded its slot, are not hidden by a rectangle equal to the
// slot's; older texts under it are, and a closed market's slots count for nothing.
TEST(HdTextPass, MarketSlotsExemptTheirOwnTexts) {
    const SDL_Rect panel{0, 0, 128, 64};
    struct Case {
        bool market_open;
        bool popup;      // the pop-up's slot rather than the window's
        int rect_wider;  // the occluder differs from the slot by this much in width
        bool older_shown, newer_shown;
    } cases[] = {
        {true, false, 0, false, true},  {true, true, 0, false, true},   {false, false, 0, false, false},
        {false, true, 0, false, false}, {true, false, 1, false, false},
    };
    for (const Case& c : cases) {
        PassScene scene;
        scene.ui.market_open = c.market_open;
        scene.Queue(10, 2);  // older: rows 6..12
        TextExemptionSlot& slot = c.popup ? scene.ui.market_popup_exemption : scene.ui.market_window_exemption;
        slot = {scene.ui.glyph_cache.queued_texts.size(), panel};
        scene.Queue(10, 30);  // newer: rows 34..40
        SDL_Rect occluder = panel;
        occluder.w += c.rect_wider;
        scene.ui.glyph_cache.occluders = {occluder, occluder};
        const ArgbImage picture = scene.Flush();
        const InkBox ink = FindInk(picture);
        const bool older = ink.count > 0 && ink.top == 6;
        const bool newer = ink.count > 0 && ink.bottom == 41;
        EXPECT_EQ(older, c.older_shown) << c.market_open << c.popup << c.rect_wider;
        EXPECT_EQ(newer, c.newer_shown) << c.market_open << c.popup << c.rect_wider;
    }
}

// Scale 1.5 with offset (3.25, 5.5): the font is N(10.5) = 11 pixels, the text at x' = N(18.25) = 18 and
// y' = N(37) - 11 = 26 (11 rows), and every piece of the clip is scaled edge by edge with halves away from zero.
TEST(HdTextPass, PiecesAreScaledEdgeByEdgeIntoTheWindow) {
    PassScene scene;
    const SDL_Rect clip{13, 13, 21, 5};
    scene.Queue(10, 10, &clip);
    scene.ui.glyph_cache.occluders = {{20, 0, 3, 480}};
    const ArgbImage picture = scene.Flush(1.5f, 3.25f, 5.5f);
    EXPECT_EQ(scene.ui.glyph_cache.rendered_texts.count("regular:11:abcdefghij"), 1u);
    // Left piece (13, 13, 7, 5): X = N(22.75) = 23 to N(33.25) = 33. Right piece (23, 13, 11, 5): X = N(37.75) = 38
    // to N(54.25) = 54. Rows: N(25) = 25 to N(32.5) = 33, of which the text covers 26 on.
    EXPECT_EQ(FindInk(picture, 0, 36), (InkBox{23, 26, 33, 33, 10 * 7}));
    EXPECT_EQ(FindInk(picture, 36), (InkBox{38, 26, 54, 33, 16 * 7}));
    EXPECT_FALSE(SDL_RenderIsClipEnabled(scene.Renderer()));
}

// With nothing to cut, the flush draws exactly what drawing at once at that scale draws inside the scaled frame,
// at any scale and offset and across the frame's edge. Tahoma's ragged glyphs, and the fake font's bar, which
// fills its mask to the edges, so that a clip cut one pixel short anywhere would show.
TEST(HdTextPass, UncutTextsComeOutAsDrawnAtOnce) {
    struct Case {
        float scale, offset_x, offset_y;
        int x, y;
    } cases[] = {{1.0f, 0.0f, 0.0f, 3, 2},    {1.5f, 3.25f, 5.5f, 2, 4},   {2.0f, 3.0f, 5.0f, -10, 0},
                 {2.37f, 0.5f, -7.5f, 6, 12}, {0.75f, 10.0f, 0.0f, 40, 1}, {3.0f, -1.5f, 2.5f, 1, 0}};
    for (const bool fake_font : {false, true}) {
        const auto fake = fake_font ? std::make_unique<FakeRasteriser>() : nullptr;
        for (const Case& c : cases) {
            TextScene scene(256, 96);
            const auto edge = [&](int logical, float offset) {
                return Nearest(static_cast<double>(logical) * c.scale + offset);
            };
            const SDL_Rect frame{edge(0, c.offset_x), edge(0, c.offset_y), edge(704, c.offset_x) - edge(0, c.offset_x),
                                 edge(480, c.offset_y) - edge(0, c.offset_y)};
            const char* text = fake_font ? "abcdef" : "Selamat datang di Tavri";
            SDL_RenderSetClipRect(scene.Renderer(), &frame);
            DrawGdiText(scene.ui, scene.Renderer(), text, c.x, c.y, 0xC0E0F0F0u, c.scale, c.offset_x, c.offset_y, 7,
                        false, true);
            SDL_RenderSetClipRect(scene.Renderer(), nullptr);
            const ArgbImage at_once = scene.Capture();
            ASSERT_GT(FindInk(at_once).count, 0);

            scene.Clear();
            scene.ui.glyph_cache.hd_text_pass = true;
            DrawUiText(scene.ui, scene.Renderer(), text, c.x, c.y, 0xC0E0F0F0u, true, 7, false);
            scene.ui.glyph_cache.occluders = {{500, 0, 10, 10}};
            FlushQueuedUiText(scene.ui, scene.Renderer(), c.scale, c.offset_x, c.offset_y);
            EXPECT_EQ(scene.Capture().pixels, at_once.pixels) << text << " at scale " << c.scale;
        }
    }
}

TEST(HdTextPass, FlushKeepsTheListsAndEndsUnclippedEvenWhenEmpty) {
    PassScene scene;
    const SDL_Rect clip{1, 2, 3, 4};
    SDL_RenderSetClipRect(scene.Renderer(), &clip);
    FlushQueuedUiText(scene.ui, scene.Renderer(), 1.0f, 0.0f, 0.0f);
    EXPECT_FALSE(SDL_RenderIsClipEnabled(scene.Renderer()));

    scene.Queue();
    DrawUiText(scene.ui, scene.Renderer(), "", 0, 0, 0xFFFFFFFFu, true, 7, true);
    scene.ui.glyph_cache.occluders = {{100, 0, 5, 5}};
    EXPECT_EQ(FindInk(scene.Flush()), kBar);
    EXPECT_EQ(scene.ui.glyph_cache.queued_texts.size(), 2u);
    EXPECT_EQ(scene.ui.glyph_cache.occluders.size(), 1u);
    EXPECT_EQ(FindInk(scene.Flush()), kBar);  // the same frame flushed again draws the same
}

// A frame as the client draws it with the pass on: the interface into the 704x480 logical target (chat lines
// queued under the chat area's clip, a dialog drawn over them and registered as an occluder), the target scaled
// into a 1408x960 window, then the texts flushed at window resolution. Written as a sheet for a person to look at;
// the dialog must stay free of text and the lines must show beside it.
TEST(HdTextPass, ChatLinesUnderADialogAtWindowScale) {
    TextScene window(1408, 960);
    SDL_Renderer* renderer = window.Renderer();
    SDL_Texture* logical = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 704, 480);
    ASSERT_NE(logical, nullptr);
    UiState& ui = window.ui;
    ui.glyph_cache.hd_text_pass = true;

    const auto fill = [renderer](SDL_Rect rect, std::uint32_t rgb) {
        SDL_SetRenderDrawColor(renderer, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF, 0xFF);
        SDL_RenderFillRect(renderer, &rect);
    };
    SDL_SetRenderTarget(renderer, logical);
    fill({0, 0, 704, 480}, 0x3A3428);
    fill({14, 390, 472, 78}, 0x101014);
    const SDL_Rect chat_area{14, 390, 472, 78};
    SDL_RenderSetClipRect(renderer, &chat_area);
    const char* lines[] = {"Andi: selamat datang di Tavri!", "Sinta: ada yang mau ke gua utara?",
                           "[Pengumuman] Server akan dimulai ulang dalam 10 menit.",
                           "Budi: aku ikut, tunggu di gerbang", "Sinta: baik, lima menit lagi ya"};
    for (int index = 0; index < 5; ++index) {
        DrawUiText(ui, renderer, lines[index], 18, 392 + index * 13, index == 2 ? 0xFF60E0FFu : 0xFFF0F0F0u, true, 7,
                   index != 2);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    const SDL_Rect dialog{160, 300, 240, 150};
    fill(dialog, 0x5A4A30);
    ui.glyph_cache.occluders.push_back(dialog);

    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderCopy(renderer, logical, nullptr, nullptr);
    FlushQueuedUiText(ui, renderer, 2.0f, 0.0f, 0.0f);
    const ArgbImage picture = window.Capture();
    WriteSheetPicture(picture, "hd_text_pass_chat_under_dialog");

    // Where the dialog covers the chat area, only its own colour shows.
    std::size_t inked_in_dialog = 0;
    for (int y = 2 * 300; y < 2 * 450; ++y) {
        for (int x = 2 * 160; x < 2 * 400; ++x) inked_in_dialog += picture.pixels[y * 1408 + x] != 0xFF5A4A30u;
    }
    EXPECT_EQ(inked_in_dialog, 0u);
    // The lines show at window resolution beside the dialog: pixels of the light text colour left of it.
    std::size_t inked_beside = 0;
    for (int y = 2 * 390; y < 2 * 468; ++y) {
        for (int x = 2 * 14; x < 2 * 160; ++x) inked_beside += picture.pixels[y * 1408 + x] == 0xFFF0F0F0u;
    }
    EXPECT_GT(inked_beside, 500u);
    SDL_DestroyTexture(logical);
}

}  // namespace
