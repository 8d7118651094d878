// Texture look-ups of the map scene, each next to one plain 24 x 24 copy measured in the same run: tile hits for
// a full view, sprite-frame hits, the see-through tile at both sizes, and HD frame textures at the 64 MiB budget
// (a hit, and a miss that must evict). Allocations are counted per look-up; a hit should make none.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_world.h"
#include "client/render/textures/hd_frame_textures.h"
#include "client/render/textures/sprite_textures.h"
#include "client/render/textures/tile_textures.h"
#include "tests/support/render_kit.h"

namespace {

void ReportAllocations(benchmark::State& state, std::uint64_t allocations, std::uint64_t per_iteration = 1) {
    const auto lookups = static_cast<double>(state.iterations() * per_iteration);
    state.SetItemsProcessed(static_cast<std::int64_t>(lookups));
    state.counters["allocs_per_lookup"] = lookups > 0 ? static_cast<double>(allocations) / lookups : 0.0;
}

BENCHMARK(BM_Baseline_Copy24);

// 22 x 17 floor ids (every fourth an extension id) and 80 object ids, all cached: one view's worth per iteration.
void BM_MapTileTextureHitsOfAView(benchmark::State& state) {
    RenderWorld& w = SampleWorld();
    std::vector<std::pair<bool, std::uint64_t>> ids;
    for (std::uint64_t i = 0; i < 22 * 17; ++i) ids.emplace_back(false, i % 4 == 0 ? kExtensionTileBit | (i % 64) : i);
    for (std::uint64_t i = 0; i < 80; ++i) ids.emplace_back(true, i % 3 == 0 ? kExtensionTileBit | (i % 96) : i * 5);
    for (const auto& [object, id] : ids) GetMapTileTexture(w.world, w.Renderer(), object, id);
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) {
        for (const auto& [object, id] : ids)
            benchmark::DoNotOptimize(GetMapTileTexture(w.world, w.Renderer(), object, id));
    }
    ReportAllocations(state, AllocationCount() - start, ids.size());
}
BENCHMARK(BM_MapTileTextureHitsOfAView);

void BM_SpriteFrameTextureHit(benchmark::State& state) {
    RenderWorld& w = SampleWorld();
    std::uint64_t key = 0;
    GetSpriteFrameTexture(w.world, w.Renderer(), w.view.creature_bank, w.view.textures.creatures, 45, 3, 8, key);
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetSpriteFrameTexture(w.world, w.Renderer(), w.view.creature_bank,
                                                       w.view.textures.creatures, 45, 3, 8, key));
    }
    ReportAllocations(state, AllocationCount() - start);
}
BENCHMARK(BM_SpriteFrameTextureHit);

// Argument: the texels across (24 for a base tile, 48 for an extension tile).
void BM_SeeThroughObjectTile(benchmark::State& state) {
    RenderWorld& w = SampleWorld();
    const std::uint64_t tile = state.range(0) == 48 ? kExtensionTileBit | 5 : 5;
    const SDL_Rect cell{200, 200, 24, 24};
    DrawSeeThroughObjectTile(w.world, w.Renderer(), tile, cell, {210, 215});
    const std::uint64_t start = AllocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawSeeThroughObjectTile(w.world, w.Renderer(), tile, cell, {210, 215}));
    ReportAllocations(state, AllocationCount() - start);
}
BENCHMARK(BM_SeeThroughObjectTile)->Arg(24)->Arg(48);

// A bank whose 64 MiB budget is full: 32 models x 128 dyes of one 64 x 64 frame (16 KiB each, 4096 textures).
struct FullHdBank {
    RenderWorld world{32, 32};
    std::vector<HdModel*> models;

    explicit FullHdBank(std::uint32_t model_count = 32, std::uint32_t dyes = 128) {
        KitSprites sprites;
        sprites.frames.push_back({0, 0, 64, 64, 60, {}});
        std::string error;
        for (std::uint32_t m = 0; m < model_count; ++m) {
            auto model = std::make_unique<HdModel>();
            MakeKitHdModel(sprites, {}, {}, *model, error);
            models.push_back(AddHdModelToCache(world.view.hd_bank, MakeHdModelKey(0, m), std::move(model)));
        }
        for (std::uint32_t i = 0; i < model_count * dyes; ++i) Get(i);
    }
    // Look-up n goes round the models, and once round them to the next dye.
    const HdFrameTexture* Get(std::uint32_t n) {
        const auto count = static_cast<std::uint32_t>(models.size());
        return GetHdFrameTexture(world.view.hd_bank, world.Renderer(), *models[n % count], HdFrame{},
                                 static_cast<std::uint8_t>(n / count), 0, 0);
    }
};

void BM_HdFrameTextureHit(benchmark::State& state) {
    FullHdBank bank;
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(bank.Get(1000));
    ReportAllocations(state, AllocationCount() - start);
    state.counters["held_MiB"] = static_cast<double>(bank.world.view.hd_bank.texture_bytes) / (1024 * 1024);
}
BENCHMARK(BM_HdFrameTextureHit);

// Each look-up a picture the bank no longer holds (the dyes run on to 255 and round), so each one decodes,
// uploads and evicts the oldest of the 4096.
void BM_HdFrameTextureMissThatEvicts(benchmark::State& state) {
    FullHdBank bank;
    std::uint32_t n = 4096;
    for (auto _ : state) benchmark::DoNotOptimize(bank.Get(n++ % 8192));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["held_MiB"] = static_cast<double>(bank.world.view.hd_bank.texture_bytes) / (1024 * 1024);
}
BENCHMARK(BM_HdFrameTextureMissThatEvicts);

// The same miss in a bank far below its budget, the texture destroyed again: decoding and uploading alone.
void BM_HdFrameTextureMissWithoutEviction(benchmark::State& state) {
    FullHdBank bank(1, 0);
    HdCharacterBank& hd = bank.world.view.hd_bank;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bank.Get(0));
        hd.texture_bytes -= DestroyHdModelTextures(*bank.models[0]);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_HdFrameTextureMissWithoutEviction);

}  // namespace
