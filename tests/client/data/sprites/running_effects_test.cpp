/*
 * Runs the effect player on a hand-built table, with no archive and no renderer. A start looks up
 * a record and adds a running effect to a cell, a map point or an entity, or replaces the same
 * effect already there. Advancing adds milliseconds to the running effects and ends those whose
 * time is over; detaching moves an entity's effects to a cell or ends them. The tests share no
 * state, since each builds its own Effects, and they read the running list by index, so the order
 * of the starts matters.
 */
#include "client/data/sprites/running_effects.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint32_t kTimed = 234;    // loops, so it can run for a time
constexpr std::uint32_t kOnce = 115;     // no loop: plays once whatever the time
constexpr std::uint32_t kNoFrames = 50;  // a record without frames

std::vector<EffectFrame> Steps(std::vector<std::uint32_t> durations) {
    std::vector<EffectFrame> steps;
    // Only the duration differs between steps; the other fields are the same filler, as the tests
    // here depend on timing alone.
    for (const std::uint32_t duration : durations) steps.push_back(EffectFrame{1, duration, 1.0f, 0});
    return steps;
}

// A player with a table only: starting and advancing need no frames.
struct Effects {
    EffectPlayer player;
    Effects() {
        EffectAnimation timed;
        // Records are stored under one less than the number an effect is started with: 234 is
        // found as 233. A running effect's definition holds the stored number, so kOnce shows up
        // there as 114.
        timed.number = kTimed - 1;
        timed.overlay_frames = Steps({100, 100, 100, 100});
        // Steps 1 to 3 are indexes into the four steps above, so both ends exist and the record
        // counts as looping. One pass over the lane takes 400 ms.
        timed.overlay_loop_start = 1;
        timed.overlay_loop_end = 3;
        EffectAnimation once;
        once.number = kOnce - 1;
        // A step of 0 ms counts as 1 ms, which makes this lane 51 ms long. The effect still lasts
        // until the longer scene lane is over.
        once.overlay_frames = Steps({0, 50});  // 1 + 50 ms
        once.scene_frames = Steps({60, 40});   // 100 ms, the longer lane
        // Two steps have the indexes 0 and 1, so an end of 2 lies just past them. That keeps this
        // effect untimed even when it is started with seconds.
        once.scene_loop_start = 1;
        once.scene_loop_end = 2;  // names no step: not a loop
        EffectAnimation empty;
        empty.number = kNoFrames - 1;
        player.table.animations = {timed, once, empty};
    }
};

// The second start asks for 5 seconds but its record has no loop, and the last two ask for 0 and
// -3 seconds of a looping record. All three run untimed, for one pass over their longest lane.
TEST(RunningEffects, TimedEffectsRunTheirSecondsAndOthersPlayOnce) {
    Effects e;
    StartEffectAtCell(e.player, kTimed, 10, 12, 5);
    StartEffectAtCell(e.player, kOnce, 10, 12, 5);
    StartEffectAtCell(e.player, kTimed, 11, 12, 0);
    StartEffectAtCell(e.player, kTimed, 12, 12, -3);
    ASSERT_EQ(GetActiveEffectCount(e.player), 4u);
    EXPECT_TRUE(e.player.running[0].timed);
    EXPECT_EQ(e.player.running[0].duration_ms, 5000u);
    EXPECT_FALSE(e.player.running[1].timed);
    EXPECT_FALSE(e.player.running[2].timed);

    // The advances add up: 99, 100, 399, 400, 4999 and 5000 ms. Each end is checked 1 ms before it
    // is due and again exactly on it, so an effect is gone as soon as its elapsed time equals its
    // duration.
    AdvanceEffects(e.player, 99);
    EXPECT_EQ(GetActiveEffectCount(e.player), 4u);
    AdvanceEffects(e.player, 1);  // the one-shot lanes: 100 ms for the effect that plays once
    EXPECT_EQ(GetActiveEffectCount(e.player), 3u);
    AdvanceEffects(e.player, 299);
    EXPECT_EQ(GetActiveEffectCount(e.player), 3u);
    AdvanceEffects(e.player, 1);  // the timed effect's lane played once: 400 ms
    EXPECT_EQ(GetActiveEffectCount(e.player), 1u);
    AdvanceEffects(e.player, 4599);
    EXPECT_EQ(GetActiveEffectCount(e.player), 1u);
    AdvanceEffects(e.player, 1);
    EXPECT_EQ(GetActiveEffectCount(e.player), 0u);
}

