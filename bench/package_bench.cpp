// Unpacking a 64 MiB asset package, stored and compressed, against baselines of the same run: AES-256-GCM alone
// over the same entries (compare with `openssl speed -evp aes-256-gcm`), zlib alone over the compressed ones, and
// writing the same files without a package. Unpacking should cost about the sum of those, not more.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "client/data/archives/asset_package.h"
#include "platform/crypto.h"
#include "platform/fs.h"
#include "tools/pack-assets/asset_package_writer.h"

namespace {

namespace fs = std::filesystem;

// Builds one set of sample files, packs it twice into a private temp folder, and times the
// unpacking of each package beside its separate costs. The fixture is built on first use and then
// shared read-only by the benchmarks, so they all work on the same contents. The baselines prepare
// their ciphertext or zlib data from the fixture in memory before their timed loops, while the
// unpacking runs read the package files that the fixture left on disk.
constexpr std::size_t kFileSize = 1 << 20;
constexpr std::size_t kFiles = 64;
// 64 files of 1,048,576 bytes make 67,108,864 bytes. The fixture's three one-byte files are left
// out of this figure.
constexpr std::int64_t kTotal = std::int64_t(kFileSize * kFiles);

struct Fixture {
    // Must stay declared before the two package paths: members are initialised in declaration
    // order, and both paths are built from it.
    fs::path folder = platform::MakePrivateTempFolder("tavri-bench-");
    std::vector<AssetPackageFile> files;
    fs::path stored = folder / "stored.tca";
    fs::path compressed = folder / "compressed.tca";

