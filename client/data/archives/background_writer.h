// Writing files off the frame thread. A write that can take longer than a frame (compressing a whole map, or
// flushing a file to disk, which alone takes several milliseconds) is queued as a job and run by one worker thread,
// started by the first job. Jobs run in the order they were queued.
//
// What waits is bounded, because a server can ask for writes faster than a disk takes them: a job names the file
// it writes, and a newer job for a file whose job still waits takes that job's place (the file gets the newest
// contents, once); past `waiting_limit` files the oldest waiting job is dropped and counts as failed. Stopping
// therefore waits for at most `waiting_limit` jobs and the one running.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

enum class BackgroundWriteState { Pending, Written, Failed };

// More files than a player's own settings ever have waiting at once.
inline constexpr std::size_t kDefaultWaitingWrites = 16;

struct BackgroundWriteJob {
    std::uint64_t ticket = 0;
    std::filesystem::path file;   // a newer job for the same file replaces this one while it waits
    std::function<bool()> write;  // true when the file was written
};

struct BackgroundWriter {
    std::mutex mutex;
    std::condition_variable wake;         // a job arrived, or the writer stops
    std::condition_variable idle;         // a job finished
    std::deque<BackgroundWriteJob> jobs;  // waiting, in ticket order; at most waiting_limit
    std::size_t waiting_limit = kDefaultWaitingWrites;
    std::set<std::uint64_t> failed;  // the most recent failed or dropped tickets; older ones are forgotten
    std::uint64_t next_ticket = 1;
    std::uint64_t running = 0;  // the ticket on the worker; 0 none
    bool stopping = false;
    std::thread worker;                 // started by the first job
    std::function<void()> before_save;  // runs on the worker before each job; tests hold the worker with it

    BackgroundWriter() = default;
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;
};

// Queues `write` of `file` to run on the worker; returns at once with the job's ticket (never 0). When a job for
// the same file still waits, `write` replaces its write and its ticket is returned.
std::uint64_t QueueBackgroundWrite(BackgroundWriter& writer, const std::filesystem::path& file,
                                   std::function<bool()> write);

// What became of a queued job. A failure is remembered for the latest jobs only; the caller asks about its own
// latest job before it queues the next.
BackgroundWriteState GetBackgroundWriteState(BackgroundWriter& writer, std::uint64_t ticket);

// Blocks until the job of `ticket` and every job queued before it are done, and tells what became of it.
BackgroundWriteState WaitForBackgroundWrite(BackgroundWriter& writer, std::uint64_t ticket);

// Blocks until every job queued so far is done.
void WaitForBackgroundWrites(BackgroundWriter& writer);

// Waits for the queued jobs and ends the worker. The destructor calls it; a second call does nothing. A job queued
// afterwards starts a new worker.
void StopBackgroundWriter(BackgroundWriter& writer);
