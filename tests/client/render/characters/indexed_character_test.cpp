// HD indexed characters: when the drawing refuses, which body frame a pose and action show, the costume over its
// plain body, the mantle's place among the layers, shields and weapons from HD models or classic frames, the
// costume effect underneath, the bounds, and the action previews of the capture pages.
#include "client/render/characters/indexed_character.h"

#include <gtest/gtest.h>

#include "client/render/characters/hd_layer_draw.h"
#include "tests/client/render/characters/hd_character_kit.h"

// Inside the kit's namespace rather than using it, so that its names stay out of the files compiled after this
// one.
namespace hd_kit {
namespace {

using IndexedCharacters = HdCharacterKit;

TEST_F(IndexedCharacters, RefusesWithoutTheProfileThePackageOrABodyModel) {
    ASSERT_TRUE(Draw(Character()));
    EXPECT_EQ(At(32, 50), Colour(BodyPart(6)));

    IndexedCharacter unmapped = Character(3);
    EXPECT_FALSE(Draw(unmapped));
    unmapped.armour_look = -1;
    EXPECT_FALSE(Draw(unmapped));

    w.view.hd_profile_active = false;
    EXPECT_FALSE(Draw(Character()));
    EXPECT_EQ(At(32, 50), kBackground);
    w.view.hd_profile_active = true;

    ClearHdCharacterBank(w.view.hd_bank);
    EXPECT_FALSE(Draw(Character()));
    EXPECT_EQ(At(32, 50), kBackground);
}

TEST_F(IndexedCharacters, TheBodyFrameFollowsPoseRowAndAction) {
    struct Case {
        const char* what;
        std::int32_t pose, direction, action;
        bool moving;
        std::uint64_t time, duration;
        std::uint8_t shown;
    };
    for (const Case& c : {
             Case{"walking: the pose's part", 7, 2, 0, true, 0, 0, BodyPart(7)},
             Case{"standing without a row of its own", 6, 2, 0, false, 0, 0, BodyPart(6)},
             Case{"standing facing right: row 56", 3, 1, 0, false, 0, 0, kRow56},
             Case{"action 6 facing down: row 30", 74, 2, 6, false, 10, 100, kRow30},
             Case{"riding takes the part whatever the action", 85, 2, 6, false, 10, 100, BodyPart(85)},
             Case{"action 22 spreads its row over the action", 100, 2, 22, false, 250, 400, kRow49Step0 + 2u},
         }) {
        ASSERT_TRUE(Draw(Acting(c.pose, c.direction, c.action, c.moving, c.time, c.duration))) << c.what;
        EXPECT_EQ(At(32, 50), Colour(c.shown)) << c.what;
    }
}

TEST_F(IndexedCharacters, HeldActionStepsPickPoseAndEmote) {
    // Action 22's third step (step index 2) shows emote 13: the classic head of face 0 is emotion frame 13.
    IndexedCharacter character = Character();
    character.face = 0;
    character.body_pose = 100;
    character.action_type = 22;
    character.action_time_ms = 250;
    character.action_duration_ms = 400;
    ASSERT_TRUE(Draw(character));
    EXPECT_EQ(At(32, 38), Colour(EmotionFrame(13)));

    character.action_time_ms = 399;
    ASSERT_TRUE(Draw(character));
    EXPECT_EQ(At(32, 38), Colour(EmotionFrame(14)));
}

TEST_F(IndexedCharacters, ACostumeCoversItsPlainBodyOnlyWhenItsFrameSaysSo) {
    IndexedCharacter character = Character(2);
    character.moving = true;  // the still parts: pose 0 covers the body, pose 1 does not
    character.body_pose = 0;
    ASSERT_TRUE(Draw(character));
    EXPECT_EQ(At(27, 50), kBackground);
    EXPECT_EQ(At(32, 50), Colour(kCostume));

    character.body_pose = 1;
    ASSERT_TRUE(Draw(character));
    EXPECT_EQ(At(27, 50), Colour(kPlainBody));
    EXPECT_EQ(At(32, 50), Colour(kCostume));
}

TEST_F(IndexedCharacters, TheMantleIsPutIntoTheBodysLayerOrder) {
    struct Case {
        std::int32_t mantle;
        std::uint32_t overlap, beside;  // a pixel the body also covers, and one of the mantle alone
    };
    for (const Case& c : {
             Case{1000, Colour(kMantleAfter), Colour(kMantleAfter)},  // "bhsw" has no 'm': it goes last
             Case{1001, Colour(BodyPart(6)), Colour(kMantleBefore)},  // before the body
             Case{-1, Colour(BodyPart(6)), kBackground},
             Case{1002, Colour(BodyPart(6)), kBackground},  // a mantle the package lacks
         }) {
        IndexedCharacter character = Character();
        character.mantle = c.mantle;
        ASSERT_TRUE(Draw(character)) << c.mantle;
        EXPECT_EQ(At(32, 50), c.overlap) << c.mantle;
        EXPECT_EQ(At(27, 50), c.beside) << c.mantle;
    }
}

TEST_F(IndexedCharacters, ShieldsAndWeaponsComeFromModelsOrClassicFramesAtScale) {
    struct Case {
        const char* what;
        std::int32_t shield, weapon_kind;
        bool shown;
        std::uint32_t shield_pixel, weapon_pixel;
    };
    for (const Case& c : {
             Case{"HD shield and sword", 1, 1, true, Colour(kShield), Colour(kSword)},
             Case{"classic shield: frame 20 + head pose 5", 2, 0, true, Colour(ClassicShieldFrame(25)), kBackground},
             Case{"a shield and a spear without either", 3, 2, true, kBackground, kBackground},
             Case{"equipment not shown", 1, 1, false, kBackground, kBackground},
         }) {
        IndexedCharacter character = Character();
        character.moving = true;
        character.scale = 2.0f;  // HD models at 1:1, classic frames doubled: both at (12..17, 34..43)
        character.shield = c.shield;
        character.weapon_kind = c.weapon_kind;
        character.weapon_number = 1;
        character.head_pose = 5;
        character.equipment_shown = c.shown;
        ASSERT_TRUE(Draw(character)) << c.what;
        EXPECT_EQ(At(12, 34), c.shield_pixel) << c.what;
        EXPECT_EQ(At(17, 43), c.shield_pixel) << c.what;
        EXPECT_EQ(At(11, 34), kBackground) << c.what;
        EXPECT_EQ(At(48, 40), c.weapon_pixel) << c.what;
    }
}

TEST_F(IndexedCharacters, TheCostumeEffectPlaysUnderneathAndOutsideTheBounds) {
    struct Case {
        const char* what;
        std::int32_t direction, action;
        bool moving;
        std::uint64_t clock, time, duration;
        std::uint32_t effect, body;
    };
    for (const Case& c : {
             Case{"standing: the world clock", 1, 0, false, 150, 0, 0, Colour(EffectFrame(1)), Colour(kRow56)},
             Case{"standing, looped", 1, 0, false, 250, 0, 0, Colour(EffectFrame(0)), Colour(kRow56)},
             Case{"action 22: the row spread over the action", 2, 22, false, 0, 300, 400, Colour(EffectFrame(3)),
                  Colour(kRow49Step0 + 3)},
             Case{"action 22 early", 2, 22, false, 0, 100, 400, Colour(EffectFrame(2)), Colour(kRow49Step0 + 1)},
             Case{"walking has no effect", 1, 0, true, 150, 0, 0, kBackground, Colour(BodyPart(6))},
             Case{"standing facing down: an empty row", 2, 0, false, 150, 0, 0, kBackground, Colour(BodyPart(6))},
         }) {
        w.world.clock_ms = c.clock;
        ScreenRect bounds;
        IndexedCharacter character =
            Acting(c.action == 22 ? 100 : 6, c.direction, c.action, c.moving, c.time, c.duration);
        character.face = -1;  // no head
        character.bounds = &bounds;
        ASSERT_TRUE(Draw(character)) << c.what;
        EXPECT_EQ(At(19, 60), c.effect) << c.what;
        EXPECT_EQ(At(32, 60), c.body) << c.what;
        EXPECT_EQ(bounds.x, 28) << c.what;  // the body's, however wide the effect
        EXPECT_EQ(bounds.w, 8) << c.what;
    }
}

TEST(HdLayerBounds, WholePixelsAroundWhatWasDrawn) {
    struct Case {
        SDL_FRect drawn;
        ScreenRect before, after;
    };
    for (const Case& c : {
             Case{{10.5f, 2.0f, 20.2f, 3.0f}, {}, {10, 2, 21, 3}}, Case{{10.5f, 2.0f, 20.6f, 3.0f}, {}, {10, 2, 22, 3}},
             Case{{-1.5f, -0.25f, 1.0f, 1.0f}, {}, {-2, -1, 2, 2}},
             Case{{10.0f, 10.0f, 2.0f, 2.0f}, {0, 0, 4, 4}, {0, 0, 12, 12}},  // the union
             Case{{10.0f, 10.0f, 2.0f, 2.0f}, {5, 5, 0, 9}, {10, 10, 2, 2}},  // an empty box is replaced
         }) {
        ScreenRect bounds = c.before;
        AccumulateDrawBounds(&bounds, c.drawn);
        EXPECT_EQ(bounds.x, c.after.x) << c.drawn.x << " " << c.drawn.w;
        EXPECT_EQ(bounds.y, c.after.y) << c.drawn.x << " " << c.drawn.w;
        EXPECT_EQ(bounds.w, c.after.w) << c.drawn.x << " " << c.drawn.w;
        EXPECT_EQ(bounds.h, c.after.h) << c.drawn.x << " " << c.drawn.w;
    }
    AccumulateDrawBounds(nullptr, {0.0f, 0.0f, 1.0f, 1.0f});
}

TEST_F(IndexedCharacters, AMantleCountsItsSizeRoundedUpNotItsFarEdge) {
    // Mantle 1000 is 20 x 20 at (-10, -36) in the file; at scale 0.21 that is x' = 32 - 1.05 = 30.95 and
    // w' = 2.1: a body part there would reach ceil(33.05) = 34, the mantle's bounds only 30 + ceil(2.1) = 33.
    const MantleFrame mantle = SelectMantleFrame(w.view, 1000, 6, -1, 0, 0);
    ASSERT_NE(mantle.model, nullptr);
    ScreenRect bounds;
    const HdLayerTarget target{&w.world, w.Renderer(), kX, kY, 0.21f, 255, &bounds};
    DrawHdMantleLayer(target, mantle, 0);
    EXPECT_EQ(bounds.x, 30);
    EXPECT_EQ(bounds.w, 3);

    ScreenRect body_bounds;
    AccumulateDrawBounds(&body_bounds, {30.95f, 0.0f, 2.1f, 1.0f});
    EXPECT_EQ(body_bounds.w, 4);
}

TEST(IndexedActionPreview, ModesChooseActionPoseAndEmote) {
    struct Case {
        std::int32_t mode, direction;
        std::uint64_t time;
        std::int32_t action, body_pose, emote;
        bool moving;
        std::uint64_t action_time, period;
    };
    for (const Case& c : {
             Case{0, 2, 5000, 0, 6, -1, false, 160, 220},
             Case{1, 2, 190, 0, 7, -1, true, 190 % 220, 220},  // the walk's second quarter: step 1
             Case{1, 2, 540, 0, 8, -1, true, 100, 220},        // its fourth: step 2
             Case{2, 1, 300, 1, 27, -1, false, 300, 440},      // swing facing right, second step
             Case{3, 3, 100, 11, 9, 0, false, 100, 220},       // emote 0 in the plain facing
             Case{4, 2, 500, 22, 102, 13, false, 500, 880},
             Case{4, 2, 1380, 22, 102, 13, false, 500, 880},  // the period repeats
             Case{5, 0, 100, 6, 72, -1, false, 100, 220},
             Case{7, 1, 100, 6, 73, -1, false, 100, 220},  // above 5 acts as 5
             Case{-4, 1, 100, 0, 3, -1, false, 100, 220},  // below 0 as 0
         }) {
        const IndexedCharacter preview = IndexedActionPreview(9, 106, c.direction, c.mode, c.time, 40);
        EXPECT_EQ(preview.action_type, c.action) << c.mode << " " << c.time;
        EXPECT_EQ(preview.body_pose, c.body_pose) << c.mode << " " << c.time;
        EXPECT_EQ(preview.emote, c.emote) << c.mode << " " << c.time;
        EXPECT_EQ(preview.moving, c.moving) << c.mode << " " << c.time;
        EXPECT_EQ(preview.action_time_ms, c.action_time) << c.mode << " " << c.time;
        EXPECT_EQ(preview.action_duration_ms, c.period) << c.mode << " " << c.time;
        EXPECT_EQ(preview.armour_look, 9);
        EXPECT_EQ(preview.face, 106);
        EXPECT_FALSE(preview.equipment_shown);
        EXPECT_EQ(preview.shield, -1);
        EXPECT_EQ(preview.x, 40);
        EXPECT_EQ(preview.y, 187);
    }
}

// The kit's character in the six preview modes at fixed times, at scale 1 and 2, wearing mantles and a crown.
TEST_F(IndexedCharacters, PreviewModesGolden) {
    constexpr std::uint64_t kTimes[] = {0, 190, 300, 100, 500, 100};
    for (const int scale : {1, 2}) {
        w.Clear();
        for (int mode = 0; mode < 6; ++mode) {
            IndexedCharacter preview = IndexedActionPreview(1, 106, 1, mode, kTimes[mode], 24 + 48 * mode);
            preview.y = scale == 1 ? 64 : 80;
            preview.scale = static_cast<float>(scale);
            preview.mantle = mode % 2 == 0 ? 1000 : 1001;
            preview.crown = mode == 3 ? 1001 : -1;
            ASSERT_TRUE(DrawIndexedCharacter(w.world, w.Renderer(), preview)) << mode;
        }
        ExpectGoldenPicture(w.Capture(), "indexed_preview_modes_x" + std::to_string(scale));
    }
}

}  // namespace
}  // namespace hd_kit
