// The overlays of the map view over a small scene: health bars, the target outline, darkness with its lights,
// weather and the path preview.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "client/render/world/darkness.h"
#include "client/render/world/health_bars.h"
#include "client/render/world/weather.h"
#include "tests/client/render/world/overlay_scene_kit.h"

namespace {

constexpr std::uint32_t kRider = 0x00002001;

bool SameClip(SDL_Renderer* renderer, const SDL_Rect& expected) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    return SDL_RenderIsClipEnabled(renderer) && SDL_RectEquals(&clip, &expected);
}

using Overlays = OverlaySceneKit;

TEST_F(Overlays, BarsShowTheirPercentInWidthAndColourForHalfASecond) {
    AddCreature(kWolf, 14, 9);
    const SDL_Point at = GetEntityScreenPosition(w.world, kWolf);
    SetBox(kWolf, at.x - 6, at.y - 20, 12, 24);
    const SDL_Color red{196, 28, 28, 255}, yellow{224, 184, 36, 255}, green{36, 184, 52, 255};
    struct Case {
        std::uint8_t percent;
        int width;
        SDL_Color colour;
    };
    for (const Case& c : {Case{4, 0, red}, Case{5, 1, red}, Case{31, 6, red}, Case{32, 7, yellow}, Case{54, 11, yellow},
                          Case{55, 12, green}, Case{100, 22, green}}) {
        SCOPED_TRACE(int{c.percent});
        SetHealthBar(w.world, kWolf, 0, c.percent);
        SDL_Rect bar{};
        ASSERT_TRUE(GetHealthBarRect(w.world, kWolf, kOverlayOwnId, bar));
        EXPECT_EQ(bar.x, at.x - 12);
        EXPECT_EQ(bar.y, at.y - 50);
        w.Clear();
        DrawHealthBars(w.world, w.Renderer(), kOverlayOwnId);
        EXPECT_FALSE(SDL_RenderIsClipEnabled(w.Renderer()));
        const ArgbImage picture = w.Capture();
        const auto pixel = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y * 704 + x)]; };
        int filled = 0;
        while (filled < 22 && pixel(bar.x + 1 + filled, bar.y + 2) == Opaque(c.colour)) ++filled;
        EXPECT_EQ(filled, c.width);
        const std::uint32_t inside = pixel(bar.x + 22, bar.y + 2);
        if (c.width < 22) {
            EXPECT_EQ(inside, pixel(bar.x + 1, bar.y));  // the dark inside, as dark as the frame
        }
        EXPECT_EQ(pixel(bar.x, bar.y), kOverlayBackground);  // no corners
        EXPECT_EQ(pixel(bar.x + 23, bar.y + 5), kOverlayBackground);
        EXPECT_NE(pixel(bar.x, bar.y + 1), kOverlayBackground);
    }

    // Reported at t: drawn at t + 499, gone at t + 500; an entity without a box this frame shows none.
    const std::uint64_t t = w.world.clock_ms;
    w.world.clock_ms = t + 499;
    EXPECT_EQ(CollectHealthBarRects(w.world, kOverlayOwnId).size(), 1u);
    w.world.clock_ms = t + 500;
    EXPECT_TRUE(CollectHealthBarRects(w.world, kOverlayOwnId).empty());
    w.world.clock_ms = t;
    w.world.entity_hit_boxes[kWolf] = {};
    SDL_Rect none{1, 1, 1, 1};
    EXPECT_FALSE(GetHealthBarRect(w.world, kWolf, kOverlayOwnId, none));
    EXPECT_EQ(none.w, 0);
}

TEST_F(Overlays, ARidersBarMovesWithTheSeatOfItsMount) {
    CharacterEntity& rider = AddCharacter(kRider, 10, 8);
    rider.appearance.state = 3;
    rider.appearance.mount_active = true;
    rider.appearance.disguise_look = 7;
    w.view.mount_seats[7] = {PixelOffset{0, 0}, PixelOffset{0, 0}, PixelOffset{5, -9}, PixelOffset{0, 0}};
    const SDL_Point at = GetEntityScreenPosition(w.world, kRider);
    SetBox(kRider, at.x - 6, at.y - 20, 12, 24);
    SetHealthBar(w.world, kRider, 0, 75);
    const std::vector<SDL_Rect> bars = CollectHealthBarRects(w.world, kOverlayOwnId);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].x, at.x + 5 - 12);
    EXPECT_EQ(bars[0].y, at.y - 9 - 50);
}

