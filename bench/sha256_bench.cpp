// The patcher's file digest against `openssl dgst -sha256` of the same 200 MiB file in the same run (on Windows,
// where there is no openssl, scripts/test-windows sets it beside the Linux build's figure). The counters give the
// ratio's inputs and the peak memory the digest adds.
#include <benchmark/benchmark.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "patcher/update_download.h"
#include "platform/crypto.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/spawn.h"

namespace {

constexpr std::size_t kFileBytes = 200u * 1048576u;

// The file in a private folder that goes with the program's end (the folder's own record outlives every use).
struct BenchData {
    std::filesystem::path folder = platform::MakePrivateTempFolder("tavri-sha-bench-");
    std::filesystem::path file;

    BenchData() {
        const platform::Descriptor data = platform::MakePrivateTempFile(folder, "data", file);
        std::vector<char> chunk(1048576);
        platform::RandomBytes(chunk.data(), chunk.size());
        for (std::size_t written = 0; written < kFileBytes; written += chunk.size()) {
            chunk[0] = static_cast<char>(written >> 20);
            platform::WriteAll(data.fd, chunk.data(), chunk.size());
        }
    }
    ~BenchData() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const std::filesystem::path& BenchFile() {
    static const BenchData data;
    return data.file;
}

double PeakMiB() {
    return static_cast<double>(platform::ResidentSizeKiB(0, true)) / 1024.0;
}

void BM_ComputeFileSha256(benchmark::State& state) {
    const std::filesystem::path& file = BenchFile();
    const double before = PeakMiB();
    for (auto _ : state) {
        std::string digest;
        if (!ComputeFileSha256(file, digest)) state.SkipWithError("digest failed");
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
    state.counters["peak_added_MiB"] = PeakMiB() - before;
    state.counters["process_peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_ComputeFileSha256)->Unit(benchmark::kMillisecond)->UseRealTime();

// The digest alone over bytes already in memory: what the file digest costs beyond reading the file, on a system
// without the openssl program as well.
void BM_Sha256InMemory(benchmark::State& state) {
    std::vector<char> bytes(16u * 1048576u);
    platform::RandomBytes(bytes.data(), bytes.size());
    for (auto _ : state) benchmark::DoNotOptimize(platform::Sha256Of(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Sha256InMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

#if !defined(_WIN32)
// The baseline: the openssl program, started without a shell; its start-up is part of what it costs a user.
void BM_OpensslDgst(benchmark::State& state) {
    const std::filesystem::path& file = BenchFile();
    for (auto _ : state) {
        platform::StartedProcess process;
        if (!platform::StartProcess("/usr/bin/openssl", {"dgst", "-sha256", "-out", "/dev/null", file.string()}, {},
                                    &process, nullptr) ||
            platform::WaitForProcess(process) != 0) {
            state.SkipWithError("openssl dgst failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    state.counters["child_peak_MiB"] = static_cast<double>(children.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_OpensslDgst)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
