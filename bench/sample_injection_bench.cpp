// What the start-up's slot and user-list injection costs: the 105 packets of InjectSelfTestSlotsAndUserList into
// a fresh session and interface record, against a baseline that only builds the same records. The difference is
// the injection; it should be a few hundred microseconds at most, next to a start-up budget of 1.5 s.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/quiet_stream.h"
#include "client/data/world/world_view.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/world/world_state.h"
#include "client/shell/preview/demo_injection.h"
#include "client/ui/state/ui_state.h"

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

void BM_Baseline_FreshStores(benchmark::State& state) {
    for (auto _ : state) {
        auto stores = std::make_unique<FreshStores>();
        benchmark::DoNotOptimize(stores.get());
    }
}
BENCHMARK(BM_Baseline_FreshStores)->Unit(benchmark::kMicrosecond);

void BM_InjectSelfTestSlotsAndUserList(benchmark::State& state) {
    // The user list prints a line on stderr while no dialog reads it.
    QuietStream quiet(STDERR_FILENO);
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