TEST_F(Overlays, TheOutlineColourFollowsHowTheTargetWasChosen) {
    const SDL_Color red[4] = {{122, 12, 8, 235}, {214, 34, 24, 235}, {255, 112, 72, 240}, {168, 16, 12, 235}};
    const SDL_Color blue[4] = {{28, 56, 168, 230}, {48, 104, 232, 230}, {96, 168, 255, 230}, {24, 64, 184, 230}};
    const SDL_Color green[4] = {{16, 110, 34, 255}, {36, 220, 70, 255}, {156, 255, 174, 255}, {20, 166, 46, 255}};
    const SDL_Color purple[4] = {{152, 24, 214, 255}, {208, 64, 255, 255}, {242, 156, 255, 255}, {184, 36, 238, 255}};
    AddCreature(kWolf, 14, 9);
    AddCharacter(kRider, 10, 8);
    SetBox(kWolf, 300, 200, 12, 24);
    SetBox(kRider, 300, 200, 12, 24);
    struct Case {
        std::uint32_t id;
        TargetOutlineFlags flags;
        const SDL_Color* colours;
    };
    const Case cases[] = {
        {kWolf, {true, true, true, true}, red},    // picked by mouse: red for a creature
        {kRider, {true, true, true, true}, blue},  // and blue for a character
        {kWolf, {true, true, true, false}, red},   // selected
        {kWolf, {false, true, true, false}, purple}, {kWolf, {false, true, false, false}, green},
        {kWolf, {false, false, false, false}, blue},
    };
    for (const Case& c : cases) {
        std::uint32_t expected[4];
        for (int ring = 0; ring < 4; ++ring) expected[ring] = Blended(c.colours[ring]);
        w.Clear();
        DrawTargetOutline(w.world, w.Renderer(), c.id, kOverlayOwnId, c.flags);
        EXPECT_FALSE(SDL_RenderIsClipEnabled(w.Renderer()));
        for (int ring = 0; ring < 4; ++ring) {
            // Each ring's left edge, half way down, one pixel further in.
            EXPECT_EQ(w.PixelAt(298 + ring, 212), expected[ring]) << "ring " << ring + 1;
        }
        EXPECT_EQ(w.PixelAt(297, 212), kOverlayBackground);
        EXPECT_EQ(w.PixelAt(302, 212), kOverlayBackground);
    }
}

TEST_F(Overlays, TheOutlineFallsBackToTheCellAndLeavesOutRingsWithoutArea) {
    AddCreature(kWolf, 14, 9);
    const SDL_Point cell = Anchor(14, 9);
    const std::uint32_t outer = Blended({28, 56, 168, 230});
    w.Clear();
    DrawTargetOutline(w.world, w.Renderer(), kWolf, kOverlayOwnId, {});
    EXPECT_EQ(w.PixelAt(cell.x - 14, cell.y - 14), outer);  // 28 x 28 outer ring
    EXPECT_EQ(w.PixelAt(cell.x + 13, cell.y + 13), outer);
    EXPECT_EQ(w.PixelAt(cell.x - 15, cell.y - 15), kOverlayBackground);
    EXPECT_EQ(w.PixelAt(cell.x + 14, cell.y + 14), kOverlayBackground);

    // A box 1 px wide has three rings; the fourth would be drawn outside it over the second.
    SetBox(kWolf, 300, 200, 1, 10);
    const std::uint32_t second = Blended({48, 104, 232, 230});
    w.Clear();
    DrawTargetOutline(w.world, w.Renderer(), kWolf, kOverlayOwnId, {});
    EXPECT_EQ(w.PixelAt(301, 205), second);
    EXPECT_EQ(w.PixelAt(299, 205), second);

    // Id 0 and an id with neither box nor cell draw nothing.
    w.Clear();
    DrawTargetOutline(w.world, w.Renderer(), 0, kOverlayOwnId, {});
    DrawTargetOutline(w.world, w.Renderer(), 0x40000099, kOverlayOwnId, {});
    EXPECT_EQ(CountPixelsOtherThan(w.Capture(), {32, 32, 40, 255}, 0, 0, 704, 480), 0u);
}

