// Writing the map cache off the frame thread. Compressing a whole map at level 9 takes a large part of a second on
// a 500 x 500 map, far longer than a frame, so the client hands a copy of the finished grid to one worker thread
// that writes the file exactly as SaveMapCache does. Saves run in the order they were queued; the writer waits for
// every queued save before it goes, so a file that was asked for is always written (or has failed) by then.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "client/data/map_grid.h"

enum class MapCacheSaveState { Pending, Written, Failed };

struct MapCacheSaveJob {
    std::uint64_t ticket = 0;
    MapGrid grid;
    std::filesystem::path path;
};

struct MapCacheWriter {
    std::mutex mutex;
    std::condition_variable wake;  // a job arrived, or the writer stops
    std::condition_variable idle;  // a job finished
    std::deque<MapCacheSaveJob> jobs;
    std::set<std::uint64_t> failed;  // the most recent failed tickets; older ones are forgotten
    std::uint64_t next_ticket = 1;
    std::uint64_t finished = 0;  // every ticket up to this one is done
    bool stopping = false;
    std::thread worker;                 // started by the first save
    std::function<void()> before_save;  // runs on the worker before each save; tests hold the worker with it

    MapCacheWriter() = default;
    ~MapCacheWriter();
    MapCacheWriter(const MapCacheWriter&) = delete;
    MapCacheWriter& operator=(const MapCacheWriter&) = delete;
};

// Copies the complete grid and queues its save to `path`; returns at once with the save's ticket (never 0).
std::uint64_t QueueMapCacheSave(MapCacheWriter& writer, const MapGrid& grid, const std::filesystem::path& path);

// What became of a queued save. A failure is remembered for the latest saves only; the caller asks about its own
// latest save before it queues the next.
MapCacheSaveState GetMapCacheSaveState(MapCacheWriter& writer, std::uint64_t ticket);

// Blocks until every save queued so far is done.
void WaitForMapCacheSaves(MapCacheWriter& writer);

// Waits for the queued saves and ends the worker. The destructor calls it; a second call does nothing.
void StopMapCacheWriter(MapCacheWriter& writer);
