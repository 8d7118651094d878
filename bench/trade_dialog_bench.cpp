// The exchange and item-mix dialogs on the sample install over a 704x480 software target, next to a baseline of one
// 16x16 frame tile copy measured in the same run: the exchange window with six items on each side and the lock
// line (kind 17), the item amount input over the picker and the window (19), and the mix amount input over the
// picker and the mix window with ten ingredients (22). Each is one frame's drawing of the active dialog; the aim
// is well under 0.5 ms of CPU time each.
//
// Counter: `allocs_per_frame`.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_interface.h"
#include "client/screens/dialogs/dialog_drawing.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/state/ui_state.h"

namespace {

void StockBag(UiState& ui) {
    for (std::uint8_t slot = 1; slot <= 20; ++slot) {
        InventorySlot& item = ui.inventory[slot - 1];
        item.used = true;
        item.icon = static_cast<std::uint16_t>(100 + slot);
        item.amount = slot % 3 == 0 ? 1 : 12;
        item.name = "Barang nomor " + std::to_string(slot);
        item.detail = item.name;
    }
}

void StartExchange(UiState& ui) {
    std::vector<std::uint8_t> start = {0, 0, 0, 0x10, 0x03, 15};
    for (const char c : std::string("Sari (Pedagang)")) start.push_back(static_cast<std::uint8_t>(c));
    start.insert(start.end(), {0, 0});
    ApplyExchangePacket(ui, start);
    for (std::uint8_t side = 0; side < 2; ++side) {
        for (std::uint8_t n = 0; n < 6; ++n) {
            std::vector<std::uint8_t> item = {2, side, 0, 0, static_cast<std::uint8_t>(101 + n), 0, 10};
            for (const char c : std::string("Barang ") + std::to_string(n) + "  ") {
                item.push_back(static_cast<std::uint8_t>(c));
            }
            item.resize(7 + 10);
            ApplyExchangePacket(ui, item);
        }
    }
    ApplyExchangePacket(ui, std::vector<std::uint8_t>{3, 1, 0, 0, 0x30, 0x39});
}

void DrawFrames(benchmark::State& state, SampleInterface& s) {
    DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        s.ui.glyph_cache.occluders.clear();
        DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(AllocationCount() - allocations) / frames : 0.0;
}

void BM_Baseline_FrameTileCopy16x16(benchmark::State& state) {
    RunFrameTileCopyBaseline(state);
}
BENCHMARK(BM_Baseline_FrameTileCopy16x16);

void BM_DrawExchangeWindow(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    StockBag(s.ui);
    StartExchange(s.ui);
    RunDialogCommand(s.ui, DialogCommand::Ok);
    DrawFrames(state, s);
}
BENCHMARK(BM_DrawExchangeWindow)->Unit(benchmark::kMicrosecond);

void BM_DrawExchangeAmountOverPicker(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    StockBag(s.ui);
    StartExchange(s.ui);
    ApplyExchangePacket(s.ui, std::vector<std::uint8_t>{1, 1});
    s.ui.exchange_amount_text = "12";
    DrawFrames(state, s);
}
BENCHMARK(BM_DrawExchangeAmountOverPicker)->Unit(benchmark::kMicrosecond);

void BM_DrawMixAmountOverWindow(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    StockBag(s.ui);
    OpenItemMixDialog(s.ui);
    for (std::uint8_t slot = 1; slot <= 10; ++slot) AddMixItem(s.ui, slot);
    RunDialogCommand(s.ui, DialogCommand::Add);
    PickMixItem(s.ui, 11);
    s.ui.mix_amount_text = "7";
    DrawFrames(state, s);
}
BENCHMARK(BM_DrawMixAmountOverWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
