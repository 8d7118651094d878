/*
 * Checks how the local character walks ahead of the server and is brought back in line with it. A
 * step is started at once, may be put in a queue of pending steps, and is later matched by a
 * confirmation naming the direction, the cell that was left and a view offset. The tests call the
 * walking functions on a TestWorld first, then drive the same state through packet payloads on a
 * TestSession. World time moves only when a test asks for it, so the order of starting, tracking,
 * advancing and confirming decides each result.
 */
#include <gtest/gtest.h>

#include "client/session/packets/walking_packets.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/look_overrides.h"
#include "tests/client/session/world_fixture.h"

namespace {

// Starts a predicted step to the right, remembers it for confirmation and lets it finish.
void StepRight(TestWorld& t) {
    // The asserts return from this helper only, not from the calling test, which goes on with its
    // next statement.
    ASSERT_TRUE(CanStartLocalStep(t.world, 1, 0));
    StartLocalStep(t.world, 1, 0);
    TrackPendingStep(t.world, true);
    // Advancing by exactly one step time ends the step, so the next call is not refused because a
    // step is running.
    AdvanceWorld(t.world, static_cast<float>(GetLocalStepMs(t.world)) / 1000.0f);
    ASSERT_FALSE(IsLocalStepRunning(t.world));
}

// The steps lead from x = 5 to x = 13. With eight pending, StartLocalStep itself also refuses, so
// the cell stays at 13 even though the caller ignored CanStartLocalStep. Confirming the step that
// left (5, 5) frees one place.
TEST(LocalWalking, EightUnconfirmedStepsBlockTheNinthUntilTheOldestIsConfirmed) {
    TestWorld t(40, 20);
    t.Place(5, 5);
    for (int i = 0; i < 8; ++i) StepRight(t);
    EXPECT_TRUE(IsPendingStepQueueFull(t.world));
    EXPECT_FALSE(CanStartLocalStep(t.world, 1, 0));
    StartLocalStep(t.world, 1, 0);
    EXPECT_EQ(GetLocalCellX(t.world), 13);

    ApplyWalkConfirmation(t.world, 1, 5, 5, 8, 7);
    EXPECT_EQ(t.world.local.pending_steps.size(), 7u);
    EXPECT_TRUE(CanStartLocalStep(t.world, 1, 0));
    EXPECT_EQ(GetLocalCellX(t.world), 13);  // a confirmation never moves the character
}

TEST(LocalWalking, ConfirmingTheSecondOfThreeDropsTheFirstTwoAndKeepsTheView) {
    TestWorld t(40, 20);
    t.Place(5, 5);
    for (int i = 0; i < 3; ++i) StepRight(t);
    SetViewOffset(t.world, 8, 7);
    // The pending steps leave x = 5, 6 and 7. This confirms the one that left (6, 5), so the
    // earlier one goes with it and only 7 to 8 remains. Its offset (3, 3) is not taken because a
    // newer step is still pending.
    ApplyWalkConfirmation(t.world, 1, 6, 5, 3, 3);
    ASSERT_EQ(t.world.local.pending_steps.size(), 1u);
    EXPECT_EQ(t.world.local.pending_steps[0], (PendingStep{7, 5, 8, 5, 1}));
    EXPECT_EQ(std::make_pair(GetViewOffsetX(t.world), GetViewOffsetY(t.world)), std::make_pair(8, 7));

    // The newest, at the cell the character stands on, also takes the server's view offset.
    ApplyWalkConfirmation(t.world, 1, 7, 5, 9, 6);
    EXPECT_FALSE(HasPendingSteps(t.world));
    EXPECT_EQ(std::make_pair(GetViewOffsetX(t.world), GetViewOffsetY(t.world)), std::make_pair(9, 6));
}

TEST(LocalWalking, AnUnpredictedConfirmationMovesTheCharacterOnlyWhenTheCellWasNotJustSteppedOn) {
    TestWorld t(40, 20);
    t.Place(5, 5);
    StepRight(t);
    StepRight(t);  // at (7, 5); (6, 5) was stepped on
    TrackPendingStep(t.world, false);
    // After 860 ms the cell (6, 5) still counts as just stepped on, so neither the cell nor the
    // offset (4, 4) is taken. A further 1000 ms lets the identical confirmation apply both.
    t.Tick(1500 - 640);
    ApplyWalkConfirmation(t.world, 1, 5, 5, 4, 4);  // a step to (6, 5) that the client never predicted
    EXPECT_EQ(GetLocalCellX(t.world), 7);
    EXPECT_EQ(GetViewOffsetX(t.world), 7);

    t.Tick(1000);
    ApplyWalkConfirmation(t.world, 1, 5, 5, 4, 4);
    EXPECT_EQ(std::make_pair(GetLocalCellX(t.world), GetLocalCellY(t.world)), std::make_pair(6, 5));
    EXPECT_EQ(GetLocalFacing(t.world), 1);
    EXPECT_EQ(std::make_pair(GetViewOffsetX(t.world), GetViewOffsetY(t.world)), std::make_pair(4, 4));

    // The confirmation of the step that is running needs no correction.
    StartLocalStep(t.world, 0, 1);
    // Direction 2 from (6, 5) names the step to (6, 6) that is under way: the step runs on, and
    // only the view offset is taken over.
    ApplyWalkConfirmation(t.world, 2, 6, 5, 5, 5);
    EXPECT_TRUE(IsLocalStepRunning(t.world));
    EXPECT_EQ(GetViewOffsetX(t.world), 5);
}

TEST(LocalWalking, TheServersRepeatOfTheCellJustLeftIsIgnored) {
    TestWorld t(40, 20);
    t.Place(5, 5);
    StartLocalStep(t.world, 1, 0);
    ApplyServerPosition(t.world, 5, 5);
    EXPECT_TRUE(IsLocalStepRunning(t.world));
    AdvanceWorld(t.world, 1.0f);
    ApplyServerPosition(t.world, 5, 5);  // stepped on within the last two seconds
    EXPECT_EQ(GetLocalCellX(t.world), 6);
    // Once the cell is no longer recent, the same position counts as a real correction. The cell
    // (9, 9) was never stepped on, so it applies without any wait.
    t.Tick(2500);
    ApplyServerPosition(t.world, 5, 5);
    EXPECT_EQ(GetLocalCellX(t.world), 5);
    ApplyServerPosition(t.world, 9, 9);
    EXPECT_EQ(std::make_pair(GetLocalCellX(t.world), GetLocalCellY(t.world)), std::make_pair(9, 9));
}

TEST(LocalWalking, StepTimeFromSpeedBaseRidingAndWalkAnywhere) {
    TestWorld t;
    SetWalkSpeed(t.world, 0);
    EXPECT_EQ(t.world.local.walk_speed, 1);
    SetWalkSpeed(t.world, 300);
    EXPECT_EQ(t.world.local.walk_speed, 255);

    struct Case {
        std::uint16_t speed;
        std::uint8_t level;
        std::uint8_t attribute;
        std::uint64_t step_ms;
    };
    // A higher speed value means a longer step, in proportion: 90 takes 300 ms, so 65 takes 300 *
    // 65 / 90 = 216.7, rounded to 217. Speed 1 would give about 3 ms and shows the lower limit of
    // 40. A higher level shortens the step, and the attribute pair 129 and 130 marks a threshold
    // worth 20 ms.
    for (const Case& c : {Case{90, 1, 0, 300}, Case{90, 99, 0, 280}, Case{90, 1, 150, 268}, Case{65, 1, 0, 217},
                          Case{1, 1, 150, 40}, Case{90, 81, 0, 284}, Case{90, 21, 129, 296}, Case{90, 21, 130, 276}}) {
        SetWalkSpeed(t.world, c.speed);
        SetWalkBaseFromLevel(t.world, c.level, c.attribute);
        EXPECT_EQ(GetLocalStepMs(t.world), c.step_ms) << c.speed << " " << int{c.level} << " " << int{c.attribute};
    }
    // The last case left a step time of 276 ms, so 160 shows that riding replaces the computed
    // time. The second call sets the changed values back to zero, so that the later 160 comes from
    // walking anywhere alone.
    SetLocalAppearance(t.world, 0, 0, 0, 0, 2, 3, WeaponKind::None, 0, 0, -1, 0, 5, 0);
    EXPECT_EQ(GetLocalStepMs(t.world), 160u);
    SetLocalAppearance(t.world, 0, 0, 0, 0, 2, 0, WeaponKind::None, 0, 0, -1, 0, 0, 0);
    SetWalkAnywhere(t.world, true);
    t.Place(5, 5);
    StartLocalStep(t.world, 0, 1);
    EXPECT_EQ(GetLocalStepMs(t.world), 160u);
}

TEST(LocalWalking, PlacementCentresTheViewWhereTheMapAllows) {
    struct Case {
        std::int32_t width, height, x, y, view_x, view_y;
    };
    // The offset is the character's cell within a view of 17 by 15 cells, with (8, 7) as its
    // middle. At x = 99 of 100 the view starts at 100 - 17 = 83, giving 16. A map of 10 by 10 is
    // centred instead: (17 - 10) / 2 = 3 and (15 - 10) / 2 = 2. The cell (200, -4) is first
    // clamped to (99, 0).
    for (const Case& c : {Case{10, 10, 0, 0, 3, 2}, Case{100, 100, 50, 50, 8, 7}, Case{100, 100, 99, 99, 16, 14},
                          Case{100, 100, 3, 95, 3, 10}, Case{100, 100, 200, -4, 16, 0}}) {
        TestWorld t(c.width, c.height);
        t.Place(c.x, c.y);
        EXPECT_EQ(std::make_pair(GetViewOffsetX(t.world), GetViewOffsetY(t.world)), std::make_pair(c.view_x, c.view_y))
            << c.x << "," << c.y;
        EXPECT_EQ(t.world.local.drawn_x, static_cast<float>(GetLocalCellX(t.world) * 24));
    }
}

// The view offset after a step agrees with where a placement on the new cell puts it, in the middle of a map and
// at its far edges alike.
TEST(LocalWalking, StepsScrollTheViewOffsetLikeAPlacement) {
    TestWorld t(40, 30);
    t.Place(20, 15);
    // These steps are not passed to TrackPendingStep, so nineteen can follow one another without a
    // confirmation.
    for (int i = 0; i < 19; ++i) {
        StartLocalStep(t.world, 1, 0);
        AdvanceWorld(t.world, 1.0f);
        // The view stops scrolling once it reaches the map's edge, from x = 40 - 17 + 8 = 31 on.
        // At x = 32 the offset is 9, and at the last column, 39, it is 16. For rows the limit is
        // 30 - 15 + 7 = 22.
        const std::int32_t expected = 8 + std::max(0, GetLocalCellX(t.world) - 31);
        EXPECT_EQ(GetViewOffsetX(t.world), expected) << GetLocalCellX(t.world);
    }
    for (int i = 0; i < 14; ++i) {
        StartLocalStep(t.world, 0, 1);
        AdvanceWorld(t.world, 1.0f);
        const std::int32_t expected = 7 + std::max(0, GetLocalCellY(t.world) - 22);
        EXPECT_EQ(GetViewOffsetY(t.world), expected) << GetLocalCellY(t.world);
    }
    EXPECT_EQ(std::make_pair(GetViewOffsetX(t.world), GetViewOffsetY(t.world)), std::make_pair(16, 14));
}

TEST(LocalWalking, AStepIsDrawnInQuarterCells) {
    TestWorld t;
    t.Place(5, 5);
    SetWalkSpeed(t.world, 90);
    t.world.local.walk_base = 75;  // 300 ms
    StartLocalStep(t.world, 1, 0);
    EXPECT_EQ(GetLocalFacing(t.world), 1);
    std::vector<float> positions;
    std::vector<std::int32_t> frames;
    while (IsLocalStepRunning(t.world)) {
        positions.push_back(t.world.local.drawn_x / 24.0f - 5.0f);
        frames.push_back(t.world.local.walk_frame);
        AdvanceWorld(t.world, 1.0f / 60.0f);
    }
    // std::unique drops only neighbouring repeats, so the many samples of one quarter shrink to
    // one value while the walk frame 0 between 1 and 2 survives.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    // Quarter cells are 6 pixels and exact in binary, so floats can be compared directly. The
    // value 1.0 is missing because the loop ends with the step; the final 6 * 24 = 144 is checked
    // below.
    EXPECT_EQ(positions, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(frames, (std::vector<std::int32_t>{0, 1, 0, 2}));
    EXPECT_EQ(GetLocalCellX(t.world), 6);
    EXPECT_EQ(t.world.local.drawn_x, 144.0f);
    EXPECT_EQ(t.world.local.walk_frame, 0);
}

TEST(LocalWalking, NoStepWhileLockedRunningOrIntoTheSameCell) {
    TestWorld t(10, 10);
    t.Place(9, 9);
    EXPECT_FALSE(CanStartLocalStep(t.world, 0, 0));
    EXPECT_FALSE(CanStartLocalStep(t.world, 1, 0));  // clamped back onto the own cell
    SetMovementLock(t.world, true);
    EXPECT_FALSE(CanStartLocalStep(t.world, -1, 0));
    SetMovementLock(t.world, false);
    StartLocalStep(t.world, -1, 0);
    EXPECT_FALSE(CanStartLocalStep(t.world, 0, -1));
    TrackPendingStep(t.world, true);
    TrackPendingStep(t.world, true);  // the same step once
    EXPECT_EQ(t.world.local.pending_steps.size(), 1u);
    // Turning tracking off also empties the queue, so no old step waits for a confirmation.
    SetStepTrackingOff(t.world, true);
    EXPECT_FALSE(HasPendingSteps(t.world));
}

TEST(WalkingPackets, EachPacketWithAValidATruncatedAndAnOversizedPayload) {
    using Apply = bool (*)(ProtocolSession&, std::span<const std::uint8_t>, std::string&);
    struct Case {
        Apply apply;
        Bytes valid;
        Bytes truncated;
        Bytes oversized;
        bool oversized_ok;
        const char* error;
    };
    // The first three handlers accept extra bytes after the fields they need, while the speed
    // packet must be exactly three bytes long. The longer position payload also carries a view
    // offset before its spare byte.
    const Case cases[] = {
        {ApplyPositionCorrectionPacket, Join({U16(3), U16(4)}), Join({U16(3), {0}}),
         Join({U16(3), U16(4), U16(2), U16(1), {9}}), true, "Packet posisi 0x04 terpotong."},
        {ApplyWalkConfirmationPacket, Join({{1}, U16(3), U16(4), U16(8), U16(7)}), Join({{1}, U16(3), U16(4), U16(8)}),
         Join({{1}, U16(3), U16(4), U16(8), U16(7), {0, 0}}), true, "Packet konfirmasi gerak 0x26 terpotong."},
        {ApplyMovementLockPacket, {0}, {}, {0, 1, 2}, true, "Packet kunci gerak 0x51 terpotong."},
        {ApplySpeedPacket,
         Join({{1}, U16(120)}),
         {1, 0},
         Join({{1}, U16(120), {0}}),
         false,
         "Packet speed Classic terpotong / nilai tidak valid."},
    };
    for (const Case& c : cases) {
        TestSession t;
        EXPECT_TRUE(c.apply(t.session, c.valid, t.error)) << c.error;
        std::string error;
        EXPECT_FALSE(c.apply(t.session, c.truncated, error));
        EXPECT_EQ(error, c.error);
        // Cleared because the truncated payload left its message here, and an accepted oversized
        // payload must leave the string empty.
        error.clear();
        EXPECT_EQ(c.apply(t.session, c.oversized, error), c.oversized_ok) << c.error;
        EXPECT_EQ(error, c.oversized_ok ? "" : c.error);
    }
}

TEST(WalkingPackets, PacketsMoveLockAndSpeedTheLocalCharacter) {
    TestSession t;
    t.Place(5, 5);
    // The row offset 30 lies outside the view and is limited to 14, its last row.
    ASSERT_TRUE(ApplyPositionCorrectionPacket(t.session, Join({U16(12), U16(4), U16(2), U16(30)}), t.error));
    EXPECT_EQ(std::make_pair(GetLocalCellX(t.world), GetLocalCellY(t.world)), std::make_pair(12, 4));
    EXPECT_EQ(std::make_pair(GetViewOffsetX(t.world), GetViewOffsetY(t.world)), std::make_pair(2, 14));
    // Direction 6 acts as 2, a step down from (12, 4). Nothing was predicted and (12, 5) was not
    // just stepped on, so the character moves there.
    ASSERT_TRUE(ApplyWalkConfirmationPacket(t.session, Join({{6}, U16(12), U16(4), U16(9), U16(7)}), t.error));
    EXPECT_EQ(std::make_pair(GetLocalCellX(t.world), GetLocalCellY(t.world)), std::make_pair(12, 5));
    EXPECT_EQ(GetSessionCounters(t.session)[static_cast<std::size_t>(SessionCounter::Positions)], 2u);

    // Zero locks and a nonzero value such as 5 unlocks, the reverse of a usual flag.
    ASSERT_TRUE(ApplyMovementLockPacket(t.session, Bytes{0}, t.error));
    EXPECT_TRUE(IsMovementLocked(t.world));
    ASSERT_TRUE(ApplyMovementLockPacket(t.session, Bytes{5}, t.error));
    EXPECT_FALSE(IsMovementLocked(t.world));

    ASSERT_TRUE(ApplySpeedPacket(t.session, Join({{1}, U16(255)}), t.error));
    EXPECT_EQ(t.world.local.walk_speed, 255);
    // Unlike SetWalkSpeed, which clamps to 1 to 255, the packet refuses 0 and 256, and also a
    // first byte of 2. The speed set before stays in force.
    for (const Bytes& bad : {Join({{1}, U16(0)}), Join({{1}, U16(256)}), Join({{2}, U16(100)})}) {
        EXPECT_FALSE(ApplySpeedPacket(t.session, bad, t.error));
    }
    EXPECT_EQ(t.world.local.walk_speed, 255);
}

}  // namespace
