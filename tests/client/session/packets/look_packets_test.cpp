/*
 * Feeds hand-built payloads to the look packet functions directly, without the dispatcher, and
 * checks where each look ends up. The usual path compares the id with the session's own id and
 * then with the characters in the world; looks for ids the world does not hold wait in a cache of
 * the session. Looks are also checked against the assets the client has, which LookSession sets
 * up. The builders turn ids and looks into bytes, and each test makes its own session, so cache
 * contents do not carry over between tests.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client/session/packets/look_packets.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/look_overrides.h"
#include "client/ui/state/ui_state.h"
#include "tests/client/session/world_fixture.h"

namespace {

// Must differ from the ids that stand for other characters, and the expected appearance log line
// spells it out as id=8192.
constexpr std::uint32_t kOwnId = 8192;

// A session whose world knows 300 armour looks and 20 classic crowns, with the crown and mantle HD banks loaded.
struct LookSession : TestSession {
    // The counts set the limits the tests probe: armour 299 is the last valid look and 300 is
    // refused, classic crown 19 passes and 20 does not. The head table gets 20 zeros only to have
    // that length.
    LookSession() {
        GetCharacterPart(view, CharacterPart::Body).look_count = 300;
        view.head_special_table.first_frames.assign(20, 0);
        view.crown_bank.loaded = true;
        view.mantle_bank.loaded = true;
        session.own_id = kOwnId;
    }
};

// The appearance packet: id, two unused bytes, the record from byte 6, then a name colour and the name.
Bytes AppearancePayload(std::uint32_t id, Bytes record, std::string name = "") {
    // A full look record is ten bytes and ends at byte 16, where the name colour goes. Without a
    // name the payload stops at the end of the record.
    Bytes payload = Join({U32(id), {0, 0}, record});
    if (!name.empty()) {
        // A disguise record has only four bytes, so padding to 16 keeps the name colour at 16, the
        // name's length at 17 and the name from 18.
        payload.resize(16, 0);
        payload.push_back(3);
        payload.push_back(static_cast<std::uint8_t>(name.size()));
        payload.insert(payload.end(), name.begin(), name.end());
    }
    return payload;
}

// State 0, face 5, hair colour 6, armour 7, armour colour 8, a spear 12, weapon colour 9, no shield, shield colour 2.
const Bytes kLookRecord = Join({{0, 5, 6, 7, 8}, U16(10012), {9, 255, 2}});

Bytes IdLook(std::uint32_t id, std::uint16_t look, std::uint8_t colour) {
    return Join({U32(id), U16(look), {colour}});
}

// Nine bytes opening with 1; a first byte of 2 is refused. 0xFFFF for both looks asks for a
// removal.
Bytes Salon(std::uint32_t id, std::uint16_t face, std::uint16_t hair) {
    return Join({{1}, U32(id), U16(face), U16(hair)});
}

Bytes NpcName(std::uint16_t map, std::uint32_t id, const std::string& name) {
    Bytes payload = Join({{1}, U16(map), U32(id), {static_cast<std::uint8_t>(name.size())}});
    payload.insert(payload.end(), name.begin(), name.end());
    return payload;
}

TEST(ProtocolSession, AFreshAndAResetSessionReportTheStartValues) {
    LookSession t;
    // Run on a new session and again after a reset, so a start value changed in only one of the
    // two places shows up.
    const auto expect_start = [](const ProtocolSession& session) {
        EXPECT_EQ(GetMapLightPercent(session), 100);
        EXPECT_EQ(GetWeather(session), 0);
        EXPECT_FALSE(IsBlind(session));
        EXPECT_FALSE(HasGmLightAuthority(session));
        for (std::uint64_t counter : GetSessionCounters(session)) EXPECT_EQ(counter, 0u);
    };
    ProtocolSession fresh;
    ConstructProtocolSession(fresh, t.world);
    expect_start(fresh);
    EXPECT_EQ(GetOwnCharacterId(fresh), 0u);

    ASSERT_TRUE(ApplyAppearancePacket(t.session, AppearancePayload(77, kLookRecord), t.error));
    ASSERT_TRUE(ApplySalonPacket(t.session, Salon(77, 3, 4), t.error));
    ASSERT_TRUE(ApplyMantlePacket(t.session, IdLook(78, 1001, 2), t.error));
    t.session.map_light = 116;
    EXPECT_EQ(GetMapLightPercent(t.session), 50);
    t.session.map_light = 1;
    EXPECT_EQ(GetMapLightPercent(t.session), 0);
    t.session.gm_light_level = 4;
    t.session.weather = 2;
    CountSession(t.session, SessionCounter::Positions, 3);
    bool loader_called = false;
    MapLoaderCallback loader = [&](std::int16_t, std::uint16_t, std::uint16_t, const std::string&, std::string&) {
        return loader_called = true;
    };
    // The setter has to leave the caller's callback empty, which shows it was taken over and not
    // copied.
    SetMapLoaderCallback(t.session, std::move(loader));
    EXPECT_FALSE(loader);

    // A reset keeps the map loader and the mantle cache; destroying the session empties both.
    ResetProtocolSession(t.session);
    expect_start(t.session);
    EXPECT_EQ(GetOwnCharacterId(t.session), 0u);
    EXPECT_EQ(FindCached(t.session.appearance_cache, 77), nullptr);
    EXPECT_TRUE(t.session.salon_cache.empty());
    EXPECT_EQ(t.session.mantle_cache.size(), 1u);  // purged by the next map instead
    ASSERT_TRUE(t.session.map_loader);
    std::string error;
    t.session.map_loader(1, 2, 3, "", error);
    EXPECT_TRUE(loader_called);

    DestroyProtocolSession(t.session);
    EXPECT_FALSE(t.session.map_loader);
    EXPECT_TRUE(t.session.mantle_cache.empty());
}

TEST(AppearanceRecord, ReadsLooksOrADisguiseAtTheGivenOffsets) {
    CharacterEntity record;
    record.appearance.armour = 40;
    // State 4, then a look carrying the 0x8000 bit, then a colour: 0x8000 + 21 is read as look 21.
    const Bytes disguise = Join({U32(5), {4}, U16(0x8000 + 21), {6}});
    ASSERT_TRUE(ParseAppearanceRecord(disguise, 0, 4, record));
    EXPECT_EQ(record.appearance.state, 4);
    EXPECT_EQ(record.appearance.disguise_look, 21);
    EXPECT_EQ(record.appearance.disguise_colour, 6);
    EXPECT_EQ(record.appearance.armour, 40);  // not carried by a disguise
    EXPECT_EQ(record.appearance.shield, -1);

    // 0x7FFF lacks the 0x8000 bit, and four bytes are too few for a full look record. The next
    // call loses the colour byte. The third starts at offset 5 and needs 15 bytes of a 14-byte
    // payload, and the last has no room for the id.
    EXPECT_FALSE(ParseAppearanceRecord(Join({U32(5), {4}, U16(0x7FFF), {6}}), 0, 4, record));
    EXPECT_FALSE(ParseAppearanceRecord(Join({U32(5), {4}, U16(0x8000)}), 0, 4, record));
    EXPECT_FALSE(ParseAppearanceRecord(Join({U32(5), kLookRecord}), 0, 5, record));  // one byte short
    EXPECT_FALSE(ParseAppearanceRecord(Bytes{0, 0, 0}, 0, 0, record));

    // The same record is read into again, so the disguise look of 21 must go back to 0. The shield
    // byte 255 becomes -1, no shield.
    ASSERT_TRUE(ParseAppearanceRecord(Join({U32(5), kLookRecord}), 0, 4, record));
    EXPECT_EQ(record.appearance.weapon_kind, WeaponKind::Spear);
    EXPECT_EQ(record.appearance.weapon_number, 12);
    EXPECT_EQ(record.appearance.shield, -1);
    EXPECT_EQ(record.appearance.disguise_look, 0);
    struct Weapon {
        std::uint16_t value;
        WeaponKind kind;
        std::int32_t number;
    };
    // Each block of 10000 is one weapon kind and the rest is its number: 30005 is 3 * 10000 + 5,
    // fan 5. 0xFFFF means no weapon and is not split this way.
    for (const Weapon& w :
         {Weapon{0xFFFF, WeaponKind::None, 0}, Weapon{30005, WeaponKind::Fan, 5}, Weapon{20000, WeaponKind::Bow, 0},
          Weapon{9999, WeaponKind::Sword, 9999}, Weapon{10000, WeaponKind::Spear, 0}}) {
        EXPECT_EQ(DecodeWeaponValue(w.value).kind, w.kind) << w.value;
        EXPECT_EQ(DecodeWeaponValue(w.value).number, w.number) << w.value;
    }
}

TEST(AppearancePacket, ReachesTheLocalCharacterACharacterOrTheCache) {
    LookSession t;
    AddOrUpdateCharacter(t.world, t.Character(50, 2, 2));

    ASSERT_TRUE(ApplyAppearancePacket(t.session, AppearancePayload(50, kLookRecord, "Budi"), t.error));
    const CharacterEntity& character = t.world.characters[0];
    EXPECT_EQ(character.appearance.armour, 7);
    EXPECT_EQ(character.name, "Budi");
    EXPECT_EQ(character.appearance.name_colour, 3);

    // An id the world does not hold: the whole payload waits, the newest replacing an older one.
    const Bytes first = AppearancePayload(60, kLookRecord);
    // A disguise for the same id, shorter than the first payload; comparing all bytes shows that
    // the entry was replaced and not merged.
    const Bytes second = AppearancePayload(60, Join({{4}, U16(0x8003), {1}}));
    ASSERT_TRUE(ApplyAppearancePacket(t.session, first, t.error));
    ASSERT_TRUE(ApplyAppearancePacket(t.session, second, t.error));
    ASSERT_NE(FindCached(t.session.appearance_cache, 60), nullptr);
    EXPECT_EQ(*FindCached(t.session.appearance_cache, 60), second);

    // A payload padded to the frame's limit keeps only what its record and name can reach: 4096 waiting ids must
    // not hold a quarter of a gigabyte.
    Bytes padded = AppearancePayload(61, kLookRecord, std::string(255, 'n'));
    // 6 + 10 + 2 + 255 = 273 bytes, the longest payload a record and name can fill. The copy is
    // taken before the padding so that it holds exactly what the cache should keep.
    const Bytes reach = padded;
    padded.resize(65000, 0xEE);
    ASSERT_TRUE(ApplyAppearancePacket(t.session, padded, t.error));
    ASSERT_NE(FindCached(t.session.appearance_cache, 61), nullptr);
    EXPECT_EQ(*FindCached(t.session.appearance_cache, 61), reach);

    // The own id: the local look, facing kept, logged, and any cached record of it dropped.
    PutCached(t.session.appearance_cache, kOwnId, first);
    SetLocalFacing(t.world, 3);
    t.world.local.appearance.mount_active = true;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ApplyAppearancePacket(t.session, AppearancePayload(kOwnId, kLookRecord, "Aku"), t.error));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Appearance local/0x1D] id=8192 state=0 disguise=0 disguiseColor=0 face=5 hairColor=6 armor=7 "
              "armorColor=8 weapon=spear:12 weaponColor=9 shield=-1 shieldColor=2\n");
    EXPECT_EQ(GetLocalArmorLook(t.world), 7);
    EXPECT_EQ(GetLocalFacing(t.world), 3);
    EXPECT_EQ(t.world.local.appearance.name_colour, 3);
    EXPECT_FALSE(IsLocalMountExtended(t.world));
    EXPECT_EQ(FindCached(t.session.appearance_cache, kOwnId), nullptr);
}

TEST(ArmourPacket, LooksAboveTheClassicRangeStayCachedAndOutliveLaterRecords) {
    LookSession t;
    AddOrUpdateCharacter(t.world, t.Character(50, 2, 2));
    // The open profile shows player 50, so an armour packet for that id must also change the
    // preview.
    UiState ui;
    ui.profile_is_other = true;
    ui.profile_player_id = 50;
    SetSessionUi(t.session, &ui);

    ASSERT_TRUE(ApplyArmorPacket(t.session, IdLook(50, 280, 4), t.error));
    EXPECT_EQ(t.world.characters[0].appearance.armour, 280);
    EXPECT_EQ(ui.preview_armour, 280);
    EXPECT_EQ(ui.preview_armour_dye, 4);
    // The record carries armour 7, but the cached 280 wins over it, while the other looks of the
    // record, such as face 5, take effect.
    ASSERT_TRUE(ApplyAppearancePacket(t.session, AppearancePayload(50, kLookRecord), t.error));
    EXPECT_EQ(t.world.characters[0].appearance.armour, 280);
    EXPECT_EQ(t.world.characters[0].appearance.face, 5);

    // A look of 100 needs no cache entry and removes the one for 280, so nothing is left to
    // override later records.
    ASSERT_TRUE(ApplyArmorPacket(t.session, IdLook(50, 100, 1), t.error));
    EXPECT_TRUE(t.session.armour_cache.empty());
    EXPECT_EQ(t.world.characters[0].appearance.armour, 100);
    ASSERT_TRUE(ApplyArmorPacket(t.session, IdLook(kOwnId, 299, 0), t.error));
    EXPECT_EQ(GetLocalArmorLook(t.world), 299);

    for (const Bytes& bad : {IdLook(0, 10, 0), IdLook(50, 300, 0)}) {
        std::string error;
        EXPECT_FALSE(ApplyArmorPacket(t.session, bad, error));
        EXPECT_EQ(error, "Identitas/look armor 0x8B tidak valid.");
    }
    // Stops on the size, not on an id, because entries from earlier in the test count as well. A
    // full cache refuses the new id 51 but still updates 1000, which it holds.
    for (std::uint32_t id = 1000; t.session.armour_cache.size() < 4096; ++id) {
        t.session.armour_cache[id] = CachedArmour{256, 0};
    }
    EXPECT_FALSE(ApplyArmorPacket(t.session, IdLook(51, 260, 0), t.error));
    EXPECT_TRUE(ApplyArmorPacket(t.session, IdLook(1000, 260, 0), t.error));
}

TEST(SalonPacket, FaceAndHairColourAreCheckedAndARemovalWaitsForItsCharacter) {
    LookSession t;
    // 38 and 173 are the highest face and hair colour; one more of either is refused below. No
    // character 50 exists, so salon looks are held apart from the characters.
    ASSERT_TRUE(ApplySalonPacket(t.session, Salon(50, 38, 173), t.error));
    EXPECT_EQ(GetSalonLook(t.world, 50), std::make_pair(38, 173));

    struct Bad {
        Bytes payload;
        const char* error;
    };
    // 0xFFFF removes a look only when both values carry it; paired with 3 it is invalid.
    const Bad bad[] = {
        {Salon(50, 39, 0), "Invalid salon identity or model."},
        {Salon(50, 0, 174), "Invalid salon identity or model."},
        {Salon(50, 0xFFFF, 3), "Invalid salon identity or model."},
        {Salon(0, 1, 1), "Invalid salon identity or model."},
        {Join({{2}, U32(50), U16(1), U16(1)}), "Invalid salon extension."},
    };
    for (const Bad& b : bad) {
        std::string error;
        EXPECT_FALSE(ApplySalonPacket(t.session, b.payload, error));
        EXPECT_EQ(error, b.error);
    }

    // A removal for a character that arrives later stays cached and takes its look away again on arrival.
    ASSERT_TRUE(ApplySalonPacket(t.session, Salon(60, 0xFFFF, 0xFFFF), t.error));
    // Stands for a look left from before; applying the cached removal has to clear it.
    SetSalonLook(t.world, 60, false, 4, 4);
    AddOrUpdateCharacter(t.world, t.Character(60, 3, 3));
    ApplyCachedLooks(t.session, 60);
    EXPECT_EQ(GetSalonLook(t.world, 60), std::make_pair(-1, -1));

    // The own id is kept under key 0.
    ASSERT_TRUE(ApplySalonPacket(t.session, Salon(kOwnId, 1, 2), t.error));
    EXPECT_EQ(t.world.salon_looks.count(0), 1u);
    EXPECT_EQ(GetSalonLook(t.world, kOwnId), std::make_pair(1, 2));
}

TEST(SalonTable, RefusesA4097thKeyButTakesUpdatesAndRemovals) {
    TestWorld t;
    for (std::uint32_t id = 1; id <= 4096; ++id) ASSERT_TRUE(SetSalonLook(t.world, id, false, 1, 1));
    // All 4096 keys are taken, so a new one fails while an update and a removal work, even the
    // removal of a key the table lacks. Removing 8 frees the place that 5000 then takes. A look
    // with only one value at -1 is invalid, and so is id 0 here.
    EXPECT_FALSE(SetSalonLook(t.world, 5000, false, 1, 1));
    EXPECT_TRUE(SetSalonLook(t.world, 7, false, 2, 2));
    EXPECT_TRUE(SetSalonLook(t.world, 5000, false, -1, -1));
    EXPECT_TRUE(SetSalonLook(t.world, 8, false, -1, -1));
    EXPECT_TRUE(SetSalonLook(t.world, 5000, false, 1, 1));
    EXPECT_FALSE(SetSalonLook(t.world, 9, false, -1, 3));
    EXPECT_FALSE(SetSalonLook(t.world, 0, false, 1, 1));
}

TEST(CrownAndMantlePackets, LooksAreCheckedAgainstTheClientsAssets) {
    LookSession t;
    AddOrUpdateCharacter(t.world, t.Character(50, 2, 2));
    struct Case {
        bool crown;
        std::uint16_t look;
        bool loaded;
        bool ok;
    };
    // Without its HD bank a crown may only be one of the 20 classic looks, 0 to 19. With the banks
    // loaded the highest looks are crown 1515 and mantle 1162, and mantle 999 fails even then.
    // 0xFFFF removes a look and needs no bank.
    const Case cases[] = {
        {true, 1515, true, true},     {true, 1516, true, false},   {true, 0xFFFF, false, true},
        {true, 19, false, true},      {true, 20, false, false},    {true, 1000, false, false},
        {false, 1162, true, true},    {false, 1163, true, false},  {false, 999, true, false},
        {false, 0xFFFF, false, true}, {false, 1000, false, false},
    };
    for (const Case& c : cases) {
        t.view.crown_bank.loaded = c.loaded;
        t.view.mantle_bank.loaded = c.loaded;
        std::string error;
        const Bytes payload = IdLook(50, c.look, 7);
        const bool ok =
            c.crown ? ApplyCrownPacket(t.session, payload, error) : ApplyMantlePacket(t.session, payload, error);
        EXPECT_EQ(ok, c.ok) << c.crown << " " << c.look;
        if (!c.ok) {
            EXPECT_EQ(error,
                      c.crown ? "Look crown 0x8A di luar aset client." : "Look mantle 0x8E di luar aset client.");
        } else {
            // A removal reads back as -1 but keeps the colour sent with it, 7.
            const std::int32_t look = c.look == 0xFFFF ? -1 : c.look;
            EXPECT_EQ(c.crown ? GetCrownLook(t.world, 50) : GetMantleLook(t.world, 50), std::make_pair(look, 7));
        }
    }

    t.view.crown_bank.loaded = true;
    ASSERT_TRUE(ApplyCrownPacket(t.session, IdLook(kOwnId, 1200, 1), t.error));
    EXPECT_EQ(GetLocalCrownLook(t.world), 1200);
    EXPECT_EQ(GetCrownLook(t.world, kOwnId), std::make_pair(1200, 1));
    EXPECT_EQ(GetCrownLook(t.world, 0), std::make_pair(1200, 1));

    // Ids the world does not hold wait in the cache, up to 4096 of them.
    for (std::uint32_t id = 10000; t.session.crown_cache.size() < 4096; ++id) {
        ASSERT_TRUE(ApplyCrownPacket(t.session, IdLook(id, 3, 0), t.error));
    }
    std::string error;
    // A full crown cache refuses new ids, where the mount cache drops its oldest entry instead.
    EXPECT_FALSE(ApplyCrownPacket(t.session, IdLook(99, 3, 0), error));
    EXPECT_EQ(error, "Cache crown Classic penuh.");
    ASSERT_TRUE(ApplyCrownPacket(t.session, IdLook(10000, 4, 2), t.error));
    EXPECT_EQ(t.session.crown_cache.at(10000).look, 4);
    EXPECT_EQ(GetCrownLook(t.world, 99), std::make_pair(-1, 0));

    // A parked character keeps its crown and takes a new one.
    DespawnEntity(t.world, 50);
    ASSERT_TRUE(ApplyCrownPacket(t.session, IdLook(50, 5, 5), t.error));
    EXPECT_EQ(GetCrownLook(t.world, 50), std::make_pair(5, 5));
}

TEST(MountPacket, ReachesTheLocalCharacterACharacterOrTheBoundedCache) {
    LookSession t;
    AddOrUpdateCharacter(t.world, t.Character(50, 2, 2, 3));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ApplyMountPacket(t.session, Join({U32(50), {1}, U16(44), {6}}), t.error));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Mount 0x86] runtime=50 active=1 look=44 color=6\n");
    EXPECT_TRUE(t.world.characters[0].appearance.mount_active);
    // The mount's look is stored in the field of the disguise look, so one replaces the other.
    EXPECT_EQ(t.world.characters[0].appearance.disguise_look, 44);

    // One capture runs across the whole loop below, because each mount packet prints a line.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ApplyMountPacket(t.session, Join({U32(kOwnId), {2}, U16(45), {1}}), t.error));
    EXPECT_TRUE(IsLocalMountExtended(t.world));
    EXPECT_EQ(GetLocalDisguiseLook(t.world), 45);

    // The mount cache keeps the newest 4096 ids.
    for (std::uint32_t id = 1; id <= 4097; ++id) {
        ASSERT_TRUE(ApplyMountPacket(t.session, Join({U32(100000 + id), {1}, U16(7), {0}}), t.error));
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(t.session.mount_cache.entries.size(), 4096u);
    EXPECT_EQ(FindCached(t.session.mount_cache, 100001), nullptr);
    ASSERT_NE(FindCached(t.session.mount_cache, 104097), nullptr);
    EXPECT_EQ(FindCached(t.session.mount_cache, 104097)->look, 7);
}

TEST(NpcNamePacket, NamesAreCheckedAndOnlyTheCurrentMapsCount) {
    LookSession t;
    AddOrUpdateCreature(t.world, t.Creature(0xC0000016, 4, 4));
    // Before any map the packet is accepted and changes nothing.
    ASSERT_TRUE(ApplyNpcNamePacket(t.session, NpcName(3, 0xC0000016, "Penjaga"), t.error));
    EXPECT_TRUE(t.session.npc_name_cache.empty());

    t.session.map_known = true;
    t.session.map_id = 3;
    // Map 4 is not the current one: the call returns true, yet the creature stays nameless.
    ASSERT_TRUE(ApplyNpcNamePacket(t.session, NpcName(4, 0xC0000016, "Lain"), t.error));
    EXPECT_EQ(t.world.creatures[0].name, "");
    ASSERT_TRUE(ApplyNpcNamePacket(t.session, NpcName(3, 0xC0000016, "Penjaga"), t.error));
    EXPECT_EQ(t.world.creatures[0].name, "Penjaga");
    EXPECT_EQ(t.session.npc_name_cache.at(0xC0000016), "Penjaga");

    struct Bad {
        Bytes payload;
        const char* error;
    };
    // The first name is 64 characters, refused as a malformed packet; the others have a valid
    // length and fail on the control character or on the id.
    const Bad bad[] = {
        {NpcName(3, 0xC0000017, std::string(64, 'a')), "Packet nama NPC Classic 0x87 tidak valid."},
        {NpcName(3, 0xC0000017, std::string("Pen\x1F")), "Identitas/nama NPC Classic 0x87 tidak valid."},
        {NpcName(3, 0x40000000, "Serigala"), "Identitas/nama NPC Classic 0x87 tidak valid."},
        {NpcName(3, 0xFFFFFFFF, "Semua"), "Identitas/nama NPC Classic 0x87 tidak valid."},
    };
    for (const Bad& b : bad) {
        std::string error;
        EXPECT_FALSE(ApplyNpcNamePacket(t.session, b.payload, error));
        EXPECT_EQ(error, b.error);
    }
    for (std::uint32_t id = 0xC0001000; t.session.npc_name_cache.size() < 4096; ++id) {
        t.session.npc_name_cache[id] = "x";
    }
    std::string error;
    EXPECT_FALSE(ApplyNpcNamePacket(t.session, NpcName(3, 0xC0000099, "Baru"), error));
    EXPECT_EQ(error, "Cache nama NPC Classic penuh.");
    EXPECT_TRUE(ApplyNpcNamePacket(t.session, NpcName(3, 0xC0000016, "Lagi"), error));
}

TEST(LookPackets, EachPacketWithAValidATruncatedAndAnOversizedPayload) {
    using Apply = bool (*)(ProtocolSession&, std::span<const std::uint8_t>, std::string&);
    struct Case {
        Apply apply;
        Bytes valid;
        const char* truncated_error;
        const char* oversized_error;  // null: a longer payload is accepted
    };
    const Case cases[] = {
        {ApplyAppearancePacket, AppearancePayload(50, kLookRecord), "Packet appearance 0x1D terpotong.", nullptr},
        {ApplyMountPacket, Join({U32(50), {1}, U16(3), {0}}), "Packet ekstensi mount 0x86 tidak valid.",
         "Packet ekstensi mount 0x86 tidak valid."},
        {ApplyNpcNamePacket, NpcName(3, 0xC0000016, "Nama"), "Packet nama NPC Classic 0x87 tidak valid.",
         "Packet nama NPC Classic 0x87 tidak valid."},
        {ApplyCrownPacket, IdLook(50, 3, 1), "Packet crown 0x8A tidak valid.", "Packet crown 0x8A tidak valid."},
        {ApplyArmorPacket, IdLook(50, 3, 1), "Packet armor 0x8B tidak valid.", "Packet armor 0x8B tidak valid."},
        {ApplySalonPacket, Salon(50, 3, 1), "Invalid salon extension.", "Invalid salon extension."},
        {ApplyMantlePacket, IdLook(50, 1000, 1), "Packet mantle 0x8E tidak valid.", "Packet mantle 0x8E tidak valid."},
    };
    for (const Case& c : cases) {
        // A new session per case keeps one packet's looks from affecting the next.
        LookSession t;
        AddOrUpdateCharacter(t.world, t.Character(50, 2, 2));
        t.session.map_known = true;
        t.session.map_id = 3;
        std::string error;
        EXPECT_TRUE(c.apply(t.session, c.valid, error)) << error;
        EXPECT_EQ(error, "");

        Bytes truncated(c.valid.begin(), c.valid.end() - 1);
        // Nine bytes leave three for the record, too few even for a four-byte disguise.
        if (c.apply == ApplyAppearancePacket) truncated.resize(9);
        EXPECT_FALSE(c.apply(t.session, truncated, error));
        EXPECT_EQ(error, c.truncated_error);
        EXPECT_FALSE(c.apply(t.session, {}, error));

        Bytes oversized = c.valid;
        oversized.push_back(0);
        // Cleared so that the comparison below also shows that an accepted packet writes no error.
        error.clear();
        EXPECT_EQ(c.apply(t.session, oversized, error), c.oversized_error == nullptr) << c.truncated_error;
        EXPECT_EQ(error, c.oversized_error == nullptr ? "" : c.oversized_error);
    }
}

}  // namespace
