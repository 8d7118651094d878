// The post editor on the sample install over a 704x480 software target, next to a baseline of one 16x16 frame
// tile copy measured in the same run: one frame draws the editor with a full 4000-byte body (selection and caret
// shown) and then runs 100 motions of a mouse selection in the body, each asking for the byte under the pointer;
// and what one wrap of the body costs when its kept lines do not answer. Read the times as ratios against the
// baseline; a frame of a busy scene has 4 ms in all.
//
// Counter: `allocs_per_frame`.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_interface.h"
#include "client/screens/dialogs/dialog_drawing.h"
#include "client/screens/game/text_input_pointer.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"

namespace {

constexpr int kDragMotions = 100;

// A full body of short sentences and paragraph breaks, typed into a freshly written post.
void OpenFullBody(UiState& ui) {
    ui.dialog_kind = DialogKind::PostList;
    ui.board_list_flag = 3;
    RunDialogCommand(ui, DialogCommand::Write);
    HandleTypedText(ui, "Kabar panjang");
    CyclePostEditorFocus(ui, false);
    std::string body;
    for (int n = 0; body.size() < 4000; ++n) {
        body += "Kabar " + std::to_string(n) + ": lomba memancing di danau utara setiap Sabtu pagi. ";
        if (n % 3 == 2) body += "\n\n";
    }
    body.resize(4000);
    HandleTypedText(ui, body.c_str());
}

void BM_Baseline_FrameTileCopy16x16(benchmark::State& state) {
    RunFrameTileCopyBaseline(state);
}
BENCHMARK(BM_Baseline_FrameTileCopy16x16);

void BM_PostEditorDrawAndDrags(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    OpenFullBody(s.ui);
    const SDL_Rect body = GetPostEditorFieldRect(s.ui);
    DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
    ClickInputText(s.ui, body.x + 20, body.y + 20);
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        s.ui.glyph_cache.occluders.clear();
        DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
        for (int motion = 0; motion < kDragMotions; ++motion) {
            DragInputSelection(s.ui, body.x + motion * 3, body.y + motion % 220 - 10);
        }
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(AllocationCount() - allocations) / frames : 0.0;
    state.counters["lines"] = static_cast<double>(GetPostEditorBodyLineCount(s.ui));
}
BENCHMARK(BM_PostEditorDrawAndDrags)->Unit(benchmark::kMicrosecond);

// The 100 drag motions of a frame alone, without the drawing (whose frame image the software renderer copies).
void BM_PostEditorDrags(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    OpenFullBody(s.ui);
    const SDL_Rect body = GetPostEditorFieldRect(s.ui);
    ClickInputText(s.ui, body.x + 20, body.y + 20);
    for (auto _ : state) {
        for (int motion = 0; motion < kDragMotions; ++motion) {
            DragInputSelection(s.ui, body.x + motion * 3, body.y + motion % 220 - 10);
        }
    }
}
BENCHMARK(BM_PostEditorDrags)->Unit(benchmark::kMicrosecond);

// The wrap alone: a different text each time, so the kept lines never answer.
void BM_WrapEditorBody4000(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    OpenFullBody(s.ui);
    std::string text = s.ui.editor_edit_text;
    char flip = 'a';
    for (auto _ : state) {
        text[0] = flip;
        flip = flip == 'a' ? 'b' : 'a';
        benchmark::DoNotOptimize(WrapEditorText(s.ui, text, kEditorBodyWidth, true).size());
    }
}
BENCHMARK(BM_WrapEditorBody4000)->Unit(benchmark::kMicrosecond);

}  // namespace
