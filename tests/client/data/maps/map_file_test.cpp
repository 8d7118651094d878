/*
 * Checks how maps are parsed, loaded and saved, both as raw cells and as TCM2 caches, which are a
 * plain 8-byte header followed by a masked zlib stream of the raw map. Small builders make random
 * raw maps, wrap bytes as a cache or fill a complete grid, and the tests then damage the result
 * one way at a time. Data without the exact cache header is read as a raw map, which explains why
 * many broken caches report a bad size. A refused load leaves the grid empty, and a refused or
 * failed save leaves the files on disk as they were.
 */
#include "client/data/maps/map_file.h"

#include <gtest/gtest.h>
#include <zlib.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <random>
#include <string>
#include <vector>

#include "client/data/archives/format_keys.h"
#include "platform/fs.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/map_writer.h"

namespace {

namespace fs = std::filesystem;

// Three stages of refusal: the size is valid but cells are missing, the size itself is impossible,
// or the cache header matched but what follows cannot be unpacked into a map.
const char* kTruncated = "Data cell map terpotong.";
const char* kBadSize = "Dimensi map tidak valid.";
const char* kBadCache = "Cache map TCM2 rusak atau tidak dapat didekompresi.";

std::vector<MapCell> RandomCells(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<MapCell> cells(count);
    for (MapCell& cell : cells) {
        // Braced values are evaluated from left to right and the generator's sequence is fixed by
        // the standard, so one seed gives the same cells on every run. About six cells in seven
        // have no object.
        cell = {static_cast<std::uint16_t>(random() % 3000), static_cast<std::uint16_t>(random() % 2),
                static_cast<std::uint16_t>(random() % 7 == 0 ? random() % 20000 : 0)};
    }
    return cells;
}

std::vector<std::uint8_t> RawMap(std::uint16_t width, std::uint16_t height, unsigned seed = 1) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Widened before multiplying, so the cell count is worked out in std::size_t.
    EXPECT_TRUE(WriteRawMap(width, height, RandomCells(std::size_t{width} * height, seed), bytes, error)) << error;
    return bytes;
}

std::vector<std::uint8_t> Cache(std::span<const std::uint8_t> inner) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The content is not checked to be a map, which lets tests wrap cut, oversized or already
    // wrapped data. Level 9 is the level the saved caches are expected to show.
    EXPECT_TRUE(WriteMapCache(inner, 9, bytes, error)) << error;
    return bytes;
}

// A grid whose every cell came from the server: patches of floor, walls and a few objects, as maps have.
MapGrid CompleteGrid(std::int32_t width, std::int32_t height, unsigned seed = 7) {
    MapGrid grid;
    std::string error;
    EXPECT_TRUE(ResizeMapGrid(grid, width, height, error));
    std::mt19937 random(seed);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const bool wall = (x % 23 == 0) || (y % 31 == 0);
            // Tiles change every 9 columns and 7 rows and stay within 1 to 43: column 18 of row 14
            // gives 1 + (2 + 2) % 40 = 5, and now and then up to 3 more.
            grid.cells[std::size_t(y) * std::size_t(width) + std::size_t(x)] = {
                static_cast<std::uint16_t>(1 + (x / 9 + y / 7) % 40 + (random() % 16 == 0 ? random() % 4 : 0)),
                static_cast<std::uint16_t>(wall ? 1 : 0),
                static_cast<std::uint16_t>(random() % 50 == 0 ? 1 + random() % 9000 : 0)};
        }
    }
    // The cells were written directly, so both records of what has arrived are filled in by hand.
    // They must agree for the grid to count as complete, and an incomplete grid is not saved.
    std::fill(grid.received.begin(), grid.received.end(), std::uint8_t{1});
    grid.received_count = grid.cells.size();
    return grid;
}

