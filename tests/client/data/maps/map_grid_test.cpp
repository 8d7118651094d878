/*
 * Checks the map grid from sizing to checksum. The region tests first give a grid its sides with
 * ResizeMapGrid, which leaves the cells blocked and not yet received, then fill parts of it with
 * WriteMapGridRegion and look at the cells, the received count or the checksum. That count ties
 * the calls together: a region adds the cells that arrive for the first time, and the grid is
 * complete once the count reaches width times height. A refused resize or region reports an error
 * text and leaves the count as it was.
 */
#include "client/data/maps/map_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/world/world_view.h"

namespace {

// Packs cells into the form WriteMapGridRegion takes, six bytes a cell, so four cells become 24
// bytes.
std::vector<std::uint8_t> RegionBytes(const std::vector<MapCell>& cells) {
    std::vector<std::uint8_t> bytes;
    AppendMapCells(cells, bytes);
    return bytes;
}

// Tile and object numbers rise with the index, so a cell that lands in the wrong place shows up.
// Cells(3, 10) gives {10, 0, 1000}, {11, 1, 1001} and {12, 0, 1002}.
std::vector<MapCell> Cells(std::size_t count, std::uint16_t first_tile = 1) {
    std::vector<MapCell> cells(count);
    for (std::size_t i = 0; i < count; ++i) {
        cells[i] = {static_cast<std::uint16_t>(first_tile + i), static_cast<std::uint16_t>(i % 2),
                    static_cast<std::uint16_t>(1000 + i)};
    }
    return cells;
}

TEST(MapGrid, ResizeTakesSidesOf1To500AndLeavesTheGridOtherwise) {
    struct Case {
        std::int32_t width, height;
        bool ok;
    } cases[] = {{1, 1, true},    {500, 500, true}, {3, 2, true},   {0, 5, false},   {5, 0, false},
                 {501, 5, false}, {5, 501, false},  {-1, 5, false}, {5, -500, false}};
    for (const Case& c : cases) {
        MapGrid grid;
        std::string error;
        ASSERT_TRUE(ResizeMapGrid(grid, 7, 9, error));
        // A mark set by hand on the 7x9 grid: a refused resize must keep the count, an accepted
        // one must clear both the mark and the count.
        grid.received[0] = 1;
        grid.received_count = 1;
        EXPECT_EQ(ResizeMapGrid(grid, c.width, c.height, error), c.ok) << c.width << "x" << c.height;
        if (!c.ok) {
            EXPECT_EQ(error, "Dimensi map server tidak valid.");
            EXPECT_EQ(GetMapGridWidth(grid), 7);
            EXPECT_EQ(grid.received_count, 1u);
            continue;
        }
        EXPECT_EQ(GetMapGridWidth(grid), c.width);
        EXPECT_EQ(GetMapGridHeight(grid), c.height);
        ASSERT_EQ(grid.cells.size(), static_cast<std::size_t>(c.width * c.height));
        // Cells that have not arrived are blocked, so an unfilled part of the map does not pass
        // for open ground.
        for (const MapCell& cell : grid.cells) EXPECT_TRUE(cell.tile == 0 && cell.blocking == 1 && cell.object == 0);
        EXPECT_EQ(std::count(grid.received.begin(), grid.received.end(), 0), c.width * c.height);
        EXPECT_EQ(grid.received_count, 0u);
        EXPECT_FALSE(IsMapGridComplete(grid));
    }
}

TEST(MapGrid, BlankStartupMapIsWalkableAndComplete) {
    MapGrid grid;
    std::string error;
    ASSERT_TRUE(MakeBlankStartupMap(grid, error));
    EXPECT_EQ(GetMapGridWidth(grid), 64);
    EXPECT_EQ(GetMapGridHeight(grid), 64);
    // 64 x 64 = 4096: the blank map counts as fully received without a single region being
    // written.
    EXPECT_EQ(grid.received_count, 4096u);
    EXPECT_TRUE(IsMapGridComplete(grid));
    for (const MapCell& cell : grid.cells) EXPECT_TRUE(cell.tile == 0 && cell.blocking == 0 && cell.object == 0);
}

TEST(MapGrid, CellLookupStaysInside) {
    MapGrid grid;
    // A grid that was never sized has no cell, not even at 0, 0.
    EXPECT_EQ(GetMapGridCell(grid, 0, 0), nullptr);
    std::string error;
    ASSERT_TRUE(ResizeMapGrid(grid, 4, 3, error));
    ASSERT_TRUE(WriteMapGridRegion(grid, 3, 2, 1, 1, RegionBytes({{9, 0, 8}}), error));
    const MapCell* corner = GetMapGridCell(grid, 3, 2);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->tile, 9);
    EXPECT_EQ(corner->object, 8);
    // Each axis needs its own check. With rows stored one after another, x = 4 in row 0 of this
    // 4-wide grid would be index 4, which is the valid cell 0, 1.
    for (auto [x, y] : {std::pair{4, 0}, {0, 3}, {-1, 0}, {0, -1}, {4, 3}}) {
        EXPECT_EQ(GetMapGridCell(grid, x, y), nullptr) << x << "," << y;
    }
}

