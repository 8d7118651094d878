// The NPC dialogs on the sample install over a 704x480 software target, next to a baseline of one 16x16 frame
// tile copy measured in the same run: applying a buy list of 255 rows with 255-byte names and details (the largest
// the packet allows), and drawing that list once per frame with its fifth row selected; also a menu of 255 options.
// Read the times as ratios against the baseline; the list's draw should stay under half a millisecond.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/sample_interface.h"
#include "client/screens/dialogs/dialog_drawing.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/state/ui_state.h"
#include "tests/support/npc_packets.h"

namespace {

NpcBytes LargestBuyList() {
    std::vector<TestBuyRow> rows = NumberedBuyRows(kMostMerchantRows);
    for (TestBuyRow& row : rows) {
        row.name.resize(255, 'n');
        row.detail.assign(255, 'd');
    }
    return NpcBuyPacket(std::string(400, 'T'), rows, true);
}

void BM_Baseline_FrameTileCopy16x16(benchmark::State& state) {
    RunFrameTileCopyBaseline(state);
}
BENCHMARK(BM_Baseline_FrameTileCopy16x16);

void BM_ApplyBuyList255Rows(benchmark::State& state) {
    const NpcBytes payload = LargestBuyList();
    UiState ui;
    for (auto _ : state) benchmark::DoNotOptimize(ApplyNpcDialogPacket(ui, kNpcMenuPacket, payload));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_ApplyBuyList255Rows);

void BM_DrawBuyList255Rows(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    ApplyNpcDialogPacket(s.ui, kNpcMenuPacket, LargestBuyList());
    for (int i = 0; i < 5; ++i) MoveListSelection(s.ui, 1);
    DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
    for (auto _ : state) {
        s.ui.glyph_cache.occluders.clear();
        DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
    }
}
BENCHMARK(BM_DrawBuyList255Rows)->Unit(benchmark::kMicrosecond);

void BM_DrawMenu255Options(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    std::vector<std::string> options;
    for (int i = 0; i < 255; ++i) options.push_back("Pilihan nomor " + std::to_string(i));
    ApplyNpcDialogPacket(s.ui, kNpcMenuPacket, NpcMenuPacket(std::string(2000, 'k'), options));
    MoveListSelection(s.ui, -1);
    for (auto _ : state) {
        s.ui.glyph_cache.occluders.clear();
        DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
    }
}
BENCHMARK(BM_DrawMenu255Options)->Unit(benchmark::kMicrosecond);

}  // namespace
