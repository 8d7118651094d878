#include "client/data/maps/map_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "client/data/archives/format_keys.h"
#include "client/data/archives/zlib_binding.h"
#include "common/byte_order.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace {

bool Fail(MapGrid& grid, std::string& error, const char* text) {
    InitMapGrid(grid);
    error = text;
    return false;
}

bool ParseRawMap(MapGrid& grid, std::span<const std::uint8_t> bytes, std::string& error) {
    const std::int32_t width = ReadBe16(bytes.data());
    const std::int32_t height = ReadBe16(bytes.data() + 2);
    if (width < 1 || width > kMaxMapSide || height < 1 || height > kMaxMapSide) {
        return Fail(grid, error, "Dimensi map tidak valid.");
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (bytes.size() < kRawMapHeaderSize + count * kMapCellSize) return Fail(grid, error, "Data cell map terpotong.");
    grid.width = width;
    grid.height = height;
    grid.cells.resize(count);
    const std::uint8_t* p = bytes.data() + kRawMapHeaderSize;
    for (MapCell& cell : grid.cells) {
        cell = MapCell{ReadBe16(p), ReadBe16(p + 2), ReadBe16(p + 4)};
        p += kMapCellSize;
    }
    grid.received.assign(count, 1);
    grid.received_count = count;
    return true;
}

bool IsMapCache(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kMapCacheHeader.size() &&
           std::equal(kMapCacheHeader.begin(), kMapCacheHeader.end(), bytes.begin());
}

// Creates `path` exclusively and writes the bytes whole, flushed and closed; removes what it created when that
// fails. A stale file of that name from a crashed run is removed first: unlink never follows a link, and O_EXCL
// with O_NOFOLLOW never writes through one.
bool WriteNewFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    platform::RemoveFile(path);
    platform::Descriptor file = platform::CreateNewFile(path);
    if (file.fd < 0) return false;
    bool ok = platform::WriteAll(file.fd, bytes.data(), bytes.size()) && platform::SyncDescriptor(file.fd);
    ok = platform::CloseDescriptor(file) && ok;
    if (!ok) platform::RemoveFile(path);
    return ok;
}

}  // namespace

std::string MapCacheFileName(std::uint16_t map_number) {
    char name[16];
    std::snprintf(name, sizeof name, "TCM%06u.tcm", static_cast<unsigned>(map_number));
    return name;
}

void ApplyMapCacheMask(std::span<std::uint8_t> bytes) {
    for (std::uint8_t& byte : bytes) byte ^= kMapCacheMask;
}

bool ParseMapData(MapGrid& grid, std::span<const std::uint8_t> bytes, std::string& error) {
    InitMapGrid(grid);
    if (bytes.size() <= 3) return Fail(grid, error, "Data map terlalu kecil.");
    if (!IsMapCache(bytes)) return ParseRawMap(grid, bytes, error);

    const ZlibFunctions& zlib = GetMapCacheZlib();
    if (!zlib.uncompress) return Fail(grid, error, "TavriZ.dll tidak tersedia untuk membuka cache TCM2.");
    if (!FitsZlibLength(bytes.size())) return Fail(grid, error, "Cache map TCM2 rusak atau tidak dapat didekompresi.");
    std::vector<std::uint8_t> packed(bytes.begin() + kMapCacheHeader.size(), bytes.end());
    ApplyMapCacheMask(packed);
    // The largest map fills this buffer exactly; anything that needs more is not a map. Only the part that
    // inflating writes is read, so the buffer is not cleared first.
    const auto raw = std::make_unique_for_overwrite<std::uint8_t[]>(kMaxRawMapSize);
    uLongf raw_size = static_cast<uLongf>(kMaxRawMapSize);
    if (zlib.uncompress(raw.get(), &raw_size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        raw_size < 4) {
        return Fail(grid, error, "Cache map TCM2 rusak atau tidak dapat didekompresi.");
    }
    // Parsed as a raw map only: a cache inside a cache is not a map.
    return ParseRawMap(grid, {raw.get(), raw_size}, error);
}

bool LoadMapFile(MapGrid& grid, const fs::path& path, std::string& error) {
    // Only a regular file is a map file (a FIFO of that name is never waited on).
    std::uint64_t file_size = 0;
    const platform::Descriptor file = platform::OpenForReading(path, &file_size);
    if (file.fd < 0) {
        InitMapGrid(grid);
        error = "Tidak dapat membuka map: " + path.string();
        return false;
    }
    if (file_size <= 3) {
        InitMapGrid(grid);
        error = "File map terlalu kecil: " + path.string();
        return false;
    }
    if (file_size > kMaxMapFileSize) {
        InitMapGrid(grid);
        error = "File map terlalu besar: " + path.string();
        return false;
    }
    std::vector<std::uint8_t> bytes;
    bool ok = true;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(file_size));
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            const std::int64_t n = platform::ReadSome(file.fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                ok = false;
            else
                done += static_cast<std::size_t>(n);
        }
    }
    if (!ok) {
        InitMapGrid(grid);
        error = "Gagal membaca map: " + path.string();
        return false;
    }
    return ParseMapData(grid, bytes, error);
}

bool SaveMapCache(const MapGrid& grid, const fs::path& path, std::string& error) {
    if (!IsMapGridComplete(grid)) {
        error = "Cache TCM2 hanya dapat ditulis setelah seluruh cell map diterima.";
        return false;
    }
    const ZlibFunctions& zlib = GetMapCacheZlib();
    if (!zlib.compress2 || !zlib.compress_bound) {
        error = "TavriZ.dll tidak tersedia untuk membuat cache TCM2.";
        return false;
    }
    const std::vector<std::uint8_t> raw =
        EncodeRawMap(static_cast<std::uint16_t>(grid.width), static_cast<std::uint16_t>(grid.height), grid.cells);
    // A map of at most 500 x 500 cells is far below zlib's 32-bit lengths.
    const auto raw_size = static_cast<uLong>(raw.size());
    std::vector<std::uint8_t> file(kMapCacheHeader.size() + zlib.compress_bound(raw_size));
    std::copy(kMapCacheHeader.begin(), kMapCacheHeader.end(), file.begin());
    auto packed_size = static_cast<uLongf>(file.size() - kMapCacheHeader.size());
    if (zlib.compress2(file.data() + kMapCacheHeader.size(), &packed_size, raw.data(), raw_size, 9) != Z_OK) {
        error = "Kompresi cache map TCM2 gagal.";
        return false;
    }
    file.resize(kMapCacheHeader.size() + packed_size);
    ApplyMapCacheMask(std::span(file).subspan(kMapCacheHeader.size()));

    const fs::path folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder, ec)) {
            if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
            error = "Folder cache map tidak dapat dibuat: " + ec.message();
            return false;
        }
    }
    fs::path temp = path;
    temp += ".tmp";
    if (!WriteNewFile(temp, file)) {
        error = "Cache map TCM2 tidak dapat ditulis: " + path.string();
        return false;
    }
    // The rename replaces the old cache in one step; it is never deleted first.
    if (!platform::RenameFile(temp, path)) {
        const std::string reason = std::strerror(errno);
        platform::RemoveFile(temp);
        error = "Cache map TCM2 tidak dapat diselesaikan: " + reason;
        return false;
    }
    platform::SyncFolder(folder);
    return true;
}
