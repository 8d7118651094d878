// The dialog framework on the sample install over a 704x480 software target, next to a baseline of one 16x16
// frame tile copy measured in the same run: drawing a 64 KiB paper at its largest size (600 x 560) scrolled into
// the middle, its frame alone, one frame's worth of pointer events (100: press, release, a drag step and the
// wheel each) over a 1 KiB and a 64 KiB pop-up, whose rectangle depends on its wrapped text, one wrap of 64 KiB,
// and the additional options and sound pages drawn whole.
// Read the times as ratios against the baseline; a frame of a busy scene has 4 ms in all.
//
// Counters: `wraps_per_frame` (the pop-up and paper texts are wrapped once per change of text or width, so 0 once
// the first frame has wrapped them) and `allocs_per_frame`.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_interface.h"
#include "client/data/world/world_view.h"
#include "client/render/interface_assets/interface_assets.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/render/textures/interface_images.h"
#include "client/screens/dialogs/dialog_drawing.h"
#include "client/screens/dialogs/dialog_list_pointer.h"
#include "client/screens/dialogs/dialog_pointer.h"
#include "client/session/world/world_state.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/support/software_renderer.h"

namespace {

constexpr std::size_t kTextBytes = 64 * 1024;
constexpr int kPointerEvents = 100;

// Sentences of the length the server sends, with a line break now and then, to 64 KiB.
std::string LongText(std::size_t bytes = kTextBytes) {
    std::string text;
    for (int n = 0; text.size() < bytes; ++n) {
        text += "Pengumuman " + std::to_string(n) + ": pasar malam dibuka di alun-alun Kota Tavri sampai subuh. ";
        if (n % 3 == 2) text += "\n";
    }
    text.resize(bytes);
    return text;
}

void OpenPaper(UiState& ui) {
    const std::string text = LongText();
    std::vector<std::uint8_t> payload{0,
                                      255,
                                      255,
                                      0,
                                      static_cast<std::uint8_t>((text.size() - 1) >> 8),
                                      static_cast<std::uint8_t>((text.size() - 1) & 0xFF)};
    payload.insert(payload.end(), text.begin(), text.end() - 1);
    ApplyPaperPopupPacket(ui, payload);
}

void Report(benchmark::State& state, std::uint64_t wraps, std::uint64_t allocations) {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["wraps_per_frame"] = frames > 0 ? static_cast<double>(wraps) / frames : 0.0;
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
}

void BM_Baseline_FrameTileCopy16x16(benchmark::State& state) {
    RunFrameTileCopyBaseline(state);
}
BENCHMARK(BM_Baseline_FrameTileCopy16x16);

void BM_DrawPaper64KiB(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    OpenPaper(s.ui);
    s.ui.popup_top_line = 300;
    DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
    const std::uint64_t wraps = s.ui.popup_text_cache.wraps;
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        s.ui.glyph_cache.occluders.clear();
        DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
    }
    Report(state, s.ui.popup_text_cache.wraps - wraps, AllocationCount() - allocations);
    state.counters["lines"] = static_cast<double>(WrapPopupText(s.ui, GetDialogRect(s.ui).w - 58).size());
}
BENCHMARK(BM_DrawPaper64KiB)->Unit(benchmark::kMicrosecond);

// The paper's frame alone at the same size: 16x16 tiles, cut at the far edges.
void BM_DrawDialogFrame600x560(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    for (auto _ : state) DrawDialogFrame(s.ui, s.target.renderer, {52, 0, 600, 560});
}
BENCHMARK(BM_DrawDialogFrame600x560)->Unit(benchmark::kMicrosecond);

// Argument: the pop-up text's size in bytes. Every event asks for the rectangle, which compares the text with the
// one the cached answers belong to.
void BM_PointerEventsOverPopup(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    OpenPopupText(s.ui, LongText(static_cast<std::size_t>(state.range(0))));
    GetDialogRect(s.ui);
    const std::uint64_t wraps = s.ui.popup_text_cache.wraps;
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        const SDL_Rect start = GetDialogRect(s.ui);
        BeginDialogDrag(s.ui, start.x + 30, start.y + 10);
        for (int event = 0; event < kPointerEvents; ++event) {
            // Inside the pop-up, never on its OK, as the pointer roams over it.
            const SDL_Rect rect = GetDialogRect(s.ui);
            const std::int32_t x = rect.x + 40 + event * 4;
            const std::int32_t y = rect.y + 40 + event * 3;
            PressDialogButton(s.ui, x, y);
            ReleaseDialogButton(s.ui, x, y);
            DragDialog(s.ui, start.x + 30 + event % 7, start.y + 10 + event % 5);
            benchmark::DoNotOptimize(WheelDialogList(s.ui, x, y, 1));
        }
        EndDialogDrag(s.ui);
    }
    if (s.ui.dialog_kind != DialogKind::PopupText) state.SkipWithError("the pop-up closed");
    Report(state, s.ui.popup_text_cache.wraps - wraps, AllocationCount() - allocations);
}
BENCHMARK(BM_PointerEventsOverPopup)->Arg(1024)->Arg(kTextBytes)->Unit(benchmark::kMicrosecond);

// The settings pages drawn whole: the painted additional options page (one line per row of its gradient, some 330
// line draws, and eight texts) and the sound page (its picture, seven option marks and two slider thumbs).
void BM_DrawSettingsDialog(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    if (state.range(0) == 26) {
        OpenExtraOptionsDialog(s.ui);
    } else {
        OpenSoundDialog(s.ui);
    }
    DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        s.ui.glyph_cache.occluders.clear();
        DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
    }
    Report(state, 0, AllocationCount() - allocations);
}
BENCHMARK(BM_DrawSettingsDialog)->Arg(26)->Arg(24)->Unit(benchmark::kMicrosecond);

// What one wrap of the 64 KiB text costs, for the cache's sake: a new width each time.
void BM_WrapPopupText64KiB(benchmark::State& state) {
    UiState& ui = Sample().ui;
    if (!Sample().loaded) return state.SkipWithError("no sample install");
    OpenPopupText(ui, LongText());
    std::int32_t width = 400;
    for (auto _ : state) benchmark::DoNotOptimize(WrapPopupText(ui, width++ % 100 + 400).size());
}
BENCHMARK(BM_WrapPopupText64KiB)->Unit(benchmark::kMicrosecond);

}  // namespace
