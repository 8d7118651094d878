// HD models are parsed on first sight and looked up for every layer of every character in every frame; these keep
// those costs in view next to a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "client/data/hd/hd_character_bank.h"
#include "client/data/hd/hd_model.h"
#include "platform/fs.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/hd_sample.h"

namespace {

const std::vector<std::uint8_t>& BodyModel() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> out;
        std::string error;
        MakeSampleHdModel({HdSampleShape::Body, 4, true}, out, error);
        return out;
    }();
    return bytes;
}

// A generated package of 120 bodies without salon heads, written once per run.
const std::filesystem::path& Package() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path file = platform::MakePrivateTempFolder("tavri-bench-") / "HDCharacters.dat";
        std::vector<DatArchiveFile> files;
        std::string error;
        HdSamplePackageOptions options;
        options.body_looks = 120;
        options.salon = false;
        MakeSampleHdPackage(options, files, error);
        SaveDatArchive(file, files, error);
        return file;
    }();
    return path;
}

void BM_Baseline_CopyModelBytes(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = BodyModel();
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(bytes.size());
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BodyModel().size()));
}
BENCHMARK(BM_Baseline_CopyModelBytes);

void BM_ParseHdm2Model(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = BodyModel();
    for (auto _ : state) {
        HdModel model;
        std::string error;
        benchmark::DoNotOptimize(ParseHdm2Model(bytes, model, error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BodyModel().size()));
}
BENCHMARK(BM_ParseHdm2Model);

void BM_ComputeHeadAnchors(benchmark::State& state) {
    HdModel model;
    std::string error;
    ParseHdm2Model(BodyModel(), model, error);
    for (auto _ : state) {
        model.head_anchors_ready = false;
        benchmark::DoNotOptimize(ComputeHdHeadAnchors(model));
    }
}
BENCHMARK(BM_ComputeHeadAnchors);

// One frame of a busy scene: 96 models asked for once each, then the trim.
void BM_FrameOfCachedLookups(benchmark::State& state) {
    HdCharacterBank bank;
    std::string error;
    LoadHdCharacterBank(bank, Package(), error);
    for (std::uint32_t n = 0; n < 96; ++n) GetHdModel(bank, 0, n);
    for (auto _ : state) {
        for (std::uint32_t n = 0; n < 96; ++n) benchmark::DoNotOptimize(GetHdModel(bank, 0, n));
        EvictHdModels(bank);
    }
}
BENCHMARK(BM_FrameOfCachedLookups);

// A crowd that does not fit: 120 models a frame, so every trim evicts and the next frame reads again.
void BM_FrameOverBudget(benchmark::State& state) {
    HdCharacterBank bank;
    std::string error;
    LoadHdCharacterBank(bank, Package(), error);
    std::uint32_t start = 0;
    for (auto _ : state) {
        for (std::uint32_t n = 0; n < 96; ++n) benchmark::DoNotOptimize(GetHdModel(bank, 0, (start + n) % 120));
        start = (start + 24) % 120;
        EvictHdModels(bank);
    }
}
BENCHMARK(BM_FrameOverBudget);

void BM_BenchmarkHdModelCache(benchmark::State& state) {
    for (auto _ : state) {
        HdCharacterBank bank;
        std::string error;
        LoadHdCharacterBank(bank, Package(), error);
        std::uint64_t distinct = 0, second = 0;
        benchmark::DoNotOptimize(BenchmarkHdCharacterBank(bank, distinct, second));
    }
}
BENCHMARK(BM_BenchmarkHdModelCache)->Unit(benchmark::kMillisecond);

}  // namespace