// An ASSERT in here ends only this function; the calling test goes on. The sizes are compared
// first so that the loop stays inside both grids.
void ExpectSameCells(const MapGrid& a, const MapGrid& b) {
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.cells.size(), b.cells.size());
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        ASSERT_TRUE(a.cells[i].tile == b.cells[i].tile && a.cells[i].blocking == b.cells[i].blocking &&
                    a.cells[i].object == b.cells[i].object)
            << "cell " << i;
    }
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    // Built from a range, so zero bytes in the map data are kept.
    return {bytes.begin(), bytes.end()};
}

TEST(MapFile, RawMapsLoadWhenSizeAndCellsAreWhole) {
    std::vector<std::uint8_t> largest = RawMap(500, 500);
    // 4 bytes of size and 250,000 cells of 6 bytes: 4 + 1,500,000.
    ASSERT_EQ(largest.size(), 1500004u);
    std::vector<std::uint8_t> short_by_one(largest.begin(), largest.end() - 1);
    std::vector<std::uint8_t> with_tail = RawMap(3, 2);
    with_tail.insert(with_tail.end(), {1, 2, 3});
    // The non-zero byte in the header keeps this from being a cache, so it is read as a raw map
    // whose width is 'T', 'C' = 0x5443 = 21571, far above 500.
    std::vector<std::uint8_t> not_a_cache = RawMap(2, 2);
    not_a_cache.insert(not_a_cache.begin(), {'T', 'C', 'M', '2', 0, 0, 1, 0});  // "TC" is the width

    // "width 501" and "height 501" have no cells either, yet the size is what they report: it is
    // checked before the length. "size only" announces 1x1 and lacks the 6 bytes of that cell.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;  // null: loads
    } cases[] = {
        {"500x500", largest, nullptr},
        {"one byte short", short_by_one, kTruncated},
        {"bytes after the cells", with_tail, nullptr},
        {"size only", {0, 1, 0, 1}, kTruncated},
        {"three bytes", {0, 1, 0}, "Data map terlalu kecil."},
        {"nothing", {}, "Data map terlalu kecil."},
        {"width 0", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, kBadSize},
        {"width 501", {0x01, 0xF5, 0, 1}, kBadSize},
        {"height 501", {0, 1, 0x01, 0xF5}, kBadSize},
        {"cache header with a non-zero byte", not_a_cache, kBadSize},
    };
    for (const Case& c : cases) {
        MapGrid grid;
        std::string error;
        // Starts from a map that is already there, so the checks below prove that a failed parse
        // clears the grid instead of leaving the old cells.
        ASSERT_TRUE(MakeBlankStartupMap(grid, error));
        EXPECT_EQ(ParseMapData(grid, c.bytes, error), c.error == nullptr) << c.name;
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.name;
            EXPECT_EQ(grid.width, 0) << c.name;
            EXPECT_TRUE(grid.cells.empty() && grid.received.empty() && grid.received_count == 0) << c.name;
        } else {
            EXPECT_TRUE(IsMapGridComplete(grid)) << c.name;
        }
    }
}

TEST(MapFile, RawMapCellsAreBigEndianRowByRow) {
    // A map 2 wide and 1 high. A cell is tile, blocking and object, 2 bytes each with the high
    // byte first, so 01 02 is tile 0x0102 and the second cell begins at byte 10.
    std::vector<std::uint8_t> bytes = {0, 2, 0, 1, 0x01, 0x02, 0, 1, 0x0A, 0x0B, 0xFF, 0xFE, 0, 0, 0x00, 0x07};
    MapGrid grid;
    std::string error;
    ASSERT_TRUE(ParseMapData(grid, bytes, error)) << error;
    EXPECT_EQ(GetMapGridCell(grid, 0, 0)->tile, 0x0102);
    EXPECT_EQ(GetMapGridCell(grid, 0, 0)->blocking, 1);
    EXPECT_EQ(GetMapGridCell(grid, 0, 0)->object, 0x0A0B);
    EXPECT_EQ(GetMapGridCell(grid, 1, 0)->tile, 0xFFFE);
    EXPECT_EQ(GetMapGridCell(grid, 1, 0)->object, 7);
    EXPECT_EQ(grid.received_count, 2u);
}

