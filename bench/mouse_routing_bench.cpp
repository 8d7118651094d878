// Mouse motion over the map view while the target prompt is open, through the event routing: every event asks
// which of 100 drawn creatures lies under the pointer. 10,000 synthetic motion events over a 40 x 40 map around
// the own character, the creatures drawn in a grid over the whole view. Read `time_per_event` against the frame's
// 4 ms budget: a frame rarely sees more than a few motion events.
//
// Counter: `allocs_per_event`.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/allocation_count.h"
#include "client/data/maps/map_grid.h"
#include "client/data/world/world_view.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/world_state.h"
#include "client/shell/input/event_routing.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/item_prompts.h"

namespace {

constexpr int kEvents = 10000;
constexpr std::uint32_t kOwn = 8192;
constexpr std::uint32_t kFirstCreature = 0xC0000001;
constexpr int kCreatures = 100;

void PlaceCreatures(WorldState& world, WorldView& view) {
    std::string error;
    if (!ResizeMapGrid(view.map_grid, 40, 40, error)) std::fprintf(stderr, "map: %s\n", error.c_str());
    SetLocalPosition(world, 20, 20);
    for (int i = 0; i < kCreatures; ++i) {
        CreatureEntity creature;
        creature.id = kFirstCreature + static_cast<std::uint32_t>(i);
        creature.x = creature.previous_x = 15 + i % 10;
        creature.y = creature.previous_y = 15 + i / 10;
        AddOrUpdateCreature(world, creature);
        // The boxes a scene leaves: 40 x 60 each, ten columns and ten rows over the map view.
        world.entity_hit_boxes[creature.id] = {14 + (i % 10) * 47, 12 + (i / 10) * 36, 40, 60};
        world.drawn_entity_ids.push_back(creature.id);
    }
}

void BM_HoverTargetsOverDrawnCreatures(benchmark::State& state) {
    auto run = std::make_unique<ClientRun>();
    run->view.emplace();
    run->world.emplace();
    ConstructWorldState(*run->world, *run->view);
    PlaceCreatures(*run->world, *run->view);
    run->session.emplace();
    ConstructProtocolSession(*run->session, *run->world);
    run->session->own_id = kOwn;
    run->ui.emplace();
    run->audio.emplace();
    BeginTargetPrompt(*run->ui);
    std::vector<SDL_Event> events(kEvents);
    for (int i = 0; i < kEvents; ++i) {
        SDL_Event& motion = events[static_cast<std::size_t>(i)];
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = 14 + (i * 37) % 472;
        motion.motion.y = 12 + (i * 53) % 360;
        motion.motion.timestamp = static_cast<std::uint32_t>(i);
    }
    for (const SDL_Event& event : events) RouteEvent(*run, event);
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        for (const SDL_Event& event : events) RouteEvent(*run, event);
        benchmark::DoNotOptimize(run->input.current_target);
    }
    const double handled = static_cast<double>(state.iterations() * kEvents);
    state.SetItemsProcessed(state.iterations() * kEvents);
    state.counters["allocs_per_event"] = static_cast<double>(AllocationCount() - allocations) / handled;
    state.counters["time_per_event"] =
        benchmark::Counter(handled, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    DestroyProtocolSession(*run->session);
    DestroyWorldView(*run->view);
}
BENCHMARK(BM_HoverTargetsOverDrawnCreatures)->Unit(benchmark::kMillisecond);

}  // namespace
