// The pre-game pages on the sample install over a 704x480 software target: the new-character page with its
// fields, three rings and the face halo (about 500 line segments) and both description texts wrapped each frame,
// and the login form with a three-line message box over it. Aim: well under 0.5 ms of CPU per frame.
//
// Counter: `allocs_per_frame`.
#include <benchmark/benchmark.h>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_interface.h"
#include "client/screens/login_screens.h"
#include "client/screens/message_box.h"

namespace {

void Report(benchmark::State& state, std::uint64_t allocations) {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
}

void BM_NewCharacterPage(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    LoginScreenState login;
    login.page = kLoginPageNewCharacter;
    login.field_texts = {"Pendekar", "rahasia", "rahasia", ""};
    login.focus = 1;
    login.face = 4;
    login.first_face = 2;
    login.totem = 3;
    DrawLoginScreens(s.ui, s.target.renderer, login);
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) DrawLoginScreens(s.ui, s.target.renderer, login);
    Report(state, AllocationCount() - allocations);
}
BENCHMARK(BM_NewCharacterPage)->Unit(benchmark::kMicrosecond);

void BM_LoginPageWithMessageBox(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    LoginScreenState login;
    login.page = kLoginPageLogin;
    login.field_texts = {"Pendekar", "rahasia", "", ""};
    login.focus = 2;
    login.message_text = "Nama atau kata sandi salah. Periksa lagi lalu coba masuk sekali lagi, ya.";
    DrawLoginScreens(s.ui, s.target.renderer, login);
    DrawMessageBox(s.ui, s.target.renderer, login);
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) {
        DrawLoginScreens(s.ui, s.target.renderer, login);
        DrawMessageBox(s.ui, s.target.renderer, login);
    }
    Report(state, AllocationCount() - allocations);
}
BENCHMARK(BM_LoginPageWithMessageBox)->Unit(benchmark::kMicrosecond);

}  // namespace
