// Spawns, walks, removals, characters and the view refresh as the world sees them.
#include <gtest/gtest.h>

#include "client/data/sprites/running_effects.h"
#include "client/session/packets/entity_packets.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/look_overrides.h"
#include "client/ui/state/ui_state_accessors.h"
#include "dispatch_fixture.h"

namespace {

// One spawn entry: cell, id, look, colour, direction, two unused bytes and the extension records.
Bytes SpawnEntry(std::uint16_t x, std::uint16_t y, std::uint32_t id, std::uint16_t look, std::uint8_t extensions = 0) {
    // The fixed part is 13 bytes (2 + 2 + 4 + 2 + 5), and each extension record adds 4, so an
    // entry with two records is 21 bytes long. The 0xEE filler gives a reader that fails to skip
    // the records a wrong id and look for the next entry.
    return Join({U16(x), U16(y), U32(id), U16(look), {4, 7, 0, 0, extensions}, Bytes(4u * extensions, 0xEE)});
}

// The count is written as given and is not derived from the entries, so a test can announce more
// entries than it sends.
Bytes Spawn(std::uint16_t count, std::initializer_list<Bytes> entries) {
    Bytes payload = U16(count);
    for (const Bytes& entry : entries) payload.insert(payload.end(), entry.begin(), entry.end());
    return payload;
}

// A walk is 9 bytes: id, cell and direction. It carries no look, so the client cannot build an
// unknown walker from it and has to ask for the entity.
Bytes Walk(std::uint32_t id, std::uint16_t x, std::uint16_t y, std::uint8_t direction) {
    return Join({U32(id), U16(x), U16(y), {direction}});
}

// A player character: state 0, face 1, hair colour 2, armour 3 and its colour 4, a spear 7, weapon colour 5.
Bytes PlayerCharacter(std::uint32_t id, std::uint16_t x, std::uint16_t y, const std::string& name = "") {
    // Weapon 10007 packs kind and number together: the tests expect 10007 to be read as a spear
    // with number 7. In the bytes after it, 5 is the weapon colour and 255 stands for no shield.
    Bytes payload = Join({U16(x), U16(y), {1}, U32(id), {0, 0}, {0, 1, 2, 3, 4}, U16(10007), {5, 255, 0}});
    // The name colour 9 and the name come as a pair. With an empty name both are left out and the
    // packet ends at the appearance record, which is still a valid packet.
    if (!name.empty()) payload = Join({payload, {9}, Short(name)});
    return payload;
}

// The NPC layout: 55 bytes with the marker at 52 and the name length at 54.
Bytes NpcCharacter(std::uint32_t id, std::uint8_t state, std::uint16_t disguise, const std::string& name) {
    // Bytes that are not set below stay 0. The buffer must keep its 55 bytes, because the marker
    // and the name length are found by fixed offset and the name follows directly after them.
    Bytes payload(55, 0);
    // The head is 15 bytes and covers offsets 0 to 14: the state lands at 11 and the disguise at
    // 12 and 13. The fields set by index start at 16, so the copy does not touch them.
    const Bytes head = Join({U16(4), U16(5), {3}, U32(id), {0, 0}, {state}, U16(disguise), {6}});
    std::copy(head.begin(), head.end(), payload.begin());
    payload[16] = 11;                        // face
    payload[18] = 12;                        // hair colour
    payload[21] = 0x01, payload[22] = 0x2C;  // armour 300
    payload[23] = 13;                        // armour colour
    payload[24] = 0x4E, payload[25] = 0x21;  // weapon 20001: a bow
    payload[27] = 0xFF, payload[28] = 0xFF;  // no shield
    payload[52] = 0x80;
    // The length is a single byte, so a name of more than 255 characters would wrap here and no
    // longer match the text appended below.
    payload[54] = static_cast<std::uint8_t>(name.size());
    return Join({payload, Text(name)});
}

TEST(SpawnPacket, EntriesBecomeCreaturesOrGroundItemsByTheirLook) {
    DispatchSession t;
    // An all-zero payload announces no entries, yet 13 bytes are refused and 14 are accepted: the
    // handler checks a minimum size before it looks at the count.
    EXPECT_FALSE(t.Apply(0x07, Bytes(13, 0)));
    EXPECT_EQ(t.error, "Packet spawn 0x07 terpotong.");
    ASSERT_TRUE(t.Apply(0x07, Bytes(14, 0)));  // no entries
    // The one creature is the monster the fixture puts into the world, so an empty spawn packet
    // neither adds nor removes anything.
    EXPECT_EQ(GetCreatureCount(t.world), 1u);
    EXPECT_EQ(GetGroundItemCount(t.world), 0u);

    // A name known before the creature exists waits in this cache under its id. The spawn entry
    // has no name field, so the name checked below can come from nowhere else.
    t.session.npc_name_cache[0x40000011] = "Serigala";
    // The four looks probe both sides of the split. 0x8010 and 0xBFFF become creatures, 0xC005 and
    // 0x0042 become ground items, and what remains is the low 14 bits: 0xC005 & 0x3FFF = 5, 0x8010
    // & 0x3FFF = 0x10.
    ASSERT_TRUE(t.Apply(0x07, Spawn(4, {SpawnEntry(1, 2, 0x10, 0xC005), SpawnEntry(3, 4, 0x40000011, 0x8010, 2),
                                        SpawnEntry(5, 6, 0x40000012, 0xBFFF), SpawnEntry(7, 8, 0x11, 0x0042)})));
    ASSERT_NE(FindGroundItem(t.world, 0x10), nullptr);
    EXPECT_EQ(FindGroundItem(t.world, 0x10)->look, 5);
    EXPECT_EQ(FindGroundItem(t.world, 0x11)->look, 0x42);
    const CreatureEntity* wolf = FindCreature(t.world, 0x40000011);
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->look, 0x10);
    // The entry sends direction 7 and the world holds 3, so a value outside 0 to 3 is brought into
    // range before it is stored.
    EXPECT_EQ(wolf->direction, 3);
    EXPECT_EQ(wolf->colour, 4);
    EXPECT_EQ(wolf->name, "Serigala");
    EXPECT_EQ(std::make_pair(wolf->x, wolf->y), std::make_pair(3, 4));
    // The entry after one with two extension records is read at its own start.
    ASSERT_NE(FindCreature(t.world, 0x40000012), nullptr);
    // 0xBFFF is the highest look that still counts as a creature, and its low 14 bits are all set,
    // which gives 0x3FFF.
    EXPECT_EQ(FindCreature(t.world, 0x40000012)->look, 0x3FFF);
    // Creatures and ground items share one counter: two of each make 4.
    EXPECT_EQ(t.Count(SessionCounter::EntitiesApplied), 4u);
}

