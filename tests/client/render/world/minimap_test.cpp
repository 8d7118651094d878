// The minimap window: its wheel and click handling, the zoomed view and its tile budget, the whole-map picture and
// when it is made again, the markers, the warp labels and the hover box, and pictures of both views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/render/textures/tile_textures.h"
#include "client/render/world/minimap_map.h"
#include "client/render/world/minimap_window.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/streamed_map.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/support/bitmap_font_file.h"
#include "tests/support/render_kit.h"
#include "tools/datakit/bitmap_font_writer.h"

namespace {

constexpr SDL_Rect kSmallMap{26, 43, 192, 144};
constexpr SDL_Rect kWholeMap{10, 25, 684, 445};

std::uint32_t Argb(int r, int g, int b) {
    return 0xFF000000u | static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

// Each channel of `top` laid over `bottom` at `alpha`, within the rounding of a few blends.
void ExpectBlend(std::uint32_t actual, std::uint32_t top, std::uint32_t bottom, int alpha, const char* where) {
    for (int shift : {16, 8, 0}) {
        const int t = static_cast<int>((top >> shift) & 0xFF);
        const int b = static_cast<int>((bottom >> shift) & 0xFF);
        EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF), b + (t - b) * alpha / 255.0, 3.0) << where;
    }
}

MapCell Cell(std::uint16_t tile, std::uint16_t object = 0) {
    return {tile, 0, object};
}

// A 40 x 30 map of floor tile 0 from 64 kit tiles; the local character stands in its middle (20, 15).
struct MinimapFixture : ::testing::Test {
    RenderWorld w{704, 480};
    UiState ui;

    MinimapFixture() {
        std::string error;
        EXPECT_TRUE(MakeKitBank(KitTiles(64), w.view.tile_bank, error)) << error;
        EXPECT_TRUE(MakeKitBank(KitTiles(8), w.view.object_tile_bank, error)) << error;
        EXPECT_TRUE(SetMapSize(w.world, 40, 30, error)) << error;
        ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(7);
        ui.minimap_shown = true;
    }
    ~MinimapFixture() override { ReleaseUiTextures(ui); }

    MapCell& At(std::int32_t x, std::int32_t y) {
        MapGrid& grid = w.view.map_grid;
        return grid.cells[static_cast<std::size_t>(y) * grid.width + x];
    }
    // Colour of floor tile i, and of object tile i, as the kit draws them.
    static std::uint32_t Floor(int i) { return KitColour(0, static_cast<std::uint8_t>(48 + i)); }
    static std::uint32_t Object(int i) { return Floor(i); }

    // The middle pixel of a cell in the whole-map picture drawn into kWholeMap.
    std::uint32_t WholeCellPixel(std::int32_t c, std::int32_t r) const {
        const MapGrid& grid = w.view.map_grid;
        const int x0 = c * kWholeMap.w / grid.width, x1 = (c + 1) * kWholeMap.w / grid.width;
        const int y0 = r * kWholeMap.h / grid.height, y1 = (r + 1) * kWholeMap.h / grid.height;
        return w.PixelAt(kWholeMap.x + (x0 + x1) / 2, kWholeMap.y + (y0 + y1) / 2);
    }
    void DrawWhole(bool warps = false, std::uint8_t opacity = 255) {
        DrawMinimapMap(w.world, w.Renderer(), kWholeMap, 25, opacity, true, warps);
    }
    void AddCharacter(std::uint32_t id, std::int32_t x, std::int32_t y, std::uint8_t state) {
        CharacterEntity character;
        character.id = id;
        character.x = character.previous_x = x;
        character.y = character.previous_y = y;
        character.appearance.state = state;
        AddOrUpdateCharacter(w.world, character);
    }
};

TEST_F(MinimapFixture, WheelTurnsZoomOnlyOverTheShownWindow) {
    struct Case {
        bool shown;
        bool whole;
        std::int32_t x, y, delta, zoom;
        bool taken;
        std::int32_t zoom_after;
    };
    const Case cases[] = {
        {false, false, 100, 100, 1, 1, false, 1},  // hidden
        {true, false, 100, 100, 0, 1, false, 1},   // no turn
        {true, false, 20, 22, 1, 1, true, 2},      // the small window's first pixel
        {true, false, 223, 204, -1, 1, true, 0},   // and its last
        {true, false, 224, 100, 1, 1, false, 1},   // just right of it
        {true, false, 100, 205, 1, 1, false, 1},   // just below it
        {true, false, 100, 100, 1, 3, true, 3},    // the last level stays, the turn is still taken
        {true, false, 100, 100, -4, 0, true, 0},   // so does the first
        {true, true, 699, 475, 2, 1, true, 2},     // the whole-map view's window
        {true, true, 700, 100, 1, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " delta " << c.delta);
        ui.minimap_shown = c.shown;
        ui.minimap_full_map = c.whole;
        ui.minimap_zoom = c.zoom;
        EXPECT_EQ(HandleMinimapWheel(ui, c.x, c.y, c.delta), c.taken);
        EXPECT_EQ(ui.minimap_zoom, c.zoom_after);
    }
}

TEST_F(MinimapFixture, ClicksOnTheTitleButtonsAndAroundTheWindow) {
    // The small window's buttons lie at x 131, 149, 167, 185 and 203, y 25..39.
    EXPECT_FALSE(HandleMinimapClick(ui, 224, 22));  // outside the small window: left to the game
    EXPECT_FALSE(HandleMinimapClick(ui, 19, 100));
    EXPECT_TRUE(HandleMinimapClick(ui, 100, 100));  // inside but on no button: taken, nothing changes
    EXPECT_TRUE(HandleMinimapClick(ui, 147, 30));   // between "A" and "W"
    EXPECT_EQ(ui.minimap_a_mode, 3);
    EXPECT_FALSE(ui.minimap_w_on);

    const std::uint8_t start = GetMinimapOpacity(ui);
    std::vector<int> opacities;
    for (int press = 0; press < 4; ++press) {
        EXPECT_TRUE(HandleMinimapClick(ui, 131, 25));
        opacities.push_back(GetMinimapOpacity(ui));
    }
    EXPECT_EQ(opacities, (std::vector<int>{96, 144, 200, 255}));
    EXPECT_EQ(GetMinimapOpacity(ui), start);

    EXPECT_TRUE(HandleMinimapClick(ui, 164, 39));  // "W", its last pixel
    EXPECT_TRUE(ui.minimap_w_on);
    EXPECT_TRUE(HandleMinimapClick(ui, 170, 30));  // "L"
    EXPECT_FALSE(ui.minimap_l_on);
    EXPECT_TRUE(HandleMinimapClick(ui, 190, 30));  // "+": the whole-map view
    EXPECT_TRUE(ui.minimap_full_map);

    // The whole-map view takes every click; its buttons sit at x 607 + 18i, y 7..21.
    EXPECT_TRUE(HandleMinimapClick(ui, 2, 2));
    EXPECT_TRUE(HandleMinimapClick(ui, 703, 479));
    EXPECT_TRUE(ui.minimap_shown);
    EXPECT_TRUE(HandleMinimapClick(ui, 661, 7));  // "-": back to the small window
    EXPECT_FALSE(ui.minimap_full_map);
    EXPECT_TRUE(HandleMinimapClick(ui, 190, 30));
    EXPECT_TRUE(HandleMinimapClick(ui, 679, 10));  // "X" closes both
    EXPECT_FALSE(ui.minimap_shown);
    EXPECT_FALSE(ui.minimap_full_map);
    EXPECT_FALSE(HandleMinimapClick(ui, 100, 100));  // a hidden window takes nothing
}

