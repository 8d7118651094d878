// The interface state of the sample install over a 704x480 software target, loaded once per program.
#pragma once

#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/sample_install.h"
#include "client/data/world/world_view.h"
#include "client/render/interface_assets/interface_assets.h"
#include "client/render/textures/interface_images.h"
#include "client/screens/dialogs/dialog_drawing.h"
#include "client/session/world/world_state.h"
#include "client/ui/state/ui_state.h"
#include "tests/support/software_renderer.h"

struct SampleInterface {
    SoftwareRenderer target{704, 480};
    UiState ui;
    bool loaded = false;
    SampleInterface() {
        std::string error;
        loaded = !Install().root.empty() && LoadInterfaceAssets(ui, Install().DataFolder(), error);
        if (!loaded) std::fprintf(stderr, "interface assets: %s\n", error.c_str());
    }
};

// Never destroyed: the renderer's textures would outlive SDL otherwise.
inline SampleInterface& Sample() {
    static SampleInterface* made = new SampleInterface();
    return *made;
}

// The world the interface's drawing is handed (for the portraits, the world map's marker and the minimap), empty.
inline WorldState& EmptyWorld() {
    static WorldView* view = new WorldView();
    static WorldState* world = [] {
        auto* made = new WorldState();
        ConstructWorldState(*made, *view);
        return made;
    }();
    return *world;
}

// The interface benchmarks' baseline: one 16x16 tile of the dialog frame copied.
inline void RunFrameTileCopyBaseline(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    SDL_Texture* tile = GetInterfaceImageTexture(s.ui, s.target.renderer, kDialogFrameSet, 8);
    const SDL_Rect source{0, 0, 16, 16};
    const SDL_Rect destination{100, 100, 16, 16};
    for (auto _ : state) benchmark::DoNotOptimize(SDL_RenderCopy(s.target.renderer, tile, &source, &destination));
}