// Bars of three fills, and the four colour sets: green for the prompt, purple for arrow keys, red for the selected
// target and blue for the local player picked by mouse.
TEST_F(Overlays, BarAndOutlinePicture) {
    AddCreature(kWolf, 14, 9);
    AddCreature(0x40000002, 10, 11);
    AddCreature(0x40000003, 16, 11);
    AddCharacter(kRider, 17, 8);  // without a body: outlined around its cell
    w.Clear();
    DrawMapScene(w.world, w.Renderer(), {}, {});
    SetHealthBar(w.world, kWolf, 0, 80);
    SetHealthBar(w.world, 0x40000002, 0, 40);
    SetHealthBar(w.world, 0x40000003, 0, 10);
    DrawHealthBars(w.world, w.Renderer(), kOverlayOwnId);
    DrawTargetOutline(w.world, w.Renderer(), kWolf, kOverlayOwnId, {false, true, false, false});
    DrawTargetOutline(w.world, w.Renderer(), 0x40000002, kOverlayOwnId, {false, false, true, false});
    DrawTargetOutline(w.world, w.Renderer(), kRider, kOverlayOwnId, {true, false, false, false});
    DrawTargetOutline(w.world, w.Renderer(), kOverlayOwnId, kOverlayOwnId, {true, false, false, true});
    ExpectGoldenPicture(CropPicture(w.Capture(), 150, 110, 300, 180), "overlay_bars_and_outlines");
}

TEST(WeaponLight, OnlyTheCandleStandingOrRidingGivesLight) {
    EXPECT_EQ(GetWeaponLightRadius(1, 234, 0), 72);
    EXPECT_EQ(GetWeaponLightRadius(1, 234, 3), 72);
    EXPECT_EQ(GetWeaponLightRadius(2, 234, 0), 0);
    EXPECT_EQ(GetWeaponLightRadius(1, 233, 0), 0);
    for (int state : {1, 2, 4, 5})
        EXPECT_EQ(GetWeaponLightRadius(1, 234, static_cast<std::uint8_t>(state)), 0) << state;
}

TEST_F(Overlays, LightsComeFromTheLocalPlayerThenCharactersWithinReach) {
    EXPECT_TRUE(CollectLightSources(w.world, kOverlayOwnId).empty());
    w.world.local.appearance.weapon_kind = WeaponKind::Sword;
    w.world.local.appearance.weapon_number = 234;
    const SDL_Point own = Anchor(12, 9);
    std::vector<SDL_Point> lights = CollectLightSources(w.world, kOverlayOwnId);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].x, own.x);
    EXPECT_EQ(lights[0].y, own.y - 18);

    CharacterEntity& holder = AddCharacter(kRider, 15, 10);
    holder.appearance.weapon_kind = WeaponKind::Sword;
    holder.appearance.weapon_number = 234;
    AddCharacter(0x00002002, 16, 10);  // without the candle
    EXPECT_EQ(CollectLightSources(w.world, kOverlayOwnId).size(), 2u);
    w.world.local.appearance.weapon_kind = WeaponKind::None;
    lights = CollectLightSources(w.world, kOverlayOwnId);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].x, Anchor(15, 10).x);
    RemoveEntity(w.world, kRider);
    EXPECT_TRUE(CollectLightSources(w.world, kOverlayOwnId).empty());
}

