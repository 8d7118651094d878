// The sample install in a world of the logical frame's size, for drawing benchmarks, and the baseline they are read
// against: one plain 24 x 24 texture copy, or one blended copy over the whole target. Include it in the one source file
// of a benchmark program.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "client/data/maps/map_file.h"
#include "client/data/maps/map_grid.h"
#include "client/render/textures/tile_textures.h"
#include "client/session/world/streamed_map.h"
#include "tests/support/busy_crowd.h"
#include "tests/support/render_kit.h"
#include "tests/support/sample_install.h"

// Loaded once and kept for the program's run.
inline RenderWorld& SampleWorld() {
    static RenderWorld* world = [] {
        auto* made = new RenderWorld(704, 480);
        std::string error;
        if (!LoadSampleInstall(made->view, error)) std::fprintf(stderr, "sample install: %s\n", error.c_str());
        return made;
    }();
    return *world;
}

// The same world with the sample's mantle and crown packages loaded as well.
inline RenderWorld& SampleWorldWithMantlesAndCrowns() {
    static RenderWorld& world = []() -> RenderWorld& {
        RenderWorld& made = SampleWorld();
        std::string error;
        if (!LoadSampleMantlesAndCrowns(made.view, error)) std::fprintf(stderr, "HD packages: %s\n", error.c_str());
        return made;
    }();
    return world;
}

// Fills the world's map with a side x side grid tiled from the sample town map. False (with a message on stderr)
// when the town map cannot be read or the size cannot be set.
inline bool TileSampleTownMap(RenderWorld& w, std::int32_t side) {
    std::string error;
    if (TileSampleTownMap(w.view, w.world, side, error)) return true;
    std::fprintf(stderr, "map: %s\n", error.c_str());
    return false;
}

inline void BM_Baseline_Copy24(benchmark::State& state) {
    RenderWorld& w = SampleWorld();
    SDL_Texture* tile = GetMapTileTexture(w.world, w.Renderer(), false, 1);
    const SDL_Rect cell{100, 100, 24, 24};
    for (auto _ : state) benchmark::DoNotOptimize(SDL_RenderCopy(w.Renderer(), tile, nullptr, &cell));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// One blended copy of a 704 x 480 texture over the whole target, flushed: what a full-frame layer costs.
inline void BM_Baseline_FullTargetCopy(benchmark::State& state) {
    RenderWorld& w = SampleWorld();
    SDL_Texture* frame = SDL_CreateTexture(w.Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 704, 480);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SDL_RenderCopy(w.Renderer(), frame, nullptr, nullptr));
        SDL_RenderFlush(w.Renderer());
    }
    SDL_DestroyTexture(frame);
}
