// What the start-up's slot and user-list injection costs: the 105 packets of InjectSelfTestSlotsAndUserList into
// a fresh session and interface record, against a baseline that only builds the same records. The difference is
// the injection; it should be a few hundred microseconds at most, next to a start-up budget of 1.5 s.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "client/data/world_view.h"
#include "client/session/protocol_session.h"
#include "client/session/world_state.h"
#include "client/shell/demo_injection.h"
#include "client/ui/ui_state.h"

namespace {

struct FreshStores {
    WorldView view;
    WorldState world;
    UiState ui;
    ProtocolSession session;

    FreshStores() {
        ConstructWorldState(world, view);
        ConstructProtocolSession(session, world);
        SetSessionUi(session, &ui);
    }
    ~FreshStores() { DestroyProtocolSession(session); }
};

// The user list prints a line on stderr while no dialog reads it; that line is part of the cost, its text is not.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

void BM_Baseline_FreshStores(benchmark::State& state) {
    for (auto _ : state) {
        auto stores = std::make_unique<FreshStores>();
        benchmark::DoNotOptimize(stores.get());
    }
}
BENCHMARK(BM_Baseline_FreshStores)->Unit(benchmark::kMicrosecond);

void BM_InjectSelfTestSlotsAndUserList(benchmark::State& state) {
    QuietStderr quiet;
    std::string error;
    std::int64_t failed = 0;
    for (auto _ : state) {
        auto stores = std::make_unique<FreshStores>();
        if (!InjectSelfTestSlotsAndUserList(stores->session, error)) ++failed;
        benchmark::DoNotOptimize(stores->ui.inventory.data());
    }
    state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_InjectSelfTestSlotsAndUserList)->Unit(benchmark::kMicrosecond);

}  // namespace
