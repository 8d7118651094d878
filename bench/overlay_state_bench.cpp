// Per-frame and per-packet costs of the overlay state: ageing 300 running effects (a busy scene) against a plain
// walk over the same list, and wrapping a notice with the Tahoma engine, cold and with its widths cached,
// against pushing the same text as one line.
#include <benchmark/benchmark.h>

#include <string>

#include "client/data/sprites/running_effects.h"
#include "client/render/text/text_measure.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/chat_log.h"

namespace {

constexpr int kRunningEffects = 300;
const std::string kNotice =
    "Kamu tidak dapat memakai barang itu sekarang karena tanganmu sedang memegang senjata lain. Lepaskan dulu "
    "senjatamu, lalu coba lagi.";

// 742 records, the size of the game's table, each looping over four steps.
EffectPlayer BusyPlayer() {
    EffectPlayer player;
    for (std::uint32_t number = 0; number < 742; ++number) {
        EffectAnimation record;
        record.number = number;
        record.overlay_frames = {{0, 100, 1.0f, 0}, {1, 100, 1.0f, 0}, {2, 100, 1.0f, 0}, {3, 100, 1.0f, 0}};
        record.overlay_loop_start = 0;
        record.overlay_loop_end = 3;
        player.table.animations.push_back(record);
    }
    IndexEffectDefinitions(player);
    for (int i = 0; i < kRunningEffects; ++i) {
        StartEffectAtCell(player, static_cast<std::uint32_t>(400 + i), static_cast<std::uint16_t>(i), 5, 30000);
    }
    return player;
}

void BM_Baseline_WalkRunningEffects(benchmark::State& state) {
    EffectPlayer player = BusyPlayer();
    for (auto _ : state) {
        for (RunningEffect& effect : player.running) effect.elapsed_ms += 1;
        benchmark::DoNotOptimize(player.running.data());
    }
}
BENCHMARK(BM_Baseline_WalkRunningEffects);

void BM_AdvanceRunningEffects(benchmark::State& state) {
    EffectPlayer player = BusyPlayer();
    for (auto _ : state) {
        AdvanceEffects(player, 1);
        benchmark::DoNotOptimize(player.running.data());
    }
    if (player.running.size() != kRunningEffects) state.SkipWithError("effects ended");
}
BENCHMARK(BM_AdvanceRunningEffects);

void BM_Baseline_PushNoticeAsOneLine(benchmark::State& state) {
    UiState ui;
    for (auto _ : state) PushNoticeLine(ui, kNotice);
}
BENCHMARK(BM_Baseline_PushNoticeAsOneLine);

void BM_WrapNoticeColdWidths(benchmark::State& state) {
    UiState ui;
    InstallTextMeasurer(ui);
    for (auto _ : state) {
        ui.glyph_cache.text_widths.clear();
        AppendNoticeText(ui, kNotice);
    }
    ReleaseTextEngineFonts(ui.glyph_cache);
}
BENCHMARK(BM_WrapNoticeColdWidths);

void BM_WrapNoticeCachedWidths(benchmark::State& state) {
    UiState ui;
    InstallTextMeasurer(ui);
    for (auto _ : state) AppendNoticeText(ui, kNotice);
    ReleaseTextEngineFonts(ui.glyph_cache);
}
BENCHMARK(BM_WrapNoticeCachedWidths);

}  // namespace
