// Entering maps through the map packet: the cache of an earlier visit, a cache of the wrong size or a damaged
// one, the same map again, and the cache written once every cell has arrived.
#include <gtest/gtest.h>

#include "client/data/maps/map_file.h"
#include "client/session/packets/map_change.h"
#include "client/session/walking/local_walking.h"
#include "dispatch_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

struct MapChangeSession : DispatchSession {
    TempFolder folder;
    MapChangeContext context;

    MapChangeSession() {
        context.world = &world;
        context.ui = &ui;
        context.maps_folder = folder / "maps";
        SetMapLoaderCallback(session, MakeMapLoader(context));
    }

    // Runs the map packet and returns what it printed.
    std::string Enter(std::uint16_t id, std::uint16_t width, std::uint16_t height, const std::string& title,
                      bool expect_ok = true) {
        testing::internal::CaptureStdout();
        const bool ok = Apply(0x15, Join({U16(id), U16(width), U16(height), U16(0), Short(title)}));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, expect_ok) << error;
        return printed;
    }

    // Every region of the map, in rows of 17 x 19 cells, each cell (tile x + y, not blocking, no object).
    void SendAllRegions(std::int32_t width, std::int32_t height) {
        for (std::int32_t y = 0; y < height; y += 19) {
            for (std::int32_t x = 0; x < width; x += 17) {
                const auto w = static_cast<std::uint8_t>(std::min(17, width - x));
                const auto h = static_cast<std::uint8_t>(std::min(19, height - y));
                Bytes payload = Join({U16(static_cast<std::uint16_t>(x)), U16(static_cast<std::uint16_t>(y)), {w, h}});
                for (std::int32_t row = y; row < y + h; ++row) {
                    for (std::int32_t column = x; column < x + w; ++column) {
                        payload = Join({payload, U16(static_cast<std::uint16_t>(column + row)), U16(0), U16(0)});
                    }
                }
                ASSERT_TRUE(Apply(0x06, payload)) << error;
            }
        }
    }

    std::filesystem::path CachePath(std::uint16_t id) const { return context.maps_folder / MapCacheFileName(id); }

    void WriteCache(std::uint16_t id, std::int32_t width, std::int32_t height) {
        MapGrid grid;
        std::string save_error;
        ASSERT_TRUE(ResizeMapGrid(grid, width, height, save_error));
        for (MapCell& cell : grid.cells) cell = MapCell{7, 0, 0};
        std::fill(grid.received.begin(), grid.received.end(), std::uint8_t{1});
        grid.received_count = grid.cells.size();
        ASSERT_TRUE(SaveMapCache(grid, CachePath(id), save_error)) << save_error;
    }
};

TEST(MapChange, AStreamedMapIsCachedOnceItIsWholeAndShownFromTheCacheNextTime) {
    MapChangeSession t;
    EXPECT_EQ(t.Enter(7, 40, 40, "Padang"), "[Map] 7 Padang 40x40 -> stream server 0x06 -> TCM2\n");
    EXPECT_EQ(t.ui.map_name, "Padang");
    EXPECT_EQ(GetMapSize(t.world), std::make_pair(40, 40));
    EXPECT_EQ(GetReceivedCellCount(t.world), 0u);
    EXPECT_EQ(GetCreatureCount(t.world), 0u);
    EXPECT_EQ(std::make_pair(GetLocalCellX(t.world), GetLocalCellY(t.world)), std::make_pair(20, 20));
    EXPECT_EQ(t.context.current_map, 7);

    t.SendAllRegions(40, 39);
    EXPECT_FALSE(std::filesystem::exists(t.CachePath(7)));
    t.SendAllRegions(40, 40);
    ASSERT_TRUE(std::filesystem::exists(t.CachePath(7)));
    EXPECT_TRUE(t.world.map_cache_written);
    // Once per visit: a later region does not write it again.
    std::filesystem::remove(t.CachePath(7));
    t.SendAllRegions(17, 19);
    EXPECT_FALSE(std::filesystem::exists(t.CachePath(7)));

    t.SendAllRegions(40, 40);  // nothing: this visit's cache counts as written
    t.WriteCache(7, 40, 40);
    EXPECT_EQ(t.Enter(8, 20, 20, "Lain"), "[Map] 8 Lain 20x20 -> stream server 0x06 -> TCM2\n");
    const std::string line = t.Enter(7, 40, 40, "Padang");
    EXPECT_EQ(line, "[Map] 7 Padang 40x40 -> " + t.CachePath(7).string() + "\n");
    // The cells show at once but count as unconfirmed until the regions come again.
    EXPECT_EQ(GetWorldMapCell(t.world, 3, 3)->tile, 7);
    std::uint16_t crc = 1;
    EXPECT_FALSE(ComputeRegionCrc(t.view.map_grid, 0, 0, 1, 1, crc));
    EXPECT_FALSE(t.world.map_cache_written);
    t.SendAllRegions(40, 40);
    EXPECT_TRUE(ComputeRegionCrc(t.view.map_grid, 0, 0, 1, 1, crc));
    EXPECT_TRUE(t.world.map_cache_written);
    MapGrid reread;
    ASSERT_TRUE(LoadMapFile(reread, t.CachePath(7), t.error)) << t.error;
    EXPECT_EQ(GetMapGridCell(reread, 3, 4)->tile, 7);  // the streamed cells replaced the old cache's
}