// Entries are applied as they are read, with no rollback. A packet that turns out too short is
// reported as failed, but the creature read before the gap stays in the world and in the counter.
TEST(SpawnPacket, ACountBeyondTheEntriesKeepsTheWholeOnesAndFails) {
    DispatchSession t;
    EXPECT_FALSE(t.Apply(0x07, Spawn(2, {SpawnEntry(1, 2, 0x40000021, 0x8001)})));
    EXPECT_EQ(t.error, "Jumlah entitas pada packet 0x07 tidak sesuai panjang payload.");
    EXPECT_NE(FindCreature(t.world, 0x40000021), nullptr);
    EXPECT_EQ(t.Count(SessionCounter::EntitiesApplied), 1u);

    // Extension counts that point past the end stop the loop at the end, never beyond it.
    EXPECT_FALSE(t.Apply(0x07, Spawn(65535, {SpawnEntry(1, 2, 0x40000022, 0x8001, 255)})));
    // The 12 zeros are one byte short of an entry's fixed 13, so the second of the three announced
    // entries must not be read from a partial record.
    EXPECT_FALSE(t.Apply(0x07, Join({Spawn(3, {SpawnEntry(1, 2, 0x40000023, 0x8001)}), Bytes(12, 0)})));
    EXPECT_EQ(t.error, "Jumlah entitas pada packet 0x07 tidak sesuai panjang payload.");
}

