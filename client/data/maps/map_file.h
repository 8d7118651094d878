// Map files: the game's raw maps and the client's compressed map cache of a map the server has streamed whole.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "client/data/maps/map_grid.h"

// A cache file is told from a raw map by exactly these first eight bytes.
inline constexpr std::array<std::uint8_t, 8> kMapCacheHeader = {'T', 'C', 'M', '2', 0, 0, 0, 0};

// The largest map file there can be: a cache of the largest raw map whose cells did not compress at all takes
// zlib's compressBound of the raw map's bytes (a few hundred more than the map) behind its header. Larger files are
// refused before anything is read, so a damaged file costs nothing whatever size it claims.
inline constexpr std::uint64_t kMaxMapFileSize = kMapCacheHeader.size() + kMaxRawMapSize + (kMaxRawMapSize >> 12) +
                                                 (kMaxRawMapSize >> 14) + (kMaxRawMapSize >> 25) + 13;

// "TCM%06u.tcm" with the map number.
std::string MapCacheFileName(std::uint16_t map_number);

// XORs the cache mask into every byte; the same call undoes it.
void ApplyMapCacheMask(std::span<std::uint8_t> bytes);

// Reads a raw map or a map cache into the grid. The grid is empty after any failure.
bool ParseMapData(MapGrid& grid, std::span<const std::uint8_t> bytes, std::string& error);

// Reads a whole raw map or map cache file into the grid; a file larger than kMaxMapFileSize is refused unread.
bool LoadMapFile(MapGrid& grid, const std::filesystem::path& path, std::string& error);

// Writes a complete grid as a map cache file through `<path>.tmp` and a rename; a failed save leaves the old
// file as it was and no temporary file behind.
bool SaveMapCache(const MapGrid& grid, const std::filesystem::path& path, std::string& error);
