/*
 * Runs queued writes on one worker thread and lets callers wait for them by ticket. The queue, the
 * running ticket and the failed set are shared under one mutex, which the worker releases while a
 * job runs. Queueing signals `wake`; the end of a job signals `idle`, and a waiter then derives
 * the outcome from where its ticket is found. Stopping lets the worker drain the queue before
 * joining it.
 */
#include "client/data/archives/background_writer.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t kRememberedFailures = 16;

// The caller holds the mutex. The set is ordered, so a 17th failure pushes out the lowest ticket.
void RememberFailure(BackgroundWriter& writer, std::uint64_t ticket) {
    writer.failed.insert(ticket);
    if (writer.failed.size() > kRememberedFailures) writer.failed.erase(writer.failed.begin());
}

void RunWorker(BackgroundWriter& writer) {
    std::unique_lock lock(writer.mutex);
    while (true) {
        writer.wake.wait(lock, [&] { return writer.stopping || !writer.jobs.empty(); });
        // Reached with an empty queue only when stopping, so jobs still waiting at a stop are run
        // first.
        if (writer.jobs.empty()) return;
        BackgroundWriteJob job = std::move(writer.jobs.front());
        writer.jobs.pop_front();
        writer.running = job.ticket;
        // Copied under the lock because the call itself happens without it.
        const std::function<void()> before_save = writer.before_save;
        lock.unlock();
        if (before_save) before_save();
        const bool written = job.write();
        job.write = nullptr;  // what the job holds goes before the next one starts
        lock.lock();
        // The failure is recorded before the lock is released with `running` cleared; otherwise a
        // waiter could take the failed job for a written one.
        if (!written) RememberFailure(writer, job.ticket);
        writer.running = 0;
        writer.idle.notify_all();
    }
}

// Jobs wait and run in ticket order, so everything up to `ticket` is done once neither the running job nor the
// first waiting one is at or before it.
bool DoneUpTo(const BackgroundWriter& writer, std::uint64_t ticket) {
    return (writer.running == 0 || writer.running > ticket) &&
           (writer.jobs.empty() || writer.jobs.front().ticket > ticket);
}

// Needs the mutex held. Written is what remains when a ticket is neither running, waiting nor in
// the failed set, so ticket 0 reads as Written too.
BackgroundWriteState StateOf(const BackgroundWriter& writer, std::uint64_t ticket) {
    if (ticket != 0 && ticket == writer.running) return BackgroundWriteState::Pending;
    const auto waiting = std::find_if(writer.jobs.begin(), writer.jobs.end(),
                                      [ticket](const BackgroundWriteJob& job) { return job.ticket == ticket; });
    if (waiting != writer.jobs.end()) return BackgroundWriteState::Pending;
    return writer.failed.contains(ticket) ? BackgroundWriteState::Failed : BackgroundWriteState::Written;
}

}  // namespace

BackgroundWriter::~BackgroundWriter() {
    StopBackgroundWriter(*this);
}

std::uint64_t QueueBackgroundWrite(BackgroundWriter& writer, const std::filesystem::path& file,
                                   std::function<bool()> write) {
    // The dropped job is destroyed outside the lock: what it holds can be large.
    BackgroundWriteJob dropped;
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(writer.mutex);
        const auto same = std::find_if(writer.jobs.begin(), writer.jobs.end(),
                                       [&file](const BackgroundWriteJob& job) { return job.file == file; });
        if (same != writer.jobs.end()) {
            // The waiting job keeps its place and ticket, so callers holding that ticket now
            // follow the newer write.
            dropped.write = std::exchange(same->write, std::move(write));
            ticket = same->ticket;
        } else {
            // A limit of 0 counts as 1. With a limit of 2 and tickets 5 and 6 waiting, a new file
            // drops 5 and queues 7.
            if (writer.jobs.size() >= std::max<std::size_t>(writer.waiting_limit, 1)) {
                dropped = std::move(writer.jobs.front());
                writer.jobs.pop_front();
                RememberFailure(writer, dropped.ticket);
                writer.idle.notify_all();
            }
            ticket = writer.next_ticket++;
            writer.jobs.push_back({ticket, file, std::move(write)});
        }
        // After a stop the flag is still set; left so, a new worker would return as soon as its
        // queue ran empty.
        writer.stopping = false;
        if (!writer.worker.joinable()) writer.worker = std::thread(RunWorker, std::ref(writer));
        writer.wake.notify_one();
    }
    return ticket;
}

BackgroundWriteState GetBackgroundWriteState(BackgroundWriter& writer, std::uint64_t ticket) {
    std::lock_guard lock(writer.mutex);
    return StateOf(writer, ticket);
}

BackgroundWriteState WaitForBackgroundWrite(BackgroundWriter& writer, std::uint64_t ticket) {
    std::unique_lock lock(writer.mutex);
    writer.idle.wait(lock, [&] { return DoneUpTo(writer, ticket); });
    return StateOf(writer, ticket);
}

void WaitForBackgroundWrites(BackgroundWriter& writer) {
    std::uint64_t last = 0;
    {
        std::lock_guard lock(writer.mutex);
        // Before the first job this gives 0, which the wait below treats as done at once.
        last = writer.next_ticket - 1;
    }
    WaitForBackgroundWrite(writer, last);
}

void StopBackgroundWriter(BackgroundWriter& writer) {
    {
        std::lock_guard lock(writer.mutex);
        writer.stopping = true;
    }
    writer.wake.notify_all();
    if (writer.worker.joinable()) writer.worker.join();
}