TEST(MapChange, ACacheOfAnotherSizeOrADamagedOneIsIgnored) {
    MapChangeSession t;
    t.WriteCache(12, 100, 80);
    EXPECT_EQ(t.Enter(12, 100, 81, "Hutan"),
              "[Map] 12 Hutan 100x81 -> stream server 0x06 -> TCM2 [abaikan file 100x80]\n");
    EXPECT_EQ(GetMapSize(t.world), std::make_pair(100, 81));
    EXPECT_EQ(GetReceivedCellCount(t.world), 0u);

    std::filesystem::create_directories(t.context.maps_folder);
    t.folder.Write("maps/" + MapCacheFileName(13), std::string("TCM2\0\0\0\0broken", 14));
    EXPECT_EQ(t.Enter(13, 30, 30, "Gua"), "[Map] 13 Gua 30x30 -> stream server 0x06 -> TCM2 [abaikan file 0x0]\n");
    EXPECT_EQ(GetMapSize(t.world), std::make_pair(30, 30));

    // A cache far larger than any map (a damaged disk, a copying mistake; sparse here) is damaged too: the map is
    // streamed and its cache written anew in its place.
    t.WriteCache(14, 30, 30);
    ASSERT_GT(TempFolder::GrowToDamagedSize(t.CachePath(14)), kMaxMapFileSize);
    EXPECT_EQ(t.Enter(14, 30, 30, "Lembah"),
              "[Map] 14 Lembah 30x30 -> stream server 0x06 -> TCM2 [abaikan file 0x0]\n");
    EXPECT_EQ(GetReceivedCellCount(t.world), 0u);
    t.SendAllRegions(30, 30);
    EXPECT_TRUE(t.world.map_cache_written);
    EXPECT_LT(std::filesystem::file_size(t.CachePath(14)), kMaxMapFileSize);
    MapGrid reread;
    ASSERT_TRUE(LoadMapFile(reread, t.CachePath(14), t.error)) << t.error;
    EXPECT_EQ(GetMapGridCell(reread, 3, 4)->tile, 7);
}

TEST(MapChange, TheSameMapAgainKeepsItsCellsButNotTheirConfirmation) {
    MapChangeSession t;
    t.Enter(7, 20, 20, "Padang");
    t.SendAllRegions(20, 20);
    AddOrUpdateCreature(t.world, t.Creature(kMonster, 3, 3));
    EXPECT_EQ(t.Enter(7, 20, 20, ""), "");
    EXPECT_EQ(t.ui.map_name, "Padang");  // an empty title leaves the name
    EXPECT_EQ(GetWorldMapCell(t.world, 5, 6)->tile, 11);
    EXPECT_EQ(GetReceivedCellCount(t.world), 0u);
    EXPECT_EQ(GetCreatureCount(t.world), 1u);
    EXPECT_FALSE(t.world.map_cache_written);

    // The same number with another size is a new map: its old cells, and the cache they made, would not fit.
    EXPECT_EQ(t.Enter(7, 25, 20, "Padang"),
              "[Map] 7 Padang 25x20 -> stream server 0x06 -> TCM2 [abaikan file 20x20]\n");
    EXPECT_EQ(GetMapSize(t.world), std::make_pair(25, 20));
    EXPECT_EQ(t.view.map_grid.cells.size(), 500u);
}

TEST(MapChange, AServerSizeTheWorldCannotTakeFailsAndKeepsTheCurrentMap) {
    MapChangeSession t;
    t.Enter(7, 20, 20, "Padang");
    EXPECT_EQ(t.Enter(9, 501, 20, "Besar", false), "");
    EXPECT_EQ(t.error, "Dimensi map server tidak valid.");
    EXPECT_EQ(t.context.current_map, 7);
    EXPECT_EQ(t.session.map_id, 7);
    // The first map after start-up always counts as a change, also when the grid happens to have its size.
    MapChangeSession fresh;
    EXPECT_EQ(fresh.context.current_map, kNoCurrentMap);
    EXPECT_NE(fresh.Enter(1, 20, 20, "Awal"), "");
}

}  // namespace
