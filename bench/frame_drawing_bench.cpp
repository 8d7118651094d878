// Whole frames of a busy scene as the frame loop draws and presents them, on the software renderer with the sample
// install: a full map view, 100 creatures stepping and acting, 50 characters, running effects, health bars,
// bubbles, damage numbers, and the interface with a 100-line chat log. Three set-ups: the classic profile at the
// default window size 968x660, and the HD profile (world at twice the scale into the HD detail target, interface
// drawn twice) at 968x660 and 1920x1080. The baseline is one blended full-target copy in the same run.
//
// Budget: 4 ms of CPU per frame for the classic profile at 968x660. Counters, in ms per frame: `world_ms` (the
// world into its target), `interface_ms` (the interface, overlays, market, cursor and the HD pass's interface over
// the HD world), `present_ms` (composition into the window and the window-resolution texts, name tags, damage
// numbers and cursor, and the present).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "bench/support/sample_world.h"
#include "client/data/sprites/running_effects.h"
#include "client/shell/frame/frame_presentation.h"
#include "client/shell/frame/frame_timing.h"
#include "client/shell/startup/asset_reload.h"
#include "tests/support/sample_client_run.h"

namespace {

constexpr std::uint64_t kClock = 1000000;

struct BusyRun {
    SampleClientRun sample;
    bool ready = false;
    BusyRun(int width, int height, int profile) : sample(width, height, profile, profile == 1) {
        std::string error = sample.error;
        ready = sample.ready && FillBusyScene(sample.Run(), kClock, error);
        if (!ready) std::fprintf(stderr, "busy run: %s\n", error.c_str());
        sample.Run().session->own_id = 8192;
        sample.Run().input.connection_info = true;
    }
};

// With `walking` the local player walks east a quarter cell (6 pixels) a frame and back after 40 cells, so that the
// map view moves in every frame.
void RunBusyFrames(benchmark::State& state, int width, int height, int profile, bool walking = false) {
    BusyRun busy(width, height, profile);
    if (!busy.ready) return state.SkipWithError("no sample install");
    ClientRun& run = busy.sample.Run();
    const float start_x = run.world->local.drawn_x;
    double world = 0.0;
    double interface = 0.0;
    double present = 0.0;
    std::uint64_t frame = 0;
    for (auto _ : state) {
        if (walking) run.world->local.drawn_x = start_x + static_cast<float>(frame % 160) * 6.0f;
        run.world->clock_ms = kClock + (frame++ % 25) * 16;
        run.loop.animation_tick = frame * 16;
        AdvanceEffects(*run.effects, 16);
        FrameMarks marks;
        DrawFrame(run, marks);
        const std::uint64_t drawn = ReadFrameCounter();
        PresentFrame(run, marks);
        SDL_RenderFlush(run.renderer);
        const std::uint64_t presented = ReadFrameCounter();
        world += FrameCounterMs(marks.draw_start, marks.world_end);
        interface += FrameCounterMs(marks.world_end, drawn);
        present += FrameCounterMs(drawn, presented);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["world_ms"] = world / frames;
    state.counters["interface_ms"] = interface / frames;
    state.counters["present_ms"] = present / frames;
    state.counters["drawn_entities"] = static_cast<double>(run.world->drawn_entity_ids.size());
}

BENCHMARK(BM_Baseline_FullTargetCopy);

void BM_BusyFrameClassic968x660(benchmark::State& state) {
    RunBusyFrames(state, 968, 660, 0);
}
BENCHMARK(BM_BusyFrameClassic968x660)->Unit(benchmark::kMillisecond);

void BM_BusyFrameHd968x660(benchmark::State& state) {
    RunBusyFrames(state, 968, 660, 1);
}
BENCHMARK(BM_BusyFrameHd968x660)->Unit(benchmark::kMillisecond);

void BM_BusyFrameHd1920x1080(benchmark::State& state) {
    RunBusyFrames(state, 1920, 1080, 1);
}
BENCHMARK(BM_BusyFrameHd1920x1080)->Unit(benchmark::kMillisecond);

void BM_WalkingFrameClassic968x660(benchmark::State& state) {
    RunBusyFrames(state, 968, 660, 0, true);
}
BENCHMARK(BM_WalkingFrameClassic968x660)->Unit(benchmark::kMillisecond);

void BM_WalkingFrameHd968x660(benchmark::State& state) {
    RunBusyFrames(state, 968, 660, 1, true);
}
BENCHMARK(BM_WalkingFrameHd968x660)->Unit(benchmark::kMillisecond);

// Busy HD frames while a Ctrl+F5 reload reads the assets on its worker, the reload's steps taken between frames as
// the frame loop takes them, on a map the server sent (the scene stays). One iteration is one reload from the
// request until its stores are in place; the figure to watch is the longest frame (`longest_frame_ms`, over every
// reload; the first reload of the run, with the files least likely in the system's cache, apart as
// `first_longest_frame_ms`).
void BM_ReloadFramesHd968x660(benchmark::State& state) {
    BusyRun busy(968, 660, 1);
    if (!busy.ready) return state.SkipWithError("no sample install");
    ClientRun& run = busy.sample.Run();
    run.character_data_path = run.data_folder / "char.dat";
    // On a map the server sent, as a player's reload is: the busy scene stays through every reload.
    run.map_change.current_map = 1;
    // The frames of one round of the animations make the textures the scene needs; they are no frames of a reload.
    std::uint64_t frame = 0;
    for (; frame < 25; ++frame) {
        run.world->clock_ms = kClock + frame * 16;
        run.loop.animation_tick = frame * 16;
        AdvanceEffects(*run.effects, 16);
        FrameMarks warm;
        DrawFrame(run, warm);
        PresentFrame(run, warm);
    }
    double longest = 0.0;
    double first_longest = 0.0;
    double frames = 0.0;
    bool first = true;
    for (auto _ : state) {
        StartAssetReload(run);
        double reload_longest = 0.0;
        while (IsAssetReloadRunning(run)) {
            const std::uint64_t start = ReadFrameCounter();
            run.world->clock_ms = kClock + (frame++ % 25) * 16;
            run.loop.animation_tick = frame * 16;
            AdvanceEffects(*run.effects, 16);
            FinishAssetReload(run);
            FrameMarks marks;
            DrawFrame(run, marks);
            PresentFrame(run, marks);
            SDL_RenderFlush(run.renderer);
            reload_longest = std::max(reload_longest, FrameCounterMs(start, ReadFrameCounter()));
            frames += 1.0;
        }
        if (first) first_longest = reload_longest;
        first = false;
        longest = std::max(longest, reload_longest);
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["first_longest_frame_ms"] = first_longest;
    state.counters["frames_per_reload"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReloadFramesHd968x660)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
