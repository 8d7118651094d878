// What the patcher refresh costs an ordinary start: reading and comparing the carried patcher when it is already in
// place (every start), next to writing it the first time with its flush. And the atomic replace of a 4 KiB settings
// file next to the hold check it makes before the rename (the check's own system calls, timed alone in the same run).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "client/shell/startup/embedded_patcher.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace {

struct BenchFolder {
    fs::path path = platform::MakePrivateTempFolder("tavri-patcher-bench-");
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void BM_PatcherAlreadyInPlace(benchmark::State& state) {
    BenchFolder folder;
    std::string error;
    if (!WriteEmbeddedPatcher(folder.path, error)) state.SkipWithError(error.c_str());
    for (auto _ : state) {
        if (!WriteEmbeddedPatcher(folder.path, error)) state.SkipWithError(error.c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BundledPatcherImage().size()));
    state.counters["image_bytes"] = static_cast<double>(BundledPatcherImage().size());
}
BENCHMARK(BM_PatcherAlreadyInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PatcherFirstWrite(benchmark::State& state) {
    BenchFolder folder;
    const fs::path destination = folder.path / "Tavri Classic Patcher";
    std::string error;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(destination);
        state.ResumeTiming();
        if (!WriteEmbeddedPatcher(folder.path, error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_PatcherFirstWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AtomicWriteSettings4KiB(benchmark::State& state) {
    BenchFolder folder;
    const fs::path target = folder.path / "window.ini";
    const std::string bytes(4096, 'w');
    platform::WriteFileAtomic(target, bytes);
    for (auto _ : state) {
        if (!platform::WriteFileAtomic(target, bytes)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_AtomicWriteSettings4KiB)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The calls the replace adds for the hold check on an existing target: open, fstat, a non-blocking exclusive flock,
// close. Its share of the write above is what the check costs each save.
void BM_HoldCheckAlone(benchmark::State& state) {
    BenchFolder folder;
    const fs::path target = folder.path / "window.ini";
    platform::WriteFileAtomic(target, std::string(4096, 'w'));
    for (auto _ : state) {
        const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) state.SkipWithError("no lock");
        ::close(fd);
    }
}
BENCHMARK(BM_HoldCheckAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
