// One keystroke on the frame thread: into a chat line that is full (the whole line with the new character and
// the caret mark is measured in Tahoma, the width cache emptied first so every measurement is a miss, as a new
// line always is), an accepted keystroke and its Backspace on a half-full line, and a letter into a word macro,
// which saves control_options.ini after it (the text changes every time, so the file is written every time).
#include <benchmark/benchmark.h>

#include <string>

#include "client/render/text/text_measure.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"
#include "platform/fs.h"

namespace {

struct Scene {
    UiState ui;
    Scene() { InstallTextMeasurer(ui); }
    ~Scene() { ReleaseTextEngineFonts(ui.glyph_cache); }
};

void BM_Baseline_CopyChatLine(benchmark::State& state) {
    const std::string line(100, 'W');
    for (auto _ : state) {
        std::string copy = line;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_Baseline_CopyChatLine);

void BM_KeystrokeAtFullChatLine(benchmark::State& state) {
    Scene scene;
    BeginChatInput(scene.ui, false);
    for (int i = 0; i < 120; ++i) HandleTypedText(scene.ui, "W");
    for (auto _ : state) {
        scene.ui.glyph_cache.text_widths.clear();
        HandleTypedText(scene.ui, "W");
    }
    state.counters["line_bytes"] = static_cast<double>(LineText(scene.ui, PromptLine::Say).size());
}
BENCHMARK(BM_KeystrokeAtFullChatLine);

void BM_KeystrokeAndBackspaceOnAChatLine(benchmark::State& state) {
    Scene scene;
    BeginChatInput(scene.ui, false);
    HandleTypedText(scene.ui, "Halo semuanya, siapa yang mau berburu serigala di padang uji?");
    for (auto _ : state) {
        scene.ui.glyph_cache.text_widths.clear();
        HandleTypedText(scene.ui, "x");
        HandleBackspace(scene.ui);
    }
}
BENCHMARK(BM_KeystrokeAndBackspaceOnAChatLine);

void BM_KeystrokeIntoAWordMacroWithItsSave(benchmark::State& state) {
    const std::filesystem::path folder = platform::MakePrivateTempFolder("tavri-bench-");
    {
        UiState ui;
        LoadControlOptions(ui, folder / kControlOptionsFileName);
        ui.dialog_kind = DialogKind::WordMacros;
        ui.settings_focus = 0;
        ui.control_options.word_macros[0] = "Halo";
        bool grow = true;
        for (auto _ : state) {
            // Alternates a letter and its Backspace so the macro stays short and every step writes the file.
            if (grow) {
                HandleTypedText(ui, "a");
            } else {
                HandleBackspace(ui);
            }
            grow = !grow;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_KeystrokeIntoAWordMacroWithItsSave);

}  // namespace
