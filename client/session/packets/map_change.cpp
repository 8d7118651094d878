#include "client/session/packets/map_change.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "client/data/maps/map_file.h"
#include "client/data/maps/map_grid.h"
#include "client/data/world/world_view.h"
#include "client/session/world/streamed_map.h"
#include "client/session/world/world_state.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/state/ui_state.h"
#include "common/terminal_text.h"

namespace {

// The cells stay visible, but count as unconfirmed until the server sends them again: walk checksums fail and
// the cache is not written before then.
void ForgetReceivedCells(WorldState& world) {
    MapGrid& grid = world.view->map_grid;
    std::fill(grid.received.begin(), grid.received.end(), std::uint8_t{0});
    grid.received_count = 0;
    world.map_cache_written = false;
    world.map_cache_ticket = 0;
}

// A missing file is simply absent; any other failure to look is left to the load, which then fails and is
// logged as an ignored file.
bool CacheFileMayExist(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    return status.type() != std::filesystem::file_type::not_found;
}

// Shows a loaded cache file: the world takes its grid and its size, with the local character in its middle.
void TakeCachedGrid(WorldState& world, MapGrid& grid) {
    std::string ignored;
    SetMapSize(world, grid.width, grid.height, ignored);  // a loaded grid's size always fits
    world.view->map_grid = std::move(grid);
}

}  // namespace

bool ChangeMap(MapChangeContext& context, std::uint16_t map_number, std::uint16_t width, std::uint16_t height,
               const std::string& title, std::string& error) {
    WorldState& world = *context.world;
    if (!title.empty() && context.ui != nullptr) context.ui->map_name = title;

    const MapGrid& current = world.view->map_grid;
    if (map_number == context.current_map && current.width == width && current.height == height) {
        ForgetReceivedCells(world);
        return true;
    }
    if (context.ui != nullptr) ClearSpeechBubbles(*context.ui);

    const std::filesystem::path cache_path = context.maps_folder / MapCacheFileName(map_number);
    bool file_used = false;
    bool file_ignored = false;
    std::int32_t file_width = 0;
    std::int32_t file_height = 0;
    if (CacheFileMayExist(cache_path)) {
        MapGrid loaded;
        std::string load_error;
        if (LoadMapFile(loaded, cache_path, load_error)) {
            file_width = loaded.width;
            file_height = loaded.height;
            TakeCachedGrid(world, loaded);
        }
        file_used = file_width == width && file_height == height;
        file_ignored = !file_used;
    }
    if (!file_used && !SetMapSize(world, width, height, error)) return false;
    error.clear();

    world.map_cache_path = cache_path;
    world.map_cache_written = false;
    world.map_cache_ticket = 0;
    if (file_used) ForgetReceivedCells(world);
    context.current_map = map_number;

    std::string line = "[Map] " + std::to_string(map_number) + " " + title + " " + std::to_string(width) + "x" +
                       std::to_string(height) + " -> " +
                       (file_used ? cache_path.string() : std::string("stream server 0x06 -> TCM2"));
    if (file_ignored) {
        line += " [abaikan file " + std::to_string(file_width) + "x" + std::to_string(file_height) + "]";
    }
    PrintTerminalLine(stdout, line);
    std::fflush(stdout);
    return true;
}

MapLoaderCallback MakeMapLoader(MapChangeContext& context) {
    return [&context](std::int16_t map_id, std::uint16_t width, std::uint16_t height, const std::string& title,
                      std::string& error) {
        return ChangeMap(context, static_cast<std::uint16_t>(map_id), width, height, title, error);
    };
}
