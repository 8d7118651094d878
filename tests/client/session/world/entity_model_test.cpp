/*
 * Checks how the world keeps its entities as records, walks, health reports, despawns and
 * refreshes arrive in different orders. A despawn parks an entity for a later walk to bring back,
 * unless its last health report was zero, in which case a creature stays in the list and dies. The
 * tests also cover actions, screen shake, the reset to start values and the lookups by id. Most
 * expectations depend on the test clock, so the Tick calls between two steps are part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/look_overrides.h"
#include "tests/client/session/world_fixture.h"

namespace {

TEST(EntityModel, ACreatureUpdatedMidStepKeepsItsStepUntilTheStepIsOver) {
    TestWorld t;
    t.Tick(1000);
    AddOrUpdateCreature(t.world, t.Creature(0x40000001, 5, 5));
    ApplyEntityWalk(t.world, 0x40000001, 5, 5, 1);  // to (6, 5)
    t.Tick(100);
    AddOrUpdateCreature(t.world, t.Creature(0x40000001, 6, 5, 7));
    // A record for a held id is written into the existing entry, so this reference also sees the
    // second update below.
    const CreatureEntity& creature = *FindCreature(t.world, 0x40000001);
    EXPECT_EQ(creature.look, 7);
    EXPECT_TRUE(creature.moving);
    EXPECT_EQ(creature.previous_x, 5);
    EXPECT_EQ(creature.move_start_ms, 1000u);

    t.Tick(350);  // 450 ms after the step
    // By now the 400 ms step is over, so the record settles the creature: its previous cell
    // becomes its present one.
    AddOrUpdateCreature(t.world, t.Creature(0x40000001, 6, 5, 7));
    EXPECT_EQ(creature.previous_x, 6);
    EXPECT_FALSE(creature.moving);
}

TEST(EntityModel, ACreatureWhoseBarShowedZeroDiesAndIgnoresEverythingAfter) {
    TestWorld t;
    AddOrUpdateCreature(t.world, t.Creature(0x40000001, 5, 5));
    StartEntityAction(t.world, 0x40000001, 3, 500);
    SetHealthBar(t.world, 0x40000001, 0, 0);
    // Moving the clock off 0 makes the recorded death start distinguishable from a field that was
    // not set.
    t.Tick(10);
    DespawnEntity(t.world, 0x40000001);

    // The dying creature stays in the list, but its id is no longer known and it does not count as
    // living.
    ASSERT_EQ(GetCreatureCount(t.world), 1u);
    const CreatureEntity& creature = t.world.creatures[0];
    EXPECT_TRUE(creature.dying);
    EXPECT_EQ(creature.death_start_ms, 10u);
    EXPECT_EQ(creature.action.code, 0);
    EXPECT_TRUE(t.world.known_ids.empty());
    EXPECT_FALSE(IsLivingEntity(t.world, 0x40000001, 0));

    t.Tick(100);
    // A second despawn must not restart the death, or repeated packets could hold the creature in
    // the world. The record for (9, 9) has no effect either.
    DespawnEntity(t.world, 0x40000001);
    EXPECT_EQ(creature.death_start_ms, 10u);
    AddOrUpdateCreature(t.world, t.Creature(0x40000001, 9, 9));
    EXPECT_EQ(creature.x, 5);
    EXPECT_TRUE(t.world.parked_creatures.empty());
}

TEST(EntityModel, ALeavingCreatureIsParkedAndAWalkBringsItBackAtTheWalksCell) {
    TestWorld t;
    CreatureEntity record = t.Creature(0x40000002, 5, 5, 12);
    record.name = "Serigala";
    AddOrUpdateCreature(t.world, record);
    // 30 percent is not zero, so the despawn below parks the creature instead of starting its
    // death. The bar and the running action do not survive the parking.
    SetHealthBar(t.world, 0x40000002, 0, 30);
    StartEntityAction(t.world, 0x40000002, 2, 300);
    DespawnEntity(t.world, 0x40000002);

    EXPECT_EQ(GetCreatureCount(t.world), 0u);
    ASSERT_EQ(t.world.parked_creatures.count(0x40000002), 1u);
    EXPECT_EQ(t.world.parked_creatures.at(0x40000002).action.code, 0);
    EXPECT_TRUE(t.world.health_bars.empty());

    // The walk gives the cell it starts from, and direction 2 adds one to y, so the creature ends
    // at (8, 9). A walk carries no look or name, so those come from the parked copy.
    ApplyEntityWalk(t.world, 0x40000002, 8, 8, 2);
    const CreatureEntity* back = FindCreature(t.world, 0x40000002);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, 8);
    EXPECT_EQ(back->y, 9);
    EXPECT_EQ(back->look, 12);
    EXPECT_EQ(back->name, "Serigala");
    EXPECT_TRUE(t.world.parked_creatures.empty());
    EXPECT_EQ(t.world.known_ids, std::vector<std::uint32_t>{0x40000002});
}

TEST(EntityModel, AFullParkingEmptiesBothParkedMapsFirst) {
    TestWorld t;
    // Creatures and characters take turns, 256 of each, to show that the limit of 512 counts both
    // maps together.
    for (std::uint32_t i = 0; i < 512; ++i) {
        if (i % 2 == 0) {
            AddOrUpdateCreature(t.world, t.Creature(0x40000000 + i, 1, 1));
        } else {
            AddOrUpdateCharacter(t.world, t.Character(100 + i, 1, 1));
        }
        DespawnEntity(t.world, i % 2 == 0 ? 0x40000000 + i : 100 + i);
    }
    EXPECT_EQ(t.world.parked_creatures.size() + t.world.parked_characters.size(), 512u);
    AddOrUpdateCharacter(t.world, t.Character(7, 2, 2));
    // The parking is full, so both maps are emptied before this copy goes in, and it is the one
    // that remains.
    DespawnEntity(t.world, 7);
    EXPECT_TRUE(t.world.parked_creatures.empty());
    ASSERT_EQ(t.world.parked_characters.size(), 1u);
    EXPECT_EQ(t.world.parked_characters.count(7), 1u);
}

TEST(EntityModel, ACharacterWalkingItsTrackKeepsItAndOneElsewhereIsPlacedAnew) {
    TestWorld t;
    t.Tick(1000);
    AddOrUpdateCharacter(t.world, t.Character(77, 5, 5));
    // Set directly on the entity, since the records below do not set it. It must outlive both of
    // them.
    t.world.characters[0].appearance.crown_look = 3;
    ApplyEntityWalk(t.world, 77, 5, 5, 1);  // (5,5) -> (6,5)
    t.Tick(50);
    ApplyEntityWalk(t.world, 77, 6, 5, 1);  // queued (6,5) -> (7,5)

    // The record repeats the start of the track: the look changes, the walk goes on.
    CharacterEntity record = t.Character(77, 5, 5, 0);
    record.appearance.armour = 9;
    record.direction = 0;
    // (5, 5) is still on the track, so the record's cell and direction 0 are ignored: the
    // character keeps its target x of 7 and goes on facing 1.
    AddOrUpdateCharacter(t.world, record);
    const CharacterEntity& walker = t.world.characters[0];
    EXPECT_EQ(walker.appearance.armour, 9);
    EXPECT_EQ(walker.x, 7);
    EXPECT_EQ(walker.segments.size(), 2u);
    EXPECT_EQ(walker.direction, 1);
    EXPECT_EQ(walker.appearance.crown_look, 3);

    // A cell off the track: the character stands there.
    AddOrUpdateCharacter(t.world, t.Character(77, 12, 3));
    EXPECT_EQ(walker.x, 12);
    EXPECT_EQ(walker.previous_x, 12);
    EXPECT_TRUE(walker.segments.empty());
    // Placing the character anew empties the queue and leaves the step time at 400 ms, while the
    // count of walks made so far is kept.
    EXPECT_EQ(walker.step_ms, 400u);
    EXPECT_EQ(walker.walk_count, 2u);
    EXPECT_EQ(walker.appearance.crown_look, 3);
}

TEST(EntityModel, AnAppearanceReachesACharacterOrItsParkedCopy) {
    TestWorld t;
    CharacterEntity record = t.Character(50, 4, 4, 3);
    record.name = "Budi";
    record.name_present = true;
    record.appearance.mount_active = true;
    AddOrUpdateCharacter(t.world, record);
    // The cell (0, 0) and the missing name show that just the appearance is taken over. State 0 in
    // place of the record's 3 is what ends the riding.
    CharacterEntity look = t.Character(50, 0, 0, 0);
    look.appearance.armour = 6;
    look.appearance.shield = 2;
    ASSERT_TRUE(UpdateCharacterAppearance(t.world, look));
    EXPECT_EQ(t.world.characters[0].appearance.armour, 6);
    EXPECT_EQ(t.world.characters[0].x, 4);
    EXPECT_FALSE(t.world.characters[0].appearance.mount_active);  // no longer riding
    EXPECT_EQ(t.world.characters[0].name, "Budi");

    DespawnEntity(t.world, 50);
    look.appearance.armour = 8;
    ASSERT_TRUE(UpdateCharacterAppearance(t.world, look));
    const CharacterEntity& copy = t.world.parked_characters.at(50);
    EXPECT_EQ(copy.appearance.armour, 8);
    EXPECT_EQ(copy.x, 4);
    EXPECT_EQ(copy.name, "Budi");
    // Id 51 is neither in the list nor parked, so there is nothing to update and no entity is
    // created.
    EXPECT_FALSE(UpdateCharacterAppearance(t.world, t.Character(51, 0, 0)));
}

TEST(EntityModel, ARunningLongSwingIsNotRestartedByItsRepeat) {
    struct Case {
        std::uint64_t later_ms;
        std::uint32_t duration;
        bool restarts;
    };
    // A 1200 ms swing has a period of 2 * 1200 = 2400 ms, so a repeat after 500 ms is ignored and
    // one after 2400 restarts it. A 900 ms swing restarts after 500 ms although its period of 1800
    // is not over: the protection covers long swings.
    for (const Case& c : {Case{500, 1200, false}, Case{2400, 1200, true}, Case{500, 900, true}}) {
        TestWorld t;
        t.Tick(100);
        AddOrUpdateCharacter(t.world, t.Character(9, 1, 1));
        ASSERT_TRUE(StartEntityAction(t.world, 9, 1, c.duration));
        // The local character keeps its action apart from the entity list, so each case is run on
        // both and must give the same start time.
        StartLocalAction(t.world, 1, c.duration);
        t.Tick(c.later_ms);
        StartEntityAction(t.world, 9, 1, c.duration);
        StartLocalAction(t.world, 1, c.duration);
        const std::uint64_t expected = c.restarts ? 100 + c.later_ms : 100;
        EXPECT_EQ(t.world.characters[0].action.start_ms, expected) << c.later_ms << " " << c.duration;
        EXPECT_EQ(GetLocalAction(t.world).start_ms, expected) << c.later_ms << " " << c.duration;
        EXPECT_EQ(GetLocalActionPeriodMs(t.world), 2u * c.duration);
    }

    TestWorld t;
    StartLocalAction(t.world, 1, 1200);
    t.Tick(1000);
    EXPECT_TRUE(IsLocalSwingActive(t.world));
    // The period is 2400 ms and 1000 have passed, which leaves 1400.
    EXPECT_EQ(GetLocalSwingRemainingMs(t.world), 1400u);
    t.Tick(1400);
    EXPECT_FALSE(IsLocalSwingActive(t.world));
    EXPECT_EQ(GetLocalSwingRemainingMs(t.world), 0u);
    EXPECT_FALSE(StartEntityAction(t.world, 12345, 1, 100));
}

TEST(EntityModel, ScreenShakeIsClampedAndFades) {
    TestWorld t;
    // Values outside the limits are pulled to the nearest one: 20 ms becomes 50 and strength 0
    // becomes 1. Below, 4000 ms becomes 1500 and strength 9 becomes 6.
    StartScreenShake(t.world, 20, 0);
    EXPECT_EQ(t.world.shake.duration_ms, 50u);
    EXPECT_EQ(t.world.shake.strength, 1);
    StartScreenShake(t.world, 4000, 9);
    EXPECT_EQ(t.world.shake.duration_ms, 1500u);
    EXPECT_EQ(t.world.shake.strength, 6);

    StartScreenShake(t.world, 100, 6);
    t.Tick(30);
    // After 30 of 100 ms, 70 percent of the strength is left: 6 * 0.7 = 4.2, which matches the
    // whole offset of 4.
    EXPECT_EQ(GetScreenShakeOffset(t.world), std::make_pair(-4, 4));
    t.Tick(70);
    // The earlier shake of 1500 ms would still be running at this time, so a zero offset also
    // shows that the new one replaced it.
    EXPECT_EQ(GetScreenShakeOffset(t.world), std::make_pair(0, 0));
    StartScreenShake(t.world, 100, 6);
    StopScreenShake(t.world);
    EXPECT_EQ(GetScreenShakeOffset(t.world), std::make_pair(0, 0));
}

TEST(EntityModel, TheEndOfARefreshKeepsOnlyTheListedIds) {
    TestWorld t;
    AddOrUpdateCharacter(t.world, t.Character(1, 1, 1));
    AddOrUpdateCharacter(t.world, t.Character(2, 2, 2));
    AddOrUpdateCreature(t.world, t.Creature(0x40000003, 3, 3));
    AddOrUpdateGroundItem(t.world, GroundItemEntity{4, 4, 4, 1, 0});
    AddOrUpdateGroundItem(t.world, GroundItemEntity{0, 4, 4, 1, 0});
    SetHealthBar(t.world, 2, 0, 50);
    // The hit box and the drawn ids are filled in by hand, because no frame is drawn in this test.
    t.world.entity_hit_boxes[2] = ScreenRect{1, 1, 5, 5};
    t.world.drawn_entity_ids = {2, 1};
    AddOrUpdateCharacter(t.world, t.Character(5, 5, 5));
    // A parked character that the list does not name has to be forgotten as well, or a later walk
    // could bring it back.
    DespawnEntity(t.world, 5);

    RemoveEntitiesNotIn(t.world, {1, 4});
    EXPECT_EQ(GetCharacterCount(t.world), 1u);
    EXPECT_EQ(GetCreatureCount(t.world), 0u);
    ASSERT_EQ(GetGroundItemCount(t.world), 1u);
    EXPECT_EQ(t.world.ground_items[0].id, 4u);
    // Item 4 is kept but does not appear here, since ground items are not part of the known ids.
    EXPECT_EQ(t.world.known_ids, std::vector<std::uint32_t>{1});
    EXPECT_EQ(t.world.drawn_entity_ids, std::vector<std::uint32_t>{1});
    EXPECT_TRUE(t.world.health_bars.empty());
    EXPECT_TRUE(t.world.entity_hit_boxes.empty());
    EXPECT_TRUE(t.world.parked_characters.empty());
}

TEST(EntityModel, ResetWorldBringsBackTheStartValues) {
    TestWorld t;
    t.Place(5, 5);
    AddOrUpdateCharacter(t.world, t.Character(1, 1, 1));
    // The values set from here on differ from the start values, so a field that the reset skips
    // shows up below.
    SetLocalAppearance(t.world, 4, 2, 3, 1, 1, 3, WeaponKind::Bow, 5, 6, 7, 8, 9, 10);
    SetSalonLook(t.world, 3, true, 2, 2);
    SetWalkSpeed(t.world, 40);
    SetWalkAnywhere(t.world, true);
    SetMovementLock(t.world, true);
    StartScreenShake(t.world, 500, 3);
    SetWarpList(t.world, {WarpEntry{}});
    t.Tick(5000);

    ResetWorld(t.world);
    const LocalCharacter& local = t.world.local;
    EXPECT_EQ(t.world.clock_ms, 0u);
    EXPECT_EQ(GetCharacterCount(t.world), 0u);
    EXPECT_EQ(GetWarpCount(t.world), 0u);
    EXPECT_EQ(t.world.shake.duration_ms, 0u);
    EXPECT_EQ(std::make_pair(local.x, local.y), std::make_pair(0, 0));
    EXPECT_EQ(local.facing, 2);
    EXPECT_EQ(local.walk_speed, 90);
    EXPECT_EQ(GetLocalStepMs(t.world), 320u);
    EXPECT_FALSE(IsWalkAnywhere(t.world) || IsMovementLocked(t.world));
    EXPECT_EQ(local.appearance.armour + local.appearance.face + local.appearance.weapon_number +
                  local.appearance.shield_colour,
              0);
    EXPECT_EQ(local.appearance.weapon_kind, WeaponKind::None);
    // The start value is -1 and not 0, because 0 is a shield value in use: the sample entities set
    // it.
    EXPECT_EQ(local.appearance.shield, -1);
    EXPECT_EQ(local.appearance.state, 0);
    EXPECT_EQ(GetCrownLook(t.world, 0), std::make_pair(-1, 0));
    EXPECT_EQ(GetSalonLook(t.world, 3), std::make_pair(-1, -1));
}

TEST(EntityModel, KindCellAndLifeOfIds) {
    TestWorld t;
    const std::uint32_t own = 8192;
    t.Place(10, 10);
    AddOrUpdateCharacter(t.world, t.Character(0xC0000001, 2, 2));
    AddOrUpdateCharacter(t.world, t.Character(0x40000001, 3, 3));
    AddOrUpdateCharacter(t.world, t.Character(500, 4, 4, 2));  // hidden
    AddOrUpdateCharacter(t.world, t.Character(501, 6, 6, 5));
    AddOrUpdateCreature(t.world, t.Creature(0xC0000016, 5, 5));
    AddOrUpdateGroundItem(t.world, GroundItemEntity{600, 7, 7, 1, 0});

    struct Case {
        std::uint32_t id;
        EntityKind kind;
        bool living;
        bool has_cell;
        bool npc;
    };
    // Kind follows the id's range for 0x40000001, which is a Creature here although the character
    // list holds it. In the 0xC0000000 range the holding list decides, and 0xC0000099, which no
    // list holds, is None. The hidden character 500 and the ground item 600 have a kind, but they
    // are not living and give no cell.
    const Case cases[] = {
        {0, EntityKind::None, false, false, false},
        {own, EntityKind::Character, true, true, false},
        {0xC0000001, EntityKind::Character, true, true, true},
        {0x40000001, EntityKind::Creature, true, true, false},
        {500, EntityKind::Character, false, false, false},
        {501, EntityKind::Character, true, true, false},
        {0xC0000016, EntityKind::Creature, true, true, true},
        {600, EntityKind::GroundItem, false, false, false},
        {0xFFFFFFFF, EntityKind::None, false, false, false},
        {0xC0000099, EntityKind::None, false, false, false},
    };
    for (const Case& c : cases) {
        std::int32_t x = -1;
        std::int32_t y = -1;
        EXPECT_EQ(GetEntityKind(t.world, c.id, own), c.kind) << c.id;
        EXPECT_EQ(IsLivingEntity(t.world, c.id, own), c.living) << c.id;
        EXPECT_EQ(GetEntityCell(t.world, c.id, own, x, y), c.has_cell) << c.id;
        EXPECT_EQ(IsKnownNpc(t.world, c.id), c.npc) << c.id;
    }
    std::int32_t x = 0;
    std::int32_t y = 0;
    ASSERT_TRUE(GetEntityCell(t.world, own, own, x, y));
    // No list holds the own id, so its cell comes from the local character placed at (10, 10).
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(10, 10));
}

TEST(EntityModel, SampleEntitiesStandBesideTheLocalCharacterInsideTheMap) {
    // With a 10 by 10 map and the character at (8, 8), there is one column and one row left before
    // the edge, so the samples must fit within index 9.
    TestWorld t(10, 10);
    t.Place(8, 8);
    AddOrUpdateGroundItem(t.world, GroundItemEntity{2, 0, 0, 99, 0});
    AddSampleEntities(t.world);
    ASSERT_EQ(GetCreatureCount(t.world), 1u);
    EXPECT_EQ(t.world.creatures[0].x, 9);
    EXPECT_EQ(t.world.creatures[0].look, 14);
    // The item with look 99 does not remain beside the sample: one item is left, with look 18 at
    // its new cell.
    ASSERT_EQ(GetGroundItemCount(t.world), 1u);
    EXPECT_EQ(t.world.ground_items[0].x, 5);
    EXPECT_EQ(t.world.ground_items[0].y, 9);
    EXPECT_EQ(t.world.ground_items[0].look, 18);
    EXPECT_EQ(t.world.local.appearance.weapon_kind, WeaponKind::Sword);
    EXPECT_EQ(t.world.local.appearance.shield, 0);
}

}  // namespace