TEST_F(MinimapFixture, TitleShowsTheZoomAndTheLocalCell) {
    std::string error;
    ASSERT_TRUE(SetMapSize(w.world, 64, 64, error)) << error;
    SetLocalPosition(w.world, 32, 32);
    struct Case {
        std::int32_t zoom;
        bool whole;
        const char* title;
    };
    for (const Case& c : {Case{1, false, "MAP 50% 32,32"}, Case{0, false, "MAP 25% 32,32"},
                          Case{9, false, "MAP 100% 32,32"}, Case{1, true, "MINIMAP - SELURUH PETA"}}) {
        ui.minimap_zoom = c.zoom;
        ui.minimap_full_map = c.whole;
        EXPECT_EQ(GetMinimapTitle(ui, w.world), c.title);
    }
}

TEST_F(MinimapFixture, ZoomLevelsSetTheSideOfACell) {
    // Cell (22, 15) is two cells right of the local character; its square is measured along its rows and columns.
    At(22, 15) = Cell(1);
    const int centre_x = kSmallMap.x + kSmallMap.w / 2;
    const int centre_y = kSmallMap.y + kSmallMap.h / 2;
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        ui.minimap_zoom = level;
        w.Clear();
        DrawMinimapWindow(ui, w.Renderer(), w.world);
        const int side = 6 * (level + 1);
        EXPECT_EQ(GetMinimapTileSize(GetMinimapZoomPercent(ui)), side);
        const ArgbImage picture = w.Capture();
        const int square_x = centre_x + 2 * side - side / 2;
        const int square_y = centre_y - side / 2;
        int across = 0, down = 0;
        for (int x = kSmallMap.x; x < kSmallMap.x + kSmallMap.w; ++x)
            across += picture.pixels[static_cast<std::size_t>(square_y + 1) * 704 + x] == Floor(1);
        for (int y = kSmallMap.y; y < kSmallMap.y + kSmallMap.h; ++y)
            down += picture.pixels[static_cast<std::size_t>(y) * 704 + square_x + 1] == Floor(1);
        EXPECT_EQ(across, side);
        EXPECT_EQ(down, side);
        EXPECT_EQ(picture.pixels[static_cast<std::size_t>(square_y) * 704 + square_x], Floor(1));
    }
}

