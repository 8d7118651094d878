// Scene characters of the sample install drawn with warm caches: 150 classic characters (weapon, shield, crown and
// mantle, the HD profile off) and 50 HD characters, per character next to one 24 x 24 texture copy measured in the
// same run, with the heap allocations per character (the aim is none).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_world.h"
#include "client/render/characters/scene_character.h"
#include "client/render/world/preview_settings.h"

namespace {

std::vector<SceneCharacter> Characters(int count, bool hd) {
    std::vector<SceneCharacter> characters;
    for (int i = 0; i < count; ++i) {
        SceneCharacter c;
        c.armour_look = i % 30;
        c.armour_colour = i % 3;
        c.face = hd ? 106 + i % 10 : i % 40;
        c.hair_colour = i % 4;
        c.weapon_kind = 1 + i % 4;
        c.weapon_number = 1 + i % 3;
        c.shield = i % 3;
        c.crown = hd ? 1000 + i % 16 : i % 4;
        c.facing = i % 4;
        c.x = 30 + (i % 15) * 44;
        c.y = 60 + (i / 15) * 40;
        characters.push_back(c);
    }
    return characters;
}

void DrawScene(benchmark::State& state, int count, bool hd) {
    RenderWorld& w = SampleWorldWithMantlesAndCrowns();
    SetHdProfileActive(w.view, hd);
    const std::vector<SceneCharacter> characters = Characters(count, hd);
    ScreenRect box;
    CharacterDrawContext context;
    context.sprites = w.Context(&box);
    w.world.clock_ms = 1000;
    auto draw_all = [&] {
        for (std::size_t i = 0; i < characters.size(); ++i) {
            context.mantle_look = 1000 + static_cast<std::int32_t>(i % 12);
            box = {};
            DrawCharacterSprite(context, characters[i]);
        }
    };
    draw_all();  // warm the caches
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) draw_all();
    const auto drawn = static_cast<double>(state.iterations()) * count;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
    state.counters["allocs_per_character"] = static_cast<double>(AllocationCount() - start) / drawn;
}

void BM_DrawCharacterSprite_Classic150(benchmark::State& state) {
    DrawScene(state, 150, false);
}
void BM_DrawCharacterSprite_Hd50(benchmark::State& state) {
    DrawScene(state, 50, true);
}

BENCHMARK(BM_Baseline_Copy24);
BENCHMARK(BM_DrawCharacterSprite_Classic150);
BENCHMARK(BM_DrawCharacterSprite_Hd50);

}  // namespace