// An effect is the same one only if its number, its kind of place and the place itself all match.
// Ten starts leave seven effects: the repeats at cell 3,4, on entity 77 and at point 250,204
// replace, while kOnce at cell 3,4 runs beside kTimed there.
TEST(RunningEffects, StartingAgainAtTheSamePlaceReplaces) {
    Effects e;
    StartEffectAtCell(e.player, kTimed, 3, 4, 5);
    AdvanceEffects(e.player, 300);
    // Each repeat directly follows the effect it replaces, so the indexes checked below hold
    // whether the player reuses the slot or appends.
    StartEffectAtCell(e.player, kTimed, 3, 4, 5);
    StartEffectAtCell(e.player, kTimed, 3, 5, 5);
    StartEffectAtCell(e.player, kOnce, 3, 4, 5);
    StartEffectOnEntity(e.player, kTimed, 77, 5);
    StartEffectOnEntity(e.player, kTimed, 77, 9);
    StartEffectOnEntity(e.player, kTimed, 78, 9);
    StartEffectAtPoint(e.player, kTimed, 250, 204, 5);
    StartEffectAtPoint(e.player, kTimed, 250, 204, 5);
    StartEffectAtPoint(e.player, kTimed, 251, 204, 5);
    ASSERT_EQ(GetActiveEffectCount(e.player), 7u);
    // The replaced effect starts over.
    EXPECT_EQ(e.player.running[0].cell_y, 4);
    EXPECT_EQ(e.player.running[0].elapsed_ms, 0u);
    EXPECT_EQ(CountEntityEffects(e.player, 77), 1u);
    // Index 3 is entity 77, after the two cells with kTimed and the one with kOnce. Its 9 seconds
    // come from the second start, not the first.
    EXPECT_EQ(e.player.running[3].duration_ms, 9000u);
}

// Three ways to have nothing to play: 0 is no effect number, 999 is not in the table, and
// kNoFrames has a record with both lanes empty.
TEST(RunningEffects, NothingStartsWithoutAPlayableRecord) {
    Effects e;
    StartEffectOnEntity(e.player, 0, 5, 5);
    StartEffectOnEntity(e.player, 999, 5, 5);
    StartEffectOnEntity(e.player, kNoFrames, 5, 5);
    EXPECT_EQ(GetActiveEffectCount(e.player), 0u);
}

TEST(RunningEffects, DepartingEntityLeavesItsUntimedEffectsOnItsCell) {
    Effects e;
    StartEffectOnEntity(e.player, kTimed, 0x40000001, 5);
    StartEffectOnEntity(e.player, kOnce, 0x40000001, 0);
    StartEffectOnEntity(e.player, kOnce, 0x40000002, 0);
    AdvanceEffects(e.player, 30);
    // The place is known, so the untimed effect moves to cell 12,7 (12.9 loses its fraction) and
    // keeps its 30 ms, while the timed one ends. With the other entity's effect, two remain.
    DetachEntityEffects(e.player, 0x40000001, EntityLastPlace{true, 12.9, 7.0});
    ASSERT_EQ(GetActiveEffectCount(e.player), 2u);
    const RunningEffect& left = e.player.running[0];
    EXPECT_EQ(left.anchor, EffectAnchor::Cell);
    EXPECT_EQ(left.definition, kOnce - 1);
    EXPECT_EQ(left.entity_id, 0u);
    EXPECT_EQ(left.cell_x, 12);
    EXPECT_EQ(left.cell_y, 7);
    EXPECT_EQ(left.elapsed_ms, 30u);
    EXPECT_EQ(CountEntityEffects(e.player, 0x40000001), 0u);

    // The same id coming back does not take them back; a new start on it is its own.
    StartEffectOnEntity(e.player, kOnce, 0x40000001, 0);
    EXPECT_EQ(CountEntityEffects(e.player, 0x40000001), 1u);
    EXPECT_EQ(GetActiveEffectCount(e.player), 3u);

    // An entity the world no longer holds takes all of its effects along.
    DetachEntityEffects(e.player, 0x40000002, EntityLastPlace{});
    EXPECT_EQ(GetActiveEffectCount(e.player), 2u);
}

// Detaching does not merge: two kOnce effects end up on cell 4,4 together, though starts alone
// could not put them there. A start must therefore remove all matches, not just the first. The
// timed effect of entity 2 ends at its detach.
TEST(RunningEffects, EffectsDetachedOntoOneCellAreAllReplacedByTheNextStartThere) {
    Effects e;
    StartEffectOnEntity(e.player, kOnce, 1, 0);
    StartEffectOnEntity(e.player, kOnce, 2, 0);
    StartEffectOnEntity(e.player, kTimed, 2, 5);
    DetachEntityEffects(e.player, 1, EntityLastPlace{true, 4.0, 4.0});
    DetachEntityEffects(e.player, 2, EntityLastPlace{true, 4.0, 4.0});
    ASSERT_EQ(GetActiveEffectCount(e.player), 2u);
    StartEffectAtCell(e.player, kOnce, 4, 4, 0);
    ASSERT_EQ(GetActiveEffectCount(e.player), 1u);
    EXPECT_EQ(e.player.running[0].elapsed_ms, 0u);
}

