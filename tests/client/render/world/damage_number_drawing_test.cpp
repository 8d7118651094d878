// Damage numbers over a small scene, with the interface clock held by the test and the damage font baked from
// DejaVu Sans Bold at 11 px: how numbers rise, shrink and fade, their texts and colours, and what they draw.
#include "client/render/world/damage_number_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "client/render/interface_assets/ui_textures.h"
#include "client/render/text/damage_font.h"
#include "client/ui/overlays/damage_numbers.h"
#include "client/ui/state/control_options.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "tests/client/render/world/overlay_scene_kit.h"
#include "tools/datakit/bitmap_font_writer.h"
#include "tools/datakit/text_stamp.h"

namespace {

constexpr std::uint32_t kBoar = 0x40000002;
constexpr std::uint64_t kStart = 50000;

// Packed with red in the low byte, so kGold is red FF, green E0, blue 30. Captured pictures hold
// ARGB, hence the OpaqueRedLow conversion before a pixel is compared with one of these.
constexpr std::uint32_t kMiss = 0xFFFFDCBEu, kGreen = 0xFF60FF50u, kRed = 0xFF4040FFu, kGold = 0xFF30E0FFu,
                        kWhite = 0xFFFFFFFFu;

// Holds the interface state and the clock value for each test. Adding a number takes no time
// argument, it reads the interface clock, so a test moves time by changing ticks, and Layout and
// Draw pass the same value on.
struct DamageNumbers : OverlaySceneKit {
    UiState ui;
    std::uint64_t ticks = kStart;

    void SetUp() override {
        OverlaySceneKit::SetUp();
        const std::span<const std::uint8_t> face = StampFontFile(StampFace::Bold);
        // Two fonts are needed: digits are drawn from this baked atlas, while "Miss" is measured
        // and drawn with the bitmap font placed in the glyph cache below.
        ASSERT_TRUE(BakeDamageFont(face, ui.damage_font));
        BitmapFontGlyphs glyphs;
        std::string error;
        ASSERT_TRUE(DrawSampleBitmapFontGlyphs(glyphs, error)) << error;
        ui.glyph_cache.bitmap_font_file = WriteBitmapFont(glyphs);
        // The lambda reads ticks through this at each call, so later changes to ticks show at
        // once.
        SetUiClockForTest([this] { return ticks; });
        AddCreature(kWolf, 14, 9);
        AddCreature(kBoar, 10, 9);
        AddCharacter(kPlayer, 12, 11);
    }
    void TearDown() override {
        // The installed clock points into this fixture and must be taken out before the fixture is
        // destroyed.
        SetUiClockForTest({});
        ReleaseUiTextures(ui);
    }

    // Computes the draws without removing ended numbers; dropping those is left to Draw.
    std::vector<DamageNumberDraw> Layout() const { return LayoutDamageNumbers(ui, w.world, kOverlayOwnId, ticks); }

    void Draw(float scale = 1.0f, float offset_x = 0.0f, float offset_y = 0.0f) {
        DrawDamageNumbers(ui, w.Renderer(), w.world, kOverlayOwnId, ticks, scale, offset_x, offset_y);
    }

    // Looks for an exact colour, so it finds text only where a pixel is fully covered and not
    // faded.
    bool HasPixel(std::uint32_t argb) const {
        const ArgbImage picture = w.Capture();
        return std::find(picture.pixels.begin(), picture.pixels.end(), argb) != picture.pixels.end();
    }

    std::uint64_t Drawn() const { return CountPixelsOtherThan(w.Capture(), kWorldBackground, 0, 0, 704, 480); }
};

TEST_F(DamageNumbers, AThirdHitLeavesTwoAndTheOlderShrinksRisesAndFadesWithinItsCut) {
    AddDamageNumber(ui, kWolf, 10, 0);
    ticks += 100;
    AddDamageNumber(ui, kWolf, 20, 0);
    ticks += 100;
    AddDamageNumber(ui, kWolf, 30, 0);
    ASSERT_EQ(ui.damage_numbers.size(), 2u);
    // The first hit is gone, and the second, which would have ended at 1000 ms, is cut to 200 +
    // 180 = 380 ms. The newest keeps the full 900 ms.
    EXPECT_EQ(ui.damage_numbers[0].amount, 20);
    EXPECT_EQ(ui.damage_numbers[0].end, ticks + 180);
    EXPECT_EQ(ui.damage_numbers[1].end, ticks + 900);

    const SDL_Point at = GetEntityScreenPosition(w.world, kWolf);
    std::vector<DamageNumberDraw> draws = Layout();
    ASSERT_EQ(draws.size(), 2u);
    // 100 ms in: risen lround(16 / 9) = 2 px, and one more; 10 % smaller than 1 - 0.18 p.
    EXPECT_EQ(draws[0].y, at.y - 18 - 2 - 1);
    EXPECT_NEAR(draws[0].size, 0.9 * (1.0 - 0.02), 1e-6);
    EXPECT_FLOAT_EQ(draws[0].fade, 1.0f);
    EXPECT_EQ(draws[1].y, at.y - 18);
    EXPECT_FLOAT_EQ(draws[1].size, 1.0f);

    // Half its cut time left: half faded, and shrunk by half of the cut's 15 %.
    ticks += 90;
    draws = Layout();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].fade, 0.5f);
    // 190 ms after its own start: 0.9 * (1 - 0.038) * 0.925, about 0.801. Age, being the older
    // number and the cut each contribute a factor.
    EXPECT_NEAR(draws[0].size, 0.9 * (1.0 - 0.18 * 190.0 / 900.0) * 0.925, 1e-6);

    // Now exactly at the cut end, which already counts as over: the draw removes the number.
    ticks += 90;
    Draw();
    ASSERT_EQ(ui.damage_numbers.size(), 1u);
    EXPECT_EQ(ui.damage_numbers[0].amount, 30);
}

