// The client writes the map cache on a worker thread: the region that completes a 500 x 500 map returns before the
// save is done, the file then holds exactly what the save on the frame thread writes, and a save that failed is
// tried again with the next region. A server that completes map after map faster than the worker saves them leaves
// only a bounded number of saves waiting, the newest ones, one per map.
#include "client/data/maps/map_cache_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>

#include "client/data/maps/map_file.h"
#include "client/session/packets/map_change.h"
#include "client/session/world/streamed_map.h"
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

// A writer held inside its first save, behind a world whose maps the test server's way completes: the map's
// info, then one region with every cell.
struct HeldCacheWorld {
    TempFolder folder;
    TestWorld map;
    MapCacheWriter writer;
    MapChangeContext context{&map.world, nullptr, folder / "maps"};
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<int> saves{0};
    bool released = false;
    std::string error;

    HeldCacheWorld() {
        writer.before_save = [this, go = release.get_future().share()] {
            if (saves++ == 0) {
                entered.set_value();
                go.wait();
            }
        };
        map.world.map_cache_writer = &writer;
        SendMap(100, 1);
        entered.get_future().wait();
    }

    // A map of 17 x 19 cells, 323 in one region, all of one tile.
    void SendMap(std::uint16_t number, std::uint16_t tile) {
        ASSERT_TRUE(ChangeMap(context, number, 17, 19, "Banjir", error)) << error;
        Bytes cells;
        for (int cell = 0; cell < 17 * 19; ++cell) cells = Join({cells, U16(tile), U16(0), U16(0)});
        ASSERT_TRUE(ApplyMapRegion(map.world, 0, 0, 17, 19, cells, error)) << error;
        ASSERT_TRUE(map.world.map_cache_written);
    }

    // A test that ends early lets the worker go all the same.
    ~HeldCacheWorld() {
        if (!released) ReleaseAndStop();
    }

    void ReleaseAndStop() {
        released = true;
        release.set_value();
        StopBackgroundWriter(writer);
    }

    std::uint16_t CachedTile(std::uint16_t number) {
        MapGrid cached;
        if (!LoadMapFile(cached, folder / "maps" / MapCacheFileName(number), error)) return 0;
        return GetMapGridCell(cached, 16, 18)->tile;
    }
};

TEST(MapCacheWriter, MapsCompletedFasterThanTheyAreSavedLeaveOnlyTheNewestSavesWaiting) {
    HeldCacheWorld held;
    std::size_t most_waiting = 0;
    for (std::uint16_t number = 1; number <= 40; ++number) {
        held.SendMap(number, 2);
        std::lock_guard lock(held.writer.mutex);
        most_waiting = std::max(most_waiting, held.writer.jobs.size());
    }
    EXPECT_EQ(most_waiting, kMapCacheSavesWaiting);
    const std::uint64_t newest = held.map.world.map_cache_ticket;

    held.ReleaseAndStop();
    EXPECT_EQ(held.saves, static_cast<int>(kMapCacheSavesWaiting) + 1);
    EXPECT_EQ(GetBackgroundWriteState(held.writer, newest), BackgroundWriteState::Written);
    EXPECT_EQ(held.CachedTile(40), 2) << held.error;
    EXPECT_FALSE(std::filesystem::exists(held.folder / "maps" / MapCacheFileName(1)));
}

// The server sends the same map's info again and again: its cells count as unconfirmed until they come again, and
// each time they complete the map its save is queued anew.
TEST(MapCacheWriter, AMapCompletedAgainWhileItsSaveWaitsIsSavedOnceWithItsNewestCells) {
    HeldCacheWorld held;
    std::uint64_t ticket = 0;
    for (std::uint16_t tile = 2; tile <= 4; ++tile) {
        held.SendMap(5, tile);
        if (ticket == 0) ticket = held.map.world.map_cache_ticket;
        EXPECT_EQ(held.map.world.map_cache_ticket, ticket);
    }

    held.ReleaseAndStop();
    EXPECT_EQ(held.saves, 2);
    EXPECT_EQ(held.CachedTile(5), 4) << held.error;
}

}  // namespace
