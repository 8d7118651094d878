#include "client/data/maps/map_cache_writer.h"

#include <memory>
#include <string>

#include "client/data/maps/map_file.h"

namespace {

MapGrid CopyGrid(const MapGrid& grid) {
    MapGrid copy;
    copy.width = grid.width;
    copy.height = grid.height;
    copy.cells = grid.cells;
    copy.received = grid.received;
    copy.received_count = grid.received_count;
    return copy;
}

}  // namespace

std::uint64_t QueueMapCacheSave(MapCacheWriter& writer, const MapGrid& grid, const std::filesystem::path& path) {
    // Held by a shared pointer because the job must be copyable; the grid moves in once.
    auto copy = std::make_shared<MapGrid>(CopyGrid(grid));
    return QueueBackgroundWrite(writer, [copy, path] {
        std::string error;
        return SaveMapCache(*copy, path, error);
    });
}
