// The name tags of a crowded view: 150 named players and 50 NPC creatures around the local player, every name
// already in the text cache, at scale 1 into the logical frame and at scale 2 into a window-sized target; read per
// tag against one 40 x 12 texture copy, with the heap allocations of a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_world.h"
#include "client/render/world/name_tags.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/view_geometry.h"
#include "client/ui/state/control_options.h"

namespace {

constexpr std::uint32_t kOwn = 8192;
constexpr std::int32_t kCentre = 50;
constexpr std::uint32_t kFirstNpc = 0xC0000100;

// Players and NPC creatures on every cell of the view but the own one, each with the box a scene would leave.
RenderWorld& CrowdedWorld() {
    static RenderWorld* world = [] {
        RenderWorld& w = SampleWorld();
        std::string error;
        if (!SetMapSize(w.world, 100, 100, error)) std::fprintf(stderr, "map: %s\n", error.c_str());
        SetLocalPosition(w.world, kCentre, kCentre);
        const auto box = [&](std::uint32_t id, std::int32_t x, std::int32_t y) {
            const auto [px, py] = CellToScreen(w.world, static_cast<float>(x), static_cast<float>(y));
            w.world.entity_hit_boxes[id] = ScreenRect{px - 10, py - 40, 20, 44};
        };
        for (std::int32_t n = 0; n < 200; ++n) {
            const std::int32_t x = kCentre - 9 + n % 19 + (n % 19 >= 9 ? 1 : 0);
            const std::int32_t y = kCentre - 6 + n / 19;
            if (n < 150) {
                CharacterEntity character = ConstructCharacterEntity();
                character.id = static_cast<std::uint32_t>(n + 1);
                character.x = character.previous_x = x;
                character.y = character.previous_y = y;
                character.name = "Pemain Pasar Nomor " + std::to_string(n + 1);  // beyond a short string's room
                character.name_present = true;
                character.appearance.name_colour = static_cast<std::uint8_t>(n % 4);
                AddOrUpdateCharacter(w.world, character);
                box(character.id, x, y);
            } else {
                CreatureEntity creature;
                creature.id = kFirstNpc + static_cast<std::uint32_t>(n);
                creature.x = creature.previous_x = x;
                creature.y = creature.previous_y = y;
                creature.name = "Penjaga Gerbang Utara " + std::to_string(n - 149);
                AddOrUpdateCreature(w.world, creature);
                box(creature.id, x, y);
            }
        }
        const auto [px, py] = CellToScreen(w.world, kCentre, kCentre);
        w.world.local_hit_box = ScreenRect{px - 10, py - 40, 20, 44};
        return &w;
    }();
    return *world;
}

UiState& TagInterface() {
    static UiState* ui = [] {
        auto* made = new UiState;
        made->player_name = "Tavri";
        made->control_options.custom_options[kShowCharacterNames] = true;
        made->control_options.custom_options[kShowNpcNames] = true;
        return made;
    }();
    return *ui;
}

void BM_DrawNameTags200(benchmark::State& state) {
    RenderWorld& w = CrowdedWorld();
    UiState& ui = TagInterface();
    static SoftwareRenderer* window = new SoftwareRenderer(1408, 960);
    const float scale = static_cast<float>(state.range(0));
    SDL_Renderer* renderer = scale > 1.0f ? window->renderer : w.Renderer();
    DrawNameTags(ui, renderer, w.world, kOwn, scale, 0.0f, 0.0f);  // renders and caches every name
    const std::uint64_t start = AllocationCount();
    for (auto _ : state) {
        DrawNameTags(ui, renderer, w.world, kOwn, scale, 0.0f, 0.0f);
        SDL_RenderFlush(renderer);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ui.name_tags.count));
    state.counters["tags"] = static_cast<double>(ui.name_tags.count);
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCount() - start) / frames;
}
BENCHMARK(BM_DrawNameTags200)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One blended 40 x 12 copy: about what one tag's text costs without its outline.
void BM_Baseline_Copy40x12(benchmark::State& state) {
    RenderWorld& w = SampleWorld();
    SDL_Texture* text = SDL_CreateTexture(w.Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 40, 12);
    SDL_SetTextureBlendMode(text, SDL_BLENDMODE_BLEND);
    const SDL_Rect place{100, 100, 40, 12};
    for (auto _ : state) {
        benchmark::DoNotOptimize(SDL_RenderCopy(w.Renderer(), text, nullptr, &place));
        SDL_RenderFlush(w.Renderer());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    SDL_DestroyTexture(text);
}
BENCHMARK(BM_Baseline_Copy40x12);

}  // namespace