TEST(MapGrid, RegionsMustLieInsideAndHoldTheirCellsExactly) {
    const char* kOutside = "Region map server berada di luar dimensi map aktif.";
    const char* kInvalid = "Data cell region map server tidak valid.";
    struct Case {
        std::int32_t x, y, w, h;
        // Kept apart from w and h so that the data can be too short or too long for the region; a
        // cell takes six bytes.
        std::size_t byte_count;
        const char* error;  // null: accepted
    } cases[] = {
        {0, 0, 17, 19, 6 * 323, nullptr},   // the largest region
        {0, 0, 18, 18, 6 * 324, kInvalid},  // one cell too many, though inside
        {13, 0, 7, 1, 6 * 7, nullptr},      // touches the right edge
        {14, 0, 7, 1, 6 * 7, kOutside},     // one past it, checked before the length
        {0, 20, 1, 4, 6 * 4, nullptr},      // touches the bottom edge
        {0, 21, 1, 4, 1, kOutside},        {-1, 0, 1, 1, 6, kOutside},         {0, -1, 1, 1, 6, kOutside},
        {0, 0, 0, 1, 0, kOutside},         {0, 0, 1, -1, 6, kOutside},         {0, 0, 2, 2, 6 * 4 - 1, kInvalid},
        {0, 0, 2, 2, 6 * 4 + 1, kInvalid}, {2147483647, 0, 1, 1, 6, kOutside}, {0, 0, 2147483647, 2, 6, kOutside},
    };
    // On the 20x24 grid 13 + 7 = 20 just fits and 14 + 7 = 21 does not. The region at 0, 21 also
    // has too few bytes but must report its position, which is checked first. Sides of zero or
    // less count as outside. With x or w at 2147483647 the check must not rely on a 32-bit x + w
    // or w * h, which would overflow.
    for (const Case& c : cases) {
        MapGrid grid;
        std::string error;
        ASSERT_TRUE(ResizeMapGrid(grid, 20, 24, error));
        const std::vector<std::uint8_t> bytes(c.byte_count, 0);
        EXPECT_EQ(WriteMapGridRegion(grid, c.x, c.y, c.w, c.h, bytes, error), c.error == nullptr)
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
        if (c.error) {
            EXPECT_EQ(error, c.error);
            // A refused region must not bring the grid any closer to looking complete.
            EXPECT_EQ(grid.received_count, 0u);
        }
    }
    // Without sides even a 1x1 region at the origin, with the right number of bytes, lies outside.
    MapGrid empty;
    std::string error;
    EXPECT_FALSE(WriteMapGridRegion(empty, 0, 0, 1, 1, RegionBytes(Cells(1)), error));
    EXPECT_EQ(error, kOutside);
}

TEST(MapGrid, RegionCellsLandRowByRowAndCountOnce) {
    MapGrid grid;
    std::string error;
    ASSERT_TRUE(ResizeMapGrid(grid, 4, 3, error));
    // Tiles 10 to 13 for a 2x2 region at 1, 1: 10 and 11 fill row 1, 12 and 13 fill row 2. Read
    // column by column, 11 and 12 would change places.
    const std::vector<MapCell> cells = Cells(4, 10);
    ASSERT_TRUE(WriteMapGridRegion(grid, 1, 1, 2, 2, RegionBytes(cells), error));
    EXPECT_EQ(grid.received_count, 4u);
    EXPECT_EQ(GetMapGridCell(grid, 1, 1)->tile, 10);
    EXPECT_EQ(GetMapGridCell(grid, 2, 1)->tile, 11);
    EXPECT_EQ(GetMapGridCell(grid, 1, 2)->tile, 12);
    EXPECT_EQ(GetMapGridCell(grid, 2, 2)->object, 1003);
    EXPECT_EQ(GetMapGridCell(grid, 0, 0)->blocking, 1);  // never written
    EXPECT_FALSE(grid.received[0]);

    // Written again with other content: the content changes, the count does not.
    ASSERT_TRUE(WriteMapGridRegion(grid, 1, 1, 2, 2, RegionBytes(Cells(4, 50)), error));
    EXPECT_EQ(grid.received_count, 4u);
    EXPECT_EQ(GetMapGridCell(grid, 1, 1)->tile, 50);

    // Four of these twelve cells were counted before, so only eight are added: 4 + 8 = 12 = 4 x 3,
    // and the grid is complete.
    ASSERT_TRUE(WriteMapGridRegion(grid, 0, 0, 4, 3, RegionBytes(Cells(12)), error));
    EXPECT_EQ(grid.received_count, 12u);
    EXPECT_TRUE(IsMapGridComplete(grid));
}

