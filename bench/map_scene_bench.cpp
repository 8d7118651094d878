// The map scene of a busy view on the sample install: a 500 x 500 map with objects in most cells, 100 creatures
// stepping and acting and 50 characters around the local player, drawn on the software renderer at 704 x 480,
// next to one full-target copy in the same run; with the heap allocations of a scene after the first. Also the
// questions asked of the last scene with 600 known ids: picking, arrow-key cycling and the screen position of 500
// ids (each a linear search of the entity lists).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_world.h"
#include "client/data/maps/map_file.h"
#include "client/data/maps/map_grid.h"
#include "client/data/maps/static_object_table.h"
#include "client/render/world/map_scene.h"
#include "client/render/world/scene_geometry.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/streamed_map.h"

namespace {

constexpr std::int32_t kSide = 500;
constexpr std::int32_t kCentre = 250;
constexpr std::uint64_t kBaseClock = 1000000;
constexpr std::uint32_t kOwn = 8192;

// The sample world on a 500 x 500 map tiled from the sample town map, objects in four of every five cells, and
// the crowd in view. Kept for the program's run.
RenderWorld& BusyWorld() {
    static RenderWorld* world = [] {
        RenderWorld& w = SampleWorld();
        if (!TileSampleTownMap(w, kSide)) return &w;
        const auto objects = static_cast<std::int32_t>(GetStaticObjectCount(w.view.static_objects));
        MapGrid& grid = w.view.map_grid;
        for (std::int32_t y = 0; y < kSide; ++y) {
            for (std::int32_t x = 0; x < kSide; ++x) {
                MapCell& cell = grid.cells[static_cast<std::size_t>(y) * kSide + x];
                if (cell.object == 0 && (x + y) % 5 != 0 && objects > 0) {
                    cell.object = static_cast<std::uint16_t>(1 + (x * 7 + y * 3) % objects);
                }
            }
        }
        SetLocalPosition(w.world, kCentre, kCentre);
        w.world.clock_ms = kBaseClock;
        AddBusyCrowd(w.world, kCentre, kBaseClock);
        return &w;
    }();
    return *world;
}

BENCHMARK(BM_Baseline_FullTargetCopy);

// The clock runs through the creatures' 400 ms step and action again and again, so each scene draws them moving.
void BM_BusyScene(benchmark::State& state) {
    RenderWorld& w = BusyWorld();
    const SceneOverlayCallback no_scene;
    const EntityOverlayCallback no_entity;
    w.world.clock_ms = kBaseClock;
    DrawMapScene(w.world, w.Renderer(), no_scene, no_entity);  // the textures and the draw list's room
    std::uint64_t frame = 0;
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        w.world.clock_ms = kBaseClock + (frame++ % 25) * 16;
        DrawMapScene(w.world, w.Renderer(), no_scene, no_entity);
        SDL_RenderFlush(w.Renderer());
    }
    state.counters["allocations_per_scene"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["drawn_entities"] = static_cast<double>(w.world.drawn_entity_ids.size());
}
BENCHMARK(BM_BusyScene)->Unit(benchmark::kMicrosecond);

// 600 known ids: the busy world's 150 and 450 more characters spread over the map around the player.
RenderWorld& CrowdedWorld() {
    static RenderWorld& w = []() -> RenderWorld& {
        RenderWorld& busy = BusyWorld();
        for (std::uint32_t id = 100; id < 550; ++id) {
            CharacterEntity character = ConstructCharacterEntity();
            character.id = id;
            character.x = character.previous_x = kCentre - 30 + static_cast<std::int32_t>(id * 7 % 61);
            character.y = character.previous_y = kCentre - 30 + static_cast<std::int32_t>(id * 13 % 61);
            AddOrUpdateCharacter(busy.world, character);
        }
        busy.world.clock_ms = kBaseClock;
        DrawMapScene(busy.world, busy.Renderer(), {}, {});
        return busy;
    }();
    return w;
}

void BM_PickEntityAt(benchmark::State& state) {
    RenderWorld& w = CrowdedWorld();
    std::int32_t x = 14;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PickEntityAt(w.world, x, 200, kOwn));
        x = x >= 485 ? 14 : x + 1;
    }
    state.counters["known_ids"] = static_cast<double>(w.world.known_ids.size());
}
BENCHMARK(BM_PickEntityAt);

void BM_CycleTargetByArrow(benchmark::State& state) {
    RenderWorld& w = CrowdedWorld();
    std::uint32_t current = kOwn;
    for (auto _ : state) current = CycleTargetByArrow(w.world, current, kOwn, 1, 0);
    state.counters["known_ids"] = static_cast<double>(w.world.known_ids.size());
}
BENCHMARK(BM_CycleTargetByArrow)->Unit(benchmark::kMicrosecond);

void BM_ScreenPositionOf500Ids(benchmark::State& state) {
    RenderWorld& w = CrowdedWorld();
    for (auto _ : state) {
        for (std::size_t i = 0; i < 500; ++i) {
            benchmark::DoNotOptimize(GetEntityScreenPosition(w.world, w.world.known_ids[i]));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 500);
}
BENCHMARK(BM_ScreenPositionOf500Ids)->Unit(benchmark::kMicrosecond);

}  // namespace
