// One UFO rider of the sample install standing and moving (ground ellipses, lights, the cockpit clip, the rider
// and the exhaust or trail) and one disguised walker, with warm caches, each next to one 24 x 24 texture copy
// measured in the same run.
#include <benchmark/benchmark.h>

#include "bench/support/sample_world.h"
#include "client/data/world/world_view.h"
#include "client/render/characters/scene_players.h"
#include "client/render/characters/vehicle_rides.h"
#include "client/render/world/preview_settings.h"
#include "tools/make-sample-data/sample_contents.h"

namespace {

void DrawUfo(benchmark::State& state, bool moving) {
    RenderWorld& w = SampleWorld();
    SetHdProfileActive(w.view, false);
    ScreenRect box;
    CharacterDrawContext context;
    context.sprites = w.Context(&box);
    SceneCharacter rider;
    rider.armour_look = 3;
    rider.face = 2;
    rider.state = 3;
    rider.facing = 1;
    w.world.clock_ms = 1000;
    DrawUfoRide(context, kSampleUfoLook, 0, 300, 240, 1, moving, rider);  // warm the caches
    for (auto _ : state) {
        w.world.clock_ms += 16;
        box = {};
        DrawUfoRide(context, kSampleUfoLook, 0, 300, 240, 1, moving, rider);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_DrawUfoRide_Standing(benchmark::State& state) {
    DrawUfo(state, false);
}
void BM_DrawUfoRide_Moving(benchmark::State& state) {
    DrawUfo(state, true);
}

void BM_DrawOtherCharacter_DisguisedWalker(benchmark::State& state) {
    RenderWorld& w = SampleWorld();
    ScreenRect box;
    SceneCharacterContext context;
    context.characters.sprites = w.Context(&box);
    CharacterEntity character = ConstructCharacterEntity();
    character.appearance.state = 4;
    character.appearance.disguise_look = 1;
    std::uint64_t elapsed = 0;
    w.world.clock_ms = 1000;
    DrawOtherCharacter(context, character, 300, 240, 2, 1, true, elapsed);
    for (auto _ : state) {
        elapsed = (elapsed + 16) % 400;
        box = {};
        DrawOtherCharacter(context, character, 300, 240, 2, 1, true, elapsed);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

BENCHMARK(BM_Baseline_Copy24);
BENCHMARK(BM_DrawUfoRide_Standing);
BENCHMARK(BM_DrawUfoRide_Moving);
BENCHMARK(BM_DrawOtherCharacter_DisguisedWalker);

}  // namespace