// The clock decides when an id may be asked for again, so the test moves it by hand and checks
// both sides of the limit: 999 ms is too early, 1000 ms is enough.
TEST(WalkPacket, AWalkerTheWorldDoesNotHoldIsAskedForWithinTheViewOnceASecond) {
    DispatchSession t(100, 100);
    t.Place(50, 50);
    // The camera stands at (50 x 24 - 224) = 976 px: the first visible column is 976 / 24 - 6 = 34.
    ASSERT_TRUE(t.Apply(0x0C, Walk(0x40000031, 33, 50, 1)));
    // Column 33 is one to the left of the view. The refusal must not be stamped as an ask either:
    // the clock does not move before the next walk, which would then be held back.
    EXPECT_TRUE(t.asked.empty());
    ASSERT_TRUE(t.Apply(0x0C, Walk(0x40000031, 34, 50, 1)));
    EXPECT_EQ(t.asked, (std::vector<std::uint32_t>{0x40000031}));
    t.clock.now += 999;
    ASSERT_TRUE(t.Apply(0x0C, Walk(0x40000031, 35, 50, 1)));
    EXPECT_EQ(t.asked.size(), 1u);
    // This makes exactly 1000 ms since the ask at column 34. The walk at 999 ms did not renew the
    // stamp, otherwise the wait would start again with each step of a moving entity.
    t.clock.now += 1;
    ASSERT_TRUE(t.Apply(0x0C, Walk(0x40000031, 36, 50, 1)));
    EXPECT_EQ(t.asked.size(), 2u);
    // The counter covers the walk packets handled, including the one outside the view and the one
    // held back by the wait, not the asks sent.
    EXPECT_EQ(t.Count(SessionCounter::Walks), 4u);

    // Once the world holds it, its entry goes; a walk of a known entity asks nothing.
    AddOrUpdateCreature(t.world, t.Creature(0x40000031, 37, 50));
    // This walk also tidies up: finding the entity in the world drops its id from asked_ids, so
    // answered asks do not use up the room for ids in flight.
    ASSERT_TRUE(t.Apply(0x0C, Walk(0x40000031, 37, 50, 1)));
    EXPECT_EQ(t.session.asked_ids.count(0x40000031), 0u);
    EXPECT_EQ(t.asked.size(), 2u);
}

TEST(WalkPacket, AtMost128IdsAreInFlightAndAFailedAskIsRepeated) {
    DispatchSession t;
    // The 128 entries are 10 ms old, so they fill the table and are far from expired. Their ids
    // differ from the walker's, so what blocks the next ask is the limit and not the wait for one
    // id.
    for (std::uint32_t id = 1; id <= 128; ++id) t.session.asked_ids[0x50000000 + id] = t.clock.now - 10;
    ASSERT_TRUE(t.Apply(0x0C, Walk(0x40000041, 9, 9, 0)));
    EXPECT_TRUE(t.asked.empty());
    t.clock.now += 990;  // every entry is now 1000 ms old and makes room
    ASSERT_TRUE(t.Apply(0x0C, Walk(0x40000041, 9, 9, 0)));
    EXPECT_EQ(t.asked.size(), 1u);
    // A size of 1 shows that the expired entries were all cleared, not just one of them to make
    // room. What is left is the id just asked for.
    EXPECT_EQ(t.session.asked_ids.size(), 1u);

    // From here the ask callback reports failure. The fixture still lists each attempt in t.asked,
    // which is how the two tries for the same id can be counted without moving the clock.
    t.answer_asks = false;
    ASSERT_TRUE(t.Apply(0x0C, Walk(0x40000042, 9, 9, 0)));
    ASSERT_TRUE(t.Apply(0x0C, Walk(0x40000042, 9, 8, 0)));
    EXPECT_EQ(t.asked.size(), 3u);
    // A failed ask leaves no stamp. If it did, the entity would stay unknown for another second
    // although no request went out.
    EXPECT_EQ(t.session.asked_ids.count(0x40000042), 0u);
    // The own id and id 0 are never asked for.
    ASSERT_TRUE(t.Apply(0x0C, Walk(kOwnId, 9, 9, 0)));
    ASSERT_TRUE(t.Apply(0x0C, Walk(0, 9, 9, 0)));
    EXPECT_EQ(t.asked.size(), 3u);
}

