#include "client/data/maps/map_cache_writer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "client/data/maps/map_file.h"
#include "platform/fs.h"

namespace {

namespace fs = std::filesystem;

MapGrid CopyGrid(const MapGrid& grid) {
    MapGrid copy;
    copy.width = grid.width;
    copy.height = grid.height;
    copy.cells = grid.cells;
    copy.received = grid.received;
    copy.received_count = grid.received_count;
    return copy;
}

// Exactly the names MapCacheFileName gives, read in the system's own characters so that no other name (one the
// code page cannot hold, say) needs converting.
bool IsCacheFileName(const fs::path& name) {
    static constexpr char kPattern[] = "TCM######.tcm";
    const fs::path::string_type& text = name.native();
    if (text.size() != sizeof kPattern - 1) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = text[i];
        const bool fits =
            kPattern[i] == '#' ? c >= '0' && c <= '9' : c == static_cast<fs::path::value_type>(kPattern[i]);
        if (!fits) return false;
    }
    return true;
}

struct CacheFile {
    fs::path path;
    std::uint64_t size = 0;
    fs::file_time_type written;
};

}  // namespace

std::uint64_t QueueMapCacheSave(MapCacheWriter& writer, const MapGrid& grid, const std::filesystem::path& path) {
    // Held by a shared pointer because the job must be copyable; the grid moves in once.
    auto copy = std::make_shared<MapGrid>(CopyGrid(grid));
    return QueueBackgroundWrite(writer, path, [copy, path, limits = writer.folder_limits] {
        std::string error;
        if (!SaveMapCache(*copy, path, error)) return false;
        TrimMapCacheFolder(path.parent_path(), path, limits);
        return true;
    });
}

std::size_t TrimMapCacheFolder(const std::filesystem::path& folder, const std::filesystem::path& keep,
                               const MapCacheFolderLimits& limits) {
    std::vector<CacheFile> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (!IsCacheFileName(path.filename()) || path.filename() == keep.filename()) continue;
        std::error_code status_ec;
        std::error_code size_ec;
        std::error_code time_ec;
        if (!fs::is_regular_file(it->symlink_status(status_ec)) || status_ec) continue;
        const std::uint64_t size = fs::file_size(path, size_ec);
        const fs::file_time_type written = fs::last_write_time(path, time_ec);
        // A file that cannot be looked at is left alone rather than judged by a size or a time it does not have.
        if (!size_ec && !time_ec) files.push_back({path, size, written});
    }
    // Newest first; the name decides between files of the same time, so that the choice does not depend on the
    // order the folder lists them in.
    std::sort(files.begin(), files.end(), [](const CacheFile& a, const CacheFile& b) {
        return a.written != b.written ? a.written > b.written : a.path.filename() < b.path.filename();
    });

    std::error_code keep_ec;
    std::size_t count = 1;
    std::uint64_t bytes = fs::file_size(keep, keep_ec);
    if (keep_ec) bytes = 0;
    std::size_t removed = 0;
    bool full = false;  // from the first file that does not fit on, every older one goes
    for (const CacheFile& file : files) {
        full = full || count >= limits.files || bytes + file.size > limits.bytes;
        if (!full) {
            ++count;
            bytes += file.size;
        } else if (platform::RemoveFile(file.path)) {
            ++removed;
        }
    }
    return removed;
}