TEST_F(MinimapFixture, OpacityOfTheAModeAndItsFloor) {
    // Mode 0 shows the map at 96 over the window's fill; an opacity below 72 draws exactly as 72 does.
    ui.minimap_a_mode = 0;
    w.Clear({0, 0, 0, 255});
    DrawMinimapWindow(ui, w.Renderer(), w.world);
    const std::uint32_t window = Argb(31 * 224 / 255, 20 * 224 / 255, 10 * 224 / 255);
    std::uint32_t under = window;
    for (int fill = 0; fill < 2; ++fill) {  // the map rectangle is filled once more for the zoomed view
        const std::uint32_t r = ((under >> 16 & 0xFF) * 159 + 7 * 96) / 255;
        const std::uint32_t g = ((under >> 8 & 0xFF) * 159 + 6 * 96) / 255;
        const std::uint32_t b = ((under & 0xFF) * 159 + 5 * 96) / 255;
        under = Argb(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
    }
    ExpectBlend(w.PixelAt(kSmallMap.x + 4, kSmallMap.y + 4), Floor(0), under, 96, "mode 0");

    // The whole-map view covers the scene too: its fill and its picture both at 96.
    ui.minimap_full_map = true;
    w.Clear({0, 0, 0, 255});
    DrawMinimapMap(w.world, w.Renderer(), kWholeMap, 25, GetMinimapOpacity(ui), true, false);
    ExpectBlend(w.PixelAt(kWholeMap.x + 4, kWholeMap.y + 4), Floor(0), Argb(7 * 96 / 255, 6 * 96 / 255, 5 * 96 / 255),
                96, "whole, mode 0");

    std::vector<ArgbImage> pictures;
    for (int opacity : {10, 72}) {
        w.Clear({0, 0, 0, 255});
        DrawMinimapMap(w.world, w.Renderer(), kSmallMap, 50, static_cast<std::uint8_t>(opacity), false, false);
        pictures.push_back(w.Capture());
    }
    EXPECT_EQ(pictures[0].pixels, pictures[1].pixels);
}

TEST_F(MinimapFixture, MarkersSkipHiddenAndHalfTransparentCharacters) {
    SetWarpList(w.world, {{23, 16, 3, 0, 0, "Gua"}});
    AddCharacter(11, 18, 15, 0);
    AddCharacter(12, 19, 14, 2);  // hidden
    AddCharacter(13, 21, 16, 5);  // half transparent
    AddCharacter(14, 22, 14, 3);  // riding
    struct Marked {
        std::int32_t x, y;
        std::uint32_t whole;   // the inner colour in the whole-map view, 0 for the floor
        std::uint32_t zoomed;  // and in the zoomed view
    };
    const Marked marks[] = {
        {23, 16, Argb(170, 65, 238), Argb(166, 55, 230)},
        {18, 15, Argb(35, 230, 82), Argb(32, 220, 74)},
        {19, 14, 0, 0},
        {21, 16, 0, 0},
        {22, 14, Argb(35, 230, 82), Argb(32, 220, 74)},
        {20, 15, Argb(70, 255, 85), Argb(70, 255, 85)},
    };
    const int tile = GetMinimapTileSize(100);
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole" : "zoomed");
        w.Clear();
        if (whole) {
            DrawWhole(true);
        } else {
            DrawMinimapMap(w.world, w.Renderer(), kSmallMap, 100, 255, false, true);
        }
        for (const Marked& mark : marks) {
            const SDL_Point point = whole ? GetWholeMapPoint(kWholeMap, 40, 30, mark.x, mark.y)
                                          : SDL_Point{kSmallMap.x + kSmallMap.w / 2 + tile * (mark.x - 20),
                                                      kSmallMap.y + kSmallMap.h / 2 + tile * (mark.y - 15)};
            const std::uint32_t inner = whole ? mark.whole : mark.zoomed;
            EXPECT_EQ(w.PixelAt(point.x, point.y), inner != 0 ? inner : Floor(0)) << mark.x << "," << mark.y;
        }
    }
    // Without "W" the warp has no marker.
    w.Clear();
    DrawWhole(false);
    const SDL_Point warp = GetWholeMapPoint(kWholeMap, 40, 30, 23, 16);
    EXPECT_EQ(w.PixelAt(warp.x, warp.y), Floor(0));
}

TEST_F(MinimapFixture, TheOuterRingBlinksEvery180Milliseconds) {
    const SDL_Point local = GetWholeMapPoint(kWholeMap, 40, 30, 20, 15);
    struct Step {
        std::uint64_t clock;
        int alpha;
    };
    for (const Step& step :
         {Step{0, 120}, Step{179, 120}, Step{180, 240}, Step{359, 240}, Step{360, 120}, Step{540, 240}}) {
        w.world.clock_ms = step.clock;
        w.Clear();
        DrawWhole();
        ExpectBlend(w.PixelAt(local.x - 2, local.y), Argb(255, 220, 72), Floor(0), step.alpha,
                    std::to_string(step.clock).c_str());
    }
    // The zoomed view dims to 105.
    w.world.clock_ms = 0;
    w.Clear();
    DrawMinimapMap(w.world, w.Renderer(), kSmallMap, 100, 255, false, false);
    ExpectBlend(w.PixelAt(kSmallMap.x + kSmallMap.w / 2 + 2, kSmallMap.y + kSmallMap.h / 2), Argb(255, 220, 72),
                Floor(0), 105, "zoomed");
}

