// Sprite frame decoding against a plain copy of the same number of output bytes, measured in the same run:
// compare the two bytes-per-second figures (the decode should reach at least a quarter of the copy).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "client/data/sprites/sprite_bank.h"
#include "tools/datakit/epf_writer.h"

namespace {

constexpr std::size_t kFrames = 64;

// Character-sized frames (48 x 80) of mixed indices with a fifth of them transparent, cropped as the renderer's
// texture caches decode them, plus canvas-placed ones.
struct Fixture {
    SpriteBank bank;
    std::size_t output_bytes_per_pass = 0;

    Fixture() {
        std::mt19937 random(5);
        std::vector<EpfFrameSpec> frames;
        for (std::size_t i = 0; i < kFrames; ++i) {
            EpfFrameSpec frame{10, 20, 90, 68, std::vector<std::uint8_t>(48 * 80)};
            for (auto& index : frame.indices) index = random() % 5 == 0 ? 0 : static_cast<std::uint8_t>(random());
            frames.push_back(std::move(frame));
        }
        std::vector<std::uint8_t> epf;
        std::string error;
        WriteEpf(96, 112, frames, epf, error);
        std::vector<Palette> palettes(4);
        for (Palette& p : palettes) {
            for (unsigned n = 1; n < 256; ++n) p.colors[n] = {static_cast<std::uint8_t>(n), 2, 3, 255};
        }
        BuildSpriteBank(bank, std::move(epf), std::move(palettes), {}, error, {});
    }
};

const Fixture& GetFixture() {
    static const Fixture fixture;
    return fixture;
}

void DecodeFrames(benchmark::State& state, bool crop) {
    const Fixture& fixture = GetFixture();
    ArgbImage image;
    std::string error;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (std::uint64_t frame = 0; frame < kFrames; ++frame) {
            DecodeBankFrame(fixture.bank, frame, frame % 4, 16, 0, image, error, crop);
            benchmark::DoNotOptimize(image.pixels.data());
            bytes += image.pixels.size() * 4;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_DecodeCropped(benchmark::State& state) {
    DecodeFrames(state, true);
}
void BM_DecodeOnCanvas(benchmark::State& state) {
    DecodeFrames(state, false);
}

// The baseline: copying buffers as large as the cropped pictures.
void BM_CopyBaseline(benchmark::State& state) {
    std::vector<std::uint32_t> source(48 * 80, 0x12345678u), target(48 * 80);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (std::size_t frame = 0; frame < kFrames; ++frame) {
            std::memcpy(target.data(), source.data(), source.size() * 4);
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
            bytes += source.size() * 4;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

BENCHMARK(BM_CopyBaseline);
BENCHMARK(BM_DecodeCropped);
BENCHMARK(BM_DecodeOnCanvas);

}  // namespace
