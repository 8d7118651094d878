// Writing the map cache off the frame thread. Compressing a whole map at level 9 takes a large part of a second on
// a 500 x 500 map, far longer than a frame, so the client hands a copy of the finished grid to a background writer
// of its own, which writes the file exactly as SaveMapCache does.
//
// A server decides how many maps there are and what they hold, so both what waits and what stays on disk are
// bounded: a waiting save holds a copy of its grid (about 1.75 MB for 500 x 500 cells) and a map of noise takes
// seconds to compress, so one save at most waits behind the running one; and after each save the cache files of
// the folder are kept within a count and a total size, the least recently written dropped first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "client/data/archives/background_writer.h"
#include "client/data/maps/map_grid.h"

// A player stays on a map for far longer than its save takes (about 0.2 s for a real 500 x 500 map), so a newer map
// that finds another save waiting means a server that sends maps faster than any game: the older one is dropped.
// Stopping waits for the waiting save and the running one.
inline constexpr std::size_t kMapCacheSavesWaiting = 1;

// The cache files a folder keeps: far more maps, and far more bytes, than a real game's whole world has (its
// largest map, 500 x 500 cells, caches to 1.5 MB at the very most, most maps to a few kilobytes).
struct MapCacheFolderLimits {
    std::size_t files = 8192;
    std::uint64_t bytes = std::uint64_t{512} << 20;
};

// Its own writer, so that other files never wait behind a compression.
struct MapCacheWriter : BackgroundWriter {
    MapCacheFolderLimits folder_limits;
    MapCacheWriter() { waiting_limit = kMapCacheSavesWaiting; }
};

// Copies the complete grid and queues its save to `path`, then the folder's trim; returns at once with the save's
// ticket (never 0). A save of the same path that still waits is replaced by this one.
std::uint64_t QueueMapCacheSave(MapCacheWriter& writer, const MapGrid& grid, const std::filesystem::path& path);

// Removes the least recently written cache files (`TCM` and six digits, `.tcm`, regular files only) of `folder`
// until it holds at most the limits' count and size; `keep` stays in any case. Other files are left alone, and a
// file that cannot be removed is skipped. Returns how many files were removed.
std::size_t TrimMapCacheFolder(const std::filesystem::path& folder, const std::filesystem::path& keep,
                               const MapCacheFolderLimits& limits);
