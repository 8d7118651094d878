// The presentation of one drawn frame on the software renderer with the sample install: the composition of the
// 1408x960 presentation target (with and without the HD layer), its copy into the window's letterbox, and the whole
// presentation with the window-resolution interface layer and the present, at 968x660 and 1920x1080, and after a
// tool made the window giant: at the size the running window's bound leaves, and at a giant size without it. The
// frame is a busy scene drawn once before timing. The baseline is one full-target copy of the logical picture into the
// window in the same run.
//
// Aim: under 2 ms per frame at 968x660 without the HD layer. Counters, in ms per frame: `compose_ms` (the
// presentation target), `window_ms` (its copy into the letterbox), `present_ms` (the whole presentation: both of
// those, the window-resolution layer and the present).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "client/shell/frame/frame_presentation.h"
#include "client/shell/frame/frame_timing.h"
#include "client/shell/frame/window_stretch.h"
#include "client/shell/input/event_routing.h"
#include "tests/support/sample_client_run.h"

namespace {

constexpr std::uint64_t kClock = 1000000;

struct DrawnRun {
    SampleClientRun sample;
    bool ready = false;
    DrawnRun(int width, int height, bool hd) : sample(width, height, hd ? 1 : 0, hd) {
        std::string error = sample.error;
        ready = sample.ready && FillBusyScene(sample.Run(), kClock, error);
        if (!ready) {
            std::fprintf(stderr, "drawn run: %s\n", error.c_str());
            return;
        }
        ClientRun& run = sample.Run();
        run.session->own_id = 8192;
        run.input.login_active = false;
        FrameMarks marks;
        DrawFrame(run, marks);
    }
};

double Since(std::uint64_t start) {
    return FrameCounterMs(start, ReadFrameCounter());
}

// `changed`: every copy into the window stretches the whole picture, as in a frame where all of it changed (the
// kept stretch is marked out of date first); otherwise the unchanged picture of the repeated frame is stretched once.
void RunPresentation(benchmark::State& state, int width, int height, bool hd, bool changed = false) {
    DrawnRun drawn(width, height, hd);
    if (!drawn.ready) return state.SkipWithError("no sample install");
    ClientRun& run = drawn.sample.Run();
    double compose = 0.0;
    double window = 0.0;
    double present = 0.0;
    for (auto _ : state) {
        std::uint64_t start = ReadFrameCounter();
        const PresentationSource source = ComposePresentationTarget(run);
        SDL_RenderFlush(run.renderer);
        compose += Since(start);
        if (changed) run.window_stretch.output_valid = false;
        start = ReadFrameCounter();
        CopyPresentationIntoWindow(run.renderer, run.presentation_target, source, run.window_stretch);
        SDL_RenderFlush(run.renderer);
        window += Since(start);
        if (changed) run.window_stretch.output_valid = false;
        start = ReadFrameCounter();
        FrameMarks marks;
        PresentFrame(run, marks);
        SDL_RenderFlush(run.renderer);
        present += Since(start);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["compose_ms"] = compose / frames;
    state.counters["window_ms"] = window / frames;
    state.counters["present_ms"] = present / frames;
}

// One copy of the logical picture over the whole window, flushed.
void RunFullTargetCopy(benchmark::State& state, int width, int height) {
    DrawnRun drawn(width, height, false);
    if (!drawn.ready) return state.SkipWithError("no sample install");
    ClientRun& run = drawn.sample.Run();
    SDL_SetRenderTarget(run.renderer, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SDL_RenderCopy(run.renderer, run.logical_target, nullptr, nullptr));
        SDL_RenderFlush(run.renderer);
    }
}

void BM_Baseline_FullTargetCopy968x660(benchmark::State& state) {
    RunFullTargetCopy(state, 968, 660);
}
BENCHMARK(BM_Baseline_FullTargetCopy968x660)->Unit(benchmark::kMillisecond);

void BM_Baseline_FullTargetCopy1920x1080(benchmark::State& state) {
    RunFullTargetCopy(state, 1920, 1080);
}
BENCHMARK(BM_Baseline_FullTargetCopy1920x1080)->Unit(benchmark::kMillisecond);

void BM_Presentation968x660(benchmark::State& state) {
    RunPresentation(state, 968, 660, false);
}
BENCHMARK(BM_Presentation968x660)->Unit(benchmark::kMillisecond);

void BM_PresentationHd968x660(benchmark::State& state) {
    RunPresentation(state, 968, 660, true);
}
BENCHMARK(BM_PresentationHd968x660)->Unit(benchmark::kMillisecond);

void BM_Presentation1920x1080(benchmark::State& state) {
    RunPresentation(state, 1920, 1080, false);
}
BENCHMARK(BM_Presentation1920x1080)->Unit(benchmark::kMillisecond);

void BM_PresentationHd1920x1080(benchmark::State& state) {
    RunPresentation(state, 1920, 1080, true);
}
BENCHMARK(BM_PresentationHd1920x1080)->Unit(benchmark::kMillisecond);

void BM_Presentation968x660Changed(benchmark::State& state) {
    RunPresentation(state, 968, 660, false, true);
}
BENCHMARK(BM_Presentation968x660Changed)->Unit(benchmark::kMillisecond);

void BM_PresentationHd1920x1080Changed(benchmark::State& state) {
    RunPresentation(state, 1920, 1080, true, true);
}
BENCHMARK(BM_PresentationHd1920x1080Changed)->Unit(benchmark::kMillisecond);

// A tool makes the window 19998x13635 on a 1280x800 screen. The running window keeps to what the system takes, so
// the frames that follow are presented at the largest size of the grid that fits the screen, 1166x795...
void BM_GiantWindowHeldToTheScreen(benchmark::State& state) {
    ClientRun scratch;
    const WindowSize size =
        BoundRunningWindowSize(scratch, SnapResizedWindow({968, 660}, 19998, 13635, false), WindowSize{1280, 800});
    RunPresentation(state, size.width, size.height, false, true);
}
BENCHMARK(BM_GiantWindowHeldToTheScreen)->Unit(benchmark::kMillisecond);

// ...where without the bound every frame would fill the whole giant window: at 7744x5280, not a sixth of those
// pixels, a frame whose picture changed already costs about a hundred times as much (half a second, against about
// 4 ms held to the screen); the whole 19998x13635 took 8 to 23 s a frame and 2.3 GB.
void BM_GiantWindowUnbounded7744x5280(benchmark::State& state) {
    RunPresentation(state, 7744, 5280, false, true);
}
BENCHMARK(BM_GiantWindowUnbounded7744x5280)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
