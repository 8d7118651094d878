// The client writes the map cache on a worker thread: the region that completes a 500 x 500 map returns before the
// save is done, the file then holds exactly what the save on the frame thread writes, and a save that failed is
// tried again with the next region.
#include "client/data/maps/map_cache_writer.h"

#include <gtest/gtest.h>

#include <future>

#include "client/data/maps/map_file.h"
#include "client/session/world/world_map.h"
#include "tests/client/session/world_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr std::int32_t kSide = 500;

// A 500 x 500 map of varied cells whose bottom row has not arrived yet.
struct NearlyCompleteMap : TestWorld {
    NearlyCompleteMap() : TestWorld(kSide, kSide) {
        for (std::int32_t y = 0; y < kSide; ++y) {
            for (std::int32_t x = 0; x < kSide; ++x)
                Cell(x, y) = MapCell{static_cast<std::uint16_t>((x * 7 + y) % 97), 0, 0};
        }
        for (std::int32_t x = 0; x < kSide; ++x) view.map_grid.received[(kSide - 1) * kSide + x] = 0;
        view.map_grid.received_count -= kSide;
    }

    // Half of the bottom row, as the server sends it.
    bool SendBottomHalf(std::int32_t first_x) {
        Bytes cells;
        for (std::int32_t x = first_x; x < first_x + kSide / 2; ++x) {
            cells = Join({cells, U16(static_cast<std::uint16_t>(x % 97)), U16(0), U16(3)});
        }
        std::string error;
        const bool applied = ApplyMapRegion(world, first_x, kSide - 1, kSide / 2, 1, cells, error);
        EXPECT_TRUE(applied) << error;
        return applied;
    }
};

TEST(MapCacheWriter, TheLastRegionDoesNotWaitForTheSaveAndTheFileEqualsTheDirectSave) {
    TempFolder folder;
    NearlyCompleteMap map;
    MapCacheWriter writer;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    writer.before_save = [released] { released.wait(); };
    map.world.map_cache_writer = &writer;
    map.world.map_cache_path = folder / "maps" / MapCacheFileName(9);

    map.SendBottomHalf(0);
    EXPECT_FALSE(map.world.map_cache_written);
    // The worker is held: the region that completes the map is applied all the same.
    map.SendBottomHalf(kSide / 2);
    EXPECT_TRUE(map.world.map_cache_written);
    EXPECT_EQ(GetBackgroundWriteState(writer, map.world.map_cache_ticket), BackgroundWriteState::Pending);
    EXPECT_FALSE(std::filesystem::exists(map.world.map_cache_path));
    map.SendBottomHalf(0);  // a region that comes again queues nothing more
    const std::uint64_t ticket = map.world.map_cache_ticket;

    release.set_value();
    WaitForBackgroundWrites(writer);
    EXPECT_EQ(GetBackgroundWriteState(writer, ticket), BackgroundWriteState::Written);
    std::string error;
    ASSERT_TRUE(SaveMapCache(map.view.map_grid, folder / "direct.tcm", error)) << error;
    EXPECT_EQ(TempFolder::Read(map.world.map_cache_path), TempFolder::Read(folder / "direct.tcm"));
    EXPECT_EQ(ticket, 1u);
}

TEST(MapCacheWriter, AFailedSaveIsTriedAgainWithTheNextRegion) {
    TempFolder folder;
    NearlyCompleteMap map;
    MapCacheWriter writer;
    folder.Write("blocked", "a file where the maps folder should be");
    map.world.map_cache_writer = &writer;
    map.world.map_cache_path = folder / "blocked" / MapCacheFileName(9);

    map.SendBottomHalf(0);
    map.SendBottomHalf(kSide / 2);
    WaitForBackgroundWrites(writer);
    EXPECT_EQ(GetBackgroundWriteState(writer, map.world.map_cache_ticket), BackgroundWriteState::Failed);

    std::filesystem::remove(folder / "blocked");
    map.SendBottomHalf(0);
    StopBackgroundWriter(writer);
    EXPECT_EQ(GetBackgroundWriteState(writer, map.world.map_cache_ticket), BackgroundWriteState::Written);
    MapGrid cached;
    std::string error;
    ASSERT_TRUE(LoadMapFile(cached, map.world.map_cache_path, error)) << error;
    EXPECT_EQ(cached.width, kSide);
    EXPECT_EQ(GetMapGridCell(cached, 499, 499)->object, 3);
}

}  // namespace
