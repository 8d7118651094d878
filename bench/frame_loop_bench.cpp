// Idle frames of the game window as the frame loop draws them: the logical screen cleared with the interface frame
// on it, the presentation target composed and copied into the window's letterbox, and the present, on SDL's
// offscreen driver with the software renderer (a headless run's set-up). One iteration is 600 frames; the figure to
// watch is the CPU time per frame. The paced variant adds the loop's sleep and reports the frame period beside it.
// SDL backs the offscreen window's surface with an OpenGL texture by default (llvmpipe threads count as this
// process's CPU); SDL_FRAMEBUFFER_ACCELERATION=0 leaves only the drawing's own share.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <memory>
#include <string>

#include "client/data/sprites/argb_image.h"
#include "client/render/textures/argb_texture.h"
#include "client/shell/frame/frame_drawing.h"
#include "client/shell/frame/frame_presentation.h"
#include "client/shell/frame/frame_timing.h"
#include "client/shell/frame/window_stretch.h"
#include "client/shell/settings/window_sizing.h"

namespace {

constexpr int kFrames = 600;

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct GameWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* logical = nullptr;
    SDL_Texture* presentation = nullptr;
    SDL_Texture* frame = nullptr;
    std::unique_ptr<WindowStretchCache> stretch = std::make_unique<WindowStretchCache>();

    GameWindow() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("bench", 0, 0, 968, 660, SDL_WINDOW_HIDDEN);
        if (window == nullptr) return;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer == nullptr) return;
        logical = Target(kLogicalWidth, kLogicalHeight, SDL_ScaleModeNearest);
        presentation = Target(kLogicalWidth * 2, kLogicalHeight * 2, SDL_ScaleModeLinear);
        ArgbImage picture;
        picture.width = kLogicalWidth;
        picture.height = kLogicalHeight;
        picture.pixels.assign(picture.width * picture.height, 0xFF3C5A78u);
        frame = CreateArgbTexture(renderer, picture);
    }
    ~GameWindow() {
        for (SDL_Texture* texture : {frame, presentation, logical}) {
            if (texture != nullptr) SDL_DestroyTexture(texture);
        }
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SDL_Texture* Target(int width, int height, SDL_ScaleMode scale) const {
        return CreateFrameTarget(renderer, width, height, scale);
    }
    bool Ready() const { return logical != nullptr && presentation != nullptr && frame != nullptr; }
    void Frame() const {
        ClearFrameTarget(renderer, logical, kFrameClearColour);
        DrawInterfaceFramePicture(renderer, frame);
        CopyPresentationIntoWindow(renderer, presentation,
                                   DoubledLogicalSource(renderer, logical, presentation, *stretch), *stretch);
        SDL_RenderPresent(renderer);
    }
};

void RunIdleFrames(benchmark::State& state, bool paced) {
    GameWindow game;
    if (!game.Ready()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const double cpu_start = CpuSeconds();
        const std::uint64_t start = SDL_GetPerformanceCounter();
        for (int i = 0; i < kFrames; ++i) {
            const std::uint64_t frame_start = SDL_GetPerformanceCounter();
            game.Frame();
            if (paced) {
                const double used_ms = static_cast<double>(SDL_GetPerformanceCounter() - frame_start) * 1000.0 /
                                       static_cast<double>(SDL_GetPerformanceFrequency());
                const std::uint32_t delay = ComputeFrameDelayMs(used_ms);
                if (delay != 0) SDL_Delay(delay);
            }
        }
        wall += static_cast<double>(SDL_GetPerformanceCounter() - start) /
                static_cast<double>(SDL_GetPerformanceFrequency());
        cpu += CpuSeconds() - cpu_start;
    }
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / frames;
    state.counters["frame_period_ms"] = wall * 1000.0 / frames;
}

void BM_IdleFrames(benchmark::State& state) {
    RunIdleFrames(state, false);
}
BENCHMARK(BM_IdleFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IdleFramesPaced(benchmark::State& state) {
    RunIdleFrames(state, true);
}
BENCHMARK(BM_IdleFramesPaced)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