TEST(RemovePacket, TheEntityLeavesWithItsBubbleItsTimedEffectsAndItsCachedLooks) {
    DispatchSession t;
    ASSERT_TRUE(t.Apply(0x0D, Join({{0}, U32(kOtherPlayer), Short("dah")})));
    // The last field is the effect's time. It is 0 here, so the effect has no end of its own and
    // is the kind that outlives its character.
    ASSERT_TRUE(t.Apply(0x29, Join({U32(kOtherPlayer), {kPlayableEffect}, U16(0)})));
    // One entry goes into each cache that the removal may touch, so the checks below can tell
    // which are emptied for this id and which are kept.
    t.session.armour_cache[kOtherPlayer] = CachedArmour{300, 1};
    t.session.salon_cache[kOtherPlayer] = CachedSalon{1, 2};
    t.session.crown_cache[kOtherPlayer] = CachedExtraLook{3, 0};
    t.session.mantle_cache[kOtherPlayer] = CachedExtraLook{1001, 0};
    t.session.npc_name_cache[kOtherPlayer] = "x";
    t.session.ids_seen_since_map.insert(kOtherPlayer);

    ASSERT_TRUE(t.Apply(0x5F, U32(kOtherPlayer)));
    EXPECT_EQ(FindCharacter(t.world, kOtherPlayer), nullptr);
    EXPECT_EQ(GetSpeechBubbleCount(t.ui), 0u);
    // An effect without a time stays where the character was last seen.
    ASSERT_EQ(GetActiveEffectCount(t.effects), 1u);
    // The effect followed the character until now. With the character gone it needs a fixed place,
    // so its anchor changes to the cell the player stood on, x 12.
    EXPECT_EQ(t.effects.running[0].anchor, EffectAnchor::Cell);
    EXPECT_EQ(t.effects.running[0].cell_x, 12);
    EXPECT_EQ(t.session.armour_cache.count(kOtherPlayer), 0u);
    EXPECT_EQ(t.session.salon_cache.count(kOtherPlayer), 0u);
    EXPECT_EQ(t.session.mantle_cache.count(kOtherPlayer), 0u);
    EXPECT_EQ(t.session.npc_name_cache.count(kOtherPlayer), 0u);
    EXPECT_EQ(t.session.ids_seen_since_map.count(kOtherPlayer), 0u);
    // The crown entry is the exception: it survives the removal while the armour, salon, mantle
    // and name entries go. Code that clears the caches in one sweep would break this.
    EXPECT_EQ(t.session.crown_cache.count(kOtherPlayer), 1u);
    EXPECT_EQ(t.Count(SessionCounter::Removals), 1u);
}

TEST(EntityPackets, DirectionsHealthBarsAndActions) {
    DispatchSession t;
    // Direction 7 is brought into the range 0 to 3 here too, as for spawn entries. The own id
    // reaches the local player, another id the entity held in the world.
    ASSERT_TRUE(t.Apply(0x11, Join({U32(kOwnId), {7}})));
    EXPECT_EQ(GetLocalFacing(t.world), 3);
    ASSERT_TRUE(t.Apply(0x11, Join({U32(kMonster), {1}})));
    EXPECT_EQ(FindCreature(t.world, kMonster)->direction, 1);
    EXPECT_EQ(t.Count(SessionCounter::DirectionChanges), 2u);

    // A percentage above 100 is not an error: the packet is accepted, but it creates no bar and is
    // not counted, so the counter stays at 0 here and reaches 2 with the two valid ones.
    ASSERT_TRUE(t.Apply(0x13, Join({U32(kMonster), {0, 101}, U32(9)})));  // above 100: ignored
    EXPECT_EQ(t.world.health_bars.count(kMonster), 0u);
    EXPECT_EQ(t.Count(SessionCounter::HealthBars), 0u);
    // Without the four amount bytes the bar changes and no number appears. An amount that is
    // present but 0 is a different case and is shown as a miss below.
    ASSERT_TRUE(t.Apply(0x13, Join({U32(kMonster), {0, 40}})));
    EXPECT_EQ(t.world.health_bars.at(kMonster).percent, 40);
    EXPECT_EQ(GetDamageNumberCount(t.ui), 0u);
    ASSERT_TRUE(t.Apply(0x13, Join({U32(kMonster), {1, 30}, U32(0)})));
    EXPECT_EQ(GetDamageNumberCount(t.ui), 1u);  // a miss shows without an amount
    EXPECT_EQ(t.Count(SessionCounter::HealthBars), 2u);

    // The duration travels in units of 10 ms: 60 becomes 600 ms.
    ASSERT_TRUE(t.Apply(0x1A, Join({U32(kOwnId), {1}, U16(60), {0, 0}})));
    EXPECT_EQ(GetLocalAction(t.world).code, 1);
    EXPECT_EQ(GetLocalAction(t.world).duration_ms, 600u);
}

