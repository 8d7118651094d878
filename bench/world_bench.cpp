// Path search and the world clock at their worst: a click on an unreachable cell of a 500 x 500 map with 300
// entities about (the search gives up after 4096 expanded cells), and one frame of the world with 600 characters
// walking. The baselines measure the least such work could cost: filling the per-cell parent table once, and
// touching every character's movement queue once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/data/world/world_view.h"
#include "client/session/walking/cell_rules.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/world_state.h"

namespace {

struct BenchWorld {
    WorldView view;
    WorldState world;

    explicit BenchWorld(std::int32_t side) {
        ConstructWorldState(world, view);
        std::string error;
        ResizeMapGrid(view.map_grid, side, side, error);
        for (MapCell& cell : view.map_grid.cells) cell = MapCell{1, 0, 0};
        std::fill(view.map_grid.received.begin(), view.map_grid.received.end(), std::uint8_t{1});
        view.map_grid.received_count = view.map_grid.cells.size();
    }
};

// The target stands walled in by blocking cells, far from the local character, with 300 creatures and
// characters scattered over the map.
BenchWorld& UnreachableTargetWorld() {
    static BenchWorld* bench = [] {
        auto* made = new BenchWorld(500);
        MapGrid& grid = made->view.map_grid;
        for (std::int32_t x = 398; x <= 402; ++x) {
            for (std::int32_t y = 398; y <= 402; ++y) {
                if (x == 398 || x == 402 || y == 398 || y == 402)
                    grid.cells[static_cast<std::size_t>(y * 500 + x)].blocking = 1;
            }
        }
        for (std::uint32_t i = 0; i < 300; ++i) {
            const auto x = static_cast<std::int32_t>((i * 37) % 500);
            const auto y = static_cast<std::int32_t>((i * 91) % 500);
            if (i % 2 == 0) {
                CreatureEntity creature;
                creature.id = 0x40000000 + i;
                creature.x = x;
                creature.y = y;
                AddOrUpdateCreature(made->world, creature);
            } else {
                CharacterEntity character;
                character.id = 1000 + i;
                character.x = x;
                character.y = y;
                AddOrUpdateCharacter(made->world, character);
            }
        }
        SetLocalPosition(made->world, 100, 100);
        return made;
    }();
    return *bench;
}

void BM_Baseline_FillParentTable(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::int32_t> parents(500 * 500, -1);
        benchmark::DoNotOptimize(parents.data());
    }
}
BENCHMARK(BM_Baseline_FillParentTable)->Unit(benchmark::kMicrosecond);

void BM_FindPathToUnreachableTarget(benchmark::State& state) {
    BenchWorld& bench = UnreachableTargetWorld();
    for (auto _ : state) {
        const std::vector<MapPoint> path = FindPath(bench.world, 400, 400);
        if (!path.empty()) state.SkipWithError("the target was reached");
        benchmark::DoNotOptimize(path.data());
    }
}
BENCHMARK(BM_FindPathToUnreachableTarget)->Unit(benchmark::kMicrosecond);

// 600 characters, each with a queue of steps that outlasts the run.
BenchWorld& WalkingWorld() {
    static BenchWorld* bench = [] {
        auto* made = new BenchWorld(500);
        for (std::uint32_t i = 0; i < 600; ++i) {
            CharacterEntity walker;
            walker.id = 1000 + i;
            walker.x = static_cast<std::int32_t>(i % 500);
            walker.y = static_cast<std::int32_t>(i / 2);
            AddOrUpdateCharacter(made->world, walker);
            CharacterEntity& added = made->world.characters.back();
            for (std::uint64_t k = 0; k < 4; ++k) {
                added.segments.push_back(MovementSegment{added.x, added.y, added.x + 1, added.y,
                                                         static_cast<std::uint8_t>(k & 3), k * 1000000000000ull,
                                                         1000000000000ull});
            }
        }
        SetLocalPosition(made->world, 250, 250);
        return made;
    }();
    return *bench;
}

void BM_Baseline_TouchMovementQueues(benchmark::State& state) {
    BenchWorld& bench = WalkingWorld();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const CharacterEntity& character : bench.world.characters) sum += character.segments.front().start_ms;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Baseline_TouchMovementQueues)->Unit(benchmark::kMicrosecond);

void BM_AdvanceWorldWith600WalkingCharacters(benchmark::State& state) {
    BenchWorld& bench = WalkingWorld();
    StartLocalStep(bench.world, 1, 0);
    for (auto _ : state) {
        AdvanceWorld(bench.world, 1.0f / 60.0f);
        if (!IsLocalStepRunning(bench.world)) StartLocalStep(bench.world, bench.world.local.x < 400 ? 1 : -1, 0);
    }
}
BENCHMARK(BM_AdvanceWorldWith600WalkingCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace
