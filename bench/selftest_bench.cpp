// What a --self-test run costs on the sample install: the start-up up to the hand-over to the runner, each built
// check group on its own (the earlier groups whose state it reads run untimed before it), and the built groups in
// the run's order together. The client's own start-up builds the live objects; the data folder is given, so the
// asset package is not unpacked (startup_bench times the unpacking).
//
// Counters: group 108 reports `items_per_second` as monster frames decoded per second. The groups' OK lines go to
// /dev/null; a failure line reaches the standard error.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/quiet_stream.h"
#include "bench/support/sample_install.h"
#include "client/data/audio/audio.h"
#include "client/selftest/self_test_runner.h"
#include "client/shell/startup/client_startup.h"

namespace {

constexpr std::uint32_t kImportedMonsterGroup = 108;
constexpr std::uint64_t kImportedMonsterFrames = 24232;

// Runs the client's start-up on the sample install's data folder with --self-test and hands the context to `body`.
// The start-up's own lines are dropped; a group's failure line still reaches the standard error.
int WithStartedClient(const SelfTestRunner& body) {
    const std::string data = Install().DataFolder().string();
    const char* const argv[] = {"Tavri Classic", "--self-test", "--data-root", data.c_str()};
    QuietStream quiet_output(STDOUT_FILENO);
    auto quiet_errors = std::make_unique<QuietStream>(STDERR_FILENO);
    return RunClient(4, argv, [&](SelfTestContext& context) {
        quiet_errors.reset();
        return body(context);
    });
}

const SelfTestGroupRow& Row(std::uint32_t number) {
    return SelfTestGroupTable()[number - 1];
}

// The groups that must run before `number` for its state, in the run's order.
std::vector<std::uint32_t> Needs(std::uint32_t number) {
    std::vector<bool> selected;
    std::string error;
    ParseSelfTestSelection(std::to_string(number), SelfTestGroupTable(), selected, error);
    std::vector<std::uint32_t> needs;
    for (std::uint32_t n = 1; n < number; ++n) {
        if (selected[n]) needs.push_back(n);
    }
    return needs;
}

void BM_StartUpToTheRunner(benchmark::State& state) {
    if (Install().root.empty()) return state.SkipWithError("no sample install");
    for (auto _ : state) {
        if (WithStartedClient([](SelfTestContext&) { return 0; }) != 0) {
            state.SkipWithError("the start-up failed");
            break;
        }
    }
}
BENCHMARK(BM_StartUpToTheRunner)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SelfTestGroup(benchmark::State& state) {
    if (Install().root.empty()) return state.SkipWithError("no sample install");
    const auto number = static_cast<std::uint32_t>(state.range(0));
    const std::vector<std::uint32_t> needs = Needs(number);
    std::string failure;
    WithStartedClient([&](SelfTestContext& context) {
        for (auto _ : state) {
            state.PauseTiming();
            // The item sound is skipped when it played within its repeat guard, which a group run twice in quick
            // succession would meet where the run meets it once.
            std::this_thread::sleep_for(std::chrono::milliseconds(kItemSoundGuardMs));
            SelfTestState held;
            bool passed = true;
            for (const std::uint32_t need : needs) passed = passed && Row(need).run && Row(need).run(context, held);
            state.ResumeTiming();
            passed = passed && Row(number).run(context, held);
            state.PauseTiming();
            ReleaseSelfTestState(context, held, passed);
            state.ResumeTiming();
            if (!passed) {
                failure = "group " + std::to_string(number) + " failed";
                break;
            }
        }
        return 0;
    });
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    if (number == kImportedMonsterGroup) {
        state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kImportedMonsterFrames));
    }
}

void BuiltGroups(benchmark::internal::Benchmark* benchmark) {
    for (const SelfTestGroupRow& row : SelfTestGroupTable()) {
        if (row.run) benchmark->Arg(row.number);
    }
}
BENCHMARK(BM_SelfTestGroup)->Apply(BuiltGroups)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuiltGroupsInOrder(benchmark::State& state) {
    if (Install().root.empty()) return state.SkipWithError("no sample install");
    std::vector<bool> selected(SelfTestGroupTable().size() + 1, false);
    for (const SelfTestGroupRow& row : SelfTestGroupTable()) selected[row.number] = row.run != nullptr;
    bool passed = true;
    WithStartedClient([&](SelfTestContext& context) {
        for (auto _ : state) passed = passed && RunSelfTestGroups(context, SelfTestGroupTable(), selected) == 0;
        return 0;
    });
    if (!passed) state.SkipWithError("a group failed");
}
BENCHMARK(BM_BuiltGroupsInOrder)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
