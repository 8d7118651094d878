// Picking and target cycling over the boxes the last scene left and the cells of the world, and where labels go
// above riders.
#include "client/render/world/scene_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/render/characters/vehicle_rides.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/view_geometry.h"
#include "tests/client/render/world/overlay_scene_kit.h"
#include "tests/support/render_kit.h"

namespace {

// A world without a renderer, enough for picking and target cycling: a 64 x 64 grid with the own
// character in the middle at (32, 32). No scene is ever drawn here, so hit boxes and drawn ids
// exist only where a test writes them. The state also keeps the last arrow target between calls,
// so the order of presses within one test matters.
struct TargetWorld {
    WorldView view;
    WorldState world;

    TargetWorld() {
        ConstructWorldState(world, view);
        std::string error;
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_TRUE(ResizeMapGrid(view.map_grid, 64, 64, error)) << error;
        SetLocalPosition(world, 32, 32);
    }
    ~TargetWorld() { DestroyWorldView(view); }

    // The previous cell equals the current one, so the character stands still on its cell instead
    // of being between two.
    void AddCharacter(std::uint32_t id, std::int32_t x, std::int32_t y, std::uint8_t state = 0) {
        CharacterEntity character = ConstructCharacterEntity();
        character.id = id;
        character.x = x;
        character.y = y;
        character.previous_x = x;
        character.previous_y = y;
        character.appearance.state = state;
        AddOrUpdateCharacter(world, character);
    }

    void AddCreature(std::uint32_t id, std::int32_t x, std::int32_t y) {
        CreatureEntity creature;
        creature.id = id;
        creature.x = x;
        creature.y = y;
        creature.previous_x = x;
        creature.previous_y = y;
        AddOrUpdateCreature(world, creature);
    }

    // The eight characters of the arrow-key walk around the own character at (32, 32), and three that are never
    // targets: hidden, dying and far off screen.
    void AddArrowCrowd() {
        // Ids follow this list, not the reading order: 12545 is at (31, 32), 12546 at (33, 32),
        // and so on to 12552 at (34, 34).
        const std::int32_t cells[][2] = {{31, 32}, {33, 32}, {34, 30}, {29, 30},
                                         {35, 32}, {29, 32}, {30, 34}, {34, 34}};
        std::uint32_t id = 12545;
        for (const auto& cell : cells) AddCharacter(id++, cell[0], cell[1]);
        // The hidden character and the dying creature each stand one cell from the own character,
        // so either would compete for the nearest target, or turn up between two rows of the walk,
        // if it were not skipped.
        AddCharacter(12600, 32, 31, 2);
        AddCreature(0x40000010, 32, 33);
        FindCreature(world, 0x40000010)->dying = true;
        AddCharacter(12601, 1, 32);
    }

