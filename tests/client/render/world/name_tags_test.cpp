// Name tags and group markers over a small world whose entities have the boxes a scene would leave them: which
// names and markers show under the options, the pointer, dialogs and bubbles; where the tags stand; and the
// outlined text itself, from its mask builder to its place on the screen.
#include "client/render/world/name_tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "client/render/interface_assets/ui_textures.h"
#include "client/render/text/bitmap_text.h"
#include "client/render/text/outlined_text.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/view_geometry.h"
#include "client/ui/state/control_options.h"
#include "tests/client/render/text_engine_fixture.h"
#include "tests/client/render/world/overlay_scene_kit.h"
#include "tests/support/bitmap_font_file.h"

namespace {

constexpr std::uint32_t kNear = 0x2001;        // one cell left of the own character
constexpr std::uint32_t kFar = 0x2002;         // two cells right
constexpr std::uint32_t kSpring = 0xC0000020;  // an NPC character

// A bitmap font with glyph 31 alone: a 7 x 7 diamond in the middle of a 15-pixel advance.
std::vector<std::uint8_t> MarkerFont() {
    GlyphRecordSpec spec{15, 4, 4, 11, 11, {}, {}};
    for (int row = 0; row < 7; ++row) {
        const int width = 7 - 2 * std::abs(row - 3);
        if (width < 7) spec.runs.push_back(static_cast<std::uint8_t>((7 - width) / 2));
        spec.runs.push_back(static_cast<std::uint8_t>(0x80 | width));
        spec.runs.push_back(0);
    }
    return MakeOneGlyphFont(31, spec);
}

struct NameTags : OverlaySceneKit {
    UiState ui;

    void SetUp() override {
        OverlaySceneKit::SetUp();
        ui.glyph_cache.bitmap_font_file = MarkerFont();
        ui.player_name = "Tavri";
        Place(kOverlayOwnId, 12, 9);
        Player(kNear, 11, 9, "Budi", 1);
        Player(kFar, 14, 9, "Sari", 3);
        CharacterEntity& spring = AddCharacter(kSpring, 12, 12);
        spring.name = "Spring";
        spring.name_present = true;
        Place(kSpring, 12, 12);
        AddCreature(kGuard, 9, 6);
        AddCreature(kWolf, 15, 6);
        FindCreature(w.world, kGuard)->name = "Penjaga";
        FindCreature(w.world, kWolf)->name = "Serigala";
        Place(kGuard, 9, 6);
        Place(kWolf, 15, 6);
    }
    void TearDown() override { ReleaseUiTextures(ui); }

    // Gives an entity the 12 x 24 box a scene would leave over its cell.
    void Place(std::uint32_t id, std::int32_t x, std::int32_t y) {
        const SDL_Point at = Anchor(static_cast<float>(x), static_cast<float>(y));
        if (id == kOverlayOwnId) {
            w.world.local_hit_box = ScreenRect{at.x - 6, at.y - 20, 12, 24};
        } else {
            SetBox(id, at.x - 6, at.y - 20, 12, 24);
        }
    }
    CharacterEntity& Player(std::uint32_t id, std::int32_t x, std::int32_t y, const char* name, std::uint8_t kind) {
        CharacterEntity& player = AddCharacter(id, x, y);
        player.name = name;
        player.name_present = true;
        player.appearance.name_colour = kind;
        Place(id, x, y);
        return player;
    }

    void Options(bool names, bool titles, bool npc_names) {
        ui.control_options.custom_options[kShowCharacterNames] = names;
        ui.control_options.custom_options[kShowTitles] = titles;
        ui.control_options.custom_options[kShowNpcNames] = npc_names;
    }
    void Draw(float scale = 1.0f, float offset_x = 0.0f, float offset_y = 0.0f) {
        DrawNameTags(ui, w.Renderer(), w.world, kOverlayOwnId, scale, offset_x, offset_y);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < ui.name_tags.count; ++i) names.push_back(ui.name_tags.tags[i].name);
        return names;
    }
    const NameTag& Tag(std::uint32_t id) const {
        for (std::size_t i = 0; i < ui.name_tags.count; ++i) {
            if (ui.name_tags.tags[i].entity_id == id) return ui.name_tags.tags[i];
        }
        ADD_FAILURE() << "no tag for " << id;
        static const NameTag none;
        return none;
    }
    std::uint64_t Pixels(std::uint32_t colour) const {
        const ArgbImage picture = w.Capture();
        return static_cast<std::uint64_t>(
            std::count(picture.pixels.begin(), picture.pixels.end(), OpaqueRedLow(colour)));
    }
    SDL_Point NameZone(std::uint32_t id) const {  // a point where the name stands, outside the box
        const SDL_Point at = GetEntityScreenPosition(w.world, id);
        return {at.x + 10, at.y - 60};
    }
};

