// The minimap on a 500 x 500 map (the sample town map repeated, objects included), each next to one full-target
// copy measured in the same run: the first whole-map picture, which makes every distinct tile texture in one
// frame since the whole map has no creation budget; the picture made again from tile textures at hand; the kept
// picture copied with its markers; and the zoomed view at each zoom level with every tile texture already made.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/sample_world.h"
#include "client/data/maps/map_file.h"
#include "client/data/maps/map_grid.h"
#include "client/render/world/minimap_map.h"
#include "client/render/world/minimap_window.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/streamed_map.h"

namespace {

constexpr std::int32_t kSide = 500;

// The sample world with a 500 x 500 map tiled from the sample town map, a few warps and characters. Kept for the
// program's run.
RenderWorld& BigMapWorld() {
    static RenderWorld* world = [] {
        RenderWorld& w = SampleWorld();
        if (!TileSampleTownMap(w, kSide)) return &w;
        ++w.world.map_revision;
        SetLocalPosition(w.world, 250, 250);
        std::vector<WarpEntry> warps;
        for (int i = 0; i < 12; ++i) warps.push_back({i * 40, i * 37, 100 + i, 0, 0, "Gerbang " + std::to_string(i)});
        SetWarpList(w.world, warps);
        for (std::uint32_t id = 1; id <= 50; ++id) {
            CharacterEntity character;
            character.id = id;
            character.x = character.previous_x = static_cast<std::int32_t>(240 + id % 20);
            character.y = character.previous_y = static_cast<std::int32_t>(240 + id / 3);
            AddOrUpdateCharacter(w.world, character);
        }
        return &w;
    }();
    return *world;
}

// Forgets every tile texture and the whole-map picture, as before the minimap's first opening.
void ForgetMapTextures(WorldView& view) {
    DestroyTextures(view.textures.floor_tiles);
    DestroyTextures(view.textures.object_tiles);
    view.textures.tile_phases.clear();
    DestroyTexture(view.textures.minimap.texture);
    view.textures.minimap = MinimapPicture{};
}

BENCHMARK(BM_Baseline_FullTargetCopy);

void BM_WholeMapFirstPicture(benchmark::State& state) {
    RenderWorld& w = BigMapWorld();
    const SDL_Rect map = GetMinimapMapRect(true);
    for (auto _ : state) {
        state.PauseTiming();
        ForgetMapTextures(w.view);
        state.ResumeTiming();
        DrawMinimapMap(w.world, w.Renderer(), map, 25, 255, true, true);
        SDL_RenderFlush(w.Renderer());
    }
    state.counters["tile_textures"] =
        static_cast<double>(w.view.textures.floor_tiles.size() + w.view.textures.object_tiles.size());
}
BENCHMARK(BM_WholeMapFirstPicture)->Unit(benchmark::kMillisecond);

// The picture made again with every tile texture at hand, as when a map region arrives while the view is open.
void BM_WholeMapRedrawnPicture(benchmark::State& state) {
    RenderWorld& w = BigMapWorld();
    const SDL_Rect map = GetMinimapMapRect(true);
    DrawMinimapMap(w.world, w.Renderer(), map, 25, 255, true, true);
    for (auto _ : state) {
        ++w.world.map_revision;
        DrawMinimapMap(w.world, w.Renderer(), map, 25, 255, true, true);
        SDL_RenderFlush(w.Renderer());
    }
}
BENCHMARK(BM_WholeMapRedrawnPicture)->Unit(benchmark::kMillisecond);

void BM_WholeMapKeptPicture(benchmark::State& state) {
    RenderWorld& w = BigMapWorld();
    const SDL_Rect map = GetMinimapMapRect(true);
    DrawMinimapMap(w.world, w.Renderer(), map, 25, 255, true, true);
    for (auto _ : state) {
        DrawMinimapMap(w.world, w.Renderer(), map, 25, 255, true, true);
        SDL_RenderFlush(w.Renderer());
    }
}
BENCHMARK(BM_WholeMapKeptPicture);

// Argument: the zoom level.
void BM_ZoomedView(benchmark::State& state) {
    RenderWorld& w = BigMapWorld();
    const SDL_Rect map = GetMinimapMapRect(false);
    const std::int32_t percent = 25 * static_cast<std::int32_t>(state.range(0) + 1);
    for (int warm = 0; warm < 100; ++warm) DrawMinimapMap(w.world, w.Renderer(), map, percent, 255, false, true);
    for (auto _ : state) {
        DrawMinimapMap(w.world, w.Renderer(), map, percent, 255, false, true);
        SDL_RenderFlush(w.Renderer());
    }
}
BENCHMARK(BM_ZoomedView)->DenseRange(0, 3);

}  // namespace
