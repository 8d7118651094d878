// The map cache folder keeps within its count and size: the least recently written cache files go first, the file
// just saved always stays, and nothing but the client's own cache files is ever touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "client/data/maps/map_cache_writer.h"
#include "client/data/maps/map_file.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct FolderEntry {
    std::string name;
    std::size_t size = 10;
    int age_s = 0;  // how long ago it was written
};

struct TrimCase {
    const char* what;
    std::vector<FolderEntry> entries;
    std::string keep;
    MapCacheFolderLimits limits;
    std::set<std::string> left;
};

void SetAge(const fs::path& path, int age_s) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age_s));
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(MapCacheFolder, TheLeastRecentlyWrittenCacheFilesGoPastTheCountOrTheSize) {
    const std::vector<FolderEntry> five = {{"TCM000001.tcm", 100, 50}, {"TCM000002.tcm", 100, 40},
                                           {"TCM000003.tcm", 100, 30}, {"TCM000004.tcm", 100, 20},
                                           {"TCM000005.tcm", 100, 10}, {"TCM000009.tcm", 100, 0}};
    const std::vector<TrimCase> cases = {
        {"within both",
         five,
         "TCM000009.tcm",
         {6, 600},
         {"TCM000001.tcm", "TCM000002.tcm", "TCM000003.tcm", "TCM000004.tcm", "TCM000005.tcm", "TCM000009.tcm"}},
        {"past the count", five, "TCM000009.tcm", {3, 1 << 20}, {"TCM000009.tcm", "TCM000005.tcm", "TCM000004.tcm"}},
        {"past the size", five, "TCM000009.tcm", {100, 350}, {"TCM000009.tcm", "TCM000005.tcm", "TCM000004.tcm"}},
        // Once one file does not fit, older ones go too, however small.
        {"a large newer file",
         {{"TCM000001.tcm", 10, 30}, {"TCM000002.tcm", 500, 20}, {"TCM000003.tcm", 10, 0}},
         "TCM000003.tcm",
         {10, 100},
         {"TCM000003.tcm"}},
        // The file just saved stays even when the clock calls it the oldest, and counts.
        {"the saved file looks oldest",
         {{"TCM000001.tcm", 10, 90}, {"TCM000002.tcm", 10, 20}, {"TCM000003.tcm", 10, 10}},
         "TCM000001.tcm",
         {2, 1 << 20},
         {"TCM000001.tcm", "TCM000003.tcm"}},
        {"other names",
         {{"TCM000001.tcm", 10, 0},
          {"town.map", 10, 90},
          {"TCM000002.map", 10, 90},
          {"TCM00003.tcm", 10, 90},
          {"TCM0000004.tcm", 10, 90},
          {"TCM000005.tcm.tmp", 10, 90},
          {"tcm000006.tcm", 10, 90},
          {"TCM000007.TCM", 10, 90},
          {"TCM00000x.tcm", 10, 90}},
         "TCM000001.tcm",
         {1, 10},
         {"TCM000001.tcm", "town.map", "TCM000002.map", "TCM00003.tcm", "TCM0000004.tcm", "TCM000005.tcm.tmp",
          "tcm000006.tcm", "TCM000007.TCM", "TCM00000x.tcm"}},
    };
    for (const TrimCase& c : cases) {
        TempFolder folder;
        for (const FolderEntry& entry : c.entries)
            SetAge(folder.Write(entry.name, std::string(entry.size, 'x')), entry.age_s);
        TrimMapCacheFolder(folder.path(), folder / c.keep, c.limits);
        EXPECT_EQ(Names(folder.path()), c.left) << c.what;
    }
}

#ifndef _WIN32
// A link or a folder by a cache file's name is not the client's file: neither it nor what it points at goes.
TEST(MapCacheFolder, LinksAndFoldersByACacheNameStay) {
    TempFolder folder;
    const fs::path target = folder.Write("elsewhere/TCM000002.tcm", "the player's own file");
    fs::create_directories(folder / "maps/TCM000003.tcm");
    SetAge(folder.Write("maps/TCM000001.tcm", "saved"), 0);
    ASSERT_TRUE(MakeLink(target, folder / "maps/TCM000002.tcm"));
    EXPECT_EQ(TrimMapCacheFolder(folder / "maps", folder / "maps/TCM000001.tcm", {1, 1}), 0u);
    EXPECT_EQ(Names(folder / "maps"), (std::set<std::string>{"TCM000001.tcm", "TCM000002.tcm", "TCM000003.tcm"}));
    EXPECT_EQ(TempFolder::Read(target), "the player's own file");
}
#endif

// Each save the writer makes keeps the folder within the writer's limits, with the newest maps.
TEST(MapCacheFolder, TheWriterTrimsTheFolderAfterEachSave) {
    TempFolder folder;
    MapCacheWriter writer;
    writer.folder_limits = {2, 1 << 20};
    MapGrid grid;
    std::string error;
    ASSERT_TRUE(ResizeMapGrid(grid, 3, 2, error)) << error;
    std::fill(grid.received.begin(), grid.received.end(), std::uint8_t{1});
    grid.received_count = grid.cells.size();
    for (std::uint16_t map = 1; map <= 3; ++map) {
        const fs::path path = folder / "maps" / MapCacheFileName(map);
        ASSERT_EQ(WaitForBackgroundWrite(writer, QueueMapCacheSave(writer, grid, path)), BackgroundWriteState::Written);
        SetAge(path, 10 - map);  // so that the order does not rest on the file system's clock
    }
    EXPECT_EQ(Names(folder / "maps"), (std::set<std::string>{MapCacheFileName(2), MapCacheFileName(3)}));
    MapGrid loaded;
    EXPECT_TRUE(LoadMapFile(loaded, folder / "maps" / MapCacheFileName(3), error)) << error;
}

}  // namespace