TEST_F(MinimapFixture, TheZoomedViewMakesTwelveTileTexturesPerFrame) {
    // Every cell names one of 64 tiles, so the first frame at 25 % meets far more than twelve.
    for (std::int32_t y = 0; y < 30; ++y) {
        for (std::int32_t x = 0; x < 40; ++x) At(x, y) = Cell(static_cast<std::uint16_t>((x * 7 + y * 3) % 64), 0);
    }
    const int tile = GetMinimapTileSize(25);
    const auto square_pixel = [&](std::int32_t x, std::int32_t y) {
        return w.PixelAt(kSmallMap.x + kSmallMap.w / 2 + tile * (x - 20),
                         kSmallMap.y + kSmallMap.h / 2 + tile * (y - 15) + 1);
    };
    std::size_t made = 0;
    for (int frame = 1; made < 64 && frame <= 8; ++frame) {
        SCOPED_TRACE(frame);
        w.Clear();
        DrawMinimapMap(w.world, w.Renderer(), kSmallMap, 25, 255, false, false);
        const std::size_t now = w.view.textures.floor_tiles.size();
        EXPECT_EQ(now, std::min<std::size_t>(made + kMinimapTileBudget, 64));
        made = now;
        // A square of a tile that has no texture yet shows its plain colour.
        for (std::int32_t x = 8; x < 32; x += 5) {
            const MapCell& cell = At(x, 10);
            const int d = (cell.tile * 5 + cell.object) & 15;
            const bool textured = w.view.textures.floor_tiles.count(cell.tile) != 0;
            EXPECT_EQ(square_pixel(x, 10), textured ? Floor(cell.tile) : Argb(48 + d, 58 + d, 34 + d / 2)) << x;
        }
    }
    EXPECT_EQ(made, 64u);
}

TEST_F(MinimapFixture, TheWholeMapPictureDrawsObjectColumnsUpwards) {
    w.view.static_objects.objects = {{0, {2, 0, 3}}};  // object 1: tile 2, a gap, tile 3
    At(10, 10) = Cell(0, 1);
    At(12, 1) = Cell(0, 1);   // its top would lie above the map
    At(14, 10) = Cell(0, 6);  // no definition: the single tile 6
    DrawWhole();
    EXPECT_EQ(WholeCellPixel(10, 10), Object(2));
    EXPECT_EQ(WholeCellPixel(10, 9), Floor(0));
    EXPECT_EQ(WholeCellPixel(10, 8), Object(3));
    EXPECT_EQ(WholeCellPixel(12, 1), Object(2));
    EXPECT_EQ(WholeCellPixel(12, 0), Floor(0));
    EXPECT_EQ(WholeCellPixel(14, 10), Object(6));
}

TEST_F(MinimapFixture, TheWholeMapPictureIsKeptUntilItsKeyChanges) {
    std::string error;
    DrawWhole();
    const SDL_Texture* kept = w.view.textures.minimap.texture;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(SDL_GetRenderTarget(w.Renderer()), nullptr);  // the target is put back
    EXPECT_EQ(WholeCellPixel(5, 5), Floor(0));

    // A cell changed behind the world's back is not seen: the picture is only copied.
    At(5, 5) = Cell(1);
    w.Clear();
    DrawWhole();
    EXPECT_EQ(w.view.textures.minimap.texture, kept);
    EXPECT_EQ(WholeCellPixel(5, 5), Floor(0));

    // A region from the server is.
    std::vector<std::uint8_t> bytes;
    const MapCell region[] = {Cell(2)};
    AppendMapCells(region, bytes);
    ASSERT_TRUE(ApplyMapRegion(w.world, 5, 5, 1, 1, bytes, error)) << error;
    w.Clear();
    DrawWhole();
    EXPECT_EQ(WholeCellPixel(5, 5), Floor(2));

    // So is a new map size, and a new picture size.
    ASSERT_TRUE(SetMapSize(w.world, 20, 20, error)) << error;
    At(3, 3) = Cell(4);
    w.Clear();
    DrawWhole();
    EXPECT_EQ(w.view.textures.minimap.map_width, 20);
    EXPECT_EQ(WholeCellPixel(3, 3), Floor(4));
    DrawMinimapMap(w.world, w.Renderer(), {10, 25, 300, 200}, 25, 255, true, false);
    EXPECT_EQ(w.view.textures.minimap.width, 300);

    // Drawn while a texture is the target, the picture is made and that texture is the target again.
    SDL_Texture* frame = SDL_CreateTexture(w.Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 704, 480);
    ASSERT_NE(frame, nullptr);
    SDL_SetRenderTarget(w.Renderer(), frame);
    DrawWhole();
    EXPECT_EQ(SDL_GetRenderTarget(w.Renderer()), frame);
    EXPECT_EQ(w.view.textures.minimap.width, kWholeMap.w);
    SDL_SetRenderTarget(w.Renderer(), nullptr);
    SDL_DestroyTexture(frame);

    ReleaseWorldTextures(w.view);
    EXPECT_EQ(w.view.textures.minimap.texture, nullptr);
}

