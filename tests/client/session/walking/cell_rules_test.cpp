#include <gtest/gtest.h>

#include "client/data/maps/map_file.h"
#include "client/session/walking/cell_rules.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/streamed_map.h"
#include "client/session/world/view_geometry.h"
#include "tests/client/session/world_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// Object 1 of the main table carries the wall bits; numbers beyond the main table go through the extension index.
void AddWallObject(TestWorld& t, std::uint8_t walls) {
    t.view.static_objects.objects.push_back(StaticObject{walls, {1}});
}

TEST(CellRules, GroundWithoutATileOrNotYetReceivedIsNeverWalkable) {
    TestWorld t;
    t.Cell(5, 5).tile = 0;
    for (auto [x, y] : {MapPoint{5, 4}, MapPoint{6, 5}, MapPoint{5, 6}, MapPoint{4, 5}}) {
        EXPECT_FALSE(CanStepBetween(t.world, x, y, 5, 5)) << x << "," << y;
    }
    t.Cell(7, 7).blocking = 1;
    EXPECT_FALSE(IsCellWalkable(t.world, 7, 7));
    SetWalkAnywhere(t.world, true);
    EXPECT_TRUE(CanStepBetween(t.world, 5, 4, 5, 5));
    EXPECT_TRUE(IsCellWalkable(t.world, 7, 7));

    t.view.map_grid.received[static_cast<std::size_t>(3 * 20 + 3)] = 0;
    EXPECT_FALSE(IsCellWalkable(t.world, 3, 3));
    EXPECT_FALSE(CanStepBetween(t.world, 3, 3, 3, 4));  // nor can a step start there
    EXPECT_FALSE(IsCellWalkable(t.world, -1, 0));
    EXPECT_FALSE(IsCellWalkable(t.world, 20, 0));
}

TEST(CellRules, WallsBlockTheirEdgeFromBothSides) {
    struct Case {
        std::uint8_t walls;
        std::int32_t dx, dy;
        bool out_of_wall_cell;  // the step leaves the cell with the wall, else it enters it
        bool allowed;
    };
    const Case cases[] = {
        {kWallTop, 0, -1, true, false},   {kWallTop, 1, 0, true, true},      {kWallTop, 0, 1, false, false},
        {kWallLeft, 1, 0, false, false},  {kWallLeft, -1, 0, true, false},   {kWallLeft, 0, 1, false, true},
        {kWallBottom, 0, 1, true, false}, {kWallRight, -1, 0, false, false}, {kWallRight, 1, 0, true, false},
    };
    for (const Case& c : cases) {
        TestWorld t;
        AddWallObject(t, c.walls);
        t.Cell(10, 10).object = 1;
        const std::int32_t fx = c.out_of_wall_cell ? 10 : 10 - c.dx;
        const std::int32_t fy = c.out_of_wall_cell ? 10 : 10 - c.dy;
        EXPECT_EQ(CanStepBetween(t.world, fx, fy, fx + c.dx, fy + c.dy), c.allowed)
            << int{c.walls} << " " << c.dx << "," << c.dy << " " << c.out_of_wall_cell;
    }
    TestWorld t;
    EXPECT_FALSE(CanStepBetween(t.world, 1, 1, 2, 2));  // not a step
    EXPECT_FALSE(CanStepBetween(t.world, 1, 1, 1, 1));
}

TEST(CellRules, ExtensionObjectsCarryWallsThroughTheIndex) {
    TestWorld t;
    AddWallObject(t, 0);
    t.view.extension_static_objects.objects.push_back(StaticObject{kWallRight, {5}});
    t.view.map_extension_index.objects[900] = 1;
    t.Cell(4, 4).object = 900;
    EXPECT_FALSE(CanStepBetween(t.world, 4, 4, 5, 4));
    EXPECT_TRUE(CanStepBetween(t.world, 4, 4, 3, 4));
    EXPECT_EQ(FindObjectDefinition(t.world, 900), &t.view.extension_static_objects.objects[0]);
    EXPECT_EQ(FindObjectDefinition(t.world, 1), &t.view.static_objects.objects[0]);
    EXPECT_EQ(FindObjectDefinition(t.world, 0), nullptr);
    EXPECT_EQ(FindObjectDefinition(t.world, 2), nullptr);
}

