// The client without its compression library: only compressed package entries and the map cache fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/archives/asset_package.h"
#include "client/data/maps/map_file.h"
#include "platform/dynlib.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/map_writer.h"
#include "tools/pack-assets/asset_package_writer.h"

namespace {

namespace fs = std::filesystem;

// Runs before any test, so before anything in this process binds zlib.
const bool kZlibMissing = [] {
    // A name that cannot be loaded makes binding fail. It stays set for the whole process, so
    // tests that need a working zlib in the client cannot share this program.
    platform::SetProgramLibraryNameForTest(platform::ProgramFile::Zlib, "libtavri-no-such-zlib.so.1");
    return true;
}();

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Leaves options.compress at its default; a version 2 package then compresses the entries that
// shrink. Returns the path of the written package.
fs::path WritePackage(const TempFolder& folder, const std::vector<AssetPackageFile>& files, std::uint32_t version) {
    AssetPackOptions options;
    options.version = version;
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(WriteAssetPackage(files, options, bytes, error)) << error;
    return folder.Write("Tavri.tca", std::string(bytes.begin(), bytes.end()));
}

TEST(WithoutZlib, ThePackageStopsAtItsFirstCompressedEntry) {
    ASSERT_TRUE(kZlibMissing);
    TempFolder temp, work;
    // Extraction goes to temp while the package itself lies in work, so the check for an empty
    // folder below sees nothing but what extraction left.
    ScopedEnv tmpdir(kTempFolderVariable, temp.path());
    const std::vector<AssetPackageFile> files = {
        {"data/client/Xint.dat", Bytes("xint")},                      // too short to shrink: stored
        {"config/server.ini", std::vector<std::uint8_t>(4000, 's')},  // compressed
        {"config/window.ini", Bytes("w")},
    };
    ExtractedAssets assets;
    std::string error;
    std::vector<std::uint32_t> entries_reached;
    EXPECT_FALSE(ExtractAssetPackage(
        WritePackage(work, files, 2), assets,
        [&](std::uint32_t done, std::uint32_t) {
            entries_reached.push_back(done);
            return true;
        },
        error));
    EXPECT_EQ(error, "TavriZ.dll tidak tersedia untuk membuka aset. File: config/server.ini");
    // The count gets to 1 and never to 2: the stored first entry passes, the compressed second one
    // stops the run, and the third is not reached.
    EXPECT_EQ(entries_reached, (std::vector<std::uint32_t>{0, 0, 1}));
    // A failed extraction cleans up after itself, including the first entry, which did not need
    // the library.
    EXPECT_TRUE(fs::is_empty(temp.path()));

    // Version 1 never needs the library, and neither does a version 2 package of stored entries.
    for (auto [version, compress] : {std::pair{1u, true}, {2u, false}}) {
        AssetPackOptions options;
        options.version = version;
        // Version 1 is paired with true on purpose of contrast: even when compression is asked
        // for, its package opens without the library.
        options.compress = compress;
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(WriteAssetPackage(files, options, bytes, error)) << error;
        const fs::path package = work.Write("stored.tca", std::string(bytes.begin(), bytes.end()));
        ASSERT_TRUE(ExtractAssetPackage(package, assets, {}, error)) << error;
        // This is the entry that stopped the extraction above, now read back in full.
        EXPECT_EQ(TempFolder::Read(assets.config_folder / "server.ini"), std::string(4000, 's'));
        RemoveExtractedAssets(assets);
    }
}

TEST(WithoutZlib, TheMapCacheFailsButRawMapsStillLoad) {
    ASSERT_TRUE(kZlibMissing);
    TempFolder temp;
    const std::vector<MapCell> cells(6, MapCell{3, 0, 0});
    std::vector<std::uint8_t> raw, cache;
    std::string error;
    ASSERT_TRUE(WriteRawMap(3, 2, cells, raw, error));
    // Building the cache succeeds here, so the writer does not depend on the replaced library
    // name; only the client's reading and saving fail.
    ASSERT_TRUE(WriteMapCache(raw, 9, cache, error));

    MapGrid grid;
    EXPECT_FALSE(ParseMapData(grid, cache, error));
    EXPECT_EQ(error, "TavriZ.dll tidak tersedia untuk membuka cache TCM2.");
    // ParseMapData takes both forms and tells them apart by their content. The grid from the
    // failed call can be used again.
    ASSERT_TRUE(ParseMapData(grid, raw, error)) << error;
    EXPECT_EQ(grid.width, 3);

    EXPECT_FALSE(SaveMapCache(grid, temp / "TCM000001.tcm", error));
    EXPECT_EQ(error, "TavriZ.dll tidak tersedia untuk membuat cache TCM2.");
    // The failed save must not leave an empty or partial cache file behind.
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

}  // namespace
