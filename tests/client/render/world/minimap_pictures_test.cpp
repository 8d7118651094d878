// Pictures of the minimap: golden pictures of both views on a small synthetic map with a river, a path, trees,
// houses, warps and characters; the sample install's town map in both views written for a person to look at; and
// the whole-map picture of the sample tiles, pixel for pixel as one copy per cell draws it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/maps/map_file.h"
#include "client/data/maps/map_grid.h"
#include "client/render/interface_assets/interface_assets.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/render/textures/tile_textures.h"
#include "client/render/world/map_tile_ids.h"
#include "client/render/world/minimap_map.h"
#include "client/render/world/minimap_window.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/streamed_map.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/support/render_kit.h"
#include "tools/datakit/bitmap_font_writer.h"

namespace {

// A 24 x 24 tile of two indices in a pattern, or of one index where `mask` leaves the rest transparent.
KitFrame PatternTile(std::uint8_t a, std::uint8_t b, int step) {
    KitFrame frame{0, 0, 24, 24, a, std::vector<std::uint8_t>(24 * 24)};
    for (int y = 0; y < 24; ++y) {
        // Which pixels get `b` depends on the step. With 7 it is every seventh pixel of a row.
        // With 5 the x term drops out, so rows 0, 5, 10, 15 and 20 are filled whole. With 4 the
        // pixels form diagonals.
        for (int x = 0; x < 24; ++x) frame.indices[y * 24 + x] = (x * 5 + y * 3) % step == 0 ? b : a;
    }
    return frame;
}

// Paints one index on a tile whose other pixels stay at index 0. A round shape is a disc of radius
// 11 about (12, 12) and ignores `left` and `right`; otherwise it is the full-height band from
// `left` up to but not including `right`, so equal bounds give an empty tile.
KitFrame ShapeTile(std::uint8_t index, int left, int right, bool round) {
    KitFrame frame{0, 0, 24, 24, index, std::vector<std::uint8_t>(24 * 24, 0)};
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const int dx = x - 12, dy = y - 12;
            const bool in = round ? dx * dx + dy * dy <= 121 : x >= left && x < right;
            if (in) frame.indices[y * 24 + x] = index;
        }
    }
    return frame;
}

// Overwrites an entry of palette 0, so the bank must already have been filled by MakeKitBank.
void SetColour(SpriteBank& bank, std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    bank.palettes[0].colors[index] = {r, g, b, 255};
}

// The floor values are positions in `floors.frames`, so the order of the two lists must agree.
// Object values count from 1 into `static_objects.objects`, because 0 in a cell means no object.
enum Floor : std::uint16_t { kGrass, kWater, kSand, kPath, kDarkGrass };
enum Object : std::uint16_t { kTree = 1, kHouse = 2 };

// The synthetic map with its fixed window state. Each test sets the view, zoom and switches it
// wants on `ui`, then calls Draw, which may be repeated on the same world.
struct PictureWorld {
    RenderWorld w{704, 480};
    UiState ui;