TEST_F(DamageNumbers, ANumberRisesShrinksAndFadesOverItsTime) {
    SetBox(kWolf, 300, 150, 20, 41);
    AddDamageNumber(ui, kWolf, 570, 0);
    struct Case {
        std::uint64_t elapsed;
        std::int32_t rise;
        float size;
        float fade;
    };
    // With p = elapsed / 900, the rise is 16p rounded and the size 1 - 0.18p. Fading starts at 612
    // ms and takes the last 288 ms: at 756 ms, 144 are left, so 0.5. At 612 ms p is 0.68, giving
    // 10.88, so 11 px, and 0.8776.
    for (const Case& c : {Case{0, 0, 1.0f, 1.0f}, Case{450, 8, 0.91f, 1.0f}, Case{612, 11, 0.8776f, 1.0f},
                          Case{756, 13, 0.8488f, 0.5f}, Case{890, 16, 0.822f, 10.0f / 288.0f}}) {
        SCOPED_TRACE(c.elapsed);
        ticks = kStart + c.elapsed;
        const std::vector<DamageNumberDraw> draws = Layout();
        ASSERT_EQ(draws.size(), 1u);
        // The middle of the box, 7 px below the top plus half of what is left of its height.
        EXPECT_EQ(draws[0].y, 150 + 7 + 15 - c.rise);
        EXPECT_NEAR(draws[0].size, c.size, 1e-5);
        EXPECT_NEAR(draws[0].fade, c.fade, 1e-5);
        float advance = 0.0f;
        // The glyph table starts at the space, character 32, so '5' (53) is entry 21.
        for (const char digit : std::string("570")) advance += ui.damage_font.glyphs[digit - 32].advance;
        // The unscaled advance is rounded up before scaling and the product then rounded to
        // nearest; another order could move x by a pixel.
        const std::int32_t width = static_cast<std::int32_t>(std::lround(std::ceil(advance) * c.size));
        EXPECT_EQ(draws[0].x, 310 - width / 2);
    }
}

TEST_F(DamageNumbers, TextsAndColoursFollowTheHitAndTheEntity) {
    struct Case {
        std::uint32_t id;
        std::int32_t amount;
        std::uint8_t flag;
        const char* text;
        std::uint32_t colour;
        std::int32_t style;
    };
    // The rows fix which rule wins. A negative amount is green even with flag 255, and a
    // character's hit is red even with flag 255, which gives gold on a creature. The smallest
    // int32 has no positive int32 counterpart, so its digits need wider arithmetic.
    const Case cases[] = {
        {kWolf, 0, 1, "Miss", kMiss, -1},
        {kWolf, -25, 0, "25", kGreen, 1},
        {kPlayer, -25, 255, "25", kGreen, 1},
        {kWolf, 570, 255, "570", kGold, 2},
        {kPlayer, 570, 255, "570", kRed, 0},
        {kOverlayOwnId, 570, 0, "570", kRed, 0},
        {kWolf, 570, 0, "570", kWhite, 0},
        {kWolf, std::numeric_limits<std::int32_t>::min(), 0, "2147483648", kGreen, 1},
        {kWolf, std::numeric_limits<std::int32_t>::max(), 0, "2147483647", kWhite, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, earlier hits on the same entity would still be listed and the single-draw
        // check would fail.
        ui.damage_numbers.clear();
        AddDamageNumber(ui, c.id, c.amount, c.flag);
        const std::vector<DamageNumberDraw> draws = Layout();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].text, c.text);
        EXPECT_EQ(draws[0].colour, c.colour);
        EXPECT_EQ(draws[0].style, c.style);
    }
    // "Miss" is as wide as seven eighths of its bitmap width and a pixel between letters.
    ui.damage_numbers.clear();
    AddDamageNumber(ui, kWolf, 0, 1);
    const SDL_Point at = GetEntityScreenPosition(w.world, kWolf);
    // Three gaps between four letters, plus 7/8 of the measured width rounded to nearest by the +
    // 4: a measure of 20 gives 144 / 8 = 18, so 21 in all.
    const std::int32_t width = 3 + (7 * MeasureBitmapText(ui, "Miss") + 4) / 8;
    EXPECT_EQ(Layout()[0].x, at.x - width / 2);

    // An entity the world does not hold shows nothing; its number waits for its end.
    ui.damage_numbers.clear();
    AddDamageNumber(ui, 0x40000099, 5, 0);
    EXPECT_TRUE(Layout().empty());
    EXPECT_EQ(ui.damage_numbers.size(), 1u);
}