TEST_F(Overlays, ALightIsCulledOnlyWhenItsSquareMissesTheViewAndAtMost32AreKept) {
    struct Case {
        SDL_Point point;
        bool kept;
    };
    for (const Case& c : {Case{{-58, 100}, true}, Case{{-59, 100}, false}, Case{{557, 100}, true},
                          Case{{558, 100}, false}, Case{{100, -60}, true}, Case{{100, -61}, false},
                          Case{{100, 443}, true}, Case{{100, 444}, false}, Case{{INT32_MIN, INT32_MAX}, false}}) {
        std::vector<SDL_Point> points;
        AddLightPoint(points, c.point);
        EXPECT_EQ(points.size(), c.kept ? 1u : 0u) << c.point.x << ", " << c.point.y;
    }

    for (std::uint32_t i = 0; i < 40; ++i) {
        CharacterEntity& c = AddCharacter(0x3000 + i, 5 + static_cast<std::int32_t>(i % 20), 5 + i / 20);
        c.appearance.weapon_kind = WeaponKind::Sword;
        c.appearance.weapon_number = 234;
    }
    const std::vector<SDL_Point> lights = CollectLightSources(w.world, kOverlayOwnId);
    ASSERT_EQ(lights.size(), 32u);
    EXPECT_EQ(lights.back().x, Anchor(5 + 31 % 20, 5 + 31 / 20).x);
}

TEST_F(Overlays, DarknessFillsTheViewAndOpensAHoleAroundEachLight) {
    SDL_Renderer* renderer = w.Renderer();
    // Full light draws nothing; light 0 without lights is opaque black over exactly the view.
    w.Clear();
    DrawDarknessOverlay(w.world, renderer, 100, kOverlayOwnId);
    EXPECT_EQ(CountPixelsOtherThan(w.Capture(), {32, 32, 40, 255}, 0, 0, 704, 480), 0u);
    DrawDarknessOverlay(w.world, renderer, 0, kOverlayOwnId);
    EXPECT_EQ(w.PixelAt(kMapViewX, kMapViewY), 0xFF000000u);
    EXPECT_EQ(w.PixelAt(485, 371), 0xFF000000u);
    EXPECT_EQ(w.PixelAt(13, 100), kOverlayBackground);
    EXPECT_EQ(w.view.textures.darkness_texture, nullptr);

    // With a light: within 18 px no darkness at all, from 72 px on the full alpha of the light level.
    w.world.local.appearance.weapon_kind = WeaponKind::Sword;
    w.world.local.appearance.weapon_number = 234;
    const SDL_Point own = Anchor(12, 9);
    const SDL_Point light{own.x, own.y - 18};
    w.Clear();
    DrawDarknessOverlay(w.world, renderer, 20, kOverlayOwnId);
    ASSERT_NE(w.view.textures.darkness_texture, nullptr);
    const std::vector<std::uint32_t>& pixels = w.view.textures.darkness_pixels;
    ASSERT_EQ(pixels.size(), 472u * 360u);
    const auto dark = [&](int x, int y) { return pixels[static_cast<std::size_t>((y - 12) * 472 + (x - 14))] >> 24; };
    const std::uint32_t a = (25500 - 20 * 255) / 100;
    EXPECT_EQ(dark(light.x, light.y), 0u);
    EXPECT_EQ(dark(light.x + 18, light.y), 0u);
    EXPECT_EQ(dark(light.x + 12, light.y + 13), 0u);  // 17.7 px away
    EXPECT_GT(dark(light.x + 19, light.y), 0u);
    EXPECT_LT(dark(light.x + 71, light.y), a);
    EXPECT_EQ(dark(light.x + 72, light.y), a);
    EXPECT_EQ(dark(light.x + 51, light.y + 51), a);  // 72.1 px away
    EXPECT_EQ(dark(20, 20), a);

    // What the screen shows: the floor unchanged under the light, darkened away from it.
    const ArgbImage lit = w.Capture();
    w.Clear();
    const std::uint32_t floor_at_light = w.PixelAt(light.x, light.y);
    EXPECT_EQ(lit.pixels[static_cast<std::size_t>(light.y * 704 + light.x)], floor_at_light);
    EXPECT_NE(lit.pixels[static_cast<std::size_t>(light.y * 704 + light.x + 200)], floor_at_light);

    // Released with the world's textures, made again on the next dark frame.
    ReleaseWorldTextures(w.view);
    EXPECT_EQ(w.view.textures.darkness_texture, nullptr);
    EXPECT_TRUE(w.view.textures.darkness_pixels.empty());
    DrawDarknessOverlay(w.world, renderer, 20, kOverlayOwnId);
    EXPECT_NE(w.view.textures.darkness_texture, nullptr);
}