    PictureWorld() {
        std::string error;
        KitSprites floors;
        floors.canvas_width = floors.canvas_height = 24;
        floors.frames = {PatternTile(48, 49, 7), PatternTile(50, 51, 5), PatternTile(52, 53, 11),
                         PatternTile(54, 55, 4), PatternTile(56, 49, 6)};
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and can't
        // be used in a constructor.
        EXPECT_TRUE(MakeKitBank(floors, w.view.tile_bank, error)) << error;
        KitSprites objects;
        objects.canvas_width = objects.canvas_height = 24;
        // Frame 0 is empty, since tile id 0 marks a gap in an object column. Frames 1 and 2 are
        // the tree's trunk and crown, 3 and 4 the house's wall and roof.
        objects.frames = {ShapeTile(60, 0, 0, false), ShapeTile(60, 9, 15, false), ShapeTile(61, 0, 0, true),
                          ShapeTile(62, 2, 22, false), ShapeTile(63, 0, 24, false)};
        EXPECT_TRUE(MakeKitBank(objects, w.view.object_tile_bank, error)) << error;
        SpriteBank& f = w.view.tile_bank;
        SetColour(f, 48, 74, 128, 58), SetColour(f, 49, 66, 116, 50), SetColour(f, 50, 46, 92, 150);
        SetColour(f, 51, 62, 112, 172), SetColour(f, 52, 196, 176, 120), SetColour(f, 53, 182, 160, 104);
        SetColour(f, 54, 140, 128, 110), SetColour(f, 55, 124, 112, 96), SetColour(f, 56, 56, 100, 44);
        SpriteBank& o = w.view.object_tile_bank;
        SetColour(o, 60, 96, 64, 36), SetColour(o, 61, 34, 84, 30), SetColour(o, 62, 150, 146, 140);
        SetColour(o, 63, 160, 60, 48);
        // Each column lists its tiles from the object's own cell upwards: a tree on row 11 has
        // tile 1 there and tile 2 on row 10.
        w.view.static_objects.objects = {{0, {1, 2}}, {0, {3, 4}}};

        // The cells must exist before At is used below, and the width must stay the 40 that At
        // multiplies by.
        EXPECT_TRUE(SetMapSize(w.world, 40, 30, error)) << error;
        for (std::int32_t y = 0; y < 30; ++y) {
            // The river shifts a column every five rows: it starts at x 26 for rows 0 to 4, 27 for
            // 5 to 9, 28 for 10 to 14, then at 26 again.
            const std::int32_t river = 26 + (y / 5) % 3;
            for (std::int32_t x = 0; x < 40; ++x) {
                MapCell& cell = At(x, y);
                cell.tile = (x * 7 + y * 11) % 9 < 2 ? kDarkGrass : kGrass;
                // Later lines override earlier ones. On row 15 the river starts at 26, so the path
                // runs over x 0 to 24, the banks at 25 and 29 turn to sand, and 26 to 28 become
                // path again as a crossing.
                if (y == 15 && x < river) cell.tile = kPath;
                if (x == river - 1 || x == river + 3) cell.tile = kSand;
                if (x >= river && x < river + 3) cell.tile = y == 15 ? kPath : kWater;
                const bool open = cell.tile == kGrass || cell.tile == kDarkGrass;
                // Tested after the river and path are laid, so no tree stands on them. Rows 0 and
                // 1 are left out, which keeps the upper tile of a tree inside the map; one at (12,
                // 2) reaches row 1.
                if (open && y > 1 && (x * 13 + y * 7) % 17 == 0) cell.object = kTree;
            }
        }
        for (const auto& [x, y] : {std::pair{8, 11}, std::pair{11, 11}, std::pair{14, 12}, std::pair{9, 19}}) {
            At(x, y).object = kHouse;
        }

        // The first two warps lie close together so that their labels stack. "Dobel" repeats the
        // cell of "Kota Lama" and so gets no label of its own, and the empty name is labelled by
        // its map number, "Map 7".
        SetWarpList(w.world, {{6, 12, 272, 14, 12, "Kota Lama"},
                              {8, 13, 273, 7, 8, "Gua Timur"},
                              {6, 12, 274, 0, 0, "Dobel"},
                              {34, 25, 275, 0, 0, "Pelabuhan"},
                              {18, 3, 7, 0, 0, ""}});
        const struct {
            std::uint32_t id;
            std::int32_t x, y;
            std::uint8_t state;
        } characters[] = {{1, 15, 16, 0}, {2, 22, 8, 0}, {3, 16, 17, 2}, {4, 12, 20, 5}, {5, 21, 13, 3}};
        // States 2 (hidden) and 5 (half transparent) get no marker, so only characters 1, 2 and 5
        // should show in the pictures.
        for (const auto& c : characters) {
            CharacterEntity character;
            character.id = c.id;
            // Equal present and previous positions mean the character is not between two cells.
            character.x = character.previous_x = c.x;
            character.y = character.previous_y = c.y;
            character.appearance.state = c.state;
            AddOrUpdateCharacter(w.world, character);
        }
        // The ring changes every 180 ms, dim from 0 to 179 and bright from 180 to 359. A fixed
        // clock keeps the golden pictures repeatable.
        w.world.clock_ms = 180;  // the blinking rings bright

        BitmapFontGlyphs glyphs;
        EXPECT_TRUE(DrawSampleBitmapFontGlyphs(glyphs, error)) << error;
        ui.glyph_cache.bitmap_font_file = WriteBitmapFont(glyphs);
        ui.minimap_shown = true;
    }
    // The body runs before the members are destroyed, so the renderer in `w` still exists while
    // the textures made with it are released.
    ~PictureWorld() { ReleaseUiTextures(ui); }

