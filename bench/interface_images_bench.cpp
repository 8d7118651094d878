// The interface's most common drawing calls on the sample install, each next to one 15x16 copy of a glyph texture
// measured in the same run: measuring and drawing a 100-byte ASCII line with the bitmap font, hits of the
// interface image and item icon caches, and the occluders of a 452x314 dialog frame on a first (decoding) and a
// cached call. Read the times as ratios against the copy.
//
// Counter: `allocs_per_call`; a hit and a measurement should make none.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_interface.h"
#include "client/render/interface_assets/interface_assets.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/render/text/bitmap_text.h"
#include "client/render/textures/interface_images.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "tests/support/software_renderer.h"

namespace {

constexpr const char* kDialogSet = "DLGMERC1";
constexpr SDL_Rect kDialogFrame{120, 60, 452, 314};

// 100 bytes of the kind of text the dialogs draw.
std::string Line() {
    std::string line = "Selamat datang di Tavri! Pakai apa? [a-z] Harga: 1250 emas. ";
    while (line.size() < 100) line += "Terima kasih. ";
    line.resize(100);
    return line;
}

void Report(benchmark::State& state, std::uint64_t allocations) {
    const auto calls = static_cast<double>(state.iterations());
    state.counters["allocs_per_call"] = calls > 0 ? static_cast<double>(allocations) / calls : 0.0;
}

// Argument 1: the copy tinted, as every drawn glyph is; SDL's software blitter then takes its slower modulating
// path.
void BM_Baseline_GlyphCopy15x16(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    std::int32_t width = 0;
    SDL_Texture* glyph = GetBitmapGlyphTexture(s.ui, s.target.renderer, 'A', width);
    const SDL_Rect cell{100, 100, 15, 16};
    if (state.range(0) != 0) SDL_SetTextureColorMod(glyph, 64, 224, 255);
    for (auto _ : state) benchmark::DoNotOptimize(SDL_RenderCopy(s.target.renderer, glyph, nullptr, &cell));
    SDL_SetTextureColorMod(glyph, 255, 255, 255);
}
BENCHMARK(BM_Baseline_GlyphCopy15x16)->Arg(0)->Arg(1);

void BM_MeasureBitmapText100(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    const std::string line = Line();
    // Half the glyphs decoded, as after a few frames: both the table and the file are read.
    for (std::size_t i = 0; i < line.size(); i += 2) {
        std::int32_t width = 0;
        GetBitmapGlyphTexture(s.ui, s.target.renderer, static_cast<unsigned char>(line[i]), width);
    }
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(MeasureBitmapText(s.ui, line));
    Report(state, AllocationCount() - start);
}
BENCHMARK(BM_MeasureBitmapText100);

// Argument: with shadow (1) or without (0).
void BM_DrawBitmapText100(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    const std::string line = Line();
    const bool shadow = state.range(0) != 0;
    DrawBitmapText(s.ui, s.target.renderer, line, 10, 200, 0xFFFFFFFFu, shadow);
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) DrawBitmapText(s.ui, s.target.renderer, line, 10, 200, 0xFF40E0FFu, shadow);
    Report(state, AllocationCount() - start);
}
BENCHMARK(BM_DrawBitmapText100)->Arg(0)->Arg(1);

void BM_InterfaceImageTextureHit(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    GetInterfaceImageTexture(s.ui, s.target.renderer, kDialogSet, 0);
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(GetInterfaceImageTexture(s.ui, s.target.renderer, kDialogSet, 0));
    Report(state, AllocationCount() - start);
}
BENCHMARK(BM_InterfaceImageTextureHit);

void BM_ItemIconTextureHit(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    IconPlacement placement;
    GetItemIconTexture(s.ui, s.target.renderer, 17, 3, placement);
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(GetItemIconTexture(s.ui, s.target.renderer, 17, 3, placement));
    Report(state, AllocationCount() - start);
}
BENCHMARK(BM_ItemIconTextureHit);

// The first call for a size decodes frame 0 and scans it; the run list is dropped again each time.
void BM_OcclusionRectsFirstCall(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    InterfaceImageSet& set = s.ui.image_cache.image_sets.at(kDialogSet);
    std::size_t added = 0;
    for (auto _ : state) {
        set.occlusion_runs.clear();
        s.ui.glyph_cache.occluders.clear();
        AddImageOcclusionRects(s.ui, kDialogSet, kDialogFrame);
        added = s.ui.glyph_cache.occluders.size();
    }
    state.counters["occluders"] = static_cast<double>(added);
}
BENCHMARK(BM_OcclusionRectsFirstCall)->Unit(benchmark::kMicrosecond);

void BM_OcclusionRectsCached(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    AddImageOcclusionRects(s.ui, kDialogSet, kDialogFrame);
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) {
        s.ui.glyph_cache.occluders.clear();  // keeps its capacity, as the frame's reset does
        AddImageOcclusionRects(s.ui, kDialogSet, kDialogFrame);
    }
    Report(state, AllocationCount() - start);
    state.counters["occluders"] = static_cast<double>(s.ui.glyph_cache.occluders.size());
}
BENCHMARK(BM_OcclusionRectsCached);

}  // namespace
