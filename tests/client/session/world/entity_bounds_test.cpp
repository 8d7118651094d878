// The entity lists' id indexes and the bounds of the entity lists and the health bars: what keeps a server that
// sends ever new ids from growing the world or slowing each packet down.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/streamed_map.h"
#include "tests/client/session/world_fixture.h"

namespace {

constexpr std::uint32_t kNpc = 0xC0000000;
// Together with id 0, used in the tests below, this covers both ends of the 32-bit id range.
constexpr std::uint32_t kLastId = 0xFFFFFFFF;

// Every entry is found at its own place, an id that no list holds is not found, and the known ids hold no id
// twice.
void ExpectIndexesAgree(const WorldState& world, const std::string& step) {
    SCOPED_TRACE(step);
    std::set<std::uint32_t> held;
    for (const CreatureEntity& creature : world.creatures) {
        // Comparing addresses, not ids, catches an index that points at a stale slot after entries
        // have moved. It also means that a list may hold an id once at most, since a second entry
        // would have another address.
        EXPECT_EQ(FindCreature(world, creature.id), &creature) << creature.id;
        held.insert(creature.id);
    }
    for (const CharacterEntity& character : world.characters) {
        EXPECT_EQ(FindCharacter(world, character.id), &character) << character.id;
        held.insert(character.id);
    }
    for (const GroundItemEntity& item : world.ground_items) {
        EXPECT_EQ(FindGroundItem(world, item.id), &item) << item.id;
        held.insert(item.id);
    }
    // held joins the three lists, so a probe must give null from each lookup once no list holds
    // it. The probes are the ids that the steps below add and take away.
    for (std::uint32_t probe : {0u, 1u, 2u, 3u, 0x40000001u, 0x40000002u, kNpc, kLastId}) {
        if (held.count(probe) != 0) continue;
        EXPECT_EQ(FindCreature(world, probe), nullptr) << probe;
        EXPECT_EQ(FindCharacter(world, probe), nullptr) << probe;
        EXPECT_EQ(FindGroundItem(world, probe), nullptr) << probe;
    }
    // A set drops duplicates, so the sizes differ as soon as one id is listed twice.
    const std::set<std::uint32_t> known(world.known_ids.begin(), world.known_ids.end());
    EXPECT_EQ(known.size(), world.known_ids.size());
}

TEST(EntityIndex, AgreesWithTheListsAfterEveryKindOfChange) {
    TestWorld t;
    std::string error;
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps share one world and build on each other: a removal needs the arrivals before it,
    // so their order matters.
    const Step steps[] = {
        {"arrivals, the edge ids among them",
         [&] {
             for (std::uint32_t id : {0x40000001u, 0u, kLastId, kNpc, 0x40000002u}) {
                 AddOrUpdateCreature(t.world, t.Creature(id, 2, 2));
             }
             AddOrUpdateCharacter(t.world, t.Character(1, 3, 3));
             AddOrUpdateCharacter(t.world, t.Character(kNpc, 4, 4));  // a character beside the creature of the id
             AddOrUpdateGroundItem(t.world, GroundItemEntity{2, 5, 5, 1, 0});
         }},
        {"updates", [&] { AddOrUpdateCreature(t.world, t.Creature(kLastId, 6, 6, 9)); }},
        {"a removal in the middle", [&] { RemoveEntity(t.world, kNpc); }},
        {"a parking and a walk back",
         [&] {
             // No zero bar was reported for this creature, so it is parked, and the walk puts it
             // back into the list at a new place.
             DespawnEntity(t.world, 0x40000001);
             ApplyEntityWalk(t.world, 0x40000001, 2, 2, 1);
         }},
        {"a death and the end of its fade",
         [&] {
             SetHealthBar(t.world, 0x40000002, 0, 0);
             DespawnEntity(t.world, 0x40000002);
             // 60000 ms is far beyond the 500 ms that a creature without a death animation stays.
             // The advance by 0 then adds no time of its own.
             t.Tick(60000);
             AdvanceWorld(t.world, 0.0f);
         }},
        {"the end of a refresh",
         [&] {
             // The kept ids name one entity of each kind: character 1, ground item 2 and creature
             // kLastId.
             RemoveEntitiesNotIn(t.world, {1, 2, kLastId});
         }},
        {"a list grown behind the index's back", [&] { t.world.creatures.push_back(t.Creature(3, 1, 1)); }},
        {"a removal after that", [&] { RemoveEntity(t.world, kLastId); }},
        {"a map change", [&] { ASSERT_TRUE(SetMapSize(t.world, 30, 30, error)) << error; }},
        {"arrivals after the clear", [&] { AddOrUpdateCreature(t.world, t.Creature(0x40000001, 1, 1)); }},
        {"a logout", [&] { ResetWorld(t.world); }},
    };
    for (const Step& step : steps) {
        step.change();
        // Checking after each step names the change that broke an index, which a single check at
        // the end could not do.
        ExpectIndexesAgree(t.world, step.name);
    }
    // The index check would also pass on lists that were left full, so the logout's clearing is
    // checked here.
    EXPECT_TRUE(t.world.creatures.empty());
}

TEST(EntityIndex, AnIdSentAgainAndAgainIsHeldOnce) {
    TestWorld t;
    for (int i = 0; i < 100000; ++i) {
        // The cell differs from one turn to the next, so each call is a real update and not a
        // plain repeat.
        AddOrUpdateCreature(t.world, t.Creature(kLastId, i % 20, 3));
        AddOrUpdateCharacter(t.world, t.Character(kNpc, 4, i % 20));
        AddOrUpdateGroundItem(t.world, GroundItemEntity{0, 1, 1, 1, 0});
    }
    EXPECT_EQ(GetCreatureCount(t.world), 1u);
    EXPECT_EQ(GetCharacterCount(t.world), 1u);
    EXPECT_EQ(GetGroundItemCount(t.world), 1u);
    // Ground items do not enter the known ids, so item 0 is missing here. The other two stand in
    // the order of their first arrival.
    EXPECT_EQ(t.world.known_ids, (std::vector<std::uint32_t>{kLastId, kNpc}));
}

TEST(EntityBounds, AFullListLetsItsOldestEighthLeaveTheWorld) {
    TestWorld t;
    for (std::uint32_t i = 0; i < kMaxCreatures; ++i) AddOrUpdateCreature(t.world, t.Creature(0x40000000 + i, 1, 1));
    AddOrUpdateCharacter(t.world, t.Character(0x40000000, 2, 2));  // the oldest creature's id as a character too
    // The bar and the salon look belong to the second oldest creature, which is among those that
    // leave, so both must go with it.
    SetHealthBar(t.world, 0x40000001, 0, 50);
    t.world.salon_looks[0x40000001] = SalonLook{1, 1};
    ASSERT_EQ(GetCreatureCount(t.world), kMaxCreatures);

    AddOrUpdateCreature(t.world, t.Creature(0x50000000, 1, 1));
    const std::size_t leaving = kMaxCreatures / 8;
    // One arrival at a full list removes an eighth of the bound before it is added, hence the
    // bound minus an eighth plus one.
    ASSERT_EQ(GetCreatureCount(t.world), kMaxCreatures - leaving + 1);
    EXPECT_EQ(t.world.creatures.front().id, 0x40000000 + leaving);
    EXPECT_EQ(t.world.creatures.back().id, 0x50000000u);
    // The ids left as RemoveEntity takes an entity away: from every list, the known ids, bars and salon looks.
    EXPECT_EQ(FindCharacter(t.world, 0x40000000), nullptr);
    EXPECT_TRUE(t.world.health_bars.empty());
    EXPECT_TRUE(t.world.salon_looks.empty());
    // The character that shared the oldest creature's id adds nothing to this count, as the id was
    // known once and has left.
    EXPECT_EQ(t.world.known_ids.size(), kMaxCreatures - leaving + 1);
    EXPECT_EQ(t.world.known_ids.front(), 0x40000000 + leaving);
    ExpectIndexesAgree(t.world, "after making room");

    for (std::uint32_t i = 0; i < kMaxGroundItems + 1; ++i) {
        AddOrUpdateGroundItem(t.world, GroundItemEntity{0x60000000 + i, 1, 1, 1, 0});
    }
    // The character list is empty at this point, because its one entry left with the oldest
    // creature. So just the last of these arrivals meets a full list.
    for (std::uint32_t i = 0; i < kMaxCharacters + 1; ++i) AddOrUpdateCharacter(t.world, t.Character(10 + i, 1, 1));
    EXPECT_EQ(GetGroundItemCount(t.world), kMaxGroundItems - kMaxGroundItems / 8 + 1);
    EXPECT_EQ(GetCharacterCount(t.world), kMaxCharacters - kMaxCharacters / 8 + 1);
    EXPECT_EQ(t.world.characters.back().id, 10 + kMaxCharacters);
}

TEST(HealthBars, AnExpiredBarOfAnIdNoEntityHoldsIsGoneAfterTheNextBar) {
    TestWorld t;
    AddOrUpdateCreature(t.world, t.Creature(0x40000001, 1, 1));
    SetHealthBar(t.world, 0x40000001, 0, 0);
    SetHealthBar(t.world, 0x70000001, 0, 40);
    // A bar lives for 500 ms. The bars set at 0 are still there at 499, and at 500 the next report
    // clears the first one, while the bar set at 499 stays.
    t.Tick(499);
    SetHealthBar(t.world, 0x70000002, 0, 40);
    EXPECT_EQ(t.world.health_bars.size(), 3u);  // nothing has expired yet

    t.Tick(1);
    SetHealthBar(t.world, 0x70000003, 0, 40);
    EXPECT_EQ(t.world.health_bars.count(0x70000001), 0u);
    EXPECT_EQ(t.world.health_bars.count(0x70000002), 1u);
    // The held creature keeps its last report, expired or not: it still decides that the creature dies.
    ASSERT_EQ(t.world.health_bars.count(0x40000001), 1u);
    t.Tick(5000);
    SetHealthBar(t.world, 0x70000004, 0, 40);
    // At 5500 ms the bars set at 499 and 500 have expired too, which leaves the held creature's
    // bar and the new one.
    EXPECT_EQ(t.world.health_bars.size(), 2u);
    DespawnEntity(t.world, 0x40000001);
    const CreatureEntity* creature = FindCreature(t.world, 0x40000001);
    ASSERT_NE(creature, nullptr);
    EXPECT_TRUE(creature->dying);
}

TEST(HealthBars, AtTheBoundTheBarThatExpiresFirstGoesButNeverOneOfAHeldEntity) {
    TestWorld t;
    AddOrUpdateCreature(t.world, t.Creature(0x40000001, 1, 1));
    SetHealthBar(t.world, 0x40000001, 0, 30);
    for (std::uint32_t i = 0; i < kMaxHealthBars - 1; ++i) {
        SetHealthBar(t.world, 0x70000000 + i, 0, 50);
        // The clock moves after i = 0, so 0x70000000 alone among these ids is stamped with time 0
        // and expires before the rest.
        if (i % 100 == 0) t.Tick(1);  // the first ones expire first
    }
    ASSERT_EQ(t.world.health_bars.size(), kMaxHealthBars);

    SetHealthBar(t.world, 0x7F000000, 0, 60);
    EXPECT_EQ(t.world.health_bars.size(), kMaxHealthBars);
    // The held creature's bar is just as old as this one, so age alone would not decide between
    // them.
    EXPECT_EQ(t.world.health_bars.count(0x70000000), 0u);
    EXPECT_EQ(t.world.health_bars.count(0x70000001), 1u);
    EXPECT_EQ(t.world.health_bars.count(0x7F000000), 1u);

    // A flood of others within one millisecond, and the same id sent again and again.
    for (std::uint32_t i = 0; i < 4 * kMaxHealthBars; ++i) SetHealthBar(t.world, 0x71000000 + i, 0, 50);
    for (int i = 0; i < 100000; ++i) SetHealthBar(t.world, 0x71000000, 0, static_cast<std::uint8_t>(i % 101));
    EXPECT_EQ(t.world.health_bars.size(), kMaxHealthBars);
    EXPECT_EQ(t.world.health_bars.at(0x40000001).percent, 30);
    // The order list may hold more entries than there are bars, but 100000 repeats of one id must
    // not make it grow without limit.
    EXPECT_LE(t.world.health_bar_order.size(), 2 * kMaxHealthBars + 64);

    SetHealthBar(t.world, 0x40000001, 0, 0);
    EXPECT_EQ(t.world.health_bars.at(0x40000001).percent, 0);  // the newest report of a held entity always counts
}

TEST(HealthBars, BarsOfForgottenParkedCopiesGoWithThem) {
    TestWorld t;
    AddOrUpdateCreature(t.world, t.Creature(0x40000001, 1, 1));
    DespawnEntity(t.world, 0x40000001);
    // The report has to follow the despawn: a zero bar before it would make the creature die
    // instead of being parked, and the despawn drops bars as well.
    SetHealthBar(t.world, 0x40000001, 0, 0);  // a report for the parked copy
    // The creature already takes one place, so the last despawn of this loop finds the parking
    // full. That empties it, and the creature's bar goes too.
    for (std::uint32_t i = 0; i < kMaxParkedEntities; ++i) {
        AddOrUpdateCharacter(t.world, t.Character(100 + i, 1, 1));
        DespawnEntity(t.world, 100 + i);
    }
    EXPECT_TRUE(t.world.parked_creatures.empty());
    EXPECT_EQ(t.world.health_bars.count(0x40000001), 0u);
}

}  // namespace