TEST(MapFile, CachesRoundTripThroughSaveAndLoad) {
    TempFolder temp;
    for (auto [width, height] : {std::pair{1, 1}, {3, 2}, {500, 500}, {17, 400}}) {
        const MapGrid saved = CompleteGrid(width, height);
        // The width doubles as the map number, so the four sizes need different widths to get
        // files of their own.
        const fs::path path = temp / ("maps/" + MapCacheFileName(static_cast<std::uint16_t>(width)));
        std::string error;
        ASSERT_TRUE(SaveMapCache(saved, path, error)) << error;
        const std::string file = TempFolder::Read(path);
        // Guards the reads at byte 8 and beyond.
        ASSERT_GT(file.size(), 10u);
        // The length of 8 is needed because the expected text holds zero bytes and would otherwise
        // end after "TCM2".
        EXPECT_EQ(file.substr(0, 8), std::string("TCM2\0\0\0\0", 8));
        // Masked: the zlib stream's own header does not show.
        EXPECT_NE(static_cast<std::uint8_t>(file[8]), 0x78);
        EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
        // Unmasked by hand, the rest is a plain zlib stream at level 9 (header 78 DA) of the raw map.
        std::vector<std::uint8_t> stream(file.begin() + 8, file.end());
        // XOR with the same byte takes the mask off again; the first 8 bytes were left out because
        // the header is not masked.
        for (std::uint8_t& byte : stream) byte ^= kMapCacheMask;
        EXPECT_EQ(stream[0], 0x78);
        EXPECT_EQ(stream[1], 0xDA);
        // Room for the largest raw map, so the buffer cannot be the reason for a failed unpacking.
        std::vector<std::uint8_t> inflated(kMaxRawMapSize);
        // zlib counts in `uLong`, 32 bits on Windows; both sizes are far below that.
        auto inflated_size = static_cast<uLongf>(inflated.size());
        // The size goes in as the buffer's capacity and comes back as the number of bytes
        // unpacked, which is why the buffer is cut to it afterwards.
        ASSERT_EQ(uncompress(inflated.data(), &inflated_size, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
        inflated.resize(inflated_size);
        EXPECT_EQ(inflated,
                  EncodeRawMap(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), saved.cells));

        MapGrid loaded;
        ASSERT_TRUE(LoadMapFile(loaded, path, error)) << error;
        ExpectSameCells(loaded, saved);
        EXPECT_TRUE(IsMapGridComplete(loaded));

        // The data kit writes the same format.
        MapGrid from_kit;
        // Encodes the same cells again and has the data kit wrap them, so the reader is tried on a
        // cache that SaveMapCache did not write.
        const std::vector<std::uint8_t> raw =
            EncodeRawMap(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), saved.cells);
        ASSERT_TRUE(ParseMapData(from_kit, Cache(raw), error)) << error;
        ExpectSameCells(from_kit, saved);
    }
    // The number is padded to six digits, so the largest 16-bit number still keeps a leading zero.
    EXPECT_EQ(MapCacheFileName(123), "TCM000123.tcm");
    EXPECT_EQ(MapCacheFileName(65535), "TCM065535.tcm");
    EXPECT_EQ(MapCacheFileName(0), "TCM000000.tcm");
}