TEST_F(Overlays, OverlappingLightsKeepTheLighterValueAndStayInsideTheBuffer) {
    // Two characters in the view's top row: their squares reach past the buffer's edges.
    for (std::uint32_t i = 0; i < 2; ++i) {
        CharacterEntity& c = AddCharacter(0x3000 + i, 4 + 2 * static_cast<std::int32_t>(i), 2);
        c.appearance.weapon_kind = WeaponKind::Sword;
        c.appearance.weapon_number = 234;
    }
    w.Clear();
    DrawDarknessOverlay(w.world, w.Renderer(), 50, kOverlayOwnId);
    const std::vector<SDL_Point> lights = CollectLightSources(w.world, kOverlayOwnId);
    ASSERT_EQ(lights.size(), 2u);
    const LightFalloffTable& table = BuildLightFalloffTable();
    const std::uint32_t a = 127;
    // Half way between the lights each alone would leave some darkness; together the lighter one wins.
    const int x = (lights[0].x + lights[1].x) / 2 + 20;
    const int y = std::max(lights[0].y + 10, kMapViewY);
    std::uint32_t expected = a;
    for (const SDL_Point& light : lights) {
        const int dx = x - light.x;
        const int dy = y - light.y;
        if (std::abs(dx) > 72 || std::abs(dy) > 72) continue;
        const std::uint32_t value = (255u - table[static_cast<std::size_t>((dy + 72) * 145 + dx + 72)]) * a / 255u;
        expected = std::min(expected, value);
    }
    const std::vector<std::uint32_t>& buffer = w.view.textures.darkness_pixels;
    EXPECT_EQ(buffer[static_cast<std::size_t>((y - 12) * 472 + (x - 14))] >> 24, expected);
}

TEST_F(Overlays, DarkViewWithTwoLightsPicture) {
    w.world.local.appearance.weapon_kind = WeaponKind::Sword;
    w.world.local.appearance.weapon_number = 234;
    CharacterEntity& holder = AddCharacter(kRider, 16, 12);
    holder.appearance.weapon_kind = WeaponKind::Sword;
    holder.appearance.weapon_number = 234;
    holder.appearance.state = 3;
    w.Clear();
    DrawMapScene(w.world, w.Renderer(), {}, {});
    DrawDarknessOverlay(w.world, w.Renderer(), 20, kOverlayOwnId);
    ExpectGoldenPicture(CropPicture(w.Capture(), kMapViewX, kMapViewY, kMapViewWidth, kMapViewHeight),
                        "overlay_darkness");
}

