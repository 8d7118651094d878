// The renderer asks for a creature's or mount's frame and for a map cell's extension tile or object every frame,
// for every thing in view. Both look-ups must stay cheap and never allocate; the "allocations" counter shows the
// second, the baseline (a plain indexed read) gives the scale for the first.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <numeric>
#include <random>
#include <vector>

#include "bench/support/allocation_count.h"
#include "client/data/maps/map_extension_index.h"
#include "client/data/sprites/dna_table.h"
#include "tools/datakit/dna_writer.h"
#include "tools/datakit/map_extension_writer.h"

namespace {

// Counts what the timed loop allocated, per iteration.
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : state_(state), start_(AllocationCount()) {}
    ~AllocationCounter() {
        state_.counters["allocations"] =
            benchmark::Counter(static_cast<double>(AllocationCount() - start_), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    std::uint64_t start_;
};

// A creature table of the size of the game's: 2000 definitions of 10 blocks of up to 24 frames, read from the
// bytes a file would hold.
const DnaTable& Creatures() {
    static const DnaTable table = [] {
        std::mt19937 random(7);
        DnaTable source;
        for (std::uint32_t d = 0; d < 2000; ++d) {
            DnaDefinition definition{d * 100, static_cast<std::uint16_t>(d % 40), {}};
            definition.blocks.resize(10);
            for (auto& block : definition.blocks) {
                block.resize(4 + random() % 21);
                for (DnaFrame& frame : block) {
                    frame = {static_cast<std::uint16_t>(random() % 100), static_cast<std::uint16_t>(random() % 200),
                             static_cast<std::uint8_t>(random() % 2)};
                }
            }
            source.definitions.push_back(std::move(definition));
        }
        std::vector<std::uint8_t> bytes;
        std::string error;
        DnaTable parsed;
        if (!WriteDnaTable(source, bytes, error) || !ParseDnaTable(bytes, parsed, error)) std::abort();
        return parsed;
    }();
    return table;
}

// An extension of 20000 tiles and 5000 objects beyond a base of 30000 frames and 8000 objects.
const MapExtensionIndex& Extension() {
    static const MapExtensionIndex index = [] {
        std::vector<ExtensionIdRecord> tiles, objects;
        for (std::uint16_t n = 0; n < 20000; ++n) tiles.push_back({static_cast<std::uint16_t>(30000 + n), n});
        for (std::uint16_t n = 1; n <= 5000; ++n) objects.push_back({static_cast<std::uint16_t>(8000 + n), n});
        MapExtensionIndex loaded;
        std::string error;
        if (!LoadMapExtensionIndex(loaded, WriteMapExtensionIndex(30000, 8000, tiles, objects), 30000, 8000, 20000,
                                   5000, error)) {
            std::abort();
        }
        return loaded;
    }();
    return index;
}

// The numbers a screen of map cells asks for: mostly base numbers that miss, some extension ones that hit.
std::vector<std::uint16_t> CellNumbers() {
    std::mt19937 random(9);
    std::vector<std::uint16_t> numbers(4096);
    for (std::uint16_t& n : numbers)
        n = static_cast<std::uint16_t>(random() % 2 ? 30000 + random() % 20000 : random() % 30000);
    return numbers;
}

void BM_Baseline_IndexedRead(benchmark::State& state) {
    std::vector<std::uint32_t> values(2000 * 10);
    std::iota(values.begin(), values.end(), 0u);
    std::uint64_t i = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[(i * 7919) % values.size()]);
        ++i;
    }
}
BENCHMARK(BM_Baseline_IndexedRead);

void BM_DnaFrameAt(benchmark::State& state) {
    const DnaTable& table = Creatures();
    std::uint64_t i = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        std::uint64_t frame = 0;
        std::uint16_t palette = 0;
        std::uint8_t flag = 0;
        benchmark::DoNotOptimize(GetDnaFrameAt(table, (i * 7919) % 2000, i % 10, i * 16, frame, palette, flag));
        benchmark::DoNotOptimize(frame);
        ++i;
    }
}
BENCHMARK(BM_DnaFrameAt);

void BM_DnaAnimationLength(benchmark::State& state) {
    const DnaTable& table = Creatures();
    std::uint64_t i = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetDnaAnimationLength(table, (i * 7919) % 2000, i % 12));
        ++i;
    }
}
BENCHMARK(BM_DnaAnimationLength);

void BM_MapExtensionLookup(benchmark::State& state) {
    const MapExtensionIndex& index = Extension();
    const std::vector<std::uint16_t> numbers = CellNumbers();
    std::size_t i = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        const std::uint16_t n = numbers[i++ % numbers.size()];
        benchmark::DoNotOptimize(FindExtensionTileFrame(index, n));
        benchmark::DoNotOptimize(FindExtensionObject(index, n - 22000u));
    }
}
BENCHMARK(BM_MapExtensionLookup);

}  // namespace