TEST(CellRules, StandingEntitiesBlockByKindAndState) {
    TestWorld t;
    AddOrUpdateCreature(t.world, t.Creature(0x40000001, 1, 1));
    AddOrUpdateCreature(t.world, t.Creature(0x40000002, 2, 1));
    SetHealthBar(t.world, 0x40000002, 0, 0);
    DespawnEntity(t.world, 0x40000002);                       // dying
    AddOrUpdateCharacter(t.world, t.Character(11, 3, 1, 1));  // dead: blocks only the dead
    AddOrUpdateCharacter(t.world, t.Character(12, 4, 1, 5));
    AddOrUpdateCharacter(t.world, t.Character(13, 5, 1, 255));
    AddOrUpdateCharacter(t.world, t.Character(0xC0000005, 6, 1, 5));  // an NPC blocks in any state
    AddOrUpdateCharacter(t.world, t.Character(14, 7, 1, 0));
    AddOrUpdateGroundItem(t.world, GroundItemEntity{15, 8, 1, 3, 0});

    const bool walkable[] = {false, true, true, true, true, false, false, true};
    for (std::int32_t x = 1; x <= 8; ++x) EXPECT_EQ(IsCellWalkable(t.world, x, 1), walkable[x - 1]) << x;
    t.world.local.appearance.state = 1;
    EXPECT_FALSE(IsCellWalkable(t.world, 3, 1));  // a dead character blocks a dead local character
    SetWalkAnywhere(t.world, true);
    EXPECT_TRUE(IsCellWalkable(t.world, 6, 1));
}

TEST(PathSearch, FindsTheShortestRouteAroundWallsInOrder) {
    TestWorld t(12, 12);
    t.Place(1, 5);
    // A wall of blocking cells in column 5 from row 2 to row 9: the route goes round its top or bottom end.
    for (std::int32_t y = 2; y <= 9; ++y) t.Cell(5, y).blocking = 1;
    const std::vector<MapPoint> path = FindPath(t.world, 9, 5);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), MapPoint(9, 5));
    EXPECT_EQ(path.size(), 16u);  // 4 up to row 1, 8 across, 4 down
    MapPoint at{1, 5};
    for (const MapPoint& cell : path) {
        EXPECT_EQ(std::abs(cell.first - at.first) + std::abs(cell.second - at.second), 1);
        EXPECT_TRUE(CanStepBetween(t.world, at.first, at.second, cell.first, cell.second));
        at = cell;
    }

    // A wall bit on the way is a wall too.
    AddWallObject(t, kWallRight);
    t.Cell(1, 5).object = 1;
    EXPECT_EQ(FindPath(t.world, 2, 5).size(), 3u);
    EXPECT_TRUE(FindPath(t.world, 1, 5).empty());  // the own cell
    EXPECT_TRUE(FindPath(t.world, 5, 5).empty());  // not walkable
    AddOrUpdateCreature(t.world, t.Creature(0x40000001, 0, 4));
    AddOrUpdateCreature(t.world, t.Creature(0x40000002, 1, 4));
    AddOrUpdateCreature(t.world, t.Creature(0x40000003, 0, 6));
    AddOrUpdateCreature(t.world, t.Creature(0x40000004, 1, 6));
    t.Cell(0, 5).blocking = 1;
    EXPECT_TRUE(FindPath(t.world, 9, 5).empty());  // boxed in by creatures, walls and the wall bit
}

TEST(PathSearch, GivesUpAfter4096ExpandedCells) {
    // A winding corridor: rows joined at alternating ends make the target cost far more expansions than cells
    // of straight distance.
    TestWorld t(100, 100);
    for (std::int32_t y = 1; y < 100; y += 2) {
        for (std::int32_t x = 0; x < 100; ++x) t.Cell(x, y).blocking = 1;
        t.Cell(y % 4 == 1 ? 99 : 0, y).blocking = 0;
    }
    t.Place(0, 0);
    // 19 turns of 99 cells across and 2 down, then 99 across: 2018 cells, within 4096 expansions.
    EXPECT_EQ(FindPath(t.world, 0, 38).size(), 19u * 101 + 99);
    // Row 80 is entered at its left end after 40 turns: its cell 56 lies 4096 steps away, found by the 4096th
    // expansion; one cell further needs one expansion more.
    EXPECT_EQ(FindPath(t.world, 56, 80).size(), 4096u);
    EXPECT_TRUE(FindPath(t.world, 57, 80).empty());
    EXPECT_TRUE(FindPath(t.world, 0, 82).empty());
}

