// The start-up window's progress calls against the work they report on: 100,000 calls within one stage (the
// unpacking calls it twice per package entry), next to unpacking the sample install's asset package in the same run.
// The calls should cost a small share of the unpacking. The window runs on SDL's offscreen driver.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "bench/support/sample_install.h"
#include "client/data/archives/asset_package.h"
#include "client/shell/startup/startup_window.h"
#include "platform/file_names.h"

namespace {

void BM_ProgressCallsWithinOneStage(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    StartupWindow startup;
    std::string error;
    if (!OpenStartupWindow(startup, 968, 660, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        for (std::int32_t i = 0; i < 100000; ++i) {
            benchmark::DoNotOptimize(ShowStartupProgress(startup, kStageAssets, i * 55 / 100000));
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ProgressCallsWithinOneStage)->Unit(benchmark::kMillisecond);

void BM_UnpackSamplePackage(benchmark::State& state) {
    const std::filesystem::path package = Install().root / platform::kAssetPackageFileName;
    ExtractedAssets assets;
    std::string error;
    for (auto _ : state) {
        if (!ExtractAssetPackage(package, assets, {}, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        RemoveExtractedAssets(assets);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UnpackSamplePackage)->Unit(benchmark::kMillisecond);

}  // namespace
