// The routing of mouse motion over the login menu: each event passes the bounce gate, is mapped to the logical
// screen, offered to the (closed) market and then to the login pages, which move the highlighted entry. 10,000
// synthetic events sweep the menu's column and the space beside it. Aim: a few microseconds an event and no
// allocation.
//
// Counter: `allocs_per_event`.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/allocation_count.h"
#include "client/shell/input/event_routing.h"
#include "client/shell/startup/client_run.h"

namespace {

constexpr int kEvents = 10000;

void BM_RouteMenuMotion(benchmark::State& state) {
    auto run = std::make_unique<ClientRun>();
    run->ui.emplace();
    run->session.emplace();
    InitMarketPanel(run->market.emplace());
    run->input.login_active = true;
    run->login.page = kLoginPageMenu;
    std::vector<SDL_Event> events(kEvents);
    for (int i = 0; i < kEvents; ++i) {
        SDL_Event& event = events[static_cast<std::size_t>(i)];
        event.type = SDL_MOUSEMOTION;
        event.motion.x = 480 + (i * 7) % 200;
        event.motion.y = 280 + (i * 13) % 180;
    }
    for (const SDL_Event& event : events) RouteEvent(*run, event);
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        for (const SDL_Event& event : events) RouteEvent(*run, event);
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
    state.counters["allocs_per_event"] =
        static_cast<double>(AllocationCount() - allocations) / static_cast<double>(state.iterations() * kEvents);
    state.counters["time_per_event"] = benchmark::Counter(static_cast<double>(state.iterations() * kEvents),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RouteMenuMotion)->Unit(benchmark::kMillisecond);

}  // namespace
