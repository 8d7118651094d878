// Key presses of the game screen in its plain state (no dialog, no text line, no target prompt) through the event
// routing and the key handler: 10,000 synthetic presses and releases of keys that build no request (letters
// without a binding, digits whose quick slot names no spell, Home, a modifier alone). Aim: a few microseconds a
// press and no allocation.
//
// Counter: `allocs_per_press`.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "bench/support/allocation_count.h"
#include "client/data/world/world_view.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/world/world_state.h"
#include "client/shell/input/event_routing.h"
#include "client/shell/startup/client_run.h"

namespace {

constexpr int kPresses = 10000;
constexpr std::array<SDL_Keycode, 10> kKeys = {SDLK_x, SDLK_j, SDLK_k,    SDLK_l,      SDLK_q,
                                               SDLK_1, SDLK_5, SDLK_HOME, SDLK_LSHIFT, SDLK_n};

void BM_RoutePlainKeyPresses(benchmark::State& state) {
    auto run = std::make_unique<ClientRun>();
    run->view.emplace();
    run->world.emplace();
    ConstructWorldState(*run->world, *run->view);
    run->session.emplace();
    ConstructProtocolSession(*run->session, *run->world);
    run->ui.emplace();
    run->audio.emplace();
    std::vector<SDL_Event> events(2 * kPresses);
    for (int i = 0; i < kPresses; ++i) {
        SDL_Event& press = events[static_cast<std::size_t>(2 * i)];
        press.type = SDL_KEYDOWN;
        press.key.keysym.sym = kKeys[static_cast<std::size_t>(i) % kKeys.size()];
        press.key.timestamp = static_cast<std::uint32_t>(i);
        SDL_Event& release = events[static_cast<std::size_t>(2 * i + 1)];
        release = press;
        release.type = SDL_KEYUP;
    }
    for (const SDL_Event& event : events) RouteEvent(*run, event);
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        for (const SDL_Event& event : events) RouteEvent(*run, event);
    }
    const double presses = static_cast<double>(state.iterations() * kPresses);
    state.SetItemsProcessed(state.iterations() * kPresses);
    state.counters["allocs_per_press"] = static_cast<double>(AllocationCount() - allocations) / presses;
    state.counters["time_per_press"] =
        benchmark::Counter(presses, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    DestroyProtocolSession(*run->session);
    DestroyWorldView(*run->view);
}
BENCHMARK(BM_RoutePlainKeyPresses)->Unit(benchmark::kMillisecond);

}  // namespace
