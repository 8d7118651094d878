// The map view's floor taken from the floor layer against the same scene drawn tile by tile, pixel for pixel, at
// the classic and the HD scale: while the camera walks (whole and half pixels, the shake, the map's corners), and
// after what the layer shows changes under it (a cell in and beyond the view, the map, the tile textures made
// anew, a colour-cycle step, the layer's picture lost).
#include "client/render/world/floor_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/render/textures/tile_textures.h"
#include "client/render/world/map_scene.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/view_geometry.h"
#include "tests/support/render_kit.h"

namespace {

constexpr SDL_Color kCleared{8, 10, 14, 255};
constexpr std::int32_t kMapWidth = 40;
constexpr std::int32_t kMapHeight = 30;
constexpr std::uint16_t kNoFrame = 999;      // a tile number no bank has: the cleared colour shows
constexpr std::uint16_t kWideTile = 500;     // a 48-pixel extension tile in stripes, halved at the classic scale
constexpr std::uint16_t kCyclingTile = 501;  // an extension tile whose palette cycles every 500 ms
constexpr std::uint8_t kFloorCycleFirst = 200;

// Four flat base tiles, the fifth with a transparent hole.
KitSprites BaseTiles(std::uint8_t first_index) {
    KitSprites tiles = KitTiles(5);
    for (std::size_t i = 0; i < tiles.frames.size(); ++i)
        tiles.frames[i].index = static_cast<std::uint8_t>(first_index + i);
    tiles.frames[4].indices.assign(24 * 24, static_cast<std::uint8_t>(first_index + 4));
    for (std::size_t i = 0; i < 24 * 24; ++i) {
        if (i % 24 > 6 && i % 24 < 14 && i / 24 > 4) tiles.frames[4].indices[i] = 0;
    }
    return tiles;
}

struct FloorLayerKit : ::testing::Test {
    RenderWorld w{16, 16};
    SDL_Texture* target = nullptr;
    int scale = 1;

    void SetUp() override {
        std::string error;
        WorldView& view = w.view;
        ASSERT_TRUE(ResizeMapGrid(view.map_grid, kMapWidth, kMapHeight, error)) << error;
        ASSERT_TRUE(MakeKitBank(BaseTiles(48), view.tile_bank, error)) << error;
        KitSprites extension = KitTiles(2, 48);
        extension.frames[0].indices.resize(48 * 48);
        for (std::size_t i = 0; i < 48 * 48; ++i)
            extension.frames[0].indices[i] = static_cast<std::uint8_t>(70 + i % 4);
        extension.frames[1] = {0, 0, 48, 48, kFloorCycleFirst, {}};
        extension.palettes = 1;
        extension.ranges = {{{kFloorCycleFirst, kFloorCycleFirst + 3}}};
        extension.frame_palettes = {0, 0};
        ASSERT_TRUE(MakeKitBank(extension, view.extension_tile_bank, error)) << error;
        view.map_extension_index.tiles = {{kWideTile, 0}, {kCyclingTile, 1}};
        FillMap(0);
        SetLocalPosition(w.world, 20, 15);
        w.world.clock_ms = 100000;
        UseScale(1);
    }
    void TearDown() override {
        if (target != nullptr) SDL_DestroyTexture(target);
    }

    MapCell& Cell(std::int32_t x, std::int32_t y) {
        MapGrid& grid = w.view.map_grid;
        return grid.cells[static_cast<std::size_t>(y * grid.width + x)];
    }

    // Base tiles in diagonal bands, a column of wide tiles at x = 3 and x = 17, a few cells without a frame.
    void FillMap(std::int32_t seed) {
        const MapGrid& grid = w.view.map_grid;
        for (std::int32_t y = 0; y < grid.height; ++y) {
            for (std::int32_t x = 0; x < grid.width; ++x) {
                std::uint16_t tile = static_cast<std::uint16_t>((x + 2 * y + seed) % 5);
                if (x == 3 || x == 17) tile = kWideTile;
                if ((x * 7 + y * 3 + seed) % 23 == 0) tile = kNoFrame;
                Cell(x, y).tile = tile;
            }
        }
    }

    void UseScale(int s) {
        if (target != nullptr) SDL_DestroyTexture(target);
        scale = s;
        target = SDL_CreateTexture(w.Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 704 * s, 480 * s);
        ASSERT_NE(target, nullptr) << SDL_GetError();
    }

    void Place(float drawn_x, float drawn_y) {
        w.world.local.drawn_x = drawn_x;
        w.world.local.drawn_y = drawn_y;
    }

