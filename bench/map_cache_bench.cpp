// The map cache of a full 500 x 500 map: saving compresses 1,500,004 bytes at zlib level 9 on the frame thread,
// loading inflates them again. Read the figures against the baselines of the same run: copying the raw bytes, and
// reading the raw map that the cache stands for.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "client/data/maps/map_file.h"
#include "platform/fs.h"

namespace {

namespace fs = std::filesystem;

// Floor patches, walls and a few objects, as real maps have; or noise, the worst case for the compressor.
MapGrid FullMap(bool noise) {
    // The generator has a fixed seed, so each call with the same flag builds the same grid, and
    // the save and load cases work on identical cells.
    MapGrid grid;
    std::string error;
    ResizeMapGrid(grid, 500, 500, error);
    std::mt19937 random(9);
    for (std::int32_t y = 0; y < 500; ++y) {
        for (std::int32_t x = 0; x < 500; ++x) {
            MapCell& cell = grid.cells[std::size_t(y) * 500 + std::size_t(x)];
            if (noise) {
                cell = {static_cast<std::uint16_t>(random()), static_cast<std::uint16_t>(random() % 2),
                        static_cast<std::uint16_t>(random())};
            } else {
                // Patches are 9 cells wide and 7 high: at x = 100, y = 50 the floor is 1 + (11 +
                // 7) % 40 = 19, and about one cell in sixteen gets 0 to 3 added. Walls stand where
                // x divides by 23 or y by 31, row and column 0 included. About one cell in fifty
                // holds an object from 1 to 9000.
                cell = {static_cast<std::uint16_t>(1 + (x / 9 + y / 7) % 40 + (random() % 16 == 0 ? random() % 4 : 0)),
                        static_cast<std::uint16_t>(x % 23 == 0 || y % 31 == 0),
                        static_cast<std::uint16_t>(random() % 50 == 0 ? 1 + random() % 9000 : 0)};
            }
        }
    }
    // The flags and the count must agree, so both are set to say that the whole map has arrived.
    std::fill(grid.received.begin(), grid.received.end(), std::uint8_t{1});
    grid.received_count = grid.cells.size();
    return grid;
}

// Removed again when the program ends.
struct ScratchFolder {
    fs::path path = platform::MakePrivateTempFolder("tavri-bench-");
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The folder is made on the first call and removed when statics are destroyed, so the returned
// reference stays good for every benchmark.
const fs::path& Folder() {
    static const ScratchFolder folder;
    return folder.path;
}

void BM_Baseline_CopyRawMap(benchmark::State& state) {
    const MapGrid grid = FullMap(false);
    const std::vector<std::uint8_t> raw = EncodeRawMap(500, 500, grid.cells);
    // Allocated before the loop, so only the copy itself is timed.
    std::vector<std::uint8_t> copy(raw.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), raw.data(), raw.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(raw.size()));
}
BENCHMARK(BM_Baseline_CopyRawMap);

void BM_Baseline_LoadRawMap(benchmark::State& state) {
    const MapGrid grid = FullMap(false);
    const std::vector<std::uint8_t> raw = EncodeRawMap(500, 500, grid.cells);
    const fs::path path = Folder() / "raw.map";
    platform::WriteFileAtomic(path, {reinterpret_cast<const char*>(raw.data()), raw.size()});
    for (auto _ : state) {
        // A fresh grid in each iteration puts the cost of building its storage into the time, as
        // in BM_LoadMapCache.
        MapGrid loaded;
        std::string error;
        benchmark::DoNotOptimize(LoadMapFile(loaded, path, error));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(raw.size()));
}
BENCHMARK(BM_Baseline_LoadRawMap)->Unit(benchmark::kMillisecond);

void BM_SaveMapCache(benchmark::State& state, bool noise) {
    const MapGrid grid = FullMap(noise);
    // Saving uses ids 1 and 2 and loading 3 and 4, so no case overwrites another's file.
    const fs::path path = Folder() / MapCacheFileName(noise ? 2 : 1);
    for (auto _ : state) {
        std::string error;
        if (!SaveMapCache(grid, path, error)) state.SkipWithError(error.c_str());
    }
    state.counters["file_bytes"] = double(fs::file_size(path));
    // The rate counts raw map bytes, not the compressed size, which keeps it comparable with the
    // baselines; the compressed size is reported as file_bytes.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kMaxRawMapSize));
}
BENCHMARK_CAPTURE(BM_SaveMapCache, map, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveMapCache, noise, true)->Unit(benchmark::kMillisecond);

void BM_LoadMapCache(benchmark::State& state, bool noise) {
    const fs::path path = Folder() / MapCacheFileName(noise ? 4 : 3);
    std::string error;
    // Written once, outside the timing. The loop then calls the same LoadMapFile as the raw
    // baseline, so the two differ by file format.
    SaveMapCache(FullMap(noise), path, error);
    for (auto _ : state) {
        MapGrid loaded;
        if (!LoadMapFile(loaded, path, error)) state.SkipWithError(error.c_str());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kMaxRawMapSize));
}
BENCHMARK_CAPTURE(BM_LoadMapCache, map, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadMapCache, noise, true)->Unit(benchmark::kMillisecond);

}  // namespace