TEST(MapFile, EveryChangedByteOfACacheIsRejected) {
    const std::vector<std::uint8_t> good = Cache(RawMap(6, 5));
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::vector<std::uint8_t> bad = good;
        // XOR with a non-zero value changes the byte whatever it was. In the first byte, 'T'
        // becomes 0x0E and the width reads 0x0E43 = 3651; from the third byte on the width remains
        // 21571.
        bad[at] ^= 0x5A;
        MapGrid grid;
        std::string error;
        EXPECT_FALSE(ParseMapData(grid, bad, error)) << "byte " << at;
        // A changed header byte makes the file a raw map of an impossible size.
        EXPECT_EQ(error, at < 8 ? kBadSize : kBadCache) << "byte " << at;
        // Covers damage to the stream as well: zlib ends it with a checksum of the content, so a
        // change that still unpacks is noticed too.
        EXPECT_EQ(grid.width, 0);
    }
}

TEST(MapFile, CacheContentIsInflatedOnceAndMustBeAMap) {
    const std::vector<std::uint8_t> raw = RawMap(4, 4);
    // One byte over the limit but otherwise a valid 1x1 map with bytes after its cell, which a raw
    // file may have. Only the limit on the unpacked size can refuse it.
    std::vector<std::uint8_t> too_large(kMaxRawMapSize + 1, 0);
    too_large[1] = 1;
    too_large[3] = 1;
    // Drops exactly one cell. The stream itself is sound, so the complaint comes from reading the
    // raw map, not from unpacking.
    std::vector<std::uint8_t> cut(raw.begin(), raw.end() - 6);
    const std::vector<std::uint8_t> header_only = {'T', 'C', 'M', '2', 0, 0, 0, 0};
    const std::vector<std::uint8_t> good = Cache(raw);
    std::vector<std::uint8_t> unmasked = good;  // a cache written without the mask
    // Applying the mask a second time removes it, which leaves a correct header in front of a
    // plain zlib stream.
    ApplyMapCacheMask(std::span(unmasked).subspan(8));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"nested cache", Cache(Cache(raw)), kBadSize},
        {"inflates past the largest map", Cache(too_large), kBadCache},
        {"inflates to three bytes", Cache(std::vector<std::uint8_t>{0, 1, 0}), kBadCache},
        {"inflates to a cut map", Cache(cut), kTruncated},
        {"header only", header_only, kBadCache},
        {"not masked", unmasked, kBadCache},
        {"cut stream", std::vector<std::uint8_t>(good.begin(), good.end() - 3), kBadCache},
    };
    for (const Case& c : cases) {
        MapGrid grid;
        std::string error;
        EXPECT_FALSE(ParseMapData(grid, c.bytes, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(MapFile, LoadNamesTheFileItCouldNotUse) {
    TempFolder temp;
    const fs::path missing = temp / "missing.map";
    // Three bytes cannot even hold the width and height.
    const fs::path tiny = temp.Write("tiny.map", "abc");
    const fs::path folder = temp / "a-folder";
    // A folder is there but is not a map, and Linux lets a program open one for reading, so it has
    // to be refused like a file that is missing.
    fs::create_directories(folder / "x");
    temp.Write("a-folder/x/y", std::string(100, 'y'));
    struct Case {
        fs::path path;
        std::string error;
    };
    std::vector<Case> cases = {
        {missing, "Tidak dapat membuka map: " + platform::PathText(missing)},
        {tiny, "File map terlalu kecil: " + platform::PathText(tiny)},
        {folder, "Tidak dapat membuka map: " + platform::PathText(folder)},
    };
#ifndef _WIN32
    // A FIFO (Linux's): with no writer, waiting for one would hang the client.
    const fs::path fifo = temp / "fifo.map";
    // The test ends here if the FIFO cannot be made; without it the case would only repeat the
    // missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({fifo, "Tidak dapat membuka map: " + fifo.string()});
#endif
    for (const Case& c : cases) {
        MapGrid grid;
        std::string error;
        // The grid holds a map before the load, so a width of 0 afterwards shows that the failure
        // emptied it.
        ASSERT_TRUE(MakeBlankStartupMap(grid, error));
        EXPECT_FALSE(LoadMapFile(grid, c.path, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(grid.width, 0);
    }
    MapGrid grid;
    std::string error;
    const fs::path good = temp.Write("good.map", Text(RawMap(9, 4)));
    ASSERT_TRUE(LoadMapFile(grid, good, error)) << error;
    EXPECT_EQ(grid.width, 9);
    EXPECT_EQ(grid.height, 4);
}

TEST(MapFile, AFileLargerThanAnyMapIsRefusedUnread) {
    // The bound is what zlib gives the largest raw map at worst, behind the cache header.
    EXPECT_EQ(kMaxMapFileSize, kMapCacheHeader.size() + compressBound(static_cast<uLong>(kMaxRawMapSize)));
    TempFolder temp;
    std::vector<std::uint8_t> largest = RawMap(500, 500);
    largest.resize(kMaxMapFileSize);  // bytes after the cells are ignored
    const fs::path at_bound = temp.Write("at-bound.map", Text(largest));
    MapGrid grid;
    std::string error;
    // A file of exactly the greatest size loads, which places the refusals below strictly above
    // the bound.
    ASSERT_TRUE(LoadMapFile(grid, at_bound, error)) << error;
    EXPECT_EQ(grid.width, 500);

    // One byte more, or a cache that a damaged disk made 64 GiB long (sparse: it takes no room), is never read:
    // reading it whole would take its size in memory.
    const fs::path one_more = temp.Write("one-more.map", Text(largest) + "x");
    // A valid cache until it is grown, so its length is the only ground for refusing it.
    const fs::path huge = temp.Write(MapCacheFileName(7), Text(Cache(RawMap(40, 40))));
    ASSERT_GT(TempFolder::GrowToDamagedSize(huge), kMaxMapFileSize);
    for (const fs::path& path : {one_more, huge}) {
        // Filled anew for each file, because the refusal before has emptied the grid.
        ASSERT_TRUE(MakeBlankStartupMap(grid, error));
        EXPECT_FALSE(LoadMapFile(grid, path, error));
        EXPECT_EQ(error, "File map terlalu besar: " + platform::PathText(path));
        EXPECT_EQ(grid.width, 0);
        EXPECT_TRUE(grid.cells.empty());
    }
}

TEST(MapFile, OnlyACompleteMapIsSaved) {
    TempFolder temp;
    const fs::path path = temp / "TCM000001.tcm";
    // The default grid has no cells at all. It must be refused as well: having nothing left to
    // receive does not make it a complete map.
    MapGrid empty;
    MapGrid partial;
    std::string error;
    ASSERT_TRUE(ResizeMapGrid(partial, 3, 3, error));
    std::vector<std::uint8_t> six_cells;
    AppendMapCells(std::vector<MapCell>(6), six_cells);
    // The region is 3 wide and 2 high, which leaves the bottom row unreceived.
    ASSERT_TRUE(WriteMapGridRegion(partial, 0, 0, 3, 2, six_cells, error));  // 6 of 9 cells
    for (const MapGrid* grid : {&empty, &partial}) {
        EXPECT_FALSE(SaveMapCache(*grid, path, error));
        EXPECT_EQ(error, "Cache TCM2 hanya dapat ditulis setelah seluruh cell map diterima.");
        // The refusal leaves no file behind, not even an empty one.
        EXPECT_FALSE(fs::exists(path));
    }
}

TEST(MapFile, AFailedSaveKeepsTheOldCacheAndLeavesNoTemporaryFile) {
    TempFolder temp;
    const fs::path path = temp / "maps" / "TCM000042.tcm";
    // The name SaveMapCache writes under before it renames the file into place.
    const fs::path temporary = path.string() + ".tmp";
    std::string error;
    // Seed 1 makes the old cache and seed 2 the new ones, so their contents differ and a replaced
    // file would be noticed.
    ASSERT_TRUE(SaveMapCache(CompleteGrid(5, 5, 1), path, error)) << error;
    const std::string old_file = TempFolder::Read(path);

    // Writing, flushing and closing share one text, while the rename has its own, with the
    // system's reason. In all four the old file must survive, since it is replaced only by the
    // final rename.
    struct Case {
        platform::FileFault fault;
        std::string error;
    } cases[] = {
        {platform::FileFault::Write, "Cache map TCM2 tidak dapat ditulis: " + platform::PathText(path)},
        {platform::FileFault::Fsync, "Cache map TCM2 tidak dapat ditulis: " + platform::PathText(path)},
        {platform::FileFault::Close, "Cache map TCM2 tidak dapat ditulis: " + platform::PathText(path)},
        {platform::FileFault::Rename, "Cache map TCM2 tidak dapat diselesaikan: Input/output error"},
    };
    for (const Case& c : cases) {
        platform::InjectFileFault(c.fault);
        EXPECT_FALSE(SaveMapCache(CompleteGrid(5, 5, 2), path, error));
        // Cleared before the checks, so that the injected failure covers the save and nothing
        // after it.
        platform::ClearFileFaults();
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(TempFolder::Read(path), old_file);
        EXPECT_FALSE(fs::exists(temporary));
    }
    ASSERT_TRUE(SaveMapCache(CompleteGrid(5, 5, 2), path, error)) << error;
    // Shows that the comparisons in the loop could have failed: without a fault the same save does
    // change the file.
    EXPECT_NE(TempFolder::Read(path), old_file);
}

TEST(MapFile, SaveReplacesAStaleTemporaryWithoutFollowingIt) {
    TempFolder temp;
    const fs::path path = temp / "TCM000007.tcm";
    const fs::path victim = temp.Write("victim", "keep me");
    // The link sits where the temporary file goes. A save that opened it for writing would
    // overwrite the victim through it.
    const bool linked = MakeLink(victim, path.string() + ".tmp");
#ifdef _WIN32
    // Windows may refuse to create links, so the test is skipped there; on other systems a failed
    // link is an error.
    if (!linked) GTEST_SKIP() << "this system refuses links";
#endif
    ASSERT_TRUE(linked);
    std::string error;
    ASSERT_TRUE(SaveMapCache(CompleteGrid(4, 4), path, error)) << error;
    EXPECT_EQ(TempFolder::Read(victim), "keep me");
    // symlink_status looks at the link itself. A plain exists would follow it and report on the
    // victim instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path.string() + ".tmp")));
    MapGrid loaded;
    EXPECT_TRUE(LoadMapFile(loaded, path, error)) << error;

    // The same with an ordinary leftover file, which must neither stop the save nor remain after
    // it.
    temp.Write("TCM000008.tcm.tmp", "half a file from a crashed run");
    ASSERT_TRUE(SaveMapCache(CompleteGrid(4, 4), temp / "TCM000008.tcm", error)) << error;
    EXPECT_FALSE(fs::exists(temp / "TCM000008.tcm.tmp"));
}

TEST(MapFile, SaveMakesItsFolderOrSaysWhyNot) {
    TempFolder temp;
    std::string error;
    // None of the three folders exists yet, so the save has to make the whole chain.
    ASSERT_TRUE(SaveMapCache(CompleteGrid(2, 2), temp / "a" / "b" / "maps" / "TCM000001.tcm", error)) << error;
    EXPECT_TRUE(fs::is_regular_file(temp / "a" / "b" / "maps" / "TCM000001.tcm"));

    // A file stands where the folder should be, so the folder cannot be made.
    temp.Write("plain-file", "x");
    EXPECT_FALSE(SaveMapCache(CompleteGrid(2, 2), temp / "plain-file" / "TCM000001.tcm", error));
    EXPECT_EQ(error.rfind("Folder cache map tidak dapat dibuat: ", 0), 0u) << error;
    // The reason after the prefix comes in the system's own words, so the test asks only that
    // there is one.
    EXPECT_GT(error.size(), std::string("Folder cache map tidak dapat dibuat: ").size());
}

}  // namespace