    // Takes the own id last so that it can default; CycleTargetByArrow wants it before the
    // direction.
    std::uint32_t Arrow(std::uint32_t current, std::int32_t dx, std::int32_t dy, std::uint32_t own = kOverlayOwnId) {
        return CycleTargetByArrow(world, current, own, dx, dy);
    }
};

TEST(TargetCycling, ArrowKeysWalkTheTargetsInReadingOrderOfTheirCells) {
    TargetWorld t;
    t.AddArrowCrowd();

    // The first press takes the nearest other target; 12545 and 12546 are both one cell away.
    EXPECT_EQ(t.Arrow(kOverlayOwnId, 1, 0), 12545u);
    EXPECT_EQ(t.world.last_arrow_target, 12545u);
    // This press already walks instead of looking for the nearest: the own character at (32, 32)
    // is itself a stop, right after 12545 at (31, 32).
    EXPECT_EQ(t.Arrow(12545, 1, 0), kOverlayOwnId);

    // Rows from top to bottom, each from left to right, starting after the own character: 33 and
    // 35 in row 32, then 30 and 34 in row 34, then round to 29 and 34 in row 30, and 29 and 31 in
    // row 32 again.
    const std::vector<std::uint32_t> forwards = {12546, 12549, 12551, 12552, 12548, 12547, 12550, 12545, kOverlayOwnId};
    std::uint32_t current = kOverlayOwnId;
    for (std::size_t i = 0; i < forwards.size(); ++i) {
        current = t.Arrow(current, i % 2 == 0 ? 1 : 0, i % 2 == 0 ? 0 : 1);  // right and down alike
        EXPECT_EQ(current, forwards[i]) << "forward press " << i;
    }
    // Starts on the own character, the last entry, and expects the entry before at each press:
    // 12545 for i = 8, down to 12546 for i = 1.
    for (std::size_t i = forwards.size() - 1; i > 0; --i) {
        current = t.Arrow(current, i % 2 == 0 ? -1 : 0, i % 2 == 0 ? 0 : -1);  // left and up alike
        EXPECT_EQ(current, forwards[i - 1]) << "backward press " << i;
    }

    EXPECT_EQ(t.Arrow(12546, 0, 1), 12549u);
    EXPECT_EQ(t.Arrow(12549, -1, 0), 12546u);
    // A diagonal or an empty direction is no step, so the current target comes back.
    EXPECT_EQ(t.Arrow(12549, 1, 1), 12549u);
    EXPECT_EQ(t.Arrow(12549, 0, 0), 12549u);
    // 12546 was stored by the step left from 12549, before the two calls without a step.
    EXPECT_EQ(t.world.last_arrow_target, 12546u);  // the unchanged answers store nothing
}

TEST(TargetCycling, ArrowKeysAfterRemovalsSharedCellsAndWithoutOthers) {
    TargetWorld t;
    t.AddArrowCrowd();
    RemoveEntity(t.world, 12545);
    // The current target no longer exists. Its old cell (31, 32) would lead on to the own
    // character, but the answer is 12546, the nearest target left.
    EXPECT_EQ(t.Arrow(12545, 1, 0), 12546u);

    t.AddCharacter(12553, 33, 32);  // the cell of 12546: sorted after it by id
    EXPECT_EQ(t.Arrow(12546, 1, 0), 12553u);
    // The order by id within a shared cell holds backwards too, so neither of the two can be
    // passed over.
    EXPECT_EQ(t.Arrow(12553, 0, -1), 12546u);

    TargetWorld alone;
    EXPECT_EQ(alone.Arrow(kOverlayOwnId, 1, 0), kOverlayOwnId);
    EXPECT_EQ(alone.Arrow(kOverlayOwnId, 0, -1), kOverlayOwnId);
    // With no own id and no current target there is nothing to fall back on, and the answer is 0.
    EXPECT_EQ(alone.Arrow(0, -1, 0, 0), 0u);
    EXPECT_EQ(alone.world.last_arrow_target, 0u);
}

TEST(TargetCycling, TabStartsWithTheOwnCharacterAndSkipsWhatCannotBeTargeted) {
    TargetWorld t;
    t.AddCharacter(9001, 30, 30);
    t.AddCharacter(9002, 31, 30, 2);  // hidden
    t.AddCharacter(9003, 33, 31, 5);  // half transparent: still a target
    t.AddCharacter(9004, 1, 1);       // off screen
    t.AddCreature(0x40000001, 34, 34);

    // The cycle here is own character, 9001, 9003, 0x40000001. It wraps at both ends, so one step
    // back from the own character gives the creature.
    EXPECT_EQ(CycleTarget(t.world, kOverlayOwnId, kOverlayOwnId, 1), 9001u);
    EXPECT_EQ(CycleTarget(t.world, kOverlayOwnId, kOverlayOwnId, -1), 0x40000001u);
    EXPECT_EQ(CycleTarget(t.world, 9001, kOverlayOwnId, -1), kOverlayOwnId);
    EXPECT_EQ(CycleTarget(t.world, 0x40000001, kOverlayOwnId, 1), kOverlayOwnId);
    EXPECT_EQ(CycleTarget(t.world, 9001, kOverlayOwnId, 1), 9003u);
    EXPECT_EQ(CycleTarget(t.world, 9002, kOverlayOwnId, 1), kOverlayOwnId);  // not a candidate: the first one
    EXPECT_TRUE(IsLivingEntity(t.world, 9003, kOverlayOwnId));
    EXPECT_FALSE(IsLivingEntity(t.world, 9002, kOverlayOwnId));

    TargetWorld empty;
    EXPECT_EQ(CycleTarget(empty.world, 0, 0, 1), 0u);
}

TEST(Picking, TheEntityDrawnLastWinsAndAnyEntityWinsOverTheLocalPlayer) {
    TargetWorld t;
    // Boxes are x, y, width, height: 1 covers pixels 10 to 29 on both axes, 2 covers 20 to 39, and
    // the local player's 25 to 54.
    t.world.entity_hit_boxes = {{1, {10, 10, 20, 20}}, {2, {20, 20, 20, 20}}, {3, {0, 0, 0, 0}}, {4, {0, 0, 5, 5}}};
    // The order of this list decides overlaps: a later id lies on top. An id missing from it
    // cannot be picked even when its box contains the point, as (2, 2) shows for 4.
    t.world.drawn_entity_ids = {1, 2};  // 4 has a box but was not drawn this scene
    t.world.local_hit_box = {25, 25, 30, 30};
    struct Case {
        std::int32_t x, y;
        std::uint32_t own;
        std::uint32_t picked;
    };
    const Case cases[] = {
        {15, 15, kOverlayOwnId, 1},
        {25, 25, kOverlayOwnId, 2},  // both boxes: 2 was drawn later
        {29, 29, kOverlayOwnId, 2},  // 2 over the local player
        {45, 45, kOverlayOwnId, kOverlayOwnId},
        {45, 45, 0, 0},                          // only the local player; unknown own id
        {40, 40, kOverlayOwnId, kOverlayOwnId},  // right and bottom edges belong to the next pixel
        {9, 15, kOverlayOwnId, 0},
        {2, 2, kOverlayOwnId, 0},
    };
    // The point (40, 40) is just past box 2, since 20 + 20 = 40 is excluded, and so falls to the
    // local player.
    for (const Case& c : cases) EXPECT_EQ(PickEntityAt(t.world, c.x, c.y, c.own), c.picked) << c.x << "," << c.y;
}

TEST(SceneGeometry, LabelsNeedABoxAndRideOnTheSeatOrTheUfo) {
    TargetWorld t;
    t.AddCharacter(9001, 30, 30);
    CharacterEntity& rider = *FindCharacter(t.world, 9001);
    rider.appearance.state = 3;
    rider.appearance.mount_active = true;
    rider.appearance.disguise_look = 5;
    rider.direction = 1;
    // One seat offset for each of four directions, under look 5. The rider faces direction 1 and
    // gets the second, (2, -6).
    t.view.mount_seats[5] = {PixelOffset{1, -4}, {2, -6}, {3, -8}, {4, -10}};

    // Starts with values other than zero to show that a failed call clears the point.
    SDL_Point point{7, 7};
    EXPECT_FALSE(GetEntityLabelPoint(t.world, 9001, kOverlayOwnId, point));
    EXPECT_EQ(point.x, 0);
    t.world.entity_hit_boxes[9001] = {100, 100, 10, 10};
    ASSERT_TRUE(GetEntityLabelPoint(t.world, 9001, kOverlayOwnId, point));
    const SDL_Point position = GetEntityScreenPosition(t.world, 9001);
    EXPECT_EQ(point.x, position.x + 2);
    // The seat lifts the label by 6 pixels on top of the usual 62, 68 in all.
    EXPECT_EQ(point.y, position.y - 6 - 62);

    rider.appearance.mount_active = false;  // the classic horse has no seat offset
    EXPECT_EQ(GetMountSeatOffset(t.world, 9001, kOverlayOwnId).y, 0);

    t.view.ufo.configured = true;
    t.view.ufo.look = 9;
    t.world.local.appearance = {};
    t.world.local.appearance.state = 3;
    t.world.local.appearance.mount_active = true;
    // Look 9 has no entry in mount_seats; it matches the configured UFO, so the seat comes from
    // the bobbing.
    t.world.local.appearance.disguise_look = 9;
    for (std::uint64_t clock : {0u, 600u, 1800u}) {
        // Seat and expected value both depend on the clock, so it is set before either is read.
        t.world.clock_ms = clock;
        const SDL_Point seat = GetMountSeatOffset(t.world, kOverlayOwnId, kOverlayOwnId);
        EXPECT_EQ(seat.x, 0);
        EXPECT_EQ(seat.y, GetUfoBobOffset(t.world)) << clock;
    }
    EXPECT_EQ(GetMountSeatOffset(t.world, 424242, kOverlayOwnId).y, 0);  // nobody
}

TEST(SceneGeometry, UnknownIdsStandWhereTheLocalPlayerStands) {
    TargetWorld t;
    const SDL_Point local = GetEntityScreenPosition(t.world, 0xDEADBEEF);
    const auto [x, y] = CellToScreen(t.world, 32.0f, 32.0f);
    EXPECT_EQ(local.x, x);
    EXPECT_EQ(local.y, y);
    SDL_Rect box{1, 1, 1, 1};
    EXPECT_FALSE(GetEntityHitBox(t.world, 0xDEADBEEF, kOverlayOwnId, box));
    EXPECT_EQ(box.w, 0);
    // The point is the local player's own place, yet nothing is picked: picking goes by boxes, and
    // no scene has left one for the local player.
    EXPECT_EQ(PickEntityAt(t.world, x, y, kOverlayOwnId), 0u);
    EXPECT_FALSE(IsTargetOnScreen(t.world, 0xDEADBEEF, kOverlayOwnId));
}

}  // namespace
