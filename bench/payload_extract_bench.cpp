// Extracting a large payload against copying the same bytes with a plain read/write loop (what cp does), in the
// same run. Memory stays at the one copy buffer whatever the payload's size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "installer/payload.h"
#include "installer/payload_writer.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace {

// A whole multiple of the 1 MiB block the fixture writes, so 64 writes fill each file exactly.
constexpr std::size_t kFileSize = 64u << 20;  // four files: 256 MiB of payload
constexpr int kFiles = 4;

// Member order matters: installer is built from dir, so dir must be declared first.
struct Fixture {
    fs::path dir = platform::MakePrivateTempFolder("tavri-bench-");
    fs::path installer = dir / "setup";
    std::vector<fs::path> sources;
    Fixture() {
        std::string block(1 << 20, '\0');
        // Keeps bits 13 to 20 of the product, so the bytes vary instead of repeating one value: i
        // = 0 gives 0, i = 1 gives 187. The same block is written over and over, so all source
        // files hold equal content.
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
        std::vector<PayloadEntry> entries;
        for (int f = 0; f < kFiles; ++f) {
            fs::path source = dir / ("source" + std::to_string(f));
            int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            for (std::size_t done = 0; done < kFileSize; done += block.size())
                platform::WriteAll(fd, block.data(), block.size());
            ::close(fd);
            sources.push_back(source);
            entries.push_back({"data/file" + std::to_string(f), source, {}});
        }
        std::string error;
        WriteInstaller("/bin/true", entries, installer, error);
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Built on the first call and kept until the program exits, so both benchmarks use the same
// sources and installer. Each calls it before its timed loop, which keeps the set-up out of the
// figures.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void CopyLikeCp(const fs::path& from, const fs::path& to) {
    std::vector<char> buffer(128 * 1024);
    int in = ::open(from.c_str(), O_RDONLY);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n <= 0) break;
        // A read may return less than the buffer holds, above all at the end of the file, so only
        // the n bytes received are written.
        platform::WriteAll(out, buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(in);
    ::close(out);
}

void BM_CopyBaseline(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        fs::path target = platform::MakePrivateTempFolder("copy-", f.dir);
        for (const fs::path& source : f.sources) CopyLikeCp(source, target / source.filename());
        // Removed inside the timed loop, so the deletion counts in the result. Without it, three
        // iterations would leave 768 MiB of copies behind.
        fs::remove_all(target);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles *
                            static_cast<std::int64_t>(kFileSize));
}

void BM_ExtractPayload(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        fs::path target = platform::MakePrivateTempFolder("extract-", f.dir);
        std::string error;
        // Folder creation and removal are timed here just as in the baseline, so the two results
        // differ by the extraction against the copy loop.
        if (!ExtractPayload(f.installer, target, {}, error)) state.SkipWithError(error.c_str());
        fs::remove_all(target);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles *
                            static_cast<std::int64_t>(kFileSize));
}

}  // namespace

BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExtractPayload)->Unit(benchmark::kMillisecond)->Iterations(3);
