// The patcher's file digest against `openssl dgst -sha256` of the same 200 MiB file in the same run. The
// counters give the ratio's inputs and the peak memory the digest adds.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "patcher/update_download.h"
#include "platform/crypto.h"
#include "platform/fs.h"
#include "platform/spawn.h"

namespace {

constexpr std::size_t kFileBytes = 200u * 1048576u;

const std::filesystem::path& BenchFile() {
    static const std::filesystem::path file = [] {
        std::filesystem::path folder = platform::MakePrivateTempFolder("tavri-sha-bench-");
        std::filesystem::path path;
        int fd = platform::MakePrivateTempFile(folder, "data", path);
        std::vector<char> chunk(1048576);
        platform::RandomBytes(chunk.data(), chunk.size());
        for (std::size_t written = 0; written < kFileBytes; written += chunk.size()) {
            chunk[0] = static_cast<char>(written >> 20);
            platform::WriteAll(fd, chunk.data(), chunk.size());
        }
        ::close(fd);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(BenchFile().parent_path(), ec);
        });
        return path;
    }();
    return file;
}

long PeakKiB(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return usage.ru_maxrss;
}

void BM_ComputeFileSha256(benchmark::State& state) {
    const std::filesystem::path& file = BenchFile();
    long before = PeakKiB(RUSAGE_SELF);
    for (auto _ : state) {
        std::string digest;
        if (!ComputeFileSha256(file, digest)) state.SkipWithError("digest failed");
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
    state.counters["peak_added_MiB"] = static_cast<double>(PeakKiB(RUSAGE_SELF) - before) / 1024.0;
    state.counters["process_peak_MiB"] = static_cast<double>(PeakKiB(RUSAGE_SELF)) / 1024.0;
}
BENCHMARK(BM_ComputeFileSha256)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    state.counters["child_peak_MiB"] = static_cast<double>(PeakKiB(RUSAGE_CHILDREN)) / 1024.0;
}
BENCHMARK(BM_OpensslDgst)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
