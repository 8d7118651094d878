// Writing files off the frame thread. A write that can take longer than a frame (compressing a whole map, or
// flushing a file to disk, which alone takes several milliseconds) is queued as a job and run by one worker thread,
// started by the first job. Jobs run in the order they were queued; stopping waits for every queued job, so a file
// that was asked for is always written (or has failed) by then.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

enum class BackgroundWriteState { Pending, Written, Failed };

struct BackgroundWriteJob {
    std::uint64_t ticket = 0;
    std::function<bool()> write;  // true when the file was written
};

struct BackgroundWriter {
    std::mutex mutex;
    std::condition_variable wake;  // a job arrived, or the writer stops
    std::condition_variable idle;  // a job finished
    std::deque<BackgroundWriteJob> jobs;
    std::set<std::uint64_t> failed;  // the most recent failed tickets; older ones are forgotten
    std::uint64_t next_ticket = 1;
    std::uint64_t finished = 0;  // every ticket up to this one is done
    bool stopping = false;
    std::thread worker;                 // started by the first job
    std::function<void()> before_save;  // runs on the worker before each job; tests hold the worker with it

    BackgroundWriter() = default;
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;
};

// Queues `write` to run on the worker; returns at once with the job's ticket (never 0).
std::uint64_t QueueBackgroundWrite(BackgroundWriter& writer, std::function<bool()> write);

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