TEST(MapGrid, RegionChecksumMatchesTheServers) {
    struct Case {
        std::vector<MapCell> cells;  // a one-row region
        std::uint16_t crc;
    } cases[] = {
        {{{0, 0, 1}}, 0x0001},
        {{{0, 1, 0}}, 0x0100},
        {{{1, 0, 0}}, 0x1021},  // the tile's bit leaves the register and brings in the polynomial
        {{{1, 0, 0}, {0, 0, 1}}, 0x76B5},
        {{{0x1234, 1, 0xBEEF}, {7, 0, 0}, {0xFFFF, 1, 2}, {300, 0, 65535}}, 0xFF05},
    };
    for (const Case& c : cases) {
        MapGrid grid;
        std::string error;
        const auto width = static_cast<std::int32_t>(c.cells.size());
        // The grid is two cells wider than the region, so the region has neighbours that never
        // arrived; they must neither enter the checksum nor make it fail.
        ASSERT_TRUE(ResizeMapGrid(grid, width + 2, 2, error));
        ASSERT_TRUE(WriteMapGridRegion(grid, 1, 1, width, 1, RegionBytes(c.cells), error));
        // The value passed in must not act as a seed: the expected results hold only if the
        // function starts from its own value.
        std::uint16_t crc = 0xFFFF;
        EXPECT_TRUE(ComputeRegionCrc(grid, 1, 1, width, 1, crc));
        EXPECT_EQ(crc, c.crc) << "cells: " << c.cells.size();
    }

    // Rows in order: the six cells of a 3x2 region.
    MapGrid grid;
    std::string error;
    std::vector<MapCell> six;
    // Tiles 100 to 105 and objects 200 to 205. The checksum depends on the order of the cells, so
    // row 0 has to be taken from left to right before row 1.
    for (std::uint16_t i = 0; i < 6; ++i) {
        six.push_back({static_cast<std::uint16_t>(100 + i), static_cast<std::uint16_t>(i % 2),
                       static_cast<std::uint16_t>(200 + i)});
    }
    ASSERT_TRUE(ResizeMapGrid(grid, 3, 2, error));
    ASSERT_TRUE(WriteMapGridRegion(grid, 0, 0, 3, 2, RegionBytes(six), error));
    std::uint16_t crc = 0;
    EXPECT_TRUE(ComputeRegionCrc(grid, 0, 0, 3, 2, crc));
    EXPECT_EQ(crc, 0xBFA9);
}

TEST(MapGrid, ChecksumFailsWithZeroOutsideOrBeforeEveryCellArrived) {
    MapGrid grid;
    std::string error;
    ASSERT_TRUE(ResizeMapGrid(grid, 5, 4, error));
    // Fifteen cells fill rows 0 to 2 and leave row 3 unreceived.
    ASSERT_TRUE(WriteMapGridRegion(grid, 0, 0, 5, 3, RegionBytes(Cells(15)), error));
    struct Case {
        std::int32_t x, y, w, h;
        bool ok;
    } cases[] = {
        {0, 0, 5, 3, true},  {4, 2, 1, 1, true},   {0, 0, 5, 4, false},  // row 3 never arrived
        {0, 3, 1, 1, false}, {-1, 0, 1, 1, false}, {0, -1, 1, 1, false},
        {0, 0, 0, 1, false}, {0, 0, 1, 0, false},  {5, 0, 1, 1, false},
        {6, 0, 1, 1, false}, {4, 0, 2, 1, false},  {0, 0, 2147483647, 1, false},
    };
    // The region at 4, 0 that is two wide crosses the right edge. With rows stored one after
    // another its second cell would be index 5, the received cell 0, 1, so the received marks
    // alone would not refuse it.
    for (const Case& c : cases) {
        // Starts away from 0 so that a failed call has to write the 0 itself.
        std::uint16_t crc = 0x5555;
        EXPECT_EQ(ComputeRegionCrc(grid, c.x, c.y, c.w, c.h, crc), c.ok)
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
        if (!c.ok) {
            EXPECT_EQ(crc, 0);
        }
    }
}

TEST(MapGrid, MovingHandsOverEverythingAndEmptiesTheSource) {
    MapGrid source, target;
    std::string error;
    ASSERT_TRUE(MakeBlankStartupMap(source, error));
    ASSERT_TRUE(ResizeMapGrid(target, 2, 2, error));
    // The target comes first. Its own 2x2 grid is replaced, not merged with the 64x64 one.
    MoveMapGrid(target, source);
    EXPECT_EQ(GetMapGridWidth(target), 64);
    EXPECT_EQ(target.received_count, 4096u);
    EXPECT_EQ(GetMapGridWidth(source), 0);
    EXPECT_EQ(GetMapGridHeight(source), 0);
    EXPECT_TRUE(source.cells.empty());
    EXPECT_EQ(source.received_count, 0u);
    EXPECT_EQ(GetMapGridCell(source, 0, 0), nullptr);
}

TEST(MapGrid, WorldViewStartsAndEndsWithoutAMap) {
    WorldView world;
    InitWorldView(world);
    EXPECT_EQ(GetMapGridWidth(world.map_grid), 0);
    std::string error;
    ASSERT_TRUE(MakeBlankStartupMap(world.map_grid, error));
    // The view holds a map at this point, so the teardown itself has to clear the grid.
    DestroyWorldView(world);
    EXPECT_EQ(GetMapGridWidth(world.map_grid), 0);
    EXPECT_TRUE(world.map_grid.cells.empty());
}

}  // namespace