TEST(ViewGeometry, ScreenPointsAndCellsMapOntoEachOther) {
    TestWorld t(100, 100);
    t.Place(0, 0);
    std::int32_t x = -7;
    std::int32_t y = -7;
    EXPECT_FALSE(ScreenToCell(t.world, 13, 100, x, y));
    EXPECT_EQ(x, -7);
    ASSERT_TRUE(ScreenToCell(t.world, 14, 12, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
    EXPECT_FALSE(ScreenToCell(t.world, 486, 100, x, y));
    EXPECT_FALSE(ScreenToCell(t.world, 100, 372, x, y));

    t.Place(50, 40);
    const std::int32_t screen_x = CellToScreen(t.world, 4.0f, 1.0f).first;
    ASSERT_TRUE(ScreenToCell(t.world, 14 + 100, 12 + 100, x, y));
    const auto [cx, cy] = CellToScreen(t.world, static_cast<float>(x), static_cast<float>(y));
    EXPECT_LE(std::abs(cx - 114), 12);
    EXPECT_LE(std::abs(cy - 112), 12);
    EXPECT_EQ(screen_x, 4 * 24 + 14 - (50 * 24 + 12 - 236) + 12);
    EXPECT_EQ(CellToScreen(t.world, 50.0f, 40.0f), std::make_pair(14 + 236, 12 + 180));

    // The shake moves the view by its offset.
    StartScreenShake(t.world, 1500, 6);
    EXPECT_EQ(CellToScreen(t.world, 50.0f, 40.0f), std::make_pair(14 + 236 + 6, 12 + 180 - 6));

    // A small map keeps the view at its corner.
    TestWorld small(10, 10);
    small.Place(9, 9);
    EXPECT_EQ(CellToScreen(small.world, 0.0f, 0.0f), std::make_pair(14 + 12, 12 + 12));
    ASSERT_FALSE(ScreenToCell(small.world, 14 + 240 + 1, 12 + 5, x, y));  // beyond the map's last column
    EXPECT_EQ(x, 10);
}

TEST(WorldMap, ANewMapSizeClearsTheWorldAndCentresTheCharacter) {
    TestWorld t;
    AddOrUpdateCreature(t.world, t.Creature(0x40000001, 1, 1));
    std::string error;
    const std::uint64_t revision = t.world.map_revision;
    EXPECT_FALSE(SetMapSize(t.world, 0, 10, error));
    EXPECT_EQ(error, "Dimensi map server tidak valid.");
    EXPECT_FALSE(SetMapSize(t.world, 501, 10, error));
    EXPECT_EQ(GetCreatureCount(t.world), 1u);
    EXPECT_EQ(t.view.map_grid.width, 20);

    ASSERT_TRUE(SetMapSize(t.world, 500, 500, error));
    EXPECT_EQ(GetMapSize(t.world), std::make_pair(500, 500));
    EXPECT_EQ(std::make_pair(GetLocalCellX(t.world), GetLocalCellY(t.world)), std::make_pair(250, 250));
    EXPECT_EQ(GetCreatureCount(t.world), 0u);
    EXPECT_EQ(GetReceivedCellCount(t.world), 0u);
    EXPECT_GT(t.world.map_revision, revision);
    ASSERT_NE(GetWorldMapCell(t.world, 499, 499), nullptr);
    EXPECT_EQ(GetWorldMapCell(t.world, 499, 499)->blocking, 1);
    EXPECT_EQ(GetWorldMapCell(t.world, 500, 0), nullptr);
    EXPECT_FALSE(IsCellWalkable(t.world, 250, 251));
}

TEST(WorldMap, RegionsFillTheGridAndTheLastOneWritesTheMapCacheOnce) {
    TempFolder folder;
    TestWorld t;
    std::string error;
    ASSERT_TRUE(SetMapSize(t.world, 4, 3, error));
    t.world.map_cache_path = folder / "maps" / MapCacheFileName(7);

    Bytes cells;
    for (int i = 0; i < 4 * 2; ++i) cells = Join({cells, U16(1), U16(0), U16(0)});
    const std::uint64_t revision = t.world.map_revision;
    ASSERT_TRUE(ApplyMapRegion(t.world, 0, 0, 4, 2, cells, error)) << error;
    EXPECT_GT(t.world.map_revision, revision);
    EXPECT_EQ(GetReceivedCellCount(t.world), 8u);
    EXPECT_FALSE(t.world.map_cache_written);
    EXPECT_FALSE(std::filesystem::exists(t.world.map_cache_path));
    EXPECT_TRUE(IsCellWalkable(t.world, 3, 1));
    EXPECT_FALSE(IsCellWalkable(t.world, 3, 2));

    EXPECT_FALSE(ApplyMapRegion(t.world, 2, 2, 4, 1, Bytes(24), error));
    EXPECT_EQ(error, "Region map server berada di luar dimensi map aktif.");
    EXPECT_FALSE(ApplyMapRegion(t.world, 0, 2, 4, 1, Bytes(23), error));
    EXPECT_EQ(error, "Data cell region map server tidak valid.");

    ASSERT_TRUE(ApplyMapRegion(t.world, 0, 2, 4, 1, Bytes(cells.begin(), cells.begin() + 24), error));
    EXPECT_TRUE(t.world.map_cache_written);
    MapGrid loaded;
    ASSERT_TRUE(LoadMapFile(loaded, t.world.map_cache_path, error)) << error;
    EXPECT_EQ(loaded.width, 4);
    EXPECT_EQ(loaded.cells[11].tile, 1);

    // Written once per visit: a region that arrives again leaves the file alone.
    std::filesystem::remove(t.world.map_cache_path);
    ASSERT_TRUE(ApplyMapRegion(t.world, 0, 0, 4, 2, cells, error));
    EXPECT_FALSE(std::filesystem::exists(t.world.map_cache_path));
}

}  // namespace