    // No bounds check: an x of 40 would land on the first cell of the next row.
    MapCell& At(std::int32_t x, std::int32_t y) { return w.view.map_grid.cells[static_cast<std::size_t>(y) * 40 + x]; }

    // Draws one frame and also checks that the window reported exactly its own rectangle as
    // covering the scene.
    ArgbImage Draw() {
        w.Clear();
        // A test may draw several times on one `ui`; a rectangle left from the former frame would
        // upset the count below.
        GetOcclusionRects(ui).clear();
        DrawMinimapWindow(ui, w.Renderer(), w.world);
        const std::vector<SDL_Rect>& occluders = GetOcclusionRects(ui);
        EXPECT_EQ(occluders.size(), 1u);
        const SDL_Rect window = GetMinimapWindowRect(ui.minimap_full_map);
        // The count check above does not stop the test, so emptiness is tested again before the
        // first element is read.
        EXPECT_TRUE(!occluders.empty() && SDL_RectEquals(&occluders[0], &window));
        return w.Capture();
    }
};

// A single frame is enough here: the zoomed view makes twelve tile textures per frame, and this
// world has only five floor tiles and four object tiles. Zoom 0 gives cells of 6 pixels and zoom 3
// cells of 24; mode 1 lowers the map's opacity from 255 to 144.
TEST(MinimapPictures, SmallWindowAtTheFirstAndLastZoom) {
    PictureWorld p;
    p.ui.minimap_zoom = 0;
    p.ui.minimap_w_on = true;
    ExpectGoldenPicture(p.Draw(), "minimap_small_zoom0");
    p.ui.minimap_zoom = 3;
    p.ui.minimap_w_on = false;
    p.ui.minimap_a_mode = 1;
    ExpectGoldenPicture(p.Draw(), "minimap_small_zoom3");
}

TEST(MinimapPictures, WholeMapWithStackedLabelsAndWithAHoverBox) {
    PictureWorld p;
    p.ui.minimap_full_map = true;
    p.ui.minimap_w_on = true;
    ExpectGoldenPicture(p.Draw(), "minimap_whole_labels");
    // The hover box appears only with "W" on and "L" off, so the labels have to go first.
    p.ui.minimap_l_on = false;
    const SDL_Point pelabuhan = GetWholeMapPoint(GetMinimapMapRect(true), 40, 30, 34, 25);
    // Off the point by 3 and 2 pixels, a squared distance of 13, well within the 49 that the hover
    // box allows.
    SetMinimapPointer(p.ui, pelabuhan.x + 3, pelabuhan.y - 2);
    ExpectGoldenPicture(p.Draw(), "minimap_whole_hover");
}

// The pixels of `rect` that differ from its first pixel.
std::uint64_t Varied(const ArgbImage& picture, const SDL_Rect& rect) {
    // `rect` must be non-empty and lie inside the picture. An area of a single colour counts 0.
    const std::uint32_t first = picture.pixels[static_cast<std::size_t>(rect.y) * picture.width + rect.x];
    std::uint64_t count = 0;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        for (int x = rect.x; x < rect.x + rect.w; ++x)
            count += picture.pixels[static_cast<std::size_t>(y) * picture.width + x] != first;
    }
    return count;
}

// The pixels of a target texture; the renderer's target is put back to the window.
std::vector<std::uint32_t> ReadTarget(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    SDL_SetRenderTarget(renderer, texture);
    // The null rectangle reads the whole target, so `width` and `height` must be the texture's own
    // size or the buffer won't fit.
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4), 0);
    SDL_SetRenderTarget(renderer, nullptr);
    return pixels;
}

