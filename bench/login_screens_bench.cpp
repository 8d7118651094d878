// The pre-game pages on the sample install over a 704x480 software target: the new-character page with its
// fields, three rings and the face halo (about 500 line segments) and both description texts wrapped each frame,
// and the login form with a three-line message box over it. Aim: under 0.5 ms of CPU per frame. Each full-frame
// page picture costs what the baseline copy does; read the rest as the pages' own drawing.
//
// Counter: `allocs_per_frame`.
#include <benchmark/benchmark.h>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_interface.h"
#include "client/render/textures/interface_images.h"
#include "client/screens/login/login_screens.h"
#include "client/screens/login/message_box_drawing.h"

namespace {

void Report(benchmark::State& state, std::uint64_t allocations) {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
}

// The floor of every page but loading and legend: one copy of a 704x480 page picture.
void BM_Baseline_PagePictureCopy(benchmark::State& state) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    SDL_Texture* title = GetRgbaImageTexture(s.ui, s.target.renderer, "LOGIN_TITLE");
    for (auto _ : state) benchmark::DoNotOptimize(SDL_RenderCopy(s.target.renderer, title, nullptr, nullptr));
}
BENCHMARK(BM_Baseline_PagePictureCopy)->Unit(benchmark::kMicrosecond);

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
