/*
 * Saves map grids on one worker thread fed by a queue. QueueMapCacheSave numbers a job and starts
 * the worker when none is running; RunWorker takes jobs from the front and records each outcome.
 * Because tickets are given out and finished in the same order, the single number `finished` tells
 * which saves are done, and `failed` tells which of those went wrong. The mutex guards the queue
 * and these results.
 */
#include "client/data/map_cache_writer.h"

#include <string>
#include <utility>

#include "client/data/map_file.h"

namespace {

constexpr std::size_t kRememberedFailures = 16;

MapGrid CopyGrid(const MapGrid& grid) {
    MapGrid copy;
    copy.width = grid.width;
    copy.height = grid.height;
    copy.cells = grid.cells;
    copy.received = grid.received;
    copy.received_count = grid.received_count;
    return copy;
}

void RunWorker(MapCacheWriter& writer) {
    std::unique_lock lock(writer.mutex);
    while (true) {
        writer.wake.wait(lock, [&] { return writer.stopping || !writer.jobs.empty(); });
        // Stopping does not cut the queue short: the worker leaves only once no job is left.
        if (writer.jobs.empty()) return;
        MapCacheSaveJob job = std::move(writer.jobs.front());
        writer.jobs.pop_front();
        const std::function<void()> before_save = writer.before_save;
        // The save runs unlocked, so queueing and state queries do not wait for the compression.
        lock.unlock();
        if (before_save) before_save();
        std::string error;
        const bool written = SaveMapCache(job.grid, job.path, error);
        // Drops the grid while the mutex is still free; at the end of the loop body it is held
        // again.
        job.grid = MapGrid{};
        lock.lock();
        if (!written) {
            writer.failed.insert(job.ticket);
            // The set is ordered by ticket, so its first element is the oldest failure.
            if (writer.failed.size() > kRememberedFailures) writer.failed.erase(writer.failed.begin());
        }
        writer.finished = job.ticket;
        writer.idle.notify_all();
    }
}

}  // namespace

MapCacheWriter::~MapCacheWriter() {
    StopMapCacheWriter(*this);
}

std::uint64_t QueueMapCacheSave(MapCacheWriter& writer, const MapGrid& grid, const std::filesystem::path& path) {
    // The grid is copied before the lock is taken, which keeps the worker from waiting on a large
    // copy.
    MapCacheSaveJob job{0, CopyGrid(grid), path};
    std::lock_guard lock(writer.mutex);
    job.ticket = writer.next_ticket++;
    const std::uint64_t ticket = job.ticket;
    writer.jobs.push_back(std::move(job));
    writer.stopping = false;
    if (!writer.worker.joinable()) writer.worker = std::thread(RunWorker, std::ref(writer));
    writer.wake.notify_one();
    return ticket;
}

MapCacheSaveState GetMapCacheSaveState(MapCacheWriter& writer, std::uint64_t ticket) {
    std::lock_guard lock(writer.mutex);
    if (ticket > writer.finished) return MapCacheSaveState::Pending;
    return writer.failed.contains(ticket) ? MapCacheSaveState::Failed : MapCacheSaveState::Written;
}

void WaitForMapCacheSaves(MapCacheWriter& writer) {
    std::unique_lock lock(writer.mutex);
    // With nothing queued yet this is 0 and the wait ends at once; saves queued during the wait
    // are not waited for.
    const std::uint64_t last = writer.next_ticket - 1;
    writer.idle.wait(lock, [&] { return writer.finished >= last; });
}

void StopMapCacheWriter(MapCacheWriter& writer) {
    {
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        std::lock_guard lock(writer.mutex);
        writer.stopping = true;
    }
    writer.wake.notify_all();
    if (writer.worker.joinable()) writer.worker.join();
}
