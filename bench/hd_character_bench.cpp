// Fifty HD characters of the sample install drawn with warm caches (body, HD head and hair, HD crown, shield,
// weapon and mantle all found in their caches), per character next to one copy of a 48 x 96 texture measured in
// the same run. Allocations per character are counted; the aim is none.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_world.h"
#include "client/render/characters/indexed_character.h"
#include "client/render/textures/argb_texture.h"

namespace {

constexpr int kCharacters = 50;

std::vector<IndexedCharacter> FiftyCharacters() {
    std::vector<IndexedCharacter> characters;
    for (int i = 0; i < kCharacters; ++i) {
        IndexedCharacter c;
        c.armour_look = i % 30;
        c.armour_colour = i % 3;
        c.face = 106 + i % 10;  // the salon map's faces: HD heads
        c.hair_colour = i % 4;
        c.weapon_kind = 1;
        c.weapon_number = 1;
        c.shield = 1;
        c.crown = 1000 + i % 16;
        c.mantle = 1000 + i % 12;
        c.direction = i % 4;
        c.body_pose = 3 * c.direction + 12;
        c.head_pose = 3 * c.direction;
        c.x = 30 + (i % 10) * 66;
        c.y = 100 + (i / 10) * 80;
        characters.push_back(c);
    }
    return characters;
}

void BM_Baseline_Copy48x96(benchmark::State& state) {
    RenderWorld& w = SampleWorldWithMantlesAndCrowns();
    ArgbImage picture;
    picture.width = 48;
    picture.height = 96;
    picture.pixels.assign(48 * 96, 0xFF806040u);
    SDL_Texture* texture = CreateArgbTexture(w.Renderer(), picture);
    const SDL_FRect to{100.0f, 100.0f, 48.0f, 96.0f};
    for (auto _ : state) benchmark::DoNotOptimize(SDL_RenderCopyF(w.Renderer(), texture, nullptr, &to));
    SDL_DestroyTexture(texture);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Baseline_Copy48x96);

void BM_DrawIndexedCharacter(benchmark::State& state) {
    RenderWorld& w = SampleWorldWithMantlesAndCrowns();
    const std::vector<IndexedCharacter> characters = FiftyCharacters();
    w.world.clock_ms = 1000;
    for (const IndexedCharacter& c : characters) DrawIndexedCharacter(w.world, w.Renderer(), c);  // warm the caches
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) {
        for (const IndexedCharacter& c : characters) {
            benchmark::DoNotOptimize(DrawIndexedCharacter(w.world, w.Renderer(), c));
        }
    }
    const auto drawn = static_cast<double>(state.iterations()) * kCharacters;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCharacters);
    state.counters["allocs_per_character"] = static_cast<double>(AllocationCount() - start) / drawn;
}
BENCHMARK(BM_DrawIndexedCharacter);

}  // namespace
