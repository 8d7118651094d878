#include "client/data/archives/background_writer.h"

#include <utility>

namespace {

constexpr std::size_t kRememberedFailures = 16;

void RunWorker(BackgroundWriter& writer) {
    std::unique_lock lock(writer.mutex);
    while (true) {
        writer.wake.wait(lock, [&] { return writer.stopping || !writer.jobs.empty(); });
        if (writer.jobs.empty()) return;
        BackgroundWriteJob job = std::move(writer.jobs.front());
        writer.jobs.pop_front();
        const std::function<void()> before_save = writer.before_save;
        lock.unlock();
        if (before_save) before_save();
        const bool written = job.write();
        job.write = nullptr;  // what the job holds goes before the next one starts
        lock.lock();
        if (!written) {
            writer.failed.insert(job.ticket);
            if (writer.failed.size() > kRememberedFailures) writer.failed.erase(writer.failed.begin());
        }
        writer.finished = job.ticket;
        writer.idle.notify_all();
    }
}

BackgroundWriteState StateOf(const BackgroundWriter& writer, std::uint64_t ticket) {
    if (ticket > writer.finished) return BackgroundWriteState::Pending;
    return writer.failed.contains(ticket) ? BackgroundWriteState::Failed : BackgroundWriteState::Written;
}

}  // namespace

BackgroundWriter::~BackgroundWriter() {
    StopBackgroundWriter(*this);
}

std::uint64_t QueueBackgroundWrite(BackgroundWriter& writer, std::function<bool()> write) {
    std::lock_guard lock(writer.mutex);
    const std::uint64_t ticket = writer.next_ticket++;
    writer.jobs.push_back({ticket, std::move(write)});
    writer.stopping = false;
    if (!writer.worker.joinable()) writer.worker = std::thread(RunWorker, std::ref(writer));
    writer.wake.notify_one();
    return ticket;
}

BackgroundWriteState GetBackgroundWriteState(BackgroundWriter& writer, std::uint64_t ticket) {
    std::lock_guard lock(writer.mutex);
    return StateOf(writer, ticket);
}

BackgroundWriteState WaitForBackgroundWrite(BackgroundWriter& writer, std::uint64_t ticket) {
    std::unique_lock lock(writer.mutex);
    writer.idle.wait(lock, [&] { return writer.finished >= ticket; });
    return StateOf(writer, ticket);
}

void WaitForBackgroundWrites(BackgroundWriter& writer) {
    std::uint64_t last = 0;
    {
        std::lock_guard lock(writer.mutex);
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
