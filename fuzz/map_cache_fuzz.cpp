// Map caches: arbitrary bytes behind the cache header (as found on disk), and arbitrary map data wrapped in a real
// cache (what the inflated content may hold).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/maps/map_file.h"
#include "tools/datakit/map_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> file;
    std::string error;
    if (data[0] & 1) {
        if (!WriteMapCache({data + 1, size - 1}, 1, file, error)) return 0;
    } else {
        file.assign(kMapCacheHeader.begin(), kMapCacheHeader.end());
        file.insert(file.end(), data + 1, data + size);
    }
    MapGrid grid;
    const bool parsed = ParseMapData(grid, file, error);
    if (parsed != (grid.width > 0) || grid.cells.size() != std::size_t(grid.width) * std::size_t(grid.height)) {
        __builtin_trap();
    }
    if (parsed && !IsMapGridComplete(grid)) __builtin_trap();
    return 0;
}
