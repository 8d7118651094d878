// The interface's Tahoma texts, each next to one plain copy of a 100 x 14 texture measured in the same run: a
// cached text drawn (500 distinct ones per iteration), one 40-character text rendered afresh, and the HD text
// pass's flush of 300 texts cut around 60 occluders. Allocations (ours and SDL's) are counted per text; a
// cached text should make none.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "bench/support/allocation_count.h"
#include "client/render/text/hd_text_pass.h"
#include "client/render/text/text_draw.h"
#include "client/render/text/text_measure.h"
#include "tests/support/software_renderer.h"

namespace {

struct Scene {
    SoftwareRenderer target{704, 480};
    UiState ui;
    Scene() { InstallTextMeasurer(ui); }
    ~Scene() {
        ReleaseRenderedTexts(ui.glyph_cache);
        ReleaseTextEngineFonts(ui.glyph_cache);
    }
};

void Report(benchmark::State& state, std::uint64_t allocations, int sdl_allocations, std::int64_t per_iteration) {
    const auto texts = static_cast<double>(state.iterations() * per_iteration);
    state.SetItemsProcessed(static_cast<std::int64_t>(texts));
    state.counters["allocs_per_text"] = texts > 0 ? static_cast<double>(allocations) / texts : 0.0;
    state.counters["sdl_allocs_per_text"] = texts > 0 ? sdl_allocations / texts : 0.0;
}

std::string ChatLine(int index) {
    return "Pemain" + std::to_string(index) + ": selamat datang di Tavri";
}

void BM_Baseline_Copy100x14(benchmark::State& state) {
    Scene scene;
    SDL_Texture* texture =
        SDL_CreateTexture(scene.target.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 100, 14);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const SDL_Rect place{100, 100, 100, 14};
    for (auto _ : state) benchmark::DoNotOptimize(SDL_RenderCopy(scene.target.renderer, texture, nullptr, &place));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    SDL_DestroyTexture(texture);
}
BENCHMARK(BM_Baseline_Copy100x14);

void BM_DrawGdiTextHits500(benchmark::State& state) {
    Scene scene;
    std::vector<std::string> texts;
    for (int index = 0; index < 500; ++index) texts.push_back(ChatLine(index));
    const auto draw_all = [&] {
        for (int index = 0; index < 500; ++index) {
            DrawGdiText(scene.ui, scene.target.renderer, texts[static_cast<std::size_t>(index)], 20 + index % 7 * 30,
                        index % 30 * 15, 0xFFE0F0F0u, 1.0f, 0.0f, 0.0f, 7, index % 2 == 0, index % 3 == 0);
        }
    };
    draw_all();
    draw_all();
    const std::uint64_t start = AllocationCount();
    const int sdl_start = SDL_GetNumAllocations();
    for (auto _ : state) draw_all();
    Report(state, AllocationCount() - start, SDL_GetNumAllocations() - sdl_start, 500);
}
BENCHMARK(BM_DrawGdiTextHits500);

void BM_DrawGdiTextMiss40(benchmark::State& state) {
    Scene scene;
    const std::string text = "Selamat datang di Tavri, kota para pahl";  // 40 characters with the comma
    DrawGdiText(scene.ui, scene.target.renderer, text, 20, 20, 0xFFE0F0F0u, 1.0f, 0.0f, 0.0f, 7, true, false);
    for (auto _ : state) {
        ReleaseRenderedTexts(scene.ui.glyph_cache);
        DrawGdiText(scene.ui, scene.target.renderer, text, 20, 20, 0xFFE0F0F0u, 1.0f, 0.0f, 0.0f, 7, true, false);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_DrawGdiTextMiss40);

// A frame of the HD pass at window scale 2: 300 texts over the frame, a dialog's 60 occluders (tall runs of its
// frame, as the image occlusion merges them) covering its middle.
void BM_FlushQueuedUiText300x60(benchmark::State& state) {
    Scene scene;
    SoftwareRenderer window(1408, 960);
    UiState& ui = scene.ui;
    ui.glyph_cache.hd_text_pass = true;
    for (int index = 0; index < 300; ++index) {
        DrawUiText(ui, nullptr, ChatLine(index % 150), 14 + index % 5 * 90, 12 + index / 5 * 7, 0xFFE0F0F0u, true, 7,
                   true);
    }
    for (int index = 0; index < 60; ++index) {
        ui.glyph_cache.occluders.push_back({180 + index * 6, 100 + index % 4 * 3, 6, 260 - index % 4 * 6});
    }
    FlushQueuedUiText(ui, window.renderer, 2.0f, 0.0f, 0.0f);
    FlushQueuedUiText(ui, window.renderer, 2.0f, 0.0f, 0.0f);
    const std::uint64_t start = AllocationCount();
    const int sdl_start = SDL_GetNumAllocations();
    for (auto _ : state) FlushQueuedUiText(ui, window.renderer, 2.0f, 0.0f, 0.0f);
    Report(state, AllocationCount() - start, SDL_GetNumAllocations() - sdl_start, 300);
    ReleaseRenderedTexts(ui.glyph_cache);
}
BENCHMARK(BM_FlushQueuedUiText300x60);

}  // namespace