    // The whole target after a scene, the floor from the layer or tile by tile.
    std::vector<std::uint32_t> Draw(bool layered) {
        SDL_Renderer* renderer = w.Renderer();
        SDL_SetRenderTarget(renderer, target);
        SDL_RenderSetScale(renderer, static_cast<float>(scale), static_cast<float>(scale));
        SDL_SetRenderDrawColor(renderer, kCleared.r, kCleared.g, kCleared.b, kCleared.a);
        SDL_RenderClear(renderer);
        DrawMapScene(w.world, renderer, {}, {}, layered ? &kCleared : nullptr);
        std::vector<std::uint32_t> pixels(std::size_t{704} * 480 * scale * scale);
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 704 * scale * 4), 0);
        SDL_SetRenderTarget(renderer, nullptr);
        return pixels;
    }

    // True when two layered frames of the scene matched the tile-by-tile one (a frame that made textures leaves
    // drawing the layer again to the next one).
    bool SameAsTiles(const std::string& when) {
        const std::vector<std::uint32_t> first = Draw(true);
        const std::vector<std::uint32_t> second = Draw(true);
        const std::vector<std::uint32_t> tiles = Draw(false);
        EXPECT_TRUE(first == tiles) << when << " at scale " << scale;
        EXPECT_TRUE(second == tiles) << when << ", the next frame, at scale " << scale;
        return first == tiles && second == tiles;
    }

    const FloorLayerPicture& Layer() const { return w.view.textures.floor_layer; }
};

TEST_F(FloorLayerKit, WalkingShowsTheSamePixelsAsTileByTile) {
    for (const int s : {1, 2}) {
        UseScale(s);
        // East a quarter cell a frame for twelve cells: the block is drawn again only every few cells.
        std::int32_t redraws = 0;
        std::int32_t block_col = -1000;
        for (std::int32_t step = 0; step <= 48; ++step) {
            Place(20 * 24.0f + static_cast<float>(step) * 6.0f, 15 * 24.0f);
            if (!SameAsTiles("step " + std::to_string(step))) return;
            if (Layer().first_col != block_col) ++redraws;
            block_col = Layer().first_col;
        }
        EXPECT_TRUE(Layer().drawn);
        EXPECT_LE(redraws, 6);
        // Every half pixel of a cell, where rounding half away from zero can leave a gap or an overlap.
        for (std::int32_t half = 0; half < 48; ++half) {
            const float offset = static_cast<float>(half) * 0.5f;
            Place(13 * 24.0f + offset, 9 * 24.0f + offset);
            if (!SameAsTiles("half pixel " + std::to_string(half))) return;
        }
        // The corners, the camera stopped by the map's edge, and shaken beyond it.
        for (const auto& [x, y] : std::vector<std::pair<float, float>>{{0, 0}, {39 * 24, 29 * 24}, {24.5f, 28 * 24}}) {
            Place(x, y);
            ASSERT_TRUE(SameAsTiles("corner"));
            w.world.shake = {w.world.clock_ms, 1000, 6};
            ASSERT_TRUE(SameAsTiles("shaken corner"));
            w.world.shake = {};
        }
    }
}

TEST_F(FloorLayerKit, ChangesUnderTheLayerDrawItAgain) {
    for (const int s : {1, 2}) {
        UseScale(s);
        FillMap(0);
        Place(20 * 24.0f, 15 * 24.0f);
        ASSERT_TRUE(SameAsTiles("first scene"));

        Cell(21, 15).tile = 2;
        Cell(22, 15).tile = kNoFrame;
        ASSERT_TRUE(SameAsTiles("cells in the view changed"));

        // Beyond the view but inside the block; then walked into the view.
        for (std::int32_t y = 10; y < 20; ++y) Cell(32, y).tile = 4;
        ASSERT_TRUE(SameAsTiles("cells beyond the view changed"));
        Place(22 * 24.0f, 15 * 24.0f);
        ASSERT_TRUE(SameAsTiles("walked to the changed cells"));

        Cell(21, 15).tile = kCyclingTile;
        ASSERT_TRUE(SameAsTiles("a cycling tile"));
        w.world.clock_ms += 500;
        ASSERT_TRUE(SameAsTiles("the next colour-cycle step"));

        // The stores of a reload: every texture made anew from a bank of other colours.
        ReleaseWorldTextures(w.view);
        std::string error;
        ASSERT_TRUE(MakeKitBank(BaseTiles(90), w.view.tile_bank, error)) << error;
        ASSERT_TRUE(SameAsTiles("textures made anew"));
        ASSERT_TRUE(MakeKitBank(BaseTiles(48), w.view.tile_bank, error)) << error;
        ReleaseWorldTextures(w.view);

        // Another map: smaller than the view, then as large as before with other cells.
        ASSERT_TRUE(ResizeMapGrid(w.view.map_grid, 12, 9, error)) << error;
        FillMap(1);
        SetLocalPosition(w.world, 6, 4);
        ASSERT_TRUE(SameAsTiles("a small map"));
        ASSERT_TRUE(ResizeMapGrid(w.view.map_grid, kMapWidth, kMapHeight, error)) << error;
        FillMap(3);
        SetLocalPosition(w.world, 20, 15);
        ASSERT_TRUE(SameAsTiles("a large map again"));

        // The renderer lost what its targets held.
        SDL_SetRenderTarget(w.Renderer(), Layer().texture);
        SDL_SetRenderDrawColor(w.Renderer(), 255, 0, 255, 255);
        SDL_RenderClear(w.Renderer());
        SDL_SetRenderTarget(w.Renderer(), nullptr);
        ForgetFloorLayer(w.world);
        ASSERT_TRUE(SameAsTiles("the layer's picture lost"));
    }
}

}  // namespace
