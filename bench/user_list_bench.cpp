// The online user list on the sample install over a 704x480 software target, next to a baseline of one 16x16
// frame tile copy measured in the same run: a list of 5,000 players drawn with 20 presses a frame on its rows and
// scroll bars (each press asks for its column), in arrival and in name order; and a frame whose presses change the
// nation every time, so that the columns are worked out afresh (what every frame would cost without the kept
// columns). Read the times as ratios against the baseline; a frame of a busy scene has 4 ms in all.
//
// Counter: `allocs_per_frame`.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_interface.h"
#include "client/screens/dialogs/dialog_drawing.h"
#include "client/screens/dialogs/user_list_dialog.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/state/ui_state.h"

namespace {

constexpr std::uint16_t kPlayers = 5000;
constexpr int kPressesPerFrame = 20;

// 5,000 players over the five columns and three nations, names of mixed case in no order.
std::vector<std::uint8_t> LargeUserList() {
    std::vector<std::uint8_t> payload{kPlayers >> 8, kPlayers & 0xFF, kPlayers >> 8, kPlayers & 0xFF, 0};
    std::uint32_t seed = 12345;
    for (std::uint16_t i = 0; i < kPlayers; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::string name(1, static_cast<char>((seed >> 16) % 2 ? 'A' + (seed >> 8) % 26 : 'a' + (seed >> 8) % 26));
        name += "pemain" + std::to_string((seed >> 4) % 9973);
        payload.push_back(static_cast<std::uint8_t>((1 + i % 3) << 4 | (1 + i % 5)));
        payload.push_back(static_cast<std::uint8_t>((i % 6) << 4 | i % 5));
        payload.push_back(0x8F);
        payload.push_back(static_cast<std::uint8_t>(name.size()));
        payload.insert(payload.end(), name.begin(), name.end());
    }
    return payload;
}

void OpenLargeList(UiState& ui, bool by_name) {
    static const std::vector<std::uint8_t> payload = LargeUserList();
    OpenUserListDialog(ui);
    ApplyUserListPacket(ui, payload);
    SetUserListSortByName(ui, by_name);
}

// A frame's presses: single presses on rows and the scroll bars' arrows and tracks of every column.
void Press(UiState& ui, const SDL_Rect& dialog) {
    for (int press = 0; press < kPressesPerFrame; ++press) {
        const int column = press % 5;
        const int x = dialog.x + 36 + 113 * column + (press % 2 == 0 ? 40 : 104);
        const int y = dialog.y + 106 + (press * 37) % 170;
        ClickUserListDialog(ui, x, y, 1);
    }
}

void BM_Baseline_FrameTileCopy16x16(benchmark::State& state) {
    RunFrameTileCopyBaseline(state);
}
BENCHMARK(BM_Baseline_FrameTileCopy16x16);

// One frame: the list drawn and 20 presses. Argument: 1 for name order.
void BM_UserListDrawAndPresses(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    OpenLargeList(s.ui, state.range(0) != 0);
    const SDL_Rect dialog = GetDialogRect(s.ui);
    DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        s.ui.glyph_cache.occluders.clear();
        DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
        Press(s.ui, dialog);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(AllocationCount() - allocations) / frames : 0.0;
}
BENCHMARK(BM_UserListDrawAndPresses)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same frame with a press on the nation arrow first: the columns are filtered and sorted by name again.
void BM_UserListColumnsWorkedOutEveryFrame(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    OpenLargeList(s.ui, true);
    const SDL_Rect dialog = GetDialogRect(s.ui);
    for (auto _ : state) {
        ClickUserListDialog(s.ui, dialog.x + 200, dialog.y + 330, 1);
        s.ui.glyph_cache.occluders.clear();
        DrawActiveDialog(s.ui, s.target.renderer, EmptyWorld());
        Press(s.ui, dialog);
    }
}
BENCHMARK(BM_UserListColumnsWorkedOutEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
