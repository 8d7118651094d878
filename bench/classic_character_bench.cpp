// The classic characters of the interface: the four face previews of the character-creation page drawn with warm
// caches, and one composition of a mounted rider picture (what a look whose composition fails pays on every draw),
// each read against one 24 x 24 texture copy measured in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_world.h"
#include "client/render/characters/classic_character.h"
#include "client/render/characters/mounted_rider.h"

namespace {

BENCHMARK(BM_Baseline_Copy24);

// The page's four previews: faces (first face + i) mod 102 at x 420, 475, 530, 585 on y 187, the gender's body.
void BM_DrawClassicCharacter_CreationPreviews(benchmark::State& state) {
    RenderWorld& w = SampleWorld();
    w.world.clock_ms = 1000;
    ClassicCharacter previews[4];
    for (int i = 0; i < 4; ++i) {
        previews[i].armour_look = 1;
        previews[i].face = (100 + i) % 102;
        previews[i].direction = 2;
        previews[i].x = 420 + 55 * i;
        previews[i].y = 187;
    }
    for (const ClassicCharacter& c : previews) DrawClassicCharacter(w.world, w.Renderer(), c);  // warm the caches
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) {
        for (const ClassicCharacter& c : previews) DrawClassicCharacter(w.world, w.Renderer(), c);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 4);
    state.counters["allocs_per_character"] =
        static_cast<double>(AllocationCount() - start) / (static_cast<double>(state.iterations()) * 4);
}
BENCHMARK(BM_DrawClassicCharacter_CreationPreviews);

void BM_ComposeMountedRiderFrame(benchmark::State& state) {
    RenderWorld& w = SampleWorld();
    ArgbImage picture;
    std::string error;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComposeMountedRiderFrame(w.view, 2, 86, 8, 0, picture, error));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ComposeMountedRiderFrame);

}  // namespace