using NameList = std::vector<std::string>;

TEST_F(NameTags, WhichNamesShowFollowsTheOptionsThePointerAndTheOpenWindows) {
    const SDL_Point near_box = GetEntityScreenPosition(w.world, kNear);
    struct Case {
        const char* what;
        bool names, titles, npc_names;
        SDL_Point pointer;
        DialogKind dialog;
        bool market;
        NameList expected;
    };
    const Case cases[] = {
        {"all on", true, true, true, {-1, -1}, DialogKind::None, false, {"Tavri", "Budi", "Sari", "Spring", "Penjaga"}},
        {"a dialog", true, true, true, {-1, -1}, DialogKind::BoardList, false, {}},
        {"the market", true, true, true, {-1, -1}, DialogKind::None, true, {}},
        {"npc names alone", false, true, true, {-1, -1}, DialogKind::None, false, {"Spring", "Penjaga"}},
        {"npc names off", true, true, false, {-1, -1}, DialogKind::None, false, {"Tavri", "Budi", "Sari"}},
        {"in the box", false, true, false, {near_box.x, near_box.y - 4}, DialogKind::None, false, {"Budi"}},
        {"in the name zone", false, true, false, NameZone(kNear), DialogKind::None, false, {"Budi"}},
        {"the own name zone", false, true, false, NameZone(kOverlayOwnId), DialogKind::None, false, {"Tavri"}},
        {"beside the zone",
         false,
         true,
         false,
         {NameZone(kNear).x + 6, NameZone(kNear).y},
         DialogKind::None,
         false,
         {}},
        {"x known, y not", false, true, false, {near_box.x, -1}, DialogKind::None, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options(c.names, c.titles, c.npc_names);
        ui.pointer_x = c.pointer.x;
        ui.pointer_y = c.pointer.y;
        ui.dialog_kind = c.dialog;
        ui.market_open = c.market;
        Draw();
        EXPECT_EQ(Names(), c.expected);
    }
}

TEST_F(NameTags, TitlesAreStrippedFromPlayersWhileOffAndPutBeforeTheOwnNameWhileOn) {
    FindCharacter(w.world, kNear)->name = "Sir Budi";
    FindCharacter(w.world, kFar)->name = "Ratu ";          // only a title and a blank: no tag while titles are off
    FindCharacter(w.world, kSpring)->name = "Pak Spring";  // NPC names keep their titles
    ui.own_title = "Raja";
    Options(true, false, true);
    Draw();
    EXPECT_EQ(Names(), (NameList{"Tavri", "Budi", "Pak Spring", "Penjaga"}));
    Options(true, true, true);
    Draw();
    EXPECT_EQ(Names(), (NameList{"Raja Tavri", "Sir Budi", "Ratu ", "Pak Spring", "Penjaga"}));

    // Received without a name, or undrawn: no tag; a dying NPC creature neither.
    FindCharacter(w.world, kNear)->name_present = false;
    w.world.entity_hit_boxes.erase(kFar);
    FindCreature(w.world, kGuard)->dying = true;
    Draw();
    EXPECT_EQ(Names(), (NameList{"Raja Tavri", "Pak Spring"}));
}

TEST_F(NameTags, TagsStandAboveTheSeatAndBesideTheOwnCharacterFivePixelsHigher) {
    Options(true, true, true);
    Draw();
    const SDL_Point near_at = GetEntityScreenPosition(w.world, kNear);
    const SDL_Point far_at = GetEntityScreenPosition(w.world, kFar);
    EXPECT_EQ(Tag(kNear).x, near_at.x);
    EXPECT_EQ(Tag(kNear).y, near_at.y - 62 - 5);
    EXPECT_EQ(Tag(kFar).y, far_at.y - 62);
    EXPECT_EQ(near_at.y, far_at.y);
    EXPECT_EQ(Tag(kNear).width, MeasureGdiText(ui, "Budi"));
    EXPECT_EQ(Tag(kOverlayOwnId).colour, kPlainNameColour);
    EXPECT_EQ(Tag(kNear).colour, NameTagColour(1));
    EXPECT_EQ(Tag(kSpring).colour, kNpcNameColour);
    EXPECT_EQ(Tag(kGuard).colour, kNpcNameColour);
    // The names are drawn, in their colours.
    EXPECT_GT(Pixels(NameTagColour(1)), 10u);
    EXPECT_GT(Pixels(NameTagColour(3)), 10u);
    EXPECT_GT(Pixels(kNpcNameColour), 20u);
}

TEST_F(NameTags, TagsAreKeptInsideTheViewAndLeftOutUnderABubble) {
    Options(true, true, false);
    // Where the own name's 7-pixel text lies for a left edge: its colour, and nothing else in white.
    const auto drawn_from = [&](std::int32_t from_x, std::int32_t to_x) {
        const ArgbImage picture = w.Capture();
        std::int32_t first = -1, last = -1;
        for (std::int32_t y = 0; y < 480; ++y) {
            for (std::int32_t x = from_x; x < to_x; ++x) {
                if (picture.pixels[static_cast<std::size_t>(y) * 704 + static_cast<std::size_t>(x)] != 0xFFFFFFFFu) {
                    continue;
                }
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
        return std::pair{first, last};
    };
    ui.player_name = "Tavri Panjang";
    const std::int32_t width = MeasureGdiText(ui, ui.player_name);

    w.world.local_hit_box = ScreenRect{2, 100, 12, 24};  // drawn at the view's left edge
    SetLocalPosition(w.world, 0, 9);
    w.Clear();
    Draw();
    const SDL_Point own = GetEntityScreenPosition(w.world, kOverlayOwnId);
    ASSERT_LT(own.x - width / 2, 16);
    auto [first, last] = drawn_from(0, 200);
    EXPECT_GE(first, 16);
    EXPECT_LE(first, 18);

    SetLocalPosition(w.world, 29, 9);
    w.world.local_hit_box = ScreenRect{480, 100, 12, 24};
    w.Clear();
    Draw();
    std::tie(first, last) = drawn_from(300, 704);
    ASSERT_GT(GetEntityScreenPosition(w.world, kOverlayOwnId).x + width / 2, 484);
    EXPECT_LT(last, 484);
    EXPECT_GE(last, 480);

    // A bubble meeting the box (left - 2, y - 2, width + 5, 15) by one pixel hides the name.
    const NameTag tag = Tag(kOverlayOwnId);
    const std::int32_t left = 484 - tag.width;
    ui.bubble_layout = {SDL_Rect{left - 2 + tag.width + 4, tag.y - 2 + 14, 40, 30}};
    w.Clear();
    Draw();
    std::tie(first, last) = drawn_from(300, 704);
    EXPECT_EQ(first, -1);
    ui.bubble_layout = {SDL_Rect{left - 2 + tag.width + 5, tag.y - 2, 40, 30}};  // beside it
    w.Clear();
    Draw();
    std::tie(first, last) = drawn_from(300, 704);
    EXPECT_NE(first, -1);
}

// The frame's top band covers the top of the map view: a name or a group marker standing there is not drawn over
// it, at the logical scale or at the window's, while those lower down still show.
TEST_F(NameTags, NamesAndMarkersStayOffTheFramesTopBand) {
    std::int32_t row = 9;
    while (row > 0 && Anchor(9.0f, static_cast<float>(row)).y - 62 > 60) --row;
    AddCreature(kGuard, 9, row);
    FindCreature(w.world, kGuard)->name = "Penjaga";
    Place(kGuard, 9, row);
    Player(kFar, 14, row, "Sari", 3);
    const struct {
        float scale, offset_x, offset_y;
        bool names;
    } cases[] = {{1.0f, 0.0f, 0.0f, true}, {1.0f, 0.0f, 0.0f, false}, {2.0f, 6.0f, 4.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.names ? " names" : " markers"));
        Options(c.names, true, true);
        ArgbImage picture;
        if (c.scale == 1.0f) {
            w.Clear();
            Draw();
            picture = w.Capture();
        } else {  // at the window's size, last: the textures belong to the renderer they were made for
            ReleaseUiTextures(ui);
            SoftwareRenderer window(1408, 960);
            DrawNameTags(ui, window.renderer, w.world, kOverlayOwnId, c.scale, c.offset_x, c.offset_y);
            picture = CapturePicture(window);
            ReleaseUiTextures(ui);
        }
        // Pixels of a colour above the band's lower edge, or anywhere.
        const auto count = [&](std::uint32_t colour, bool in_band) {
            const std::size_t band_end =
                std::size_t{picture.width} * static_cast<std::size_t>(70 * c.scale + c.offset_y);
            const auto end =
                in_band ? picture.pixels.begin() + static_cast<std::ptrdiff_t>(band_end) : picture.pixels.end();
            return std::count(picture.pixels.begin(), end, OpaqueRedLow(colour));
        };
        if (c.names) {
            ASSERT_GE(Tag(kGuard).y, 14);
            ASSERT_LE(Tag(kGuard).y, 60);
        }
        EXPECT_EQ(count(c.names ? kNpcNameColour : NameTagColour(3), true), 0);
        EXPECT_GT(count(NameTagColour(1), false), 0);  // Budi's name or marker, on the own row
    }
}

TEST_F(NameTags, GroupMarkersShowForKindsOneToThreeWhileNamesAreOffAndTheEntityIsNotHovered) {
    Options(false, true, false);
    w.world.local.appearance.name_colour = 2;
    FindCharacter(w.world, kSpring)->appearance.name_colour = 1;  // NPCs have none
    Draw();
    // The 25 pixels of each diamond, in the colour of its kind: own 2, Budi 1, Sari 3.
    EXPECT_EQ(Pixels(NameTagColour(1)), 25u);
    EXPECT_EQ(Pixels(NameTagColour(2)), 25u);
    EXPECT_EQ(Pixels(NameTagColour(3)), 25u);
    // The glyph is shared: its tint is put back.
    std::int32_t advance = 0;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetTextureColorMod(GetBitmapGlyphTexture(ui, w.Renderer(), 31, advance), &r, &g, &b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 255, 255}));

    struct Case {
        const char* what;
        std::uint8_t kind, state;
        SDL_Point pointer;
        std::uint64_t pixels;
    };
    const Case cases[] = {
        {"kind 1", 1, 0, {-1, -1}, 25}, {"kind 0", 0, 0, {-1, -1}, 0},         {"kind 4", 4, 0, {-1, -1}, 0},
        {"state 5", 1, 5, {-1, -1}, 0}, {"hovered", 1, 0, NameZone(kNear), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.pointer_x = c.pointer.x;
        ui.pointer_y = c.pointer.y;
        w.Clear();
        DrawGroupMarker(ui, w.Renderer(), w.world, kOverlayOwnId, kNear, c.kind, c.state, 1.0f, 0.0f, 0.0f);
        EXPECT_EQ(Pixels(NameTagColour(1)), c.pixels);
    }
    // Centred on the anchor: x - 15 / 2, 62 px up; the diamond's top row is row 4 of the cell.
    ui.pointer_x = ui.pointer_y = -1;
    w.Clear();
    DrawGroupMarker(ui, w.Renderer(), w.world, kOverlayOwnId, kNear, 1, 0, 1.0f, 0.0f, 0.0f);
    const SDL_Point at = GetEntityScreenPosition(w.world, kNear);
    EXPECT_EQ(w.PixelAt(at.x - 7 + 4 + 3, at.y - 62 + 4), OpaqueRedLow(NameTagColour(1)));
}

TEST_F(NameTags, TheOwnMarkerKindIsTwoWhileTheOwnNameIsInTheGroupList) {
    Options(true, true, false);
    w.world.local.appearance.name_colour = 1;
    Draw();
    EXPECT_EQ(Tag(kOverlayOwnId).colour, NameTagColour(1));
    ui.status_text = "Kelompok\n* TAVRI (ketua)\nBudi\n";
    Draw();
    EXPECT_EQ(Tag(kOverlayOwnId).colour, NameTagColour(2));
}

// ---- The outlined text ----

ArgbImage Drawn(std::int32_t width, std::int32_t height, std::initializer_list<SDL_Point> lit) {
    ArgbImage picture;
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    picture.pixels.assign(static_cast<std::size_t>(width * height), 0xFF000000u);
    for (const SDL_Point& p : lit) picture.pixels[static_cast<std::size_t>(p.y * width + p.x)] = 0xFFFFFFFFu;
    return picture;
}

std::uint32_t AlphaAt(const ArgbImage& mask, int x, int y) {
    return mask.pixels[static_cast<std::size_t>(y) * mask.width + static_cast<std::size_t>(x)] >> 24;
}

TEST(OutlineMasks, SmallTextGetsAStrongFullHaloAndLargeTextAThinFaintOne) {
    const ArgbImage drawn = Drawn(5, 8, {{2, 3}});
    OutlineMasks masks;
    ASSERT_TRUE(BuildOutlineMasks(drawn, 7, masks));
    // Rows 2..4 kept: the lit row and one on each side.
    EXPECT_EQ(masks.top, 2);
    ASSERT_EQ(masks.text.width, 5u);
    ASSERT_EQ(masks.text.height, 3u);
    ASSERT_EQ(masks.outline.height, 3u);
    EXPECT_EQ(masks.text.pixels[1 * 5 + 2], 0xFFFFFFFFu);
    EXPECT_EQ(masks.text.pixels[0], 0x00FFFFFFu);
    EXPECT_EQ(AlphaAt(masks.outline, 2, 1), 0u);  // under the text itself
    for (const SDL_Point p : {SDL_Point{1, 0}, {2, 0}, {3, 0}, {1, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}) {
        EXPECT_EQ(masks.outline.pixels[static_cast<std::size_t>(p.y * 5 + p.x)], 230u << 24) << p.x << "," << p.y;
    }
    EXPECT_EQ(AlphaAt(masks.outline, 0, 1), 0u);

    ASSERT_TRUE(BuildOutlineMasks(drawn, 12, masks));
    for (const SDL_Point p : {SDL_Point{2, 0}, {1, 1}, {3, 1}, {2, 2}}) {
        EXPECT_EQ(AlphaAt(masks.outline, p.x, p.y), 110u) << p.x << "," << p.y;
    }
    for (const SDL_Point p : {SDL_Point{1, 0}, {3, 0}, {1, 2}, {3, 2}}) {
        EXPECT_EQ(AlphaAt(masks.outline, p.x, p.y), 0u) << p.x << "," << p.y;
    }
}

TEST(OutlineMasks, TheKeptRowsStopAtThePictureAndNothingLitGivesNothing) {
    OutlineMasks masks;
    ASSERT_TRUE(BuildOutlineMasks(Drawn(4, 6, {{0, 0}, {3, 5}}), 7, masks));
    EXPECT_EQ(masks.top, 0);
    EXPECT_EQ(masks.text.height, 6u);
    // The halo's neighbours stop at the picture's edges.
    EXPECT_EQ(AlphaAt(masks.outline, 1, 1), 230u);
    EXPECT_EQ(AlphaAt(masks.outline, 2, 4), 230u);
    EXPECT_EQ(AlphaAt(masks.outline, 2, 2), 0u);
    EXPECT_FALSE(BuildOutlineMasks(Drawn(4, 6, {}), 7, masks));
}

// With the stand-in rasteriser (6 px a character, ascent = height, descent 3, a solid bar as tall as the size).
TEST(OutlinedText, IsRenderedOncePerSizeAndPlacedCentredOnItsBaseline) {
    FakeRasteriser fonts;
    TextScene scene(400, 200);
    DrawOutlinedGdiText(scene.ui, scene.Renderer(), "ab", 100, 50, 0xFF40E0FFu, 1.0f, 0.0f, 0.0f);
    const auto& texts = scene.ui.glyph_cache.rendered_texts;
    ASSERT_EQ(texts.count("7:ab"), 1u);
    const RenderedText& small = texts.at("7:ab");
    ASSERT_NE(small.outline_texture, nullptr);
    // 12 + 4 wide; the bar's rows 2..8 of 14, kept from 1 to 9; ascent 7 - 1 + 2.
    EXPECT_EQ(small.width, 16);
    EXPECT_EQ(small.height, 9);
    EXPECT_EQ(small.ascent, 8);
    // Left nearest(106 - 8) = 98, top 59 - 8 = 51: the bar at 100..111 x 52..58, the halo one pixel around it.
    EXPECT_EQ(FindInk(scene.Capture()), (InkBox{99, 51, 113, 60, 14 * 9}));
    EXPECT_EQ(scene.Capture().pixels[55 * 400 + 105], 0xFFFFE040u);

    // At scale 2 and an offset: size 14, the thin outline without its corners.
    TextScene large(400, 200);
    DrawOutlinedGdiText(large.ui, large.Renderer(), "ab", 100, 50, 0xFF40E0FFu, 2.0f, 3.0f, 5.0f);
    ASSERT_EQ(large.ui.glyph_cache.rendered_texts.count("14:ab"), 1u);
    EXPECT_EQ(large.ui.glyph_cache.rendered_texts.at("14:ab").ascent, 15);
    // Left nearest(106 x 2 + 3 - 8) = 207; top nearest(59 x 2 + 5) - 15 = 108.
    EXPECT_EQ(FindInk(large.Capture()), (InkBox{208, 108, 222, 124, 14 * 16 - 4}));

    // Drawn again: from the cache, the same picture.
    const ArgbImage before = scene.Capture();
    scene.Clear();
    DrawOutlinedGdiText(scene.ui, scene.Renderer(), "ab", 100, 50, 0xFF40E0FFu, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(scene.Capture().pixels, before.pixels);
    EXPECT_EQ(texts.size(), 1u);
}

TEST(OutlinedText, AFailedTextDrawsAndCachesNothing) {
    FakeRasteriser fonts;
    TextScene scene(200, 100);
    DrawOutlinedGdiText(scene.ui, scene.Renderer(), "", 10, 10, 0xFFFFFFFFu, 1.0f, 0.0f, 0.0f);
    DrawOutlinedGdiText(scene.ui, nullptr, "ab", 10, 10, 0xFFFFFFFFu, 1.0f, 0.0f, 0.0f);
    DrawOutlinedGdiText(scene.ui, scene.Renderer(), std::string(2000, 'x'), 10, 10, 0xFFFFFFFFu, 1.0f, 0.0f, 0.0f);
    DrawOutlinedGdiText(scene.ui, scene.Renderer(), "   ", 10, 10, 0xFFFFFFFFu, 1.0f, 0.0f, 0.0f);  // nothing lit
    EXPECT_TRUE(scene.ui.glyph_cache.rendered_texts.empty());
    EXPECT_EQ(FindInk(scene.Capture()).count, 0);

    fonts.makes = [](std::int32_t) { return false; };
    TextScene fontless(200, 100);
    DrawOutlinedGdiText(fontless.ui, fontless.Renderer(), "cd", 10, 10, 0xFFFFFFFFu, 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(fontless.ui.glyph_cache.rendered_texts.empty());
    EXPECT_EQ(FindInk(fontless.Capture()).count, 0);
}

// ---- Golden pictures with Tahoma ----

// Players of the four tag colours and an NPC around the own character, over a striped ground.
struct TagSheet : NameTags {
    void SetUp() override {
        NameTags::SetUp();
        Player(0x2003, 10, 7, "Merah Delima", 1);
        Player(0x2004, 14, 7, "Kuning", 2);
        Player(0x2005, 10, 11, "Biru Laut", 3);
        FindCharacter(w.world, kFar)->appearance.name_colour = 0;
    }
    static void Stripes(SDL_Renderer* renderer, float scale, float offset_x, float offset_y) {
        for (int x = 0; x < 704; x += 8) {
            const bool light = (x / 8) % 2 == 0;
            SDL_SetRenderDrawColor(renderer, light ? 200 : 40, light ? 190 : 70, light ? 160 : 50, 255);
            const SDL_Rect band{static_cast<int>(static_cast<float>(x) * scale + offset_x), 0,
                                static_cast<int>(8 * scale), static_cast<int>(480 * scale + offset_y)};
            SDL_RenderFillRect(renderer, &band);
        }
    }
};

TEST_F(TagSheet, NamesInTheirColoursAtScaleOneAndTwo) {
    Options(true, true, true);
    Stripes(w.Renderer(), 1.0f, 0.0f, 0.0f);
    Draw();
    const SDL_Point own = GetEntityScreenPosition(w.world, kOverlayOwnId);
    ExpectGoldenPicture(CropPicture(w.Capture(), own.x - 110, own.y - 150, 220, 150), "name_tags_scale1");

    ReleaseUiTextures(ui);  // the textures belong to the renderer they were made for
    SoftwareRenderer large(1408, 960);
    Stripes(large.renderer, 2.0f, 6.0f, 4.0f);
    DrawNameTags(ui, large.renderer, w.world, kOverlayOwnId, 2.0f, 6.0f, 4.0f);
    EXPECT_EQ(ui.glyph_cache.rendered_texts.count("14:Kuning"), 1u);
    ExpectGoldenPicture(CropPicture(CapturePicture(large), 2 * (own.x - 110) + 6, 2 * (own.y - 150) + 4, 440, 300),
                        "name_tags_scale2");
    ReleaseUiTextures(ui);  // the large renderer's textures go before it does
}

TEST_F(TagSheet, TheThreeGroupMarkers) {
    Options(false, true, false);
    Stripes(w.Renderer(), 1.0f, 0.0f, 0.0f);
    Draw();
    const SDL_Point own = GetEntityScreenPosition(w.world, kOverlayOwnId);
    ExpectGoldenPicture(CropPicture(w.Capture(), own.x - 60, own.y - 130, 120, 136), "group_markers");
}

}  // namespace