TEST(RunningEffects, AtTheBoundTheOldestEighthEnds) {
    Effects e;
    StartEffectOnEntity(e.player, kTimed, 0x40000001, 30);
    // The entity's effect plus cells 1 to kMaxRunningEffects - 1 fill the list exactly, with the
    // entity's effect as the oldest. Each cell is different, so none of these starts replaces
    // another.
    for (std::uint32_t i = 1; i < kMaxRunningEffects; ++i) {
        StartEffectAtCell(e.player, kTimed, static_cast<std::uint16_t>(i), 1, 30);
    }
    StartEffectOnEntity(e.player, kTimed, 0x40000002, 30);
    ASSERT_EQ(GetActiveEffectCount(e.player), kMaxRunningEffects - kMaxRunningEffects / 8 + 1);
    // The eighth that ended is the entity's effect and cells 1 to kMaxRunningEffects / 8 - 1, so
    // the next cell is now at the front.
    EXPECT_EQ(e.player.running.front().cell_x, kMaxRunningEffects / 8);
    EXPECT_EQ(CountEntityEffects(e.player, 0x40000001), 0u);
    EXPECT_EQ(CountEntityEffects(e.player, 0x40000002), 1u);
    // The effect that went can start again; one that stayed is replaced, not doubled.
    StartEffectOnEntity(e.player, kTimed, 0x40000001, 30);
    StartEffectAtCell(e.player, kTimed, kMaxRunningEffects - 1, 1, 30);
    EXPECT_EQ(GetActiveEffectCount(e.player), kMaxRunningEffects - kMaxRunningEffects / 8 + 2);
}

// Counts per entity must follow the list even when it is changed without the player's functions.
// After the clear, entity 7 must count as 0 and be able to start again; after the push, entity 8
// must be found both by the count and by the detach.
TEST(RunningEffects, AListThatChangedSizeDirectlyIsCountedAfresh) {
    Effects e;
    StartEffectOnEntity(e.player, kTimed, 7, 5);
    e.player.running.clear();
    EXPECT_EQ(CountEntityEffects(e.player, 7), 0u);
    StartEffectOnEntity(e.player, kTimed, 7, 5);
    EXPECT_EQ(CountEntityEffects(e.player, 7), 1u);
    e.player.running.push_back(RunningEffect{.anchor = EffectAnchor::Entity, .entity_id = 8});
    EXPECT_EQ(CountEntityEffects(e.player, 8), 1u);
    DetachEntityEffects(e.player, 8, EntityLastPlace{});
    EXPECT_EQ(GetActiveEffectCount(e.player), 1u);
    EXPECT_EQ(CountEntityEffects(e.player, 7), 1u);
}

TEST(RunningEffects, DetachedCellsStayInsideTheMap) {
    struct Case {
        double x;
        double y;
        std::uint16_t cell_x;
        std::uint16_t cell_y;
    } cases[] = {{-3.5, 0.4, 0, 0}, {70000.0, 65535.9, 65535, 65535}, {5.99, 1.0, 5, 1}};
    for (const Case& c : cases) {
        Effects e;
        StartEffectOnEntity(e.player, kOnce, 9, 0);
        DetachEntityEffects(e.player, 9, EntityLastPlace{true, c.x, c.y});
        ASSERT_EQ(GetActiveEffectCount(e.player), 1u);
        EXPECT_EQ(e.player.running[0].cell_x, c.cell_x);
        EXPECT_EQ(e.player.running[0].cell_y, c.cell_y);
    }
}

TEST(RunningEffects, EffectsWhoseRecordIsGoneEndAtTheNextFrame) {
    Effects e;
    StartEffectAtPoint(e.player, kTimed, 1, 1, 30);
    StartEffectAtPoint(e.player, kOnce, 1, 1, 0);
    // Erasing the first record moves kOnce from index 1 to 0. Its effect still finds it, because
    // running effects refer to a record by number and not by position.
    e.player.table.animations.erase(e.player.table.animations.begin());
    // An advance of 0 ms is enough to drop the effect without a record; its 30 seconds do not keep
    // it.
    AdvanceEffects(e.player, 0);
    ASSERT_EQ(GetActiveEffectCount(e.player), 1u);
    EXPECT_EQ(e.player.running[0].definition, kOnce - 1);
    ClearActiveEffects(e.player);
    EXPECT_EQ(GetActiveEffectCount(e.player), 0u);
}

}  // namespace