TEST_F(Overlays, WeatherDrawsFromTheTimeAloneAndPutsTheRendererBack) {
    SDL_Renderer* renderer = w.Renderer();
    const SDL_Rect caller{20, 25, 400, 300};
    // Sun and unknown kinds touch nothing, not even the clip or the blend mode.
    for (std::uint8_t kind : {std::uint8_t{0}, std::uint8_t{4}}) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
        w.Clear();
        DrawWeather(renderer, kind, 5000);
        EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer));
        SDL_BlendMode blend{};
        SDL_GetRenderDrawBlendMode(renderer, &blend);
        EXPECT_EQ(blend, SDL_BLENDMODE_ADD);
        EXPECT_EQ(CountPixelsOtherThan(w.Capture(), {32, 32, 40, 255}, 0, 0, 704, 480), 0u);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);

    // At t = 0 the second raindrop runs from (45, 69) to (42, 78); the first lies outside the view.
    w.Clear();
    DrawWeather(renderer, 1, 0);
    EXPECT_NE(w.PixelAt(45, 69), kOverlayBackground);
    EXPECT_NE(w.PixelAt(42, 78), kOverlayBackground);
    EXPECT_EQ(w.PixelAt(46, 69), kOverlayBackground);
    EXPECT_EQ(CountPixelsOtherThan(w.Capture(), {32, 32, 40, 255}, 0, 0, 14, 480), 0u);
    EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer));
    SDL_BlendMode blend{};
    SDL_GetRenderDrawBlendMode(renderer, &blend);
    EXPECT_EQ(blend, SDL_BLENDMODE_NONE);

    // The caller's clip comes back for every kind.
    for (std::uint8_t kind : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}}) {
        SDL_RenderSetClipRect(renderer, &caller);
        DrawWeather(renderer, kind, 1234);
        EXPECT_TRUE(SameClip(renderer, caller)) << int{kind};
    }
    SDL_RenderSetClipRect(renderer, nullptr);

    // The birds fly on every 45 ms and flap every 180 ms: the right wing tip of the second bird, at x 102 plus the
    // flight, lies on row 85 at first and rises to row 84 at 180 ms.
    const auto tip_on_row = [&](std::uint64_t t, int row) {
        w.Clear();
        DrawWeather(renderer, 3, t);
        return w.PixelAt(102 + static_cast<int>(t / 45), row) != kOverlayBackground;
    };
    EXPECT_TRUE(tip_on_row(0, 85));
    EXPECT_TRUE(tip_on_row(135, 85));
    EXPECT_FALSE(tip_on_row(180, 85));
    EXPECT_TRUE(tip_on_row(180, 84));
}

TEST_F(Overlays, WeatherPicturesAtTimeZero) {
    for (const auto& [kind, name] : {std::pair{1, "overlay_rain"}, {2, "overlay_snow"}, {3, "overlay_birds"}}) {
        w.Clear({20, 40, 30, 255});
        DrawWeather(w.Renderer(), static_cast<std::uint8_t>(kind), 0);
        ExpectGoldenPicture(CropPicture(w.Capture(), kMapViewX, kMapViewY, kMapViewWidth, kMapViewHeight), name);
    }
}

TEST_F(Overlays, ThePathShowsSmallDiamondsAndALargeOneOnTheDestination) {
    SDL_Renderer* renderer = w.Renderer();
    const SDL_Rect caller{20, 25, 400, 300};
    const std::uint32_t marker = Blended({238, 201, 100, 220});
    const auto count = [&] { return CountPixelsOtherThan(w.Capture(), {32, 32, 40, 255}, 0, 0, 704, 480); };

    // One cell: only the large diamond, 1 + 3 + 5 + 7 + 5 + 3 + 1 pixels.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    w.Clear();
    SDL_RenderSetClipRect(renderer, &caller);
    DrawPathPreview(w.world, renderer, {{14, 9}});
    EXPECT_TRUE(SameClip(renderer, caller));
    SDL_RenderSetClipRect(renderer, nullptr);
    EXPECT_EQ(count(), 25u);
    const SDL_Point end = Anchor(14, 9);
    EXPECT_EQ(w.PixelAt(end.x - 3, end.y), marker);
    EXPECT_EQ(w.PixelAt(end.x, end.y + 3), marker);

    // Two cells: a small diamond of five pixels on the first.
    w.Clear();
    DrawPathPreview(w.world, renderer, {{13, 9}, {14, 9}});
    EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer));
    EXPECT_EQ(count(), 30u);
    const SDL_Point first = Anchor(13, 9);
    EXPECT_EQ(w.PixelAt(first.x - 1, first.y), marker);
    EXPECT_EQ(w.PixelAt(first.x - 2, first.y), kOverlayBackground);

    // Nothing for an empty path; a cell beyond the view is clipped away.
    w.Clear();
    DrawPathPreview(w.world, renderer, {});
    DrawPathPreview(w.world, renderer, {{-40, -40}});
    EXPECT_EQ(count(), 0u);
}

}  // namespace