TEST_F(MinimapFixture, WarpLabelsOneBoxPerCellAndNameStackedDownwards) {
    // On a 500 x 500 map the first cells of row 0 land a pixel or two apart, so all their boxes meet.
    std::string error;
    ASSERT_TRUE(SetMapSize(w.world, 500, 500, error)) << error;
    std::vector<WarpEntry> warps;
    for (int i = 0; i < 10; ++i) warps.push_back({i, 0, 100 + i, 0, 0, "Gerbang " + std::to_string(i)});
    warps.push_back({0, 0, 1, 0, 0, "Lain"});         // a cell already labelled
    warps.push_back({40, 40, 1, 0, 0, "Gerbang 3"});  // a name already labelled
    warps.push_back({80, 200, 7, 0, 0, ""});          // "Map 7"
    warps.push_back({90, 300, 7, 0, 0, ""});          // "Map 7" again
    SetWarpList(w.world, warps);

    const std::vector<WarpLabel> labels = LayoutWarpLabels(ui, w.world, kWholeMap);
    ASSERT_EQ(labels.size(), 11u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i].name, "Gerbang " + std::to_string(i));
        EXPECT_EQ(labels[i].cell, "(" + std::to_string(i) + ", 0)");
        EXPECT_EQ(labels[i].box.y, 26 + 31 * std::min(i, 8));  // the tenth gives up after 8 moves
        EXPECT_EQ(labels[i].box.w, 9 * 7 + 8);
        EXPECT_EQ(labels[i].box.h, 31);
    }
    EXPECT_EQ(labels[10].name, "Map 7");
    EXPECT_EQ(labels[10].cell, "(80, 200)");
}

TEST_F(MinimapFixture, WarpLabelBoxesStayInsideTheMap) {
    struct Case {
        std::int32_t map_width;  // the recorded size; 0 scales every point onto the corner
        WarpEntry warp;
        SDL_Rect box;
    };
    // "(5, 5)" measures 42 and "Kota" 28: boxes are 50 wide.
    const Case cases[] = {
        {40, {5, 5, 1, 0, 0, "Kota"}, {105, 98, 50, 31}},
        {40, {-1000, 100000, 1, 0, 0, "Kota"}, {10, 438, 113, 31}},
        {40, {2147483647, -2147483647 - 1, 1, 0, 0, "Kota"}, {0, 26, 0, 31}},
        {0, {5, 5, 1, 0, 0, "Kota"}, {11, 26, 50, 31}},
    };
    for (const Case& c : cases) {
        w.world.map_width = c.map_width;
        w.world.map_height = c.map_width == 0 ? 0 : 30;
        SetWarpList(w.world, {c.warp});
        const std::vector<WarpLabel> labels = LayoutWarpLabels(ui, w.world, kWholeMap);
        ASSERT_EQ(labels.size(), 1u);
        const SDL_Rect& box = labels[0].box;
        SCOPED_TRACE(labels[0].cell);
        if (c.box.w != 0) {
            EXPECT_EQ(box.x, c.box.x);
            EXPECT_EQ(box.w, c.box.w);
        }
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_GE(box.x, kWholeMap.x);
        EXPECT_LE(box.x + box.w, kWholeMap.x + kWholeMap.w);
        EXPECT_GE(box.y, kWholeMap.y);
        EXPECT_LE(box.y + box.h, kWholeMap.y + kWholeMap.h);
    }
}

