// Crown heads and character poses on the sample install, each next to one plain 24 x 24 copy measured in the same
// run: a crown head found in the cache (allocations per look-up counted; the aim is none), a crown head made anew
// (three decodes and an upload), and the pose and HD row of 200 characters, as a busy scene asks for them.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_world.h"
#include "client/render/characters/character_pose.h"
#include "client/render/characters/crown_heads.h"
#include "tests/support/render_kit.h"

namespace {

BENCHMARK(BM_Baseline_Copy24);

void BM_CrownHeadHit(benchmark::State& state) {
    RenderWorld& w = SampleWorld();
    ComposeCrownHead(w.view, w.Renderer(), 11, 2, 37, 5, 7, -1, 2);
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(ComposeCrownHead(w.view, w.Renderer(), 11, 2, 37, 5, 7, -1, 2));
    const auto lookups = static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["allocs_per_lookup"] = static_cast<double>(AllocationCount() - start) / lookups;
}
BENCHMARK(BM_CrownHeadHit);

// Every iteration a key the cache does not hold: three decodes, the composition and an upload. The cache is
// emptied (its textures destroyed) outside the timing whenever it fills.
void BM_CrownHeadMiss(benchmark::State& state) {
    RenderWorld& w = SampleWorld();
    std::int32_t colour = 0;
    for (auto _ : state) {
        if (w.view.textures.costume_heads.size() >= kCrownHeadCacheLimit - 1) {
            state.PauseTiming();
            DestroyTextures(w.view.textures.costume_heads);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(ComposeCrownHead(w.view, w.Renderer(), 5, 1000 + colour++, 12, 3, 4, -1, 1));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_CrownHeadMiss);

// 200 characters of every weapon kind, facing and step, a few of them in the middle of an action.
void BM_PosesAndHdRowsOf200Characters(benchmark::State& state) {
    struct Character {
        std::int32_t weapon, direction, step;
        bool moving;
        CharacterAction action;
    };
    std::vector<Character> characters;
    for (std::int32_t i = 0; i < 200; ++i) {
        Character c{i % 5, i % 4, i % 3, i % 2 == 0, {}};
        if (i % 7 == 0) c.action.code = static_cast<std::uint8_t>(1 + i % 24), c.action.duration_ms = 200;
        characters.push_back(c);
    }
    std::uint64_t now = 0;
    for (auto _ : state) {
        now += 16;
        for (const Character& c : characters) {
            const CharacterPose pose = SelectCharacterPose(c.weapon, 0, c.direction, c.step, c.action, now % 800);
            benchmark::DoNotOptimize(pose);
            benchmark::DoNotOptimize(GetHdActionRow(c.direction, c.moving, c.weapon != 0, c.action.code));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_PosesAndHdRowsOf200Characters);

}  // namespace
