// The background writer under more writes than its worker takes: a newer job for a file that still waits takes
// that job's place, what waits never passes the bound (the oldest waiting job is dropped, counts as failed and lets
// go of what it held at once), and stopping runs only what waited within the bound.
#include "client/data/archives/background_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A writer whose worker is held inside the first job until the test lets it go; every job run is recorded.
struct HeldWriter {
    BackgroundWriter writer;
    std::promise<void> entered;
    std::promise<void> release;
    std::mutex mutex;
    std::vector<std::string> runs;

    explicit HeldWriter(std::size_t waiting_limit) {
        writer.waiting_limit = waiting_limit;
        std::shared_future<void> released = release.get_future().share();
        auto first = std::make_shared<bool>(true);
        writer.before_save = [this, released, first] {
            if (!*first) return;
            *first = false;
            entered.set_value();
            released.wait();
        };
    }

    std::uint64_t Queue(const std::string& file, const std::string& contents, bool succeeds = true) {
        return QueueBackgroundWrite(writer, file, [this, contents, succeeds] {
            std::lock_guard lock(mutex);
            runs.push_back(contents);
            return succeeds;
        });
    }

    // Queues the job that the worker is held in, and waits until it is.
    std::uint64_t Hold() {
        const std::uint64_t ticket = Queue("held", "held");
        entered.get_future().wait();
        return ticket;
    }
};

TEST(BackgroundWriter, ANewerJobForAFileThatWaitsTakesItsPlaceAndItsTicket) {
    HeldWriter held(4);
    const std::uint64_t running = held.Hold();
    const std::uint64_t first = held.Queue("a", "a1");
    const std::uint64_t other = held.Queue("b", "b");
    EXPECT_EQ(held.Queue("a", "a2"), first);
    EXPECT_EQ(GetBackgroundWriteState(held.writer, first), BackgroundWriteState::Pending);
    // A job of the running file waits behind it rather than replacing what already runs.
    const std::uint64_t after_running = held.Queue("held", "held again");
    EXPECT_NE(after_running, running);

    held.release.set_value();
    EXPECT_EQ(WaitForBackgroundWrite(held.writer, other), BackgroundWriteState::Written);
    EXPECT_EQ(GetBackgroundWriteState(held.writer, first), BackgroundWriteState::Written);
    StopBackgroundWriter(held.writer);
    EXPECT_EQ(held.runs, (std::vector<std::string>{"held", "a2", "b", "held again"}));
}

TEST(BackgroundWriter, PastItsBoundTheOldestWaitingJobIsDroppedAndStoppingRunsOnlyWhatWaits) {
    constexpr std::size_t kLimit = 3;
    HeldWriter held(kLimit);
    held.Hold();
    std::vector<std::uint64_t> tickets;
    std::size_t most_waiting = 0;
    std::weak_ptr<std::vector<char>> first_grid;
    for (int n = 0; n < 100; ++n) {
        // Each job holds a large copy, as a map save does.
        auto grid = std::make_shared<std::vector<char>>(1 << 16);
        if (n == 0) first_grid = grid;
        tickets.push_back(QueueBackgroundWrite(held.writer, "map" + std::to_string(n), [&held, grid, n] {
            std::lock_guard lock(held.mutex);
            held.runs.push_back("map" + std::to_string(n));
            return true;
        }));
        std::lock_guard lock(held.writer.mutex);
        most_waiting = std::max(most_waiting, held.writer.jobs.size());
    }
    EXPECT_EQ(most_waiting, kLimit);
    // What a dropped job held is gone before the worker moves on.
    EXPECT_TRUE(first_grid.expired());
    EXPECT_EQ(GetBackgroundWriteState(held.writer, tickets[96]), BackgroundWriteState::Failed);
    EXPECT_EQ(GetBackgroundWriteState(held.writer, tickets[97]), BackgroundWriteState::Pending);

    held.release.set_value();
    StopBackgroundWriter(held.writer);
    EXPECT_EQ(held.runs, (std::vector<std::string>{"held", "map97", "map98", "map99"}));
    for (std::size_t n = 97; n < tickets.size(); ++n) {
        EXPECT_EQ(GetBackgroundWriteState(held.writer, tickets[n]), BackgroundWriteState::Written) << n;
    }
}

TEST(BackgroundWriter, AJobThatFailsIsReportedAndTheWriterGoesOnAfterAStop) {
    BackgroundWriter writer;
    const std::uint64_t failing = QueueBackgroundWrite(writer, "a", [] { return false; });
    EXPECT_EQ(WaitForBackgroundWrite(writer, failing), BackgroundWriteState::Failed);
    StopBackgroundWriter(writer);
    StopBackgroundWriter(writer);
    bool ran = false;
    const std::uint64_t next = QueueBackgroundWrite(writer, "a", [&ran] { return ran = true; });
    EXPECT_GT(next, failing);
    WaitForBackgroundWrites(writer);
    EXPECT_TRUE(ran);
    EXPECT_EQ(GetBackgroundWriteState(writer, next), BackgroundWriteState::Written);
    EXPECT_EQ(GetBackgroundWriteState(writer, failing), BackgroundWriteState::Failed);
}

}  // namespace
