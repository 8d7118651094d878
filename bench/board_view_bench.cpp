// The post view on the sample install over a 704x480 software target, next to a baseline of one 16x16 frame tile
// copy measured in the same run: a 1 KiB and a 64 KiB post drawn with a selection and 100 drag motions of the view
// selection a frame (each asks for the line under the pointer), and what one wrap of the 64 KiB post costs without the
// kept lines. Read the times as ratios against the baseline; a frame of a busy scene has 4 ms in all.
//
// Counter: `allocs_per_frame`.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_interface.h"
#include "client/screens/dialogs/board_dialogs.h"
#include "client/screens/dialogs/dialog_drawing.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_view.h"
#include "client/ui/state/ui_state.h"

namespace {

constexpr std::size_t kPostBytes = 65535;
constexpr int kDragMotions = 100;

// Sentences of a long announcement with a paragraph break now and then, to the largest body a post carries.
std::string LongPost(std::size_t bytes = kPostBytes) {
    std::string text;
    for (int n = 0; text.size() < bytes; ++n) {
        text += "Kabar " + std::to_string(n) + ": perlombaan memancing diadakan di danau utara setiap Sabtu pagi. ";
        if (n % 4 == 3) text += "\r\n\r\n";
    }
    text.resize(bytes);
    return text;
}

void OpenLongPost(UiState& ui, std::size_t bytes = kPostBytes) {
    ui.dialog_kind = DialogKind::PostView;
    ui.post_text = LongPost(bytes);
    ui.post_top_line = 400;
    ui.post_selection_start = 0;
    ui.post_selection_end = 0;
}

void BM_Baseline_FrameTileCopy16x16(benchmark::State& state) {
    RunFrameTileCopyBaseline(state);
}
BENCHMARK(BM_Baseline_FrameTileCopy16x16);

// One frame: the view drawn, then 100 motions of a selection drag across its lines. Argument: the post's size in
// bytes; every ask for the lines compares the text with the one they were made from.
void BM_PostViewDrawAndDrags(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    OpenLongPost(s.ui, static_cast<std::size_t>(state.range(0)));
    DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
    const SDL_Rect dialog = GetDialogRect(s.ui);
    ClickPostViewText(s.ui, dialog.x + 40, dialog.y + 130);
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        s.ui.glyph_cache.occluders.clear();
        DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
        for (int motion = 0; motion < kDragMotions; ++motion) {
            DragPostViewSelection(s.ui, dialog.x + 40 + motion * 3, dialog.y + 130 + motion % 150);
        }
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(AllocationCount() - allocations) / frames : 0.0;
    state.counters["lines"] = static_cast<double>(WrapPostViewText(s.ui).size());
}
BENCHMARK(BM_PostViewDrawAndDrags)->Arg(1024)->Arg(kPostBytes)->Unit(benchmark::kMicrosecond);

// The 100 drag motions of a frame alone, without the drawing (whose frame image the software renderer copies).
void BM_PostViewDrags(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    OpenLongPost(s.ui, static_cast<std::size_t>(state.range(0)));
    const SDL_Rect dialog = GetDialogRect(s.ui);
    ClickPostViewText(s.ui, dialog.x + 40, dialog.y + 130);
    for (auto _ : state) {
        for (int motion = 0; motion < kDragMotions; ++motion) {
            DragPostViewSelection(s.ui, dialog.x + 40 + motion * 3, dialog.y + 130 + motion % 150);
        }
    }
}
BENCHMARK(BM_PostViewDrags)->Arg(1024)->Arg(kPostBytes)->Unit(benchmark::kMicrosecond);

// The wrap alone: a different text each time, so the kept lines never answer.
void BM_WrapPostView64KiB(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    OpenLongPost(s.ui);
    char flip = 'a';
    for (auto _ : state) {
        s.ui.post_text[0] = flip;
        flip = flip == 'a' ? 'b' : 'a';
        benchmark::DoNotOptimize(WrapPostViewText(s.ui).size());
    }
}
BENCHMARK(BM_WrapPostView64KiB)->Unit(benchmark::kMicrosecond);

}  // namespace