TEST(CharacterPacket, TheOwnCharacterIsPlacedOnceAfterTheMapAndCorrectedAfterwards) {
    DispatchSession t(40, 40);
    // The first character packet with the own id sets the position outright and marks it as
    // placed. Later ones are compared with the steps the player has already taken.
    ASSERT_TRUE(t.Apply(0x33, PlayerCharacter(kOwnId, 20, 21, "ana")));
    EXPECT_EQ(std::make_pair(GetLocalCellX(t.world), GetLocalCellY(t.world)), std::make_pair(20, 21));
    EXPECT_TRUE(t.session.own_position_placed);
    EXPECT_EQ(GetLocalFacing(t.world), 1);
    EXPECT_EQ(t.world.local.appearance.name_colour, 9);
    EXPECT_EQ(t.world.local.appearance.weapon_kind, WeaponKind::Spear);
    EXPECT_EQ(t.world.local.appearance.weapon_number, 7);
    // The own character lives in world.local and not among the other characters. An entry in both
    // places would be a second copy of the player.
    EXPECT_EQ(FindCharacter(t.world, kOwnId), nullptr);

    // Once placed, a repeat of a cell just stepped on is a late echo and does not pull the character back.
    StartLocalStep(t.world, 1, 0);
    // Recording the step is what lets the next packet be recognised as an echo. Without a pending
    // step from that cell, (20, 21) would look like a correction and stop the walk.
    TrackPendingStep(t.world, true);
    ASSERT_TRUE(t.Apply(0x33, PlayerCharacter(kOwnId, 20, 21)));
    EXPECT_TRUE(IsLocalStepRunning(t.world));
    // Cell (5, 5) belongs to no pending step, so it is the server's correction and moves the
    // player there at once.
    ASSERT_TRUE(t.Apply(0x33, PlayerCharacter(kOwnId, 5, 5)));
    EXPECT_EQ(std::make_pair(GetLocalCellX(t.world), GetLocalCellY(t.world)), std::make_pair(5, 5));
    EXPECT_EQ(GetLocalFacing(t.world), 1);
    // The ignored echo counts as applied as well, which makes 3 for the three packets.
    EXPECT_EQ(t.Count(SessionCounter::EntitiesApplied), 3u);
}