    // Half the files compress well (runs and repeats, as sprites and tables do), half do not (sound, music).
    Fixture() {
        // The fixed seed gives the same contents in every run, so package sizes and times can be
        // compared between runs.
        std::mt19937 random(1);
        for (std::size_t i = 0; i < kFiles; ++i) {
            AssetPackageFile file{"data/client/file" + std::to_string(i) + ".dat",
                                  std::vector<std::uint8_t>(kFileSize)};
            for (std::size_t at = 0; at < kFileSize; ++at) {
                // Odd files take the low byte of each random number. Even ones repeat a 448-byte
                // pattern of blocks: 64 bytes of random values from 0 to 15, then 384 bytes
                // counting through 0 to 47. Offset 64, for example, gives 64 % 48 = 16.
                file.content[at] = i % 2 ? static_cast<std::uint8_t>(random())
                                         : static_cast<std::uint8_t>((at / 64) % 7 == 0 ? random() % 16 : at % 48);
            }
            files.push_back(std::move(file));
        }
        // The small files come after the large ones, because the baselines index the first kFiles
        // entries and expect each to be 1 MiB.
        files.push_back({"config/server.ini", {'h'}});
        files.push_back({"config/window.ini", {'w'}});
        files.push_back({"data/client/Xint.dat", {'x'}});
        Save(stored, false);
        Save(compressed, true);
    }
    ~Fixture() {
        // The error_code overload reports a failed removal without throwing, which matters inside
        // a destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void Save(const fs::path& path, bool compress) const {
        AssetPackOptions options;
        options.compress = compress;
        std::vector<std::uint8_t> bytes;
        std::string error;
        WriteAssetPackage(files, options, bytes, error);
        platform::WriteFileAtomic(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    }
};

const Fixture& GetFixture() {
    // Built once, on the first call, and destroyed at program exit, which removes the folder.
    // Callers fetch it before their timed loops, so packing is never measured.
    static const Fixture fixture;
    return fixture;
}

// The same entries as the package: one decryption per 1 MiB file.
void BM_Baseline_AesGcmDecrypt(benchmark::State& state) {
    const Fixture& fixture = GetFixture();
    std::vector<std::vector<std::uint8_t>> ciphers(kFiles);
    std::uint8_t nonce[12] = {}, tag[kFiles][16];
    for (std::size_t i = 0; i < kFiles; ++i) {
        const std::vector<std::uint8_t>& plain = fixture.files[i].content;
        // Each file keeps its own tag, since decryption checks the ciphertext against the tag made
        // with it.
        platform::Aes256GcmEncrypt(kAssetPackageKey.data(), nonce, plain.data(), plain.size(), ciphers[i], tag[i]);
    }
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kFiles; ++i) {
            benchmark::DoNotOptimize(platform::Aes256GcmDecrypt(kAssetPackageKey.data(), nonce, ciphers[i].data(),
                                                                ciphers[i].size(), tag[i], out));
        }
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_Baseline_AesGcmDecrypt)->Unit(benchmark::kMillisecond);

// zlib alone over the entries that the compressed package stores with zlib.
void BM_Baseline_Inflate(benchmark::State& state) {
    const Fixture& fixture = GetFixture();
    std::vector<std::vector<std::uint8_t>> packed;
    std::int64_t bytes = 0;
    for (std::size_t i = 0; i < kFiles; ++i) {
        std::vector<std::uint8_t> data;
        std::string error;
        EncodeAssetContent(fixture.files[i].content, true, 9, data, error);
        // Byte 8 of the encoded entry tells how it is stored, and the content starts at byte 9.
        // Entries not stored with zlib are skipped, and `bytes` grows by the unpacked size of
        // those kept, so the rate is in output bytes.
        if (data[8] == kAssetZlib) {
            packed.push_back(std::move(data));
            bytes += std::int64_t(kFileSize);
        }
    }
    std::vector<std::uint8_t> out(kFileSize);
    for (auto _ : state) {
        for (const std::vector<std::uint8_t>& data : packed) {
            // uncompress reads this as the room in the buffer and overwrites it with the length
            // produced, so it is set afresh for every entry.
            auto size = static_cast<uLongf>(out.size());  // zlib's lengths are 32 bits on Windows
            benchmark::DoNotOptimize(
                uncompress(out.data(), &size, data.data() + 9, static_cast<uLong>(data.size() - 9)));
        }
    }
    state.counters["zlib_files"] = double(packed.size());
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Baseline_Inflate)->Unit(benchmark::kMillisecond);

void BM_Baseline_WriteFiles(benchmark::State& state) {
    const Fixture& fixture = GetFixture();
    for (auto _ : state) {
        // A new folder for each iteration means that files are created each time, not overwritten.
        // Making the folders is part of the measured time.
        const fs::path folder = platform::MakePrivateTempFolder("tavri-bench-");
        for (const AssetPackageFile& file : fixture.files) {
            const fs::path path = folder / file.path;
            fs::create_directories(path.parent_path());
            const platform::Descriptor written = platform::RewriteFile(path, 0600);
            platform::WriteAll(written.fd, file.content.data(), file.content.size());
        }
        // Removal is kept out of the timing but done in every iteration, so the written copies
        // don't pile up on the disk.
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_Baseline_WriteFiles)->Unit(benchmark::kMillisecond);

void BM_Unpack(benchmark::State& state, bool compressed) {
    const Fixture& fixture = GetFixture();
    for (auto _ : state) {
        ExtractedAssets assets;
        std::string error;
        if (!ExtractAssetPackage(compressed ? fixture.compressed : fixture.stored, assets, {}, error)) {
            state.SkipWithError(error.c_str());
        }
        state.PauseTiming();
        RemoveExtractedAssets(assets);
        state.ResumeTiming();
    }
    state.counters["package_bytes"] = double(fs::file_size(compressed ? fixture.compressed : fixture.stored));
    // Both variants count unpacked bytes, not package bytes, so their rates compare directly with
    // each other and with the decryption and writing baselines.
    state.SetBytesProcessed(state.iterations() * kTotal);
}
BENCHMARK_CAPTURE(BM_Unpack, stored, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Unpack, compressed, true)->Unit(benchmark::kMillisecond);

}  // namespace
