// One frame of the game screen's interface on the sample install over a 704x480 software target, as the frame
// loop draws it (the chat area's background, then the interface frame): 200 chat entries, 100 notice lines, a
// running countdown, a three-line GUI text, an item tooltip, an open pop-up dialog and a chat line with a
// selection. Next to it a baseline of one 16x16 frame tile copy measured in the same run, and the transfer screen.
// Read the times as ratios against the baseline; a frame of a busy scene has 4 ms in all.
//
// Counter: `allocs_per_frame`, the short texts the frame builds (the eight numbers, the position, the prompt line
// and the GUI text's lines).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_interface.h"
#include "client/data/world/world_view.h"
#include "client/render/text/text_measure.h"
#include "client/render/textures/interface_images.h"
#include "client/screens/dialogs/dialog_drawing.h"
#include "client/screens/game/chat_area.h"
#include "client/screens/game/game_interface.h"
#include "client/screens/game/transfer_screen.h"
#include "client/session/world/world_state.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"

namespace {

void FillBusyScreen(UiState& ui) {
    InstallTextMeasurer(ui);
    for (int i = 0; i < 200; ++i) {
        AddChatLogEntry(ui, i % 9 == 0 ? 1 : 0, "Sari: baris obrolan yang cukup panjang nomor " + std::to_string(i));
    }
    for (int i = 0; i < 100; ++i) PushNoticeLine(ui, "Kamu mendapat Amber Putih x" + std::to_string(i) + ".");
    SetPlayerPosition(ui, 123, 45);
    SetMailFlags(ui, kParcelWaiting | kMailUnread);
    ApplyClientTimerPacket(ui, 1, 5400);
    SetGuiText(ui, "Perang antar kota dimulai!\nBertahan di Padang Uji sampai akhir waktu\nHadiah menunggu.");
    ui.item_tooltip_open = true;
    ui.item_tooltip_y = 200;
    ui.item_tooltip_text = "Amber Putih\nBatu kuning yang hangat\nHarga: 2500";
    BeginChatInput(ui, false);
    PromptLineRecord& line = LineRecord(ui.lines, PromptLine::Say);
    line.text = "halo semua teman di Padang Uji";
    line.anchor = 5;
    line.cursor = 10;
    line.caret = 10;
}

void BM_Baseline_FrameTileCopy16x16(benchmark::State& state) {
    RunFrameTileCopyBaseline(state);
}
BENCHMARK(BM_Baseline_FrameTileCopy16x16);

// Argument 1: a pop-up dialog is open as well (the tooltip then hides, as under any dialog).
void BM_DrawGameInterface(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    FillBusyScreen(s.ui);
    if (state.range(0) == 1) {
        OpenPopupText(s.ui, "Selamat datang di Padang Uji.\nJaga dirimu baik-baik di luar tembok kota.");
        BeginChatInput(s.ui, false);  // closes the dialog: reopen it over the chat line
        LineText(s.ui, PromptLine::Say) = "halo semua teman di Padang Uji";
        OpenPopupText(s.ui, "Selamat datang di Padang Uji.\nJaga dirimu baik-baik di luar tembok kota.");
    }
    DrawChatLogBackground(s.ui, s.target.renderer);
    DrawGameInterface(s.ui, s.target.renderer, EmptyWorld());
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        DrawChatLogBackground(s.ui, s.target.renderer);
        DrawGameInterface(s.ui, s.target.renderer, EmptyWorld());
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(AllocationCount() - allocations) / frames : 0;
    CloseActiveDialog(s.ui);
}
BENCHMARK(BM_DrawGameInterface)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DrawServerTransferScreen(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    StartServerTransfer(s.ui);
    for (auto _ : state) DrawServerTransferScreen(s.ui, s.target.renderer);
}
BENCHMARK(BM_DrawServerTransferScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
