// The dialogs queue a save of the control options after every keystroke: on the frame thread an unchanged text must
// cost no more than building it, and a changed one no more than handing the text to the writer thread; the waited
// save is the write, flush and rename of a 1.5 KB file, as at a dialog's OK and at exit. Reading is a login.
#include <benchmark/benchmark.h>

#include <string>

#include "client/data/archives/background_writer.h"
#include "client/ui/state/control_options_file.h"
#include "platform/fs.h"

namespace {

struct Scratch {
    Scratch() : folder(platform::MakePrivateTempFolder("tavri-bench-")) {}
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
};

UiState LoadedUi(const Scratch& scratch) {
    UiState ui;
    for (std::size_t i = 0; i < kMacroCount; ++i) ui.control_options.word_macros[i] = kDefaultWordMacros[i];
    for (std::size_t i = 0; i < kFriendCount; ++i) ui.control_options.friend_names[i] = "teman" + std::to_string(i);
    LoadControlOptions(ui, scratch.folder / "config" / kControlOptionsFileName);
    SaveControlOptions(ui);
    return ui;
}

void BM_Baseline_CopyText(benchmark::State& state) {
    std::string text(1536, 'x');
    for (auto _ : state) {
        std::string copy = text;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_Baseline_CopyText);

void BM_SaveControlOptionsUnchanged(benchmark::State& state) {
    Scratch scratch;
    UiState ui = LoadedUi(scratch);
    for (auto _ : state) benchmark::DoNotOptimize(SaveControlOptions(ui));
}
BENCHMARK(BM_SaveControlOptionsUnchanged);

void BM_SaveControlOptionsChanged(benchmark::State& state) {
    Scratch scratch;
    UiState ui = LoadedUi(scratch);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        ui.control_options.friend_names[0] = flip ? "a" : "b";
        benchmark::DoNotOptimize(SaveControlOptions(ui));
    }
}
BENCHMARK(BM_SaveControlOptionsChanged)->UseRealTime();

// A keystroke's cost on the frame thread; the writer thread catches up between the measured keystrokes, as it does
// between a player's.
void BM_QueueControlOptionsSaveChanged(benchmark::State& state) {
    Scratch scratch;
    UiState ui = LoadedUi(scratch);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        ui.control_options.friend_names[0] = flip ? "a" : "b";
        QueueControlOptionsSave(ui);
        state.PauseTiming();
        WaitForBackgroundWrites(*ui.control_options.control_options_writer);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QueueControlOptionsSaveChanged)->UseRealTime();

void BM_ReadControlOptionsFile(benchmark::State& state) {
    Scratch scratch;
    UiState ui = LoadedUi(scratch);
    const auto file = ui.control_options.control_options_save_path;
    for (auto _ : state) {
        ReadControlOptionsFile(ui, file);
        benchmark::DoNotOptimize(ui.control_options.friend_names);
    }
}
BENCHMARK(BM_ReadControlOptionsFile);

}  // namespace
