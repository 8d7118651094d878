// The legend lines of the Legends page for 100 legend entries, measured with the Tahoma engine: rebuilt (new
// legends, widths cached by the engine) and cached (nothing changed, which the drawing asks every frame), against
// walking the cached lines once. "measures/call" counts the text measurements and fittings a call makes; a cached
// call makes none.
#include <benchmark/benchmark.h>

#include <string>

#include "client/render/text/text_measure.h"
#include "client/ui/panel/character_text_boxes.h"
#include "client/ui/state/ui_state.h"

namespace {

constexpr int kLegendEntries = 100;

struct LegendPage {
    UiState ui;
    std::uint64_t measures = 0;

    LegendPage() {
        InstallTextMeasurer(ui);
        const UiTextMeasurer engine = ui.text_measurer;
        ui.text_measurer = [this, engine](UiState& state, std::string_view text, std::int32_t size, bool regular) {
            ++measures;
            return engine(state, text, size, regular);
        };
        const UiTextFitter fitter = ui.text_fitter;
        ui.text_fitter = [this, fitter](UiState& state, std::string_view text, std::int32_t size, bool regular,
                                        std::int32_t max_width) {
            ++measures;
            return fitter(state, text, size, regular, max_width);
        };
        for (int i = 0; i < kLegendEntries; ++i) {
            ui.own_legends.push_back(LegendEntry{static_cast<std::uint8_t>(i % 8), 3,
                                                 "Juara turnamen panahan musim kemarau ke-" + std::to_string(i) +
                                                     " di Padang Uji, bersama rombongan dari Bintang Timur"});
        }
    }
    ~LegendPage() { ReleaseTextEngineFonts(ui.glyph_cache); }
    LegendPage(const LegendPage&) = delete;
    LegendPage& operator=(const LegendPage&) = delete;
};

void Report(benchmark::State& state, const LegendPage& page, std::uint64_t measures) {
    state.counters["lines"] = static_cast<double>(page.ui.legend_lines.size());
    state.counters["measures/call"] =
        benchmark::Counter(static_cast<double>(measures) / static_cast<double>(state.iterations()));
}

void BM_Baseline_WalkCachedLegendLines(benchmark::State& state) {
    LegendPage page;
    BuildLegendLines(page.ui);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const LegendLine& line : page.ui.legend_lines) bytes += line.text.size();
        benchmark::DoNotOptimize(bytes);
    }
    Report(state, page, 0);
}
BENCHMARK(BM_Baseline_WalkCachedLegendLines);

void BM_BuildLegendLines_Rebuilt(benchmark::State& state) {
    LegendPage page;
    BuildLegendLines(page.ui);  // the engine's width cache is warm, as it is after the first frame
    const std::uint64_t start = page.measures;
    for (auto _ : state) {
        page.ui.legend_lines_dirty = true;
        benchmark::DoNotOptimize(BuildLegendLines(page.ui).size());
    }
    Report(state, page, page.measures - start);
}
BENCHMARK(BM_BuildLegendLines_Rebuilt)->Unit(benchmark::kMicrosecond);

void BM_BuildLegendLines_Cached(benchmark::State& state) {
    LegendPage page;
    BuildLegendLines(page.ui);
    const std::uint64_t start = page.measures;
    for (auto _ : state) benchmark::DoNotOptimize(BuildLegendLines(page.ui).size());
    Report(state, page, page.measures - start);
}
BENCHMARK(BM_BuildLegendLines_Cached);

}  // namespace
