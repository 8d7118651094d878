// The side panel of the game screen on the sample install over a 704x480 software target, one page per run, with
// full data: 52 items with long names, 5 spell pages, 20 running spell durations (rebuilt into the own Equipments
// page's text every frame), another player's 2 KiB equipment and profile texts, a 40-line status text and 100
// legends. Next to it the baseline of one 16x16 frame tile copy; read the times as ratios against it.
//
// Counter: `allocs_per_frame`, what the page builds each frame (the durations text, the wrapped lines, the
// shortened item names).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_interface.h"
#include "client/render/text/text_measure.h"
#include "client/screens/game/side_panel_pages.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"

namespace {

struct PageRun {
    SidePanelMode mode;
    bool other;
    bool icon_view;
    const char* label;
};

constexpr PageRun kPages[] = {
    {SidePanelMode::Items, false, false, "items rows"},
    {SidePanelMode::Items, false, true, "items grid"},
    {SidePanelMode::Spells, false, false, "spells"},
    {SidePanelMode::Equipments, false, false, "own equipments, 20 durations"},
    {SidePanelMode::Equipments, true, false, "other equipments, 2 KiB text"},
    {SidePanelMode::Profile, true, false, "profile, 2 KiB text"},
    {SidePanelMode::CharacterStatus, false, false, "status"},
    {SidePanelMode::Legends, false, false, "legends, 100"},
};

std::string LongText(std::size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) {
        text += "Baris keterangan nomor " + std::to_string(i) + " dengan beberapa kata lagi";
        text += i % 3 == 2 ? "\n" : " ";
    }
    text.resize(bytes);
    return text;
}

void FillFullPanel(UiState& ui, std::uint64_t now) {
    InstallTextMeasurer(ui);
    for (std::size_t i = 0; i < ui.inventory.size(); ++i) {
        InventorySlot& slot = ui.inventory[i];
        slot.used = true;
        slot.icon = static_cast<std::uint16_t>(1 + i % 40);
        slot.name = "Pedang Naga Langit Merah Menyala Nomor " + std::to_string(i) + " (Langka)";
    }
    ui.item_page = 1;
    ui.item_page_count = 4;
    for (std::size_t i = 0; i < ui.spells.size(); ++i) {
        ui.spells[i].used = true;
        ui.spells[i].name = "Sihir Angin Selatan " + std::to_string(i);
    }
    ui.spell_page = 1;
    ui.spell_page_count = 5;
    ui.spell_durations.clear();
    for (int i = 0; i < 20; ++i) {
        ui.spell_durations.push_back(
            {"Berkat Leluhur Para Penjaga Gerbang Timur " + std::to_string(i), now + 3600000 + 1000 * i});
    }
    ui.own_clan = ui.profile_clan = "Pengawal Kota Tavri yang Setia Sekali";
    ui.own_title = ui.profile_title = "Penjaga Gerbang";
    ui.profile_name = "Sari";
    ui.profile_equipment_text = LongText(2048);
    ui.profile_text = LongText(2048);
    ui.status_text.clear();
    for (int i = 0; i < 40; ++i) ui.status_text += "Anggota " + std::to_string(i) + " (30)\n";
    ui.own_legends.clear();
    for (int i = 0; i < 100; ++i) {
        ui.own_legends.push_back({static_cast<std::uint8_t>(i % 8), static_cast<std::uint8_t>(i % 16),
                                  "Legenda nomor " + std::to_string(i) + " yang cukup panjang untuk dua baris"});
    }
    ui.legend_lines_dirty = true;
}

void BM_Baseline_FrameTileCopy16x16(benchmark::State& state) {
    RunFrameTileCopyBaseline(state);
}
BENCHMARK(BM_Baseline_FrameTileCopy16x16);

void BM_DrawSidePanel(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    const PageRun& page = kPages[state.range(0)];
    state.SetLabel(page.label);
    const std::uint64_t now = GetUiTicks();
    FillFullPanel(s.ui, now);
    s.ui.side_panel_mode = page.mode;
    s.ui.profile_is_other = page.other;
    s.ui.item_icon_view = page.icon_view;
    s.ui.legend_top_line = 40;
    s.ui.status_text_top_line = 10;
    s.ui.equipment_text_top_line = 20;
    DrawSidePanel(s.ui, s.target.renderer, EmptyWorld(), now);
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) DrawSidePanel(s.ui, s.target.renderer, EmptyWorld(), now);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(AllocationCount() - allocations) / frames : 0;
}
BENCHMARK(BM_DrawSidePanel)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace
