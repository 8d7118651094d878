// Running effects drawn with flat-coloured frames: their lanes' timing, the records that share a number, their
// translucency and palettes, the clip they keep to, and their two moments inside a real scene.
#include "client/render/world/effect_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "client/data/sprites/running_effects.h"
#include "tests/client/render/world/overlay_scene_kit.h"

namespace {

enum EffectIndex : std::uint8_t {
    kSceneLane = 150,    // frame 0: 20 x 20 around the anchor
    kOverlayLane = 160,  // frame 1: 4 x 4 around the anchor
    kStepA = 170,        // frames 2..4: 6 x 6 around the anchor
    kStepB = 180,
    kStepC = 190,
    kBeside = 200,       // frame 5: 4 x 4 below right of the anchor
    kTranslucent = 210,  // frame 6, in palette 1
};

struct EffectKit : OverlaySceneKit {
    EffectPlayer player;
    ProtocolSession session;

    // Effect 1: both lanes. Effect 2: three overlay steps of 100 ms looping over the last two. Effect 3: two
    // records of one number. Effect 4: an empty step, then a translucent one. Effect 5: the large frame overlaid.
    void SetUp() override {
        OverlaySceneKit::SetUp();
        InitEffectPlayer(player);
        KitSprites frames;
        frames.palettes = 2;
        frames.frames = {{-10, -10, 20, 20, kSceneLane, {}}, {-2, -2, 4, 4, kOverlayLane, {}},
                         {-3, -3, 6, 6, kStepA, {}},         {-3, -3, 6, 6, kStepB, {}},
                         {-3, -3, 6, 6, kStepC, {}},         {5, 5, 4, 4, kBeside, {}},
                         {-3, -3, 6, 6, kTranslucent, {}}};
        std::string error;
        ASSERT_TRUE(MakeKitBank(frames, player.bank, error)) << error;
        player.frame_palettes = {0, 0, 0, 0, 0, 0, 1};
        const auto step = [](std::int32_t frame, std::uint32_t ms, float opacity = 1.0f) {
            return EffectFrame{frame, ms, opacity, 0};
        };
        std::vector<EffectAnimation>& records = player.table.animations;
        records.push_back({0, {step(1, 1000)}, -1, -1, {step(0, 1000)}, -1, -1});
        records.push_back({1, {step(2, 100), step(3, 100), step(4, 100)}, 1, 2, {}, -1, -1});
        records.push_back({2, {step(2, 100)}, -1, -1, {}, -1, -1});
        records.push_back({4, {step(0, 1000)}, 0, 0, {}, -1, -1});
        records.push_back({3, {step(-1, 100), step(6, 100, 0.75f)}, -1, -1, {}, -1, -1});
        records.push_back({2, {step(5, 100)}, -1, -1, {}, -1, -1});
        IndexEffectDefinitions(player);
        ConstructProtocolSession(session, w.world);
        session.own_id = kOverlayOwnId;
    }
    void TearDown() override {
        DestroyProtocolSession(session);
        ReleaseEffects(player);
    }

    std::uint32_t Colour(std::uint8_t index, std::uint32_t palette = 0) const { return KitColour(palette, index); }