TEST(CharacterPacket, OtherPlayersAndNpcsEnterTheWorldWithTheirWaitingLooks) {
    DispatchSession t;
    t.view.crown_bank.loaded = true;
    t.view.mantle_bank.loaded = true;
    // While a refresh is being collected, ids that arrive are noted in ids_seen_since_map, which
    // is checked for this player further down.
    t.session.refresh_collecting = true;
    // An appearance that came first: state 0, face 8, hair colour 9, armour 10, colour 11, a fan, no shield.
    PutCached(t.session.appearance_cache, 0x3003u,
              Join({U32(0x3003), {0, 0}, {0, 8, 9, 10, 11}, U16(30002), {1, 255, 0}}));
    t.session.crown_cache[0x3003] = CachedExtraLook{1001, 2};
    PutCached(t.session.mount_cache, 0x3003u, CachedMount{true, 12, 3});
    // The packet brings face 1 and a spear, the waiting record face 8 and a fan. The cached looks
    // are laid over the packet's own, and are taken out of their caches as they are used.
    ASSERT_TRUE(t.Apply(0x33, PlayerCharacter(0x3003, 2, 3, "budi")));
    const CharacterEntity* budi = FindCharacter(t.world, 0x3003);
    ASSERT_NE(budi, nullptr);
    EXPECT_EQ(budi->name, "budi");
    EXPECT_EQ(budi->appearance.face, 8);
    EXPECT_EQ(budi->appearance.weapon_kind, WeaponKind::Fan);
    EXPECT_EQ(budi->appearance.crown_look, 1001);
    EXPECT_TRUE(budi->appearance.mount_active);
    EXPECT_EQ(FindCached(t.session.appearance_cache, 0x3003u), nullptr);
    EXPECT_TRUE(t.session.crown_cache.empty());
    EXPECT_EQ(t.session.ids_seen_since_map.count(0x3003), 1u);

    ASSERT_TRUE(t.Apply(0x33, NpcCharacter(kNpc, 0, 0, "Penjaga")));
    const CharacterEntity* guard = FindCharacter(t.world, kNpc);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->name, "Penjaga");
    EXPECT_EQ(guard->appearance.armour, 300);
    EXPECT_EQ(guard->appearance.weapon_kind, WeaponKind::Bow);
    // The two 0xFF bytes make 0xFFFF, which is stored as -1 for no shield.
    EXPECT_EQ(guard->appearance.shield, -1);
    // State 4 makes the disguise field count. 0x8003 is a creature look in the same form as in
    // spawn entries, so 0x8003 & 0x3FFF = 3 is kept.
    ASSERT_TRUE(t.Apply(0x33, NpcCharacter(kNpc + 1, 4, 0x8003, "Hantu")));
    EXPECT_EQ(FindCharacter(t.world, kNpc + 1)->appearance.disguise_look, 3);

    // 0x0003 has the same low bits but lacks the creature mark at the top, so the whole packet is
    // refused. The refused NPCs share the id kNpc + 2, and one check at the end shows that none of
    // them entered the world.
    EXPECT_FALSE(t.Apply(0x33, NpcCharacter(kNpc + 2, 4, 0x0003, "Palsu")));
    EXPECT_EQ(t.error, "Look disguise NPC 0x33 tidak valid.");
    Bytes no_marker = NpcCharacter(kNpc + 2, 0, 0, "X");
    no_marker[52] = 0;
    EXPECT_FALSE(t.Apply(0x33, no_marker));
    EXPECT_EQ(t.error, "Packet NPC 0x33 terpotong atau tidak valid.");
    // The length byte still says 2 while one character is left, so the name would run past the end
    // of the payload.
    Bytes cut_name = NpcCharacter(kNpc + 2, 0, 0, "Xy");
    cut_name.pop_back();
    EXPECT_FALSE(t.Apply(0x33, cut_name));
    EXPECT_EQ(t.error, "Packet NPC 0x33 terpotong atau tidak valid.");
    // The same bad disguise under a player's id is caught by the reader of appearance records,
    // which is why the error text differs from the NPC one.
    EXPECT_FALSE(t.Apply(0x33, Join({U16(1), U16(1), {0}, U32(0x3004), {0, 0}, {4}, U16(0x0001), {0}})));
    EXPECT_EQ(t.error, "Packet karakter 0x33 memakai record appearance yang tidak valid.");
    EXPECT_EQ(FindCharacter(t.world, kNpc + 2), nullptr);
}

