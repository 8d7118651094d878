/*
 * Feeds walk, turn and despawn calls into a test world and checks the timing that other characters
 * and creatures get from them. A walk call becomes a timed segment in the entity's queue, and
 * position, facing and walk frame are then read from the segment that covers a given clock time.
 * The tests move the clock by hand, through Tick or AdvanceWorld, so the order of clock moves and
 * packets decides each expected number.
 */
#include <gtest/gtest.h>

#include "client/session/walking/remote_movement.h"
#include "tests/client/session/world_fixture.h"

namespace {

constexpr std::uint32_t kWalker = 300;

// Walk packets of one character along a row, each from the cell the previous one reached, at the given gaps.
void WalkRight(TestWorld& t, std::int32_t& x, const std::vector<std::uint64_t>& gaps) {
    // The gap passes before its packet, so a first gap of 0 sends a walk at the current time. x is
    // a reference, so a later call goes on from the cell reached here.
    for (std::uint64_t gap : gaps) {
        t.Tick(gap);
        ApplyEntityWalk(t.world, kWalker, x, 5, 1);
        ++x;
    }
}

TEST(RemoteMovement, TheStepTimeFollowsTheMedianOfTheObservedIntervals) {
    TestWorld t(100, 20);
    t.Tick(5000);
    AddOrUpdateCharacter(t.world, t.Character(kWalker, 1, 5));
    std::int32_t x = 1;
    WalkRight(t, x, {0});
    // The reference stays valid because the later walks change this entry and add none to the
    // vector.
    const CharacterEntity& walker = t.world.characters[0];
    EXPECT_EQ(walker.step_ms, 400u);
    WalkRight(t, x, {280});
    EXPECT_EQ(walker.step_ms, 280u);
    WalkRight(t, x, {280, 280});
    EXPECT_EQ(walker.step_ms, 280u);
    WalkRight(t, x, {600});  // a pause: not recorded, and a new run
    EXPECT_EQ(walker.step_ms, 280u);
    EXPECT_EQ(walker.interval_count, 3);

    TestWorld u(100, 20);
    u.Tick(5000);
    AddOrUpdateCharacter(u.world, u.Character(kWalker, 1, 5));
    x = 1;
    // The 500 ms gap is left out as a pause, yet the intervals before it still count. Four values
    // remain, and the upper of the two middle ones is taken.
    WalkRight(u, x, {0, 280, 290, 270, 500, 285});
    EXPECT_EQ(u.world.characters[0].step_ms, 285u);  // sorted 270, 280, 285, 290: element 2
}

TEST(RemoteMovement, ARidingCharacterStepsIn160MsAndRecordsNoIntervals) {
    TestWorld t(100, 20);
    t.Tick(5000);
    AddOrUpdateCharacter(t.world, t.Character(kWalker, 1, 5, 3));
    std::int32_t x = 1;
    // The packets come 150 ms apart and the steps still last 160 ms, so the riding time does not
    // follow the arrivals.
    WalkRight(t, x, {0, 150, 150});
    const CharacterEntity& rider = t.world.characters[0];
    EXPECT_EQ(rider.interval_count, 0);
    // Without this check an empty queue would let the loop below pass without comparing anything.
    ASSERT_FALSE(rider.segments.empty());
    for (const MovementSegment& segment : rider.segments) EXPECT_EQ(segment.duration_ms, 160u);
}

TEST(RemoteMovement, StepsQueueEndToEndAndAWalkFromElsewhereStartsAfresh) {
    TestWorld t(100, 20);
    t.Tick(5000);
    AddOrUpdateCharacter(t.world, t.Character(kWalker, 1, 5));
    std::int32_t x = 1;
    // The first step lasts 400 ms and the third packet comes after 200 ms, so all three steps are
    // still queued.
    WalkRight(t, x, {0, 100, 100});
    const CharacterEntity& walker = t.world.characters[0];
    ASSERT_EQ(walker.segments.size(), 3u);
    EXPECT_EQ(walker.segments[1].start_ms, walker.segments[0].start_ms + walker.segments[0].duration_ms);
    EXPECT_EQ(walker.walk_count, 3u);

    ApplyEntityWalk(t.world, kWalker, 40, 5, 2);  // not where it is
    ASSERT_EQ(walker.segments.size(), 1u);
    EXPECT_EQ(walker.segments[0].start_ms, t.world.clock_ms);
    EXPECT_EQ(walker.stop_ms, t.world.clock_ms);
    EXPECT_EQ(std::make_pair(walker.x, walker.y), std::make_pair(40, 6));

    // Nine walks in one frame: the ninth finds eight queued steps and starts the queue again.
    std::int32_t y = 6;
    // The walk from (40, 5) above is the first of the nine. Seven turns of this loop fill the
    // queue to eight, and the last turn leaves one segment.
    for (int i = 0; i < 8; ++i) ApplyEntityWalk(t.world, kWalker, 40, y++, 2);
    EXPECT_EQ(walker.segments.size(), 1u);
}

TEST(RemoteMovement, PositionFacingAndWalkFrameFollowTheCoveringStep) {
    TestWorld t(100, 20);
    t.Tick(1000);
    AddOrUpdateCharacter(t.world, t.Character(kWalker, 4, 5));
    EXPECT_EQ(ApplyEntityWalk(t.world, kWalker, 4, 5, 1), 1);
    const CharacterEntity& walker = t.world.characters[0];
    struct Case {
        std::uint64_t at;
        float x;
        std::int32_t frame;
    };
    // The step runs from 1000 to 1400 ms. At 1100 a quarter is done, so x is 4 + 100/400 = 4.25.
    // The end time itself no longer counts as moving.
    for (const Case& c :
         {Case{1000, 4.0f, 0}, Case{1100, 4.25f, 1}, Case{1200, 4.5f, 0}, Case{1300, 4.75f, 2}, Case{1400, 5.0f, 0}}) {
        EXPECT_FLOAT_EQ(GetCharacterPositionAt(walker, c.at).first, c.x) << c.at;
        EXPECT_EQ(GetWalkFrameAt(walker, c.at), c.frame) << c.at;
        EXPECT_EQ(IsCharacterMovingAt(walker, c.at), c.at < 1400) << c.at;
    }

    // A turn during the step waits for its end.
    SetEntityDirection(t.world, kWalker, 2);
    EXPECT_EQ(GetCharacterFacingAt(walker, t.world.clock_ms), 1);
    EXPECT_EQ(walker.pending_facing, 2);
    AdvanceWorld(t.world, 0.2f);
    EXPECT_EQ(walker.direction, 1);
    // The clock goes from 1200 to 1450 ms, past the step's end at 1400, so the waiting turn is
    // applied and the queue is emptied.
    AdvanceWorld(t.world, 0.25f);
    EXPECT_EQ(walker.direction, 2);
    EXPECT_TRUE(walker.segments.empty());
    EXPECT_EQ(walker.pending_facing, -1);
}

TEST(RemoteMovement, TheClockCarriesFractionsAndNeverRunsBack) {
    TestWorld t;
    AdvanceWorld(t.world, -0.5f);
    EXPECT_EQ(t.world.clock_ms, 0u);
    // 0.0625 s is 62.5 ms and is exact in a float. The clock shows 62 and keeps the half, which
    // makes the second advance reach 125 instead of 124.
    AdvanceWorld(t.world, 0.0625f);
    EXPECT_EQ(t.world.clock_ms, 62u);
    AdvanceWorld(t.world, 0.0625f);
    EXPECT_EQ(t.world.clock_ms, 125u);
    AdvanceWorld(t.world, std::numeric_limits<float>::quiet_NaN());
    AdvanceWorld(t.world, std::numeric_limits<float>::infinity());
    EXPECT_GE(t.world.clock_ms, 125u);
}

TEST(RemoteMovement, ADyingCreatureIsRemovedWhenItsDeathAnimationIsOver) {
    TestWorld t;
    // Look 1 dies in 120 + 1 + 80 ms (a frame of 0 counts as 1); look 0 has no death animation.
    t.view.creature_table.definitions.resize(2);
    t.view.creature_table.definitions[1].blocks = {{DnaFrame{0, 120, 0}, DnaFrame{1, 0, 0}, DnaFrame{2, 80, 0}}};
    for (std::uint16_t look : {std::uint16_t{0}, std::uint16_t{1}}) {
        const std::uint32_t id = 0x40000010u + look;
        AddOrUpdateCreature(t.world, t.Creature(id, look, 1, look));
        // The zero bar must come before the despawn, since it is what makes the creature die in
        // place instead of being parked.
        SetHealthBar(t.world, id, 0, 0);
        DespawnEntity(t.world, id);
    }
    AdvanceWorld(t.world, 0.2f);
    EXPECT_EQ(GetCreatureCount(t.world), 2u);
    AdvanceWorld(t.world, 0.001f);
    ASSERT_EQ(GetCreatureCount(t.world), 1u);
    EXPECT_EQ(t.world.creatures[0].look, 0);
    // Look 0 is still there at 200 + 1 + 298 = 499 ms and gone at 500, the time a creature without
    // a death animation stays.
    AdvanceWorld(t.world, 0.298f);
    EXPECT_EQ(GetCreatureCount(t.world), 1u);
    AdvanceWorld(t.world, 0.001f);
    EXPECT_EQ(GetCreatureCount(t.world), 0u);
}

}  // namespace
