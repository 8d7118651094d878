// The numbers of a map cell as tile ids: floor tiles of the base bank or through the map-extension index, and the
// object columns of both object tables, with gaps and the single tile of an unknown object.
#include "client/render/world/map_tile_ids.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/render/textures/tile_textures.h"
#include "tests/support/render_kit.h"

namespace {

struct TileIdWorld {
    WorldView view;

    TileIdWorld() {
        std::string error;
        EXPECT_TRUE(MakeKitBank(KitTiles(10), view.tile_bank, error)) << error;
        view.map_extension_index.tiles = {{20, 3}, {0x4005, 7}};
        view.static_objects.objects = {{0, {4, 0, 6}}, {0, {}}};
        view.extension_static_objects.objects = {{0, {9, 8}}};
        view.map_extension_index.objects = {{30, 1}, {31, 5}};
    }
};

TEST(MapTileIds, FloorTilesComeFromTheBaseBankTheExtensionOrTheLowBits) {
    TileIdWorld w;
    struct Case {
        std::uint64_t number;
        std::uint64_t id;
    };
    for (const Case& c : {Case{5, 5}, Case{20, kExtensionTileBit | 3},
                          Case{0x4005, kExtensionTileBit | 7},  // the extension is asked before the low bits
                          Case{0x4006, 6}, Case{0x4020, 0x4020}, Case{10, 10}}) {
        EXPECT_EQ(GetFloorTileId(w.view, c.number), c.id) << c.number;
    }
}

TEST(MapTileIds, ObjectColumnsOfBothTablesWithGapsAndSingleTiles) {
    TileIdWorld w;
    struct Case {
        std::uint64_t object;
        std::vector<std::uint64_t> tiles;  // by cell from the base up; 0 draws nothing
    };
    const Case cases[] = {
        {1, {4, 0, 6}},                                        // a base object with a gap
        {2, {}},                                               // a base object without tiles spans nothing
        {30, {kExtensionTileBit | 9, kExtensionTileBit | 8}},  // through the index: extension tiles
        {31, {31}},                                            // the index points past the extension table
        {7, {7}},                                              // in neither table
    };
    for (const Case& c : cases) {
        const ObjectColumn column = GetObjectColumn(w.view, c.object);
        ASSERT_EQ(column.count, c.tiles.size()) << c.object;
        for (std::size_t j = 0; j < c.tiles.size(); ++j) EXPECT_EQ(GetObjectColumnTile(column, j), c.tiles[j]);
        EXPECT_EQ(GetObjectColumnTile(column, c.tiles.size()), 0u) << c.object;
    }
}

}  // namespace