TEST_F(MinimapFixture, TheHoverBoxNamesTheNearestWarpWithinSevenPixels) {
    // (5, 5) lands on (104, 106), (6, 5) on (121, 106), (5, 0) on (104, 32).
    SetWarpList(w.world, {{5, 5, 1, 0, 0, "Kota"}, {6, 5, 2, 0, 0, "Desa"}, {5, 0, 3, 0, 0, "Utara"}});
    struct Case {
        std::int32_t x, y;
        const char* name;  // nullptr: no box
        SDL_Rect box;
    };
    const Case cases[] = {
        {104, 106, "Kota", {110, 68, 54, 33}},                                         // above the point
        {111, 106, "Kota", {110, 68, 54, 33}},                                         // 49 px²
        {104, 113, "Kota", {110, 68, 54, 33}}, {112, 106, nullptr, {}},                // 64 and 81 px²
        {116, 106, "Desa", {127, 68, 54, 33}}, {104, 32, "Utara", {110, 38, 54, 33}},  // no room above: below the point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ui.minimap_pointer_x = c.x;
        ui.minimap_pointer_y = c.y;
        WarpLabel tooltip;
        ASSERT_EQ(LayoutWarpTooltip(ui, w.world, kWholeMap, tooltip), c.name != nullptr);
        if (c.name == nullptr) continue;
        EXPECT_EQ(tooltip.name, c.name);
        EXPECT_EQ(tooltip.box.x, c.box.x);
        EXPECT_EQ(tooltip.box.y, c.box.y);
        EXPECT_EQ(tooltip.box.w, c.box.w);
        EXPECT_EQ(tooltip.box.h, c.box.h);
    }
    // A later warp on the same point wins the tie.
    SetWarpList(w.world, {{5, 5, 1, 0, 0, "Kota"}, {5, 5, 2, 0, 0, "Pasar"}});
    ui.minimap_pointer_x = 104;
    ui.minimap_pointer_y = 106;
    WarpLabel tooltip;
    ASSERT_TRUE(LayoutWarpTooltip(ui, w.world, kWholeMap, tooltip));
    EXPECT_EQ(tooltip.name, "Pasar");
}

TEST_F(MinimapFixture, TheHoverBoxNeedsWarpsOnLabelsOffAndThePointerOnTheMap) {
    // On a 500 x 500 map the warp on cell (0, 0) lands on the map's corner (10, 25), so a pointer a pixel above it,
    // on the title bar, is near enough but off the map.
    std::string error;
    ASSERT_TRUE(SetMapSize(w.world, 500, 500, error)) << error;
    SetWarpList(w.world, {{0, 0, 1, 0, 0, "Kota"}});
    ui.minimap_full_map = true;
    const auto picture = [&](std::int32_t pointer_x, std::int32_t pointer_y) {
        SetMinimapPointer(ui, pointer_x, pointer_y);
        w.Clear();
        DrawMinimapWindow(ui, w.Renderer(), w.world);
        return w.Capture().pixels;
    };
    struct Case {
        bool warps, labels;
        std::int32_t pointer_y;
        bool box;
    };
    for (const Case& c : {Case{true, false, 26, true}, Case{false, false, 26, false}, Case{true, true, 26, false},
                          Case{true, false, 24, false}}) {
        SCOPED_TRACE(testing::Message() << "W " << c.warps << " L " << c.labels << " y " << c.pointer_y);
        ui.minimap_w_on = c.warps;
        ui.minimap_l_on = c.labels;
        const std::vector<std::uint32_t> away = picture(400, 300);
        EXPECT_EQ(picture(11, c.pointer_y) != away, c.box);
    }
}

}  // namespace
