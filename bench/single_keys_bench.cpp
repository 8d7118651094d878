// The one-key commands of the game screen through the event routing and the key handler, on the map server with
// the server's end of a socketpair drained between batches: presses of keys that send a request (the whisper,
// shout and group switches, the F4 menu, pick-up, look, mount) and of keys that only change the interface (the
// side panel's pages). Aim: a few microseconds a press; allocations only where a request frame is built.
//
// Counters: `allocs_per_press`, `time_per_press`.
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <array>
#include <memory>
#include <vector>

#include "bench/support/allocation_count.h"
#include "client/data/world/world_view.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/world/world_state.h"
#include "client/shell/input/event_routing.h"
#include "client/shell/startup/client_run.h"
#include "platform/net.h"

namespace {

constexpr int kPresses = 1000;

struct KeyStroke {
    SDL_Keycode key;
    std::uint16_t mod;
};
constexpr std::array<KeyStroke, 8> kRequestKeys = {{{SDLK_F5, 0},
                                                    {SDLK_F6, 0},
                                                    {SDLK_g, KMOD_LSHIFT},
                                                    {SDLK_F4, 0},
                                                    {SDLK_COMMA, 0},
                                                    {SDLK_SEMICOLON, 0},
                                                    {SDLK_r, 0},
                                                    {SDLK_e, KMOD_LSHIFT}}};
constexpr std::array<KeyStroke, 3> kPageKeys = {{{SDLK_PAGEUP, 0}, {SDLK_PAGEDOWN, 0}, {SDLK_i, 0}}};

template <std::size_t N>
void RouteSingleKeys(benchmark::State& state, const std::array<KeyStroke, N>& keys) {
    auto run = std::make_unique<ClientRun>();
    run->view.emplace();
    run->world.emplace();
    ConstructWorldState(*run->world, *run->view);
    run->session.emplace();
    ConstructProtocolSession(*run->session, *run->world);
    run->ui.emplace();
    run->audio.emplace();
    // The click sounds as in a window without focus: recorded, not played, so no mixer is needed.
    run->audio->mixer_open = true;
    run->audio->focused = false;
    platform::SocketHandle client = platform::kInvalidSocket;
    platform::SocketHandle server = platform::kInvalidSocket;
    if (!platform::MakeSocketPair(client, server)) {
        state.SkipWithError("no socketpair");
        return;
    }
    run->connection = CreateServerConnection();
    AttachSocket(*run->connection, client);
    run->connection->state = ConnectionState::MapServer;

    std::vector<SDL_Event> events(2 * kPresses);
    for (int i = 0; i < kPresses; ++i) {
        const KeyStroke& stroke = keys[static_cast<std::size_t>(i) % keys.size()];
        SDL_Event& press = events[static_cast<std::size_t>(2 * i)];
        press.type = SDL_KEYDOWN;
        press.key.keysym.sym = stroke.key;
        press.key.keysym.mod = stroke.mod;
        press.key.timestamp = static_cast<std::uint32_t>(i);
        SDL_Event& release = events[static_cast<std::size_t>(2 * i + 1)];
        release = press;
        release.type = SDL_KEYUP;
    }
    std::vector<char> drain(1 << 16);
    const auto route_batch = [&] {
        for (const SDL_Event& event : events) RouteEvent(*run, event);
        while (::recv(static_cast<int>(server), drain.data(), drain.size(), MSG_DONTWAIT) > 0) {
        }
    };
    route_batch();
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) route_batch();
    const double presses = static_cast<double>(state.iterations() * kPresses);
    state.SetItemsProcessed(state.iterations() * kPresses);
    state.counters["allocs_per_press"] = static_cast<double>(AllocationCount() - allocations) / presses;
    state.counters["time_per_press"] =
        benchmark::Counter(presses, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    run->audio->mixer_open = false;
    run->connection.reset();
    platform::CloseSocket(server);
    DestroyProtocolSession(*run->session);
    DestroyWorldView(*run->view);
}

void BM_SingleKeysThatSendARequest(benchmark::State& state) {
    RouteSingleKeys(state, kRequestKeys);
}
BENCHMARK(BM_SingleKeysThatSendARequest)->Unit(benchmark::kMillisecond);

void BM_SingleKeysThatTurnPages(benchmark::State& state) {
    RouteSingleKeys(state, kPageKeys);
}
BENCHMARK(BM_SingleKeysThatTurnPages)->Unit(benchmark::kMillisecond);

}  // namespace