    // Draws the overlay lanes of every effect at its stored point and reads one pixel.
    std::uint32_t OverlayPixelAt(int x, int y) {
        w.Clear();
        DrawEffects(player, w.Renderer(), nullptr, EffectLaneSelector::Overlay, false);
        return w.PixelAt(x, y);
    }
};

TEST_F(EffectKit, TimedLanesLoopAndOneShotLanesEnd) {
    StartEffectAtPoint(player, 2, 100, 100, 10);
    ASSERT_EQ(player.running.size(), 1u);
    ASSERT_TRUE(player.running[0].timed);
    struct Case {
        std::uint64_t elapsed;
        std::uint32_t colour;
    };
    for (const Case& c : {Case{50, Colour(kStepA)}, Case{150, Colour(kStepB)}, Case{250, Colour(kStepC)},
                          Case{350, Colour(kStepB)}, Case{450, Colour(kStepC)}, Case{99999, Colour(kStepB)}}) {
        player.running[0].elapsed_ms = c.elapsed;
        EXPECT_EQ(OverlayPixelAt(100, 100), c.colour) << c.elapsed;
    }

    // Started again without seconds it replaces the timed one and plays its steps once.
    StartEffectAtPoint(player, 2, 100, 100, 0);
    ASSERT_EQ(player.running.size(), 1u);
    player.running[0].elapsed_ms = 299;
    EXPECT_EQ(OverlayPixelAt(100, 100), Colour(kStepC));
    player.running[0].elapsed_ms = 300;
    EXPECT_EQ(OverlayPixelAt(100, 100), kOverlayBackground);
}

TEST_F(EffectKit, EveryRecordOfTheNumberDrawsAndAnUnknownOneNothing) {
    StartEffectAtPoint(player, 3, 200, 100, 0);
    EXPECT_EQ(OverlayPixelAt(200, 100), Colour(kStepA));
    EXPECT_EQ(w.PixelAt(206, 106), Colour(kBeside));

    // A record whose number the table no longer holds draws nothing.
    player.running[0].definition = 77;
    EXPECT_EQ(OverlayPixelAt(200, 100), kOverlayBackground);
}

TEST_F(EffectKit, TranslucencyFromTheStepAndThePaletteFromTheFrameList) {
    StartEffectAtPoint(player, 4, 300, 100, 0);
    EXPECT_EQ(OverlayPixelAt(300, 100), kOverlayBackground);  // the empty step
    player.running[0].elapsed_ms = 100;

    EffectFrame& step = player.table.animations[4].overlay_frames[1];
    const std::uint32_t solid = Colour(kTranslucent, 1);
    struct Case {
        float opacity;
        bool translucent;
    };
    for (const Case& c :
         {Case{0.75f, true}, Case{0.5f, false}, Case{1.5f, false}, Case{0.0f, false},
          Case{std::numeric_limits<float>::quiet_NaN(), false}, Case{std::numeric_limits<float>::infinity(), false}}) {
        step.opacity = c.opacity;
        const std::uint32_t pixel = OverlayPixelAt(300, 100);
        if (c.translucent) {
            EXPECT_NE(pixel, solid) << c.opacity;
            EXPECT_NE(pixel, kOverlayBackground) << c.opacity;
        } else {
            EXPECT_EQ(pixel, solid) << c.opacity;
        }
        // The texture's own alpha is back at full afterwards.
        for (const auto& [key, texture] : player.frame_textures.textures) {
            std::uint8_t alpha = 0;
            SDL_GetTextureAlphaMod(texture, &alpha);
            EXPECT_EQ(alpha, 255u);
        }
    }
}

TEST_F(EffectKit, WithAWorldEffectsStayInsideTheViewAndTheCallersClip) {
    SDL_Renderer* renderer = w.Renderer();
    StartEffectAtPoint(player, 5, 10, 100, 10);  // covers x 0..19
    StartEffectAtPoint(player, 5, 30, 30, 10);   // covers y 20..39

    w.Clear();
    DrawEffectOverlays(player, renderer, &w.world);
    EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer));
    EXPECT_EQ(w.PixelAt(13, 100), kOverlayBackground);
    EXPECT_EQ(w.PixelAt(14, 100), Colour(kSceneLane));
    EXPECT_EQ(w.PixelAt(25, 20), Colour(kSceneLane));

    const SDL_Rect caller{20, 25, 400, 300};
    w.Clear();
    SDL_RenderSetClipRect(renderer, &caller);
    DrawEffectOverlays(player, renderer, &w.world);
    SDL_Rect after{};
    SDL_RenderGetClipRect(renderer, &after);
    EXPECT_TRUE(SDL_RenderIsClipEnabled(renderer));
    EXPECT_TRUE(SDL_RectEquals(&after, &caller));
    SDL_RenderSetClipRect(renderer, nullptr);
    EXPECT_EQ(w.PixelAt(19, 100), kOverlayBackground);
    EXPECT_EQ(w.PixelAt(25, 24), kOverlayBackground);
    EXPECT_EQ(w.PixelAt(25, 25), Colour(kSceneLane));

    // A caller's clip that misses the view draws nothing and is kept.
    const SDL_Rect outside{600, 10, 50, 50};
    w.Clear();
    SDL_RenderSetClipRect(renderer, &outside);
    DrawEffectOverlays(player, renderer, &w.world);
    SDL_RenderGetClipRect(renderer, &after);
    EXPECT_TRUE(SDL_RectEquals(&after, &outside));
    SDL_RenderSetClipRect(renderer, nullptr);
    EXPECT_EQ(CountPixelsOtherThan(w.Capture(), {32, 32, 40, 255}, 0, 0, 704, 480), 0u);
}

TEST_F(EffectKit, SceneLanesGoUnderEntitiesAndOverlayLanesOverTheScene) {
    AddCreature(kWolf, 14, 9);
    StartEffectOnEntity(player, 1, kWolf, 0);
    StartEffectAtCell(player, 1, 10, 11, 0);
    StartEffectOnEntity(player, 1, kOverlayOwnId, 0);
    SDL_Renderer* renderer = w.Renderer();
    w.Clear();
    DrawMapScene(w.world, renderer, MakeSceneEffectsCallback(player, renderer, w.world),
                 MakeActorEffectsCallback(session, player, renderer, w.world));
    DrawEffectOverlays(player, renderer, &w.world);
    EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer));

    const SDL_Point wolf = Anchor(14, 9);
    EXPECT_EQ(w.PixelAt(wolf.x, wolf.y), Colour(kOverlayLane));                   // over the creature
    EXPECT_EQ(w.PixelAt(wolf.x - 4, wolf.y + 2), Colour(kOverlayCreatureIndex));  // the creature over its scene lane
    EXPECT_EQ(w.PixelAt(wolf.x - 8, wolf.y), Colour(kSceneLane));
    EXPECT_EQ(w.PixelAt(wolf.x, wolf.y + 6), Colour(kSceneLane));
    const SDL_Point cell = Anchor(10, 11);
    EXPECT_EQ(w.PixelAt(cell.x, cell.y), Colour(kOverlayLane));
    EXPECT_EQ(w.PixelAt(cell.x - 8, cell.y), Colour(kSceneLane));
    // The local player's effects: the scene passes id 0, the own id.
    const SDL_Point own = Anchor(12, 9);
    EXPECT_EQ(w.PixelAt(own.x - 8, own.y), Colour(kSceneLane));
    ExpectGoldenPicture(CropPicture(w.Capture(), 170, 150, 160, 110), "overlay_effect_scene");

    // Without a known own id, id 0 draws nothing.
    session.own_id = 0;
    w.Clear();
    DrawActorEffects(session, player, renderer, w.world, 0);
    EXPECT_EQ(CountPixelsOtherThan(w.Capture(), {32, 32, 40, 255}, 0, 0, 704, 480), 0u);
}

}  // namespace