// The whole-map picture drawn the plain way: every floor cell copied into its scaled rectangle (at least a pixel),
// then every object column upwards from its cell.
std::vector<std::uint32_t> CopyPerCell(WorldState& world, SDL_Renderer* renderer, int width, int height) {
    const MapGrid& grid = world.view->map_grid;
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    SDL_SetRenderTarget(renderer, target);
    // The same colour that the minimap fills its map rectangle with; it shows through wherever
    // tiles are missing or transparent.
    SDL_SetRenderDrawColor(renderer, 7, 6, 5, 255);
    SDL_RenderClear(renderer);
    const auto copy = [&](SDL_Texture* tile, std::int64_t c, std::int64_t r) {
        // A cell ends where the next begins, so rounding leaves no gaps. With 300 rows on 211
        // pixels, rows 0 and 1 both start at pixel 0 and row 0 has no height; the minimum of one
        // pixel still draws it, and row 1 then covers it.
        const auto x0 = c * width / grid.width, x1 = (c + 1) * width / grid.width;
        const auto y0 = r * height / grid.height, y1 = (r + 1) * height / grid.height;
        const SDL_Rect rect{static_cast<int>(x0), static_cast<int>(y0), std::max<int>(1, static_cast<int>(x1 - x0)),
                            std::max<int>(1, static_cast<int>(y1 - y0))};
        if (tile != nullptr) SDL_RenderCopy(renderer, tile, nullptr, &rect);
    };
    // All floors go down before any object. Columns reach into rows above and small cells share
    // pixels, so in a single pass a later floor could cover an object.
    for (std::int32_t r = 0; r < grid.height; ++r) {
        for (std::int32_t c = 0; c < grid.width; ++c) {
            const MapCell& cell = grid.cells[static_cast<std::size_t>(r) * grid.width + c];
            copy(GetMapTileTexture(world, renderer, false, GetFloorTileId(*world.view, cell.tile)), c, r);
        }
    }
    for (std::int32_t r = 0; r < grid.height; ++r) {
        for (std::int32_t c = 0; c < grid.width; ++c) {
            const ObjectColumn column =
                GetObjectColumn(*world.view, grid.cells[static_cast<std::size_t>(r) * grid.width + c].object);
            if (grid.cells[static_cast<std::size_t>(r) * grid.width + c].object == 0) continue;
            // Stops at the top edge of the map: a column of three tiles on row 1 draws on rows 1
            // and 0 and drops the third.
            for (std::size_t j = 0; j < column.count && static_cast<std::int32_t>(j) <= r; ++j) {
                const std::uint64_t id = GetObjectColumnTile(column, j);
                // A gap draws nothing but still takes up a row, so {2, 0, 3} puts tile 3 two rows
                // above the cell.
                if (id != 0) copy(GetMapTileTexture(world, renderer, true, id), c, r - static_cast<std::int32_t>(j));
            }
        }
    }
    // ReadTarget also takes the texture off the renderer, so it is no longer the target when it is
    // destroyed.
    std::vector<std::uint32_t> pixels = ReadTarget(renderer, target, width, height);
    SDL_DestroyTexture(target);
    return pixels;
}

