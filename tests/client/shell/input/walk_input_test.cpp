// Walking as the frame loop drives it: a turn goes out before a step, the ninth unconfirmed step waits, arrow
// walking starts with a step, and a clicked route is walked cell by cell and dropped whenever something else takes
// over.
#include "client/shell/input/walk_input.h"

#include <gtest/gtest.h>

#include <functional>

#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/local_placement.h"
#include "tests/client/session/wire.h"
#include "tests/client/session/world_fixture.h"
#include "tests/client/shell/input/sender_checks.h"

namespace {

// Drives the walking input against a small in-memory world and checks what each request leaves in
// the input state, the player's placement and, in one test, the packets sent. A step ends here
// only through FinishStep, which advances the world by exactly one step's length, turned from
// milliseconds into seconds. The route tests share ClickWalk, whose constructor queues a click and
// whose Frame plays one pass of the frame loop. A route therefore advances by alternating
// FinishStep and Frame.
void FinishStep(TestWorld& t) {
    AdvanceWorld(t.world, static_cast<float>(GetLocalStepMs(t.world)) / 1000.0f);
    ASSERT_FALSE(IsLocalStepRunning(t.world));
}

TEST(WalkInput, TheTurnGoesOutFirstAndTheNinthUnconfirmedStepWaits) {
    TestWorld t(40, 20);
    t.Place(5, 5);
    // Facing 2 differs from the requested 1, so the first request only turns; the later ones find
    // the facing already right and step.
    SetLocalFacing(t.world, 2);
    Wire wire;
    GameInputState input;

    EXPECT_EQ(RequestWalkStep(input, t.world, wire.connection.get(), 1), WalkStepResult::Turned);
    EXPECT_FALSE(IsLocalStepRunning(t.world));
    EXPECT_EQ(GetLocalFacing(t.world), 1);
    // Each step is finished before the next request, so a step still running cannot be what holds
    // the ninth back; nothing answers on the wire, so all eight stay unconfirmed.
    for (int step = 0; step < 8; ++step) {
        ASSERT_EQ(RequestWalkStep(input, t.world, wire.connection.get(), 1), WalkStepResult::Stepped) << step;
        FinishStep(t);
    }
    EXPECT_EQ(RequestWalkStep(input, t.world, wire.connection.get(), 1), WalkStepResult::Waiting);
    // Eight steps from column 5 end at 13: the waiting request moved nothing.
    EXPECT_EQ(GetLocalCellX(t.world), 13);
    const std::vector<std::uint8_t> expected = {0x11, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06};
    EXPECT_EQ(Opcodes(wire.TakePackets()), expected);
    EXPECT_FALSE(IsArrowWalkActive(input.arrow_keys));  // no arrow was held
}

TEST(WalkInput, AStepWithAnArrowHeldStartsArrowWalkingAndTheResetForgetsIt) {
    TestWorld t;
    t.Place(5, 5);
    // Facing the way of the step already, so the request steps at once instead of answering
    // Turned.
    SetLocalFacing(t.world, 1);
    GameInputState input;
    PressArrowKey(input.arrow_keys, SDLK_RIGHT, 100, false);
    input.newest_arrow_key = SDLK_RIGHT;
    input.pending_facing = 1;
    EXPECT_EQ(RequestWalkStep(input, t.world, nullptr, 1), WalkStepResult::Stepped);
    EXPECT_TRUE(IsArrowWalkActive(input.arrow_keys));

    ResetMovementInput(input);
    EXPECT_EQ(input.newest_arrow_key, 0u);
    EXPECT_EQ(input.pending_facing, -1);
    EXPECT_FALSE(IsArrowWalkActive(input.arrow_keys));
    EXPECT_EQ(GetNewestHeldArrow(input.arrow_keys), 0u);
}

struct ClickWalk {
    TestWorld t;
    GameInputState input;

    ClickWalk() {
        t.Place(5, 5);
        SetLocalFacing(t.world, 1);
        input.click_walk_x = 8;
        input.click_walk_y = 5;
        input.click_walk_pending = true;
        // Matches the default map count of Frame, so the click belongs to the current map; a frame
        // given 2 sees it as made on an earlier one.
        input.click_walk_map_count = 1;
    }
    void Frame(std::uint64_t maps = 1, bool busy = false) { WalkClickedPath(input, t.world, nullptr, maps, busy); }
    // An empty path alone is not enough: it is also empty while a click still waits to be planned.
    bool Dropped() const { return input.click_walk_path.empty() && !input.click_walk_pending; }
};

TEST(WalkInput, AClickedRouteIsWalkedCellByCell) {
    ClickWalk walk;
    walk.Frame();
    EXPECT_FALSE(walk.input.click_walk_pending);
    // Columns 6, 7 and 8. The first step is already under way, but its cell stays in the path
    // until a frame finds it reached.
    EXPECT_EQ(walk.input.click_walk_path.size(), 3u);
    EXPECT_TRUE(walk.input.click_walk_started);
    walk.Frame();  // still on its way: nothing changes
    EXPECT_EQ(walk.input.click_walk_path.size(), 3u);
    for (int cell = 6; cell <= 8; ++cell) {
        FinishStep(walk.t);
        EXPECT_EQ(GetLocalCellX(walk.t.world), cell);
        walk.Frame();
    }
    EXPECT_TRUE(walk.Dropped());
    EXPECT_FALSE(walk.input.click_walk_started);
    EXPECT_EQ(GetLocalCellX(walk.t.world), 8);
}

TEST(WalkInput, AClickedRouteIsDroppedWhenSomethingElseTakesOver) {
    const struct {
        const char* name;
        std::function<void(ClickWalk&)> change;
        std::uint64_t maps;
        bool busy;
    } cases[] = {
        {"login pages", [](ClickWalk& w) { w.input.login_active = true; }, 1, false},
        {"dialog or text", [](ClickWalk&) {}, 1, true},
        {"arrow key", [](ClickWalk& w) { w.input.newest_arrow_key = SDLK_UP; }, 1, false},
        {"new map", [](ClickWalk&) {}, 2, false},
        {"movement locked", [](ClickWalk& w) { SetMovementLock(w.t.world, true); }, 1, false},
        {"moved elsewhere",
         [](ClickWalk& w) {
             FinishStep(w.t);
             SetLocalPosition(w.t.world, 5, 9);
         },
         1, false},
        {"first cell blocked",
         [](ClickWalk& w) {
             // Ending the first step puts the player on 6,5, so the cell blocked next is the one
             // the route needs now.
             FinishStep(w.t);
             w.t.Cell(7, 5).blocking = 1;
         },
         1, false},
    };
    for (const auto& c : cases) {
        ClickWalk walk;
        walk.Frame();
        ASSERT_FALSE(walk.Dropped()) << c.name;
        c.change(walk);
        walk.Frame(c.maps, c.busy);
        EXPECT_TRUE(walk.Dropped()) << c.name;
        EXPECT_FALSE(walk.input.click_walk_started) << c.name;
    }
}

TEST(WalkInput, AnUnreachableClickWalksNowhere) {
    ClickWalk walk;
    walk.t.Cell(8, 5).blocking = 1;
    walk.Frame();
    EXPECT_TRUE(walk.Dropped());
    EXPECT_FALSE(IsLocalStepRunning(walk.t.world));
}

}  // namespace