TEST_F(DamageNumbers, DigitsComeFromTheAtlasAndMissFromTheBitmapFontEachOutlined) {
    SDL_Renderer* renderer = w.Renderer();
    const SDL_Rect caller{20, 25, 400, 300};
    SDL_RenderSetClipRect(renderer, &caller);
    AddDamageNumber(ui, kWolf, 570, 255);
    AddDamageNumber(ui, kBoar, 0, 1);
    Draw();
    // The caller's clip is switched off by the draw, not put back.
    EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer));
    EXPECT_TRUE(HasPixel(OpaqueRedLow(kGold)));
    EXPECT_TRUE(HasPixel(OpaqueRedLow(kMiss)));
    EXPECT_TRUE(HasPixel(0xFF000000u)) << "the outline";
    EXPECT_NE(ui.damage_font.texture, nullptr);

    // Without atlas pixels the digits are not drawn at all; "Miss" still is.
    SDL_DestroyTexture(ui.damage_font.texture);
    ui.damage_font = DamageFontAtlas{};
    w.Clear();
    Draw();
    EXPECT_FALSE(HasPixel(OpaqueRedLow(kGold)));
    EXPECT_TRUE(HasPixel(OpaqueRedLow(kMiss)));
    EXPECT_EQ(ui.damage_font.texture, nullptr);
}

TEST_F(DamageNumbers, WithTheOptionOffNothingIsDrawnButEndedNumbersStillGo) {
    ui.control_options.custom_options[kShowDamage] = false;
    AddDamageNumber(ui, kWolf, 570, 0);
    ticks += 100;
    AddDamageNumber(ui, kBoar, 12, 0);
    Draw();
    EXPECT_EQ(Drawn(), 0u);
    // The wolf's number ends at exactly this time; the boar's, added 100 ms later, has 100 ms
    // left.
    ticks = kStart + 900;
    Draw();
    ASSERT_EQ(ui.damage_numbers.size(), 1u);
    EXPECT_EQ(ui.damage_numbers[0].entity_id, kBoar);
    // Nor without a renderer.
    ticks += 100;
    DrawDamageNumbers(ui, nullptr, w.world, kOverlayOwnId, ticks, 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(ui.damage_numbers.empty());
}

// "570" gold over a creature, "Miss", a green 25 over a character and 4321 over a creature, half-way up.
void AddGoldenHits(DamageNumbers& kit) {
    AddDamageNumber(kit.ui, kWolf, 570, 255);
    AddDamageNumber(kit.ui, kBoar, 0, 1);
    AddDamageNumber(kit.ui, kPlayer, -25, 0);
    AddDamageNumber(kit.ui, kOverlayOwnId, 4321, 0);
    // Half of 900 ms: risen 8 px, at size 0.91 and not yet fading. Each hit is on a different
    // entity, so none cuts another short.
    kit.ticks += 450;
}

TEST_F(DamageNumbers, GoldenHalfWayAtScaleOne) {
    AddGoldenHits(*this);
    Draw();
    const SDL_Point at = Anchor(12, 9);
    ExpectGoldenPicture(CropPicture(w.Capture(), at.x - 80, at.y - 50, 160, 100), "damage_numbers_scale1");
}

TEST_F(DamageNumbers, GoldenHalfWayAtScaleTwoWithAnOffset) {
    AddGoldenHits(*this);
    const SDL_Point at = Anchor(12, 9);
    // The local player in the middle of the target.
    const float offset_x = 352.0f - 2.0f * static_cast<float>(at.x) + 0.5f;
    // A scene point lands at scale * point + offset, so the anchor's y becomes 2y + 240 - 2y =
    // 240, the middle of 480. The x offset carries an extra half pixel, so a fractional offset is
    // covered too.
    const float offset_y = 240.0f - 2.0f * static_cast<float>(at.y);
    Draw(2.0f, offset_x, offset_y);
    // Twice the size of the scale-one crop around the same anchor, so both pictures show the same
    // piece of the scene.
    ExpectGoldenPicture(CropPicture(w.Capture(), 352 - 160, 240 - 100, 320, 200), "damage_numbers_scale2");
}

}  // namespace