// Compares the kept whole-map texture with CopyPerCell at several cell sizes, demanding equal
// pixels with no tolerance.
TEST(MinimapPictures, TheWholeMapPictureEqualsOneCopyPerCell) {
    RenderWorld w(704, 480);
    std::string error;
    ASSERT_TRUE(LoadSampleInstall(w.view, error)) << error;
    MapGrid town;
    ASSERT_TRUE(LoadMapFile(town, SampleInstallRoot() / "maps" / "TCM000002.tcm", error)) << error;
    struct Case {
        std::int32_t width, height;  // the map, tiled from the town map
        SDL_Rect rect;
        bool soft_edge;  // a floor tile given partly transparent texels
    } const cases[] = {
        {120, 90, GetMinimapMapRect(true), false},   // cells of five to six pixels
        {500, 500, GetMinimapMapRect(true), false},  // many cells to a pixel: the last one drawn shows
        {37, 300, {0, 0, 333, 211}, false},          // wide, flat cells
        {120, 90, GetMinimapMapRect(true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.soft_edge ? " soft" : ""));
        ASSERT_TRUE(SetMapSize(w.world, c.width, c.height, error)) << error;
        MapGrid& grid = w.view.map_grid;
        for (std::int32_t y = 0; y < c.height; ++y) {
            for (std::int32_t x = 0; x < c.width; ++x) {
                grid.cells[static_cast<std::size_t>(y) * c.width + x] =
                    town.cells[static_cast<std::size_t>(y % town.height) * town.width + x % town.width];
            }
        }
        // The cells were written directly, which the kept picture does not notice; the new
        // revision forces it to be made again.
        ++w.world.map_revision;
        if (c.soft_edge) {
            SDL_Texture* tile =
                GetMapTileTexture(w.world, w.Renderer(), false, GetFloorTileId(w.view, grid.cells[0].tile));
            ASSERT_NE(tile, nullptr);
            int tw = 0, th = 0;
            SDL_QueryTexture(tile, nullptr, nullptr, &tw, &th);
            // Alpha 0x80 makes blending matter, so the background and the drawing order affect the
            // result. Both ways of drawing fetch this same texture. The change stays in it, which
            // is why the soft case comes last.
            const std::vector<std::uint32_t> soft(static_cast<std::size_t>(tw) * th, 0x80C02040u);
            ASSERT_EQ(SDL_UpdateTexture(tile, nullptr, soft.data(), tw * 4), 0);
        }
        DrawMinimapMap(w.world, w.Renderer(), c.rect, 25, 255, true, false);
        const MinimapPicture& kept = w.view.textures.minimap;
        ASSERT_NE(kept.texture, nullptr);
        // Reads the kept texture and not the window, because the markers are drawn over the window
        // only.
        const std::vector<std::uint32_t> picture = ReadTarget(w.Renderer(), kept.texture, c.rect.w, c.rect.h);
        const std::vector<std::uint32_t> expected = CopyPerCell(w.world, w.Renderer(), c.rect.w, c.rect.h);
        std::size_t differing = 0;
        // Counting gives one failure with a total instead of one for each pixel.
        for (std::size_t i = 0; i < picture.size(); ++i) differing += picture[i] != expected[i];
        EXPECT_EQ(differing, 0u);
    }
}

TEST(MinimapPictures, TheSampleTownMapInBothViews) {
    RenderWorld w(704, 480);
    UiState ui;
    std::string error;
    ASSERT_TRUE(LoadSampleInstall(w.view, error)) << error;
    ASSERT_TRUE(LoadInterfaceAssets(ui, SampleDataFolder(), error)) << error;
    MapGrid grid;
    ASSERT_TRUE(LoadMapFile(grid, SampleInstallRoot() / "maps" / "TCM000002.tcm", error)) << error;
    ASSERT_EQ(grid.width, 120);
    ASSERT_EQ(grid.height, 90);
    // Sets the size the world records and must come before the move, which replaces the grid made
    // here and empties the loaded one.
    ASSERT_TRUE(SetMapSize(w.world, grid.width, grid.height, error)) << error;
    w.view.map_grid = std::move(grid);
    SetLocalPosition(w.world, 60, 45);
    SetWarpList(w.world, {{28, 29, 272, 14, 12, "Kota Tua"}, {38, 35, 273, 7, 8, "Pelabuhan"}});
    ui.minimap_shown = true;
    ui.minimap_zoom = 1;
    ui.minimap_w_on = true;

    // The zoomed view makes its tile textures a few per frame; the picture is taken once they are all there.
    for (int frame = 0; frame < 30; ++frame) {
        w.Clear();
        // At twelve textures a frame, thirty frames have room for 360.
        DrawMinimapWindow(ui, w.Renderer(), w.world);
    }
    const ArgbImage small = w.Capture();
    WriteSheetPicture(small, "minimap_sample_small");
    // A loose floor that only catches a blank or nearly flat map; the picture itself is for a
    // person to judge.
    EXPECT_GT(Varied(small, GetMinimapMapRect(false)), 1000u);

    ui.minimap_full_map = true;
    w.Clear();
    // One frame is enough, as the whole-map picture is not held to the budget for tile textures.
    DrawMinimapWindow(ui, w.Renderer(), w.world);
    const ArgbImage whole = w.Capture();
    WriteSheetPicture(whole, "minimap_sample_whole");
    EXPECT_GT(Varied(whole, GetMinimapMapRect(true)), 10000u);
    ReleaseUiTextures(ui);
}

}  // namespace
