// The overlays of the map view on the sample install: the darkness with 0, 1, 8 and 32 lights (0 is the flat fill
// the others are read against; 32 lights cover the whole buffer, which is uploaded once per frame), the scene and
// overlay lanes of 50 running effects from the sample efx.dat, 150 health bars, 30 speech bubbles laid out among 20
// bars, and 64 damage numbers at scale 1 and 2.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/sample_world.h"
#include "client/data/maps/map_grid.h"
#include "client/data/sprites/running_effects.h"
#include "client/render/interface_assets/interface_assets.h"
#include "client/render/world/damage_number_drawing.h"
#include "client/render/world/darkness.h"
#include "client/render/world/effect_drawing.h"
#include "client/render/world/health_bars.h"
#include "client/render/world/speech_bubble_drawing.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/streamed_map.h"
#include "client/ui/overlays/damage_numbers.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/state/ui_clock.h"

namespace {

constexpr std::uint32_t kOwn = 8192;
constexpr std::int32_t kCentre = 50;

// A 100 x 100 map with the local player in its middle and 150 characters around it, 32 of them with candles, all
// with boxes as a scene would have left them. Kept for the program's run.
RenderWorld& OverlayWorld() {
    static RenderWorld* world = [] {
        RenderWorld& w = SampleWorld();
        std::string error;
        if (!SetMapSize(w.world, 100, 100, error)) std::fprintf(stderr, "map: %s\n", error.c_str());
        SetLocalPosition(w.world, kCentre, kCentre);
        w.world.clock_ms = 1000000;
        for (std::uint32_t id = 1; id <= 150; ++id) {
            CharacterEntity character = ConstructCharacterEntity();
            character.id = id;
            character.x = character.previous_x = kCentre - 8 + static_cast<std::int32_t>(id % 17);
            character.y = character.previous_y = kCentre - 7 + static_cast<std::int32_t>(id / 17 * 2 % 15);
            if (id <= 32) {
                character.appearance.weapon_kind = WeaponKind::Sword;
                character.appearance.weapon_number = 234;
            }
            AddOrUpdateCharacter(w.world, character);
        }
        DrawMapScene(w.world, w.Renderer(), {}, {});
        return &w;
    }();
    return *world;
}

// The first `lights` characters keep their candles.
void DarknessWithLights(benchmark::State& state, std::uint32_t lights) {
    RenderWorld& w = OverlayWorld();
    for (CharacterEntity& character : w.world.characters) {
        character.appearance.weapon_kind = character.id <= lights ? WeaponKind::Sword : WeaponKind::None;
        character.appearance.weapon_number = 234;
    }
    for (auto _ : state) {
        DrawDarknessOverlay(w.world, w.Renderer(), 20, kOwn);
        SDL_RenderFlush(w.Renderer());
    }
    state.counters["lights"] = static_cast<double>(CollectLightSources(w.world, kOwn).size());
}

BENCHMARK_CAPTURE(DarknessWithLights, 0Lights_FlatFill, 0u)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DarknessWithLights, 1Light, 1u)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DarknessWithLights, 8Lights, 8u)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DarknessWithLights, 32Lights, 32u)->Unit(benchmark::kMicrosecond);

// 50 effects of the sample table: on characters, on cells and at points, each at its own moment of its lanes.
EffectPlayer& BusyEffects() {
    static EffectPlayer* player = [] {
        auto* made = new EffectPlayer;
        InitEffectPlayer(*made);
        std::string error;
        if (!LoadEffects(*made, SampleInstallRoot() / "data" / "client", error)) {
            std::fprintf(stderr, "effects: %s\n", error.c_str());
        }
        for (std::uint32_t i = 0; i < 50; ++i) {
            const std::uint32_t effect = 1 + i * 7 % 60;
            if (i % 3 == 0) {
                StartEffectOnEntity(*made, effect, 1 + i, 600);
            } else if (i % 3 == 1) {
                StartEffectAtCell(*made, effect, static_cast<std::uint16_t>(kCentre - 6 + i % 13),
                                  static_cast<std::uint16_t>(kCentre - 5 + i % 11), 600);
            } else {
                StartEffectAtPoint(*made, effect, 40 + static_cast<std::int32_t>(i * 9), 200, 600);
            }
        }
        for (std::size_t i = 0; i < made->running.size(); ++i) made->running[i].elapsed_ms = i * 37;
        return made;
    }();
    return *player;
}

void BM_DrawEffects_Scene50(benchmark::State& state) {
    RenderWorld& w = OverlayWorld();
    EffectPlayer& player = BusyEffects();
    for (auto _ : state) {
        DrawEffects(player, w.Renderer(), &w.world, EffectLaneSelector::Scene, false);
        SDL_RenderFlush(w.Renderer());
    }
    state.counters["running"] = static_cast<double>(player.running.size());
}
BENCHMARK(BM_DrawEffects_Scene50)->Unit(benchmark::kMicrosecond);

void BM_DrawEffectOverlays50(benchmark::State& state) {
    RenderWorld& w = OverlayWorld();
    EffectPlayer& player = BusyEffects();
    for (auto _ : state) {
        DrawEffectOverlays(player, w.Renderer(), &w.world);
        SDL_RenderFlush(w.Renderer());
    }
    state.counters["running"] = static_cast<double>(player.running.size());
}
BENCHMARK(BM_DrawEffectOverlays50)->Unit(benchmark::kMicrosecond);

void BM_DrawHealthBars150(benchmark::State& state) {
    RenderWorld& w = OverlayWorld();
    for (std::uint32_t id = 1; id <= 150; ++id) SetHealthBar(w.world, id, 0, static_cast<std::uint8_t>(id % 101));
    for (auto _ : state) {
        DrawHealthBars(w.world, w.Renderer(), kOwn);
        SDL_RenderFlush(w.Renderer());
    }
    state.counters["bars"] = static_cast<double>(CollectHealthBarRects(w.world, kOwn).size());
}
BENCHMARK(BM_DrawHealthBars150)->Unit(benchmark::kMicrosecond);

// The sample interface (its bitmap and damage fonts) with the interface clock held at kUiNow, so that the bubbles
// and numbers added once stay alive however long the program runs. Never destroyed, like the world.
constexpr std::uint64_t kUiNow = 100000;

UiState& OverlayInterface() {
    static UiState* ui = [] {
        auto* made = new UiState;
        std::string error;
        if (!LoadInterfaceAssets(*made, SampleInstallRoot() / "data" / "client", error)) {
            std::fprintf(stderr, "interface assets: %s\n", error.c_str());
        }
        SetUiClockForTest([] { return kUiNow; });
        return made;
    }();
    return *ui;
}

// 30 speakers around the local player saying 72 bytes each, with 20 bars among them.
void BM_DrawSpeechBubbles30(benchmark::State& state) {
    RenderWorld& w = OverlayWorld();
    UiState& ui = OverlayInterface();
    w.world.health_bars.clear();
    for (std::uint32_t id = 31; id <= 50; ++id) SetHealthBar(w.world, id, 0, 70);
    ClearSpeechBubbles(ui);
    for (std::uint32_t id = 1; id <= 30; ++id) {
        std::string text = "Pesan " + std::to_string(id) + " dari pemain di pasar, siapa mau tukar pedang?";
        text.resize(72, 'x');
        AddSpeechBubble(ui, id, static_cast<std::uint8_t>(id % 3), text);
    }
    for (auto _ : state) {
        DrawSpeechBubbles(ui, w.Renderer(), w.world, kUiNow, kOwn);
        SDL_RenderFlush(w.Renderer());
    }
    state.counters["drawn"] = static_cast<double>(ui.bubble_layout.size());
    state.counters["bars"] = static_cast<double>(CollectHealthBarRects(w.world, kOwn).size());
}
BENCHMARK(BM_DrawSpeechBubbles30)->Unit(benchmark::kMicrosecond);

// 64 numbers half-way up: digits, negative amounts and misses over 64 characters.
void BM_DrawDamageNumbers64(benchmark::State& state) {
    RenderWorld& w = OverlayWorld();
    UiState& ui = OverlayInterface();
    ui.damage_numbers.clear();
    for (std::uint32_t id = 1; id <= 64; ++id) {
        const std::int32_t amount = id % 5 == 0 ? 0 : (id % 5 == 1 ? -37 : static_cast<std::int32_t>(id * 97));
        AddDamageNumber(ui, id, amount, id % 5 == 0 ? 1 : static_cast<std::uint8_t>(id % 7 == 0 ? 255 : 0));
    }
    const float scale = static_cast<float>(state.range(0));
    for (auto _ : state) {
        DrawDamageNumbers(ui, w.Renderer(), w.world, kOwn, kUiNow + 450, scale, 0.0f, 0.0f);
        SDL_RenderFlush(w.Renderer());
    }
    state.counters["numbers"] = static_cast<double>(ui.damage_numbers.size());
}
BENCHMARK(BM_DrawDamageNumbers64)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Baseline_Copy24);

}  // namespace