TEST(OwnIdPacket, TheOwnIdTakesTheLooksThatWaitedForIt) {
    DispatchSession t;
    // An own id of 0 means that it is not known yet. Until it arrives the player's character is
    // held among the others and its looks wait in the caches.
    t.session.own_id = 0;
    t.view.mantle_bank.loaded = true;
    AddOrUpdateCharacter(t.world, t.Character(0x4004, 3, 3));
    PutCached(t.session.appearance_cache, 0x4004u, Join({U32(0x4004), {0, 0}, {0, 8, 9, 10, 11}, U16(5), {1, 255, 0}}));
    t.session.mantle_cache[0x4004] = CachedExtraLook{1002, 1};
    PutCached(t.session.mount_cache, 0x4004u, CachedMount{true, 7, 1});
    t.session.salon_cache[0x4004] = CachedSalon{4, 5};

    ASSERT_TRUE(t.Apply(0x05, U32(0x4004)));
    EXPECT_EQ(GetOwnCharacterId(t.session), 0x4004u);
    // Learning the id takes the character out of the list of others. The looks are then read from
    // the local player through the same id.
    EXPECT_EQ(FindCharacter(t.world, 0x4004), nullptr);
    EXPECT_EQ(GetLocalFace(t.world), 8);
    EXPECT_EQ(GetMantleLook(t.world, 0x4004).first, 1002);
    EXPECT_TRUE(IsLocalMountExtended(t.world));
    EXPECT_EQ(GetSalonLook(t.world, 0x4004), std::make_pair(4, 5));
    EXPECT_EQ(FindCached(t.session.appearance_cache, 0x4004u), nullptr);
    EXPECT_TRUE(t.session.mantle_cache.empty());
    EXPECT_EQ(t.session.salon_cache.count(0x4004), 1u);  // salon overrides stay cached
}

TEST(ViewRefresh, OnlyABegunRefreshDropsWhatWasNotResent) {
    DispatchSession t;
    t.session.refresh_collecting = true;
    // The monster is marked as seen and the other player is not, so the player is the one that
    // would be dropped if the end of a refresh acted without its beginning.
    t.session.ids_seen_since_map.insert(kMonster);
    ASSERT_TRUE(t.Apply(0x22, {}));
    EXPECT_NE(FindCharacter(t.world, kOtherPlayer), nullptr);
    // Even an end without a beginning closes the collection: the seen ids are cleared and
    // collecting stops, so nothing carries over into the next refresh.
    EXPECT_TRUE(t.session.ids_seen_since_map.empty());
    EXPECT_FALSE(t.session.refresh_collecting);
    EXPECT_EQ(t.Count(SessionCounter::RefreshEnds), 1u);

    // Map packet, refresh begin, the monster resent, refresh end: the other player goes, with its bubble.
    ASSERT_TRUE(t.Apply(0x15, Join({U16(3), U16(20), U16(20), U16(0), Short("Uji")})));
    // The player is put into the world directly, not by a packet, so the world holds it but its id
    // is not among those seen since the map.
    AddOrUpdateCharacter(t.world, t.Character(kOtherPlayer, 12, 10));
    ASSERT_TRUE(t.Apply(0x0D, Join({{0}, U32(kOtherPlayer), Short("dah")})));
    t.session.armour_cache[kOtherPlayer] = CachedArmour{300, 1};
    t.session.armour_cache[kOwnId] = CachedArmour{301, 1};
    t.session.npc_name_cache[kNpc] = "Penjaga";
    ASSERT_TRUE(t.Apply(0x58, {0}));
    // Resending the monster by packet is what marks it as seen and saves it from the clean-up at
    // the end of the refresh.
    ASSERT_TRUE(t.Apply(0x07, Spawn(1, {SpawnEntry(8, 10, kMonster, 0x8003)})));
    // The veil is set to last 10 s in total, 50 ms of them gone. The end of the refresh cuts it to
    // start + 180, so 130 ms remain from the current time.
    t.ui.veil_active = true;
    t.ui.veil_start = t.clock.now - 50;
    t.ui.veil_end = t.clock.now + 9950;
    ASSERT_TRUE(t.Apply(0x22, {}));
    EXPECT_EQ(FindCharacter(t.world, kOtherPlayer), nullptr);
    EXPECT_NE(FindCreature(t.world, kMonster), nullptr);
    EXPECT_EQ(GetSpeechBubbleCount(t.ui), 0u);
    EXPECT_EQ(t.session.armour_cache.count(kOtherPlayer), 0u);
    // The own id was not resent either, but its cached armour stays: the clean-up must spare the
    // player's own looks.
    EXPECT_EQ(t.session.armour_cache.count(kOwnId), 1u);
    EXPECT_TRUE(t.session.npc_name_cache.empty());
    // The veil ends 180 ms after the refresh was asked for.
    EXPECT_EQ(t.ui.veil_end, t.ui.veil_start + 180);
}

}  // namespace
