// Start-up reads every settings file once; these keep that cost in view next to a plain baseline.
#include <benchmark/benchmark.h>

#include <string>

#include "client/shell/settings/command_line.h"
#include "client/shell/settings/server_settings.h"

namespace {

void BM_Baseline_CopyText(benchmark::State& state) {
    std::string text(512, 'x');
    for (auto _ : state) {
        // At 512 characters the text is too long for the string's inline storage, so each pass
        // pays for a heap allocation as well as the copy.
        std::string copy = text;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_Baseline_CopyText);

void BM_ParseServerIni(benchmark::State& state) {
    std::string text = "; login server\nhost = Login.Example.COM\nport = 2610\nmap_host = 10.0.0.7\nmap_port = 2611\n";
    for (auto _ : state) {
        // Fresh settings and error text each pass, so no parse starts from the previous one's
        // results; building them is part of the time.
        ServerSettings settings;
        std::string error;
        benchmark::DoNotOptimize(ParseServerIni(text, settings, error));
    }
}
BENCHMARK(BM_ParseServerIni);

void BM_ParseCommandLine(benchmark::State& state) {
    const char* argv[] = {"Tavri Classic",      "--server", "127.0.0.1",     "--port", "2610",
                          "--username",         "ana",      "--window-size", "1408",   "960",
                          "--graphics-profile", "hd",       "--self-test"};
    // The count must match the array, which has no null terminator: 13 entries, with the program
    // name first and two values after --window-size.
    for (auto _ : state) benchmark::DoNotOptimize(ParseCommandLine(13, argv));
}
BENCHMARK(BM_ParseCommandLine);

}  // namespace
