// Poses and HD rows for a character's weapon, state and action, and the preview settings' ranges.
#include "client/render/characters/character_pose.h"

#include <gtest/gtest.h>

#include "client/render/world/preview_settings.h"

namespace {

// The step length goes into duration_ms, so that field is the time of one step, not of the whole
// action: a swing built with 200 runs for 400 ms.
CharacterAction Action(std::uint8_t code, std::uint64_t start_ms, std::uint32_t step_ms) {
    CharacterAction action;
    action.code = code;
    action.start_ms = start_ms;
    action.duration_ms = step_ms;
    return action;
}

// The rows pin a precedence: riding wins over a running action, an action wins over the weapon's
// walking pose, and the walking pose returns as soon as the action has run out.
TEST(CharacterPose, PosesFollowWeaponStateAndTheRunningAction) {
    struct Case {
        const char* what;
        std::int32_t weapon;
        std::uint8_t state;
        // Direction and step combine as direction x 3 + step, so direction 2 and step 1 give 7.
        // The step counts only in the walking pose; the emote rows pass steps 2 and 1 and still
        // expect the standing poses 6 and 9.
        std::int32_t direction, step;
        CharacterAction action;
        std::uint64_t now;
        // The head is expected apart from the body because the weapon's offset is not added to it:
        // a sword at direction 0, step 2 gives body 12 + 2 = 14 but head 2.
        std::int32_t body, head;
        bool equipment;
    };
    // Without an action the body is the walking pose plus an offset: 0 for bare hands or an
    // unknown weapon, 12 for sword and fan, 32 for the spear, 52 for the bow, and 80 when riding.
    // The riding row passes a swing that is still running, and expects 80 + 10 = 90 all the same.
    for (const Case& c : {
             // A swing has two steps per direction, so its body is a base + direction x 2 + step,
             // the base being 24 for the sword, 44 for the spear and 64 for the bow; the head uses
             // base 12. At 1250 the spear swing is in step (1250 - 1000) / 200 = 1, giving body 44
             // + 4 + 1 = 49 and head 17. The end is exclusive: 1400 is already standing. A step
             // time of 0 also means standing.
             Case{"bare hands", kWeaponNone, 0, 2, 1, {}, 0, 7, 7, true},
             Case{"sword", kWeaponSword, 0, 0, 2, {}, 0, 14, 2, true},
             Case{"fan", kWeaponFan, 0, 3, 0, {}, 0, 21, 9, true},
             Case{"bow", kWeaponBow, 0, 1, 2, {}, 0, 57, 5, true},
             Case{"unknown weapon", 9, 0, 1, 0, {}, 0, 3, 3, true},
             Case{"riding", kWeaponSpear, kStateRiding, 3, 1, Action(1, 0, 500), 100, 90, 10, false},
             // A spear swing: two steps of 200 ms from 1000.
             Case{"swing, first step", kWeaponSpear, 0, 2, 0, Action(1, 1000, 200), 1000, 48, 16, true},
             Case{"swing, second step", kWeaponSpear, 0, 2, 0, Action(1, 1000, 200), 1250, 49, 17, true},
             Case{"swing over", kWeaponSpear, 0, 2, 0, Action(1, 1000, 200), 1400, 38, 6, true},
             Case{"swing not yet", kWeaponSpear, 0, 2, 0, Action(1, 1000, 200), 999, 38, 6, true},
             Case{"swing, bow", kWeaponBow, 0, 1, 0, Action(1, 0, 100), 150, 67, 15, true},
             Case{"swing, sword", kWeaponSword, 0, 3, 0, Action(1, 0, 100), 0, 30, 18, true},
             Case{"no step time", kWeaponSword, 0, 3, 0, Action(1, 0, 0), 0, 21, 9, true},
             Case{"action 2", kWeaponSword, 0, 1, 1, Action(2, 0, 100), 199, 27, 4, false},
             Case{"action 3", kWeaponNone, 0, 2, 0, Action(3, 0, 100), 50, 68, 6, false},
             Case{"action 4", kWeaponNone, 0, 2, 0, Action(4, 0, 100), 50, 78, 6, false},
             Case{"action 5", kWeaponNone, 0, 3, 0, Action(5, 0, 100), 50, 79, 9, false},
             Case{"action 6", kWeaponNone, 0, 1, 0, Action(6, 0, 100), 50, 73, 3, false},
             Case{"action 7", kWeaponNone, 0, 1, 0, Action(7, 0, 100), 50, 92, 3, false},
             Case{"action 8", kWeaponNone, 0, 1, 0, Action(8, 0, 100), 50, 92, 3, false},
             Case{"action 9", kWeaponNone, 0, 1, 0, Action(9, 0, 100), 50, 97, 3, false},
             Case{"action 10", kWeaponNone, 0, 1, 0, Action(10, 0, 100), 50, 93, 3, false},
             Case{"action 20", kWeaponNone, 0, 1, 0, Action(20, 0, 100), 50, 95, 3, false},
             Case{"action 24", kWeaponNone, 0, 0, 0, Action(24, 0, 100), 50, 96, 0, false},
             Case{"action 22, last step", kWeaponNone, 0, 2, 0, Action(22, 0, 100), 350, 103, 6, false},
             Case{"action 22 over", kWeaponNone, 0, 2, 0, Action(22, 0, 100), 400, 6, 6, true},
             Case{"emote 12", kWeaponSword, 0, 2, 2, Action(12, 0, 100), 10, 6, 6, false},
             Case{"emote 21", kWeaponSword, 0, 3, 1, Action(21, 0, 100), 99, 9, 9, false},
             Case{"type 25", kWeaponSword, 0, 3, 1, Action(25, 0, 100), 10, 22, 10, true},
         }) {
        // Action 22 has four steps where a swing has two: at 350 it shows step 3 (pose 103), and
        // at 400 it is over and the equipment is back.
        const CharacterPose pose = SelectCharacterPose(c.weapon, c.state, c.direction, c.step, c.action, c.now);
        EXPECT_EQ(pose.body_pose, c.body) << c.what;
        EXPECT_EQ(pose.head_pose, c.head) << c.what;
        EXPECT_EQ(pose.equipment_shown, c.equipment) << c.what;
    }
}

// A result of -1 means that no action row applies.
TEST(CharacterPose, HdRowsOfStandingAndActions) {
    struct Case {
        std::int32_t direction;
        bool moving, armed;
        std::int32_t type, row;
    };
    // Standing rows start at 55 unarmed and at 59 armed, plus the direction: armed facing 2 gives
    // 61, and direction 5 is masked to 1 and gives 56.
    for (const Case& c : {
             // Moving gives -1 only for type 0 here; type 20 keeps its row 47 while moving.
             Case{2, true, true, 0, -1},  // walking: the pose's part
             Case{2, false, true, 0, 61},
             Case{5, false, false, 0, 56},  // only the low two bits of the direction
             Case{1, false, false, 6, 29},
             Case{3, false, false, 22, 49},
             Case{3, true, false, 20, 47},
             Case{2, false, false, 24, 53},
             Case{1, false, false, 9, 34},
             Case{0, false, false, 10, 37},
             Case{0, false, false, 5, -1},
             Case{0, false, false, 15, -1},
             Case{0, false, false, -3, -1},
         }) {
        EXPECT_EQ(GetHdActionRow(c.direction, c.moving, c.armed, c.type), c.row)
            << c.direction << " " << c.moving << " " << c.armed << " " << c.type;
    }
}

// The halved rows are 55 to 62, the same standing rows that GetHdActionRow returns. Rows 54 and 63
// check the limits on both sides.
TEST(CharacterPose, IdleRowsRunAtHalfSpeedWithoutADuration) {
    struct Case {
        std::int32_t row;
        std::uint64_t time, duration, scaled;
    };
    // Halving rounds down, so 199 becomes 99 and 1 becomes 0. A duration other than 0 leaves the
    // time as it is, even for an idle row.
    for (const Case& c : {Case{56, 199, 0, 99}, Case{56, 199, 400, 199}, Case{54, 199, 0, 199},
                          Case{63, 60000, 0, 60000}, Case{55, 1, 0, 0}, Case{62, 401, 0, 200}}) {
        EXPECT_EQ(ScaleIdleRowTime(c.row, c.time, c.duration), c.scaled) << c.row << " " << c.time;
    }
}

// One WorldView serves the whole test, so the defaults must be checked before the first setter
// runs, and later blocks build on the values left by earlier ones.
TEST(PreviewSettings, DefaultsAndRanges) {
    WorldView world;
    EXPECT_EQ(world.hd_preview.pose, -1);
    EXPECT_FALSE(world.hd_online_preview);
    EXPECT_TRUE(world.hd_profile_active);
    EXPECT_EQ(world.mantle_preview, -1);
    EXPECT_FALSE(world.mantle_preview_idle);
    EXPECT_EQ(world.head_study_hair, 0);
    EXPECT_EQ(world.head_study_crown, -1);
    EXPECT_FALSE(world.head_study_preview);
    EXPECT_EQ(world.hd_mapped_body, -1);
    EXPECT_EQ(world.local_pose_override, -1);
    EXPECT_EQ(world.weapon_frame_offset, -1);

    // Both pose setters clamp to -1..103 instead of refusing. The first element spells out
    // std::pair because the type of the list cannot be deduced from bare braces.
    for (const auto& [given, kept] : {std::pair{200, 103}, {-5, -1}, {40, 40}}) {
        SetHdPreviewPose(world, given);
        EXPECT_EQ(world.hd_preview.pose, kept);
        SetLocalPoseOverride(world, given);
        EXPECT_EQ(world.local_pose_override, kept);
    }

    // A colour other than 0 is planted first, so that the reset to 0 by an accepted mantle can be
    // seen.
    world.mantle_preview_colour = 7;
    EXPECT_TRUE(SetMantlePreview(world, 162));
    EXPECT_EQ(world.mantle_preview, 162);
    EXPECT_EQ(world.mantle_preview_colour, 0);
    world.mantle_preview_colour = 7;
    // Values just outside -1..162 are refused, not clamped, and a refusal must leave both the
    // mantle and its colour untouched.
    for (const std::int32_t refused : {163, -2}) {
        EXPECT_FALSE(SetMantlePreview(world, refused));
        EXPECT_EQ(world.mantle_preview, 162);
        EXPECT_EQ(world.mantle_preview_colour, 7);
    }
    EXPECT_TRUE(SetMantlePreview(world, -1));
    EXPECT_EQ(world.mantle_preview, -1);

    // Hair is clamped to 0..5 and the crown to -1..515. The two calls cross the limits in opposite
    // directions, so all four ends are covered.
    SetHeadStudyPreview(world, 9, -7, true);
    EXPECT_EQ(world.head_study_hair, 5);
    EXPECT_EQ(world.head_study_crown, -1);
    EXPECT_TRUE(world.head_study_preview);
    SetHeadStudyPreview(world, -1, 600, false);
    EXPECT_EQ(world.head_study_hair, 0);
    EXPECT_EQ(world.head_study_crown, 515);
    EXPECT_FALSE(world.head_study_preview);

    // Each value differs from the default checked above, so a setter that stored nothing would
    // fail here.
    SetHdOnlinePreview(world, true);
    SetHdProfileActive(world, false);
    SetMantlePreviewIdle(world, true);
    SetHdMappedBody(world, 4000);
    SetWeaponFrameOffset(world, 12);
    EXPECT_TRUE(world.hd_online_preview);
    EXPECT_FALSE(world.hd_profile_active);
    EXPECT_TRUE(world.mantle_preview_idle);
    EXPECT_EQ(world.hd_mapped_body, 4000);
    EXPECT_EQ(world.weapon_frame_offset, 12);
}

}  // namespace
