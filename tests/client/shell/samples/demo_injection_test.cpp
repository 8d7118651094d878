// The samples and the injectors through the real dispatcher: each sample a reader decodes is accepted and lands
// where it should; the demo world on the stores the sample install loads; the slot injectors on an interface;
// and an injector that meets a refusal stops there.
#include "client/shell/preview/demo_injection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

#include "client/data/world/asset_catalogue.h"
#include "client/session/connection/payload_io.h"
#include "client/session/packets/interface_packets.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/look_overrides.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/session/dispatcher/dispatch_fixture.h"
#include "tests/support/build_folders.h"

namespace {

namespace fs = std::filesystem;

// The stores the client builds at start-up: the sample install's catalogue in a WorldView, a WorldState on it
// and a session on that, still without an interface (as when the demo world is injected).
struct LiveStores {
    // The order of the members follows their dependence: the world is constructed on the view and
    // the session on the world.
    WorldView view;
    WorldState world;
    ProtocolSession session;
    std::string error;

    // The catalogue must be in the view before the world is constructed on it. A failed load is
    // recorded with EXPECT, because the ASSERT macros return from the function and cannot be used
    // in a constructor.
    LiveStores() {
        InitWorldView(view);
        const fs::path data = BuildFolder() / "sample-data" / "data" / "client";
        const bool loaded = LoadAssetCatalogue(view, data, data / "char.dat", {}, error);
        EXPECT_TRUE(loaded) << error;
        ConstructWorldState(world, view);
        ConstructProtocolSession(session, world);
    }
    // Taken down in the opposite order: the session reaches the view through the world, so it goes
    // first.
    ~LiveStores() {
        DestroyProtocolSession(session);
        DestroyWorldView(view);
    }
};

// The samples run one after another through one session, so later packets also meet the state that
// earlier ones left behind.
TEST(SampleAcceptance, EverySampleAReaderDecodesIsAccepted) {
    DispatchSession t;
    // No map packet is sent in this test, so the session is told directly that it stands on map 7.
    t.session.map_known = true;
    t.session.map_id = 7;

    ASSERT_TRUE(t.Apply(0x33, BuildSampleNpcLookPacket())) << t.error;
    const CharacterEntity* guard = FindCharacter(t.world, 0xC0000001);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(std::make_pair(guard->x, guard->y), std::make_pair(18, 13));
    EXPECT_EQ(guard->name, "Penjaga Kota");
    EXPECT_EQ(guard->appearance.face, 6);
    EXPECT_EQ(guard->appearance.hair_colour, 5);
    EXPECT_EQ(guard->appearance.armour, 3);
    EXPECT_EQ(guard->appearance.shield, -1);

    // The name arrives first and waits for its creature.
    ASSERT_TRUE(t.Apply(0x87, BuildSampleNpcNamePacket(0xC0000016, "Kucing Hutan", 7))) << t.error;
    ASSERT_TRUE(t.Apply(0x07, BuildSampleNpcSpawnPacket(12, 11))) << t.error;
    const CreatureEntity* creature = FindCreature(t.world, 0xC0000016);
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(std::make_pair(creature->x, creature->y), std::make_pair(12, 11));
    // The spawn bytes hold 0x800E for this look; without the high bit that is 0x0E, or 14. The
    // object sample below uses the same opcode 0x07 with a plain 18 and ends up as a ground item.
    EXPECT_EQ(creature->look, 14);
    EXPECT_EQ(creature->name, "Kucing Hutan");

    ASSERT_TRUE(t.Apply(0x07, BuildSampleObjectSpawnPacket(0x3000, 4, 5, 18, 0))) << t.error;
    const GroundItemEntity* item = FindGroundItem(t.world, 0x3000);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->look, 18);

    // The timer injector gives no result to test; a refusal would show in the error text, which is
    // checked after both calls.
    InjectSampleTimerPacket(t.session, t.error, "Blessing", 125);
    InjectSampleTimerPacket(t.session, t.error, "[CD] Ice Bombardment", 18);
    EXPECT_TRUE(t.error.empty()) << t.error;
    ASSERT_EQ(t.ui.spell_durations.size(), 2u);
    EXPECT_EQ(t.ui.spell_durations[0].name, "Blessing");
    // The packet counts in seconds and the interface keeps an end time in milliseconds: 125
    // seconds become the clock's present value plus 125000.
    EXPECT_EQ(t.ui.spell_durations[0].end_tick, t.clock.now + 125000);
    EXPECT_EQ(t.Count(SessionCounter::FailedPackets), 0u);
}

TEST(SampleAcceptance, OwnStatusSamplesOfBothLegendSets) {
    // A new session per variant, so that the legends of set 0 cannot be mistaken for those of set
    // 1.
    for (const int variant : {0, 1}) {
        DispatchSession t;
        ASSERT_TRUE(t.Apply(0x39, BuildSampleSelfProfilePacket(kSampleGroupText, static_cast<std::uint8_t>(variant))))
            << t.error;
        EXPECT_EQ(t.ui.status_text, kSampleGroupText);
        EXPECT_EQ(t.ui.own_clan, "Tavri");
        EXPECT_EQ(t.ui.own_class, "Warrior");
        EXPECT_TRUE(t.ui.own_can_exchange);
        EXPECT_EQ(t.ui.own_legends.size(), variant == 0 ? 8u : 10u);
        // The top bit of 0xC48B is set. The cast compares the 16 bits as unsigned, so the check
        // holds even where the look is kept in a signed field.
        EXPECT_EQ(static_cast<std::uint16_t>(t.ui.own_equipment_looks[0]), 0xC48B);
        EXPECT_EQ(t.ui.own_equipment_colours[1], 0x0B);
    }
}

// All variants go to the same interface in turn. The legend count runs 2, 255, 0 and 2 again,
// which shows that a new profile replaces the old list and does not add to it.
TEST(SampleAcceptance, PlayerProfileSamplesAndTheirVariants) {
    DispatchSession t;
    ASSERT_TRUE(t.Apply(0x34, BuildSamplePlayerProfilePacket(2, kSampleProfileSlotLabels))) << t.error;
    EXPECT_EQ(GetProfilePlayerId(t.ui), 4099u);
    EXPECT_EQ(GetProfileName(t.ui), "Panglima");
    EXPECT_EQ(GetProfileEquipmentText(t.ui), kSampleProfileSlotLabels);
    EXPECT_EQ(GetProfileText(t.ui), "Penjaga kerajaan Tavri.\nSiap membantu petualang baru.");
    EXPECT_EQ(t.ui.profile_legends.size(), 2u);
    EXPECT_EQ(t.ui.preview_armour, 100);
    EXPECT_TRUE(CanInviteToGroup(t.ui));
    EXPECT_TRUE(CanStartExchange(t.ui));

    ASSERT_TRUE(t.Apply(0x34, BuildSamplePlayerProfilePacket(300, kSampleProfileSlotLabels))) << t.error;
    // The count travels in one byte, so the 300 entries asked for are cut to 255; the packet
    // remains readable because the entries are cut with it.
    EXPECT_EQ(t.ui.profile_legends.size(), 255u);
    ASSERT_TRUE(t.Apply(0x34, BuildSamplePlayerProfilePacket(0, kSampleProfileSlotLabels))) << t.error;
    EXPECT_TRUE(t.ui.profile_legends.empty());

    ASSERT_TRUE(t.Apply(0x34, BuildSampleProfileWithLookPacket(0x3001, 0x0265, 9))) << t.error;
    EXPECT_EQ(GetProfilePlayerId(t.ui), 0x3001u);
    // The look 0x0265 keeps its low byte, 0x65. The dye 9 next to it arrives unchanged.
    EXPECT_EQ(t.ui.preview_armour, 0x65);
    EXPECT_EQ(t.ui.preview_armour_dye, 9);

    ASSERT_TRUE(t.Apply(0x34, BuildSampleLongProfilePacket())) << t.error;
    // The extra block is the two bytes 0x01 0x00, which make 256 as a big-endian number, followed
    // by 256 letters Z: 2 + 256 = 258. The two legends after it show that the reader found the end
    // of the block.
    EXPECT_EQ(t.ui.profile_extra.size(), 258u);
    EXPECT_EQ(t.ui.profile_extra.back(), 'Z');
    EXPECT_EQ(t.ui.profile_legends.size(), 2u);

    // Without the id block the profile belongs to the player the client asked about.
    SetRequestedProfileId(t.ui, 0x2002);
    ASSERT_TRUE(t.Apply(0x34, BuildSampleClassicProfilePacket())) << t.error;
    EXPECT_EQ(GetProfilePlayerId(t.ui), 0x2002u);
    // The id from the request is enough to name the player, but a profile without the id block
    // does not allow a group invitation.
    EXPECT_FALSE(CanInviteToGroup(t.ui));
    EXPECT_EQ(t.ui.profile_legends.size(), 2u);
    EXPECT_EQ(t.Count(SessionCounter::FailedPackets), 0u);
}

// The name has a one-byte length, so 300 letters become 255. The duration follows the name in the
// packet, and the right end time shows that the cut did not shift it.
TEST(SampleAcceptance, ATimerNameLongerThan255BytesIsCutAndStillApplies) {
    DispatchSession t;
    InjectSampleTimerPacket(t.session, t.error, std::string(300, 'n'), 5);
    ASSERT_EQ(t.ui.spell_durations.size(), 1u);
    EXPECT_EQ(t.ui.spell_durations[0].name, std::string(255, 'n'));
    EXPECT_EQ(t.ui.spell_durations[0].end_tick, t.clock.now + 5000);
}

// The demo entities are placed relative to the local character at (50, 40): the creature starts at
// +3, +0, the item lies at -3, +2, the guard stands at +2, +2 and the disguised figure at -2, +2.
TEST(DemoWorld, AroundTheLocalCharacterOnTheSampleInstall) {
    LiveStores s;
    SetLocalPosition(s.world, 50, 40);
    ASSERT_EQ(std::make_pair(GetLocalCellX(s.world), GetLocalCellY(s.world)), std::make_pair(50, 40));
    // The appearance log is read from standard output further down. The capture ends before the
    // ASSERT on the result, since a return in between would leave it running.
    testing::internal::CaptureStdout();
    const bool injected = InjectDemoWorldPackets(s.session, s.world, s.error);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(injected) << s.error;

    const CreatureEntity* creature = FindCreature(s.world, kDemoCreatureId);
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->look, 14);
    // It stood at (53, 40) and steps down from there.
    EXPECT_EQ(std::make_pair(creature->previous_x, creature->previous_y), std::make_pair(53, 40));
    // One step down raises y from 40 to 41, with direction 2. The creature still counts as moving
    // because no time has passed since the step.
    EXPECT_EQ(std::make_pair(creature->x, creature->y), std::make_pair(53, 41));
    EXPECT_TRUE(creature->moving);
    EXPECT_EQ(creature->direction, 2);
    // The entry is confirmed first, because at() throws for a missing id.
    ASSERT_EQ(s.world.health_bars.count(kDemoCreatureId), 1u);
    EXPECT_EQ(s.world.health_bars.at(kDemoCreatureId).percent, 67);

    const GroundItemEntity* item = FindGroundItem(s.world, kDemoGroundItemId);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::make_pair(item->x, item->y), std::make_pair(47, 42));
    EXPECT_EQ(item->look, 18);

    const CharacterEntity* guard = FindCharacter(s.world, kDemoGuardId);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(std::make_pair(guard->x, guard->y), std::make_pair(52, 42));
    EXPECT_EQ(guard->name, "Penjaga Perguruan");
    EXPECT_EQ(guard->appearance.armour, 100);
    EXPECT_EQ(guard->appearance.face, 10);
    const CharacterEntity* disguised = FindCharacter(s.world, kDemoDisguisedId);
    ASSERT_NE(disguised, nullptr);
    EXPECT_EQ(std::make_pair(disguised->x, disguised->y), std::make_pair(48, 42));
    EXPECT_EQ(disguised->appearance.state, 4);
    EXPECT_EQ(disguised->appearance.disguise_look, 14);
    EXPECT_EQ(disguised->appearance.disguise_colour, 7);
    // The disguised figure comes without a name, unlike the guard, and its look is carried by the
    // disguise fields.
    EXPECT_FALSE(disguised->name_present);

    // The own look came before the own id, waited for it and applied with it.
    EXPECT_NE(printed.find("[Appearance local/0x1D-before-0x05] id=8192 state=2"), std::string::npos) << printed;
    EXPECT_EQ(GetOwnCharacterId(s.session), 8192u);
    // Once applied, the waiting look has to leave the cache; otherwise it could be found again
    // under the same id.
    EXPECT_EQ(FindCached(s.session.appearance_cache, kDemoOwnId), nullptr);
    EXPECT_EQ(GetLocalState(s.world), 2);
    EXPECT_EQ(GetLocalFace(s.world), 1);
    EXPECT_EQ(GetLocalHairColor(s.world), 2);
    EXPECT_EQ(GetLocalArmorLook(s.world), 1);
    EXPECT_EQ(GetLocalArmorColor(s.world), 3);
    EXPECT_EQ(GetLocalAction(s.world).code, 6);
    EXPECT_EQ(GetLocalAction(s.world).duration_ms, 400u);
    EXPECT_EQ(GetCharacterCount(s.world), 2u);  // the local character is not among them
}

// With the local character at x = 2 the item would lie at 2 - 3 = -1, which a 16-bit field holds
// as 65535. The disguised figure at 2 - 2 = 0 is the last cell that does not wrap. The injection
// has to succeed all the same.
TEST(DemoWorld, CellsLeftOfTheMapEdgeWrapToTheirFieldWidth) {
    LiveStores s;
    SetLocalPosition(s.world, 2, 40);
    testing::internal::CaptureStdout();
    const bool injected = InjectDemoWorldPackets(s.session, s.world, s.error);
    // The text is not needed here; the call ends the capture, and it does so before an ASSERT can
    // leave the test.
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(injected) << s.error;
    const GroundItemEntity* item = FindGroundItem(s.world, kDemoGroundItemId);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->x, 65535);
    const CharacterEntity* disguised = FindCharacter(s.world, kDemoDisguisedId);
    ASSERT_NE(disguised, nullptr);
    EXPECT_EQ(disguised->x, 0);
}

// Two injectors run on one interface. The first fills slots 1 to 20 with items and 1 to 17 with
// spells, the second writes all 52 of both, so it also has to replace what is already there.
TEST(SlotInjection, DemoItemsThenTheFullSlotsFillEveryPage) {
    DispatchSession t;
    ASSERT_TRUE(InjectDemoItemsAndSpells(t.session, t.error)) << t.error;
    EXPECT_EQ(GetInventoryItemName(t.ui, 1), "Naskah Kuning (183)");
    EXPECT_EQ(GetInventoryItemName(t.ui, 20), "Daging Kuda Segar (53)");
    // Slot 20 is index 19 and gets colour 19 mod 6 = 1. Its icon is the slot number itself,
    // whereas the full set below uses the slot number less one.
    EXPECT_EQ(t.ui.inventory[19].colour, 19 % 6);
    EXPECT_EQ(t.ui.inventory[19].icon, 20);
    EXPECT_FALSE(HasInventoryItem(t.ui, 21));
    EXPECT_EQ(t.ui.spells[0].name, "Invoke");
    EXPECT_EQ(t.ui.spells[16].name, "Flurry");
    EXPECT_EQ(t.ui.spells[16].kind, 0);  // (17 - 1) mod 16
    EXPECT_FALSE(t.ui.spells[17].used);
    EXPECT_EQ(GetItemPageCount(t.ui), 2);
    EXPECT_EQ(GetSpellPageCount(t.ui), 2);

    testing::internal::CaptureStderr();
    const bool injected = InjectSelfTestSlotsAndUserList(t.session, t.error);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(injected) << t.error;
    // Slots count from 1 and the arrays from 0. For slot 52 this means index 51, icon 51, colour
    // 51 mod 8 = 3 and spell kind 51 mod 16 = 3.
    for (std::uint8_t slot = 1; slot <= 52; ++slot) {
        const std::string letter = FormatItemSlotLabel(slot);
        EXPECT_EQ(GetInventoryItemName(t.ui, slot), "Item slot " + letter);
        EXPECT_EQ(t.ui.inventory[slot - 1u].icon, slot - 1u);
        EXPECT_EQ(t.ui.inventory[slot - 1u].colour, (slot - 1u) % 8);
        EXPECT_EQ(t.ui.spells[slot - 1u].name, "Spell slot " + letter);
        EXPECT_EQ(t.ui.spells[slot - 1u].kind, (slot - 1u) % 16);
    }
    EXPECT_EQ(GetItemPageCount(t.ui), 4);
    EXPECT_EQ(GetSpellPageCount(t.ui), 4);
    EXPECT_EQ(GetUserListCount(t.ui), 22u);
    // The first injector sends 20 items and 17 spells, 37 packets; the second sends 52 items, 52
    // spells and one user list, 105 packets.
    EXPECT_EQ(t.Count(SessionCounter::Packets), 37u + 105u);
    EXPECT_EQ(t.Count(SessionCounter::FailedPackets), 0u);
}

TEST(SlotInjection, TheUserListHolds22RowsOfDistinctNames) {
    const SamplePayload payload = BuildSelfTestUserListPacket();
    // The size adds up from a header of 5 bytes, 22 rows with 4 bytes besides the name, and 138
    // letters of names: 5 + 88 + 138 = 231.
    EXPECT_EQ(payload.size(), 231u);
    PacketReader reader = MakePacketReader(payload);
    std::uint16_t total = 0;
    std::uint16_t count = 0;
    std::uint8_t one = 0;
    ASSERT_TRUE(ReadU16(reader, total) && ReadU16(reader, count) && ReadU8(reader, one));
    EXPECT_EQ(std::make_tuple(total, count, one), std::make_tuple(22, 22, 1));
    // The expected name lengths in row order. The array also sets how many rows the loop reads, so
    // it must keep as many entries as the header announces.
    const std::size_t lengths[] = {8, 4, 7, 8, 5, 4, 9, 3, 7, 5, 9, 9, 4, 11, 6, 4, 7, 6, 8, 6, 5, 3};
    std::set<std::string> names;
    for (const std::size_t length : lengths) {
        std::uint8_t path = 0;
        std::uint8_t nation = 0;
        std::uint8_t colour = 0;
        std::string name;
        ASSERT_TRUE(ReadU8(reader, path) && ReadU8(reader, nation) && ReadU8(reader, colour) &&
                    ReadShortString(reader, name));
        // 0x8F is 143, the colour that the row builder gives to names without a colour of their
        // own.
        EXPECT_EQ(colour, 0x8F);
        EXPECT_EQ(name.size(), length) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 22u);
    // Nothing may remain after the last row; leftover bytes would mean that the header announces
    // fewer rows than were written.
    EXPECT_EQ(RemainingBytes(reader), 0u);
}

TEST(SlotInjection, WithoutAnInterfaceTheFirstItemIsRefusedAndNothingFollows) {
    TestSession t;
    EXPECT_FALSE(InjectDemoItemsAndSpells(t.session, t.error));
    EXPECT_EQ(t.error, "Packet item 0x0F terpotong atau UI belum siap.");
    // A refused packet is counted too. A count of 1 therefore means that the injector stopped
    // right after its first item.
    EXPECT_EQ(GetSessionCounters(t.session)[static_cast<std::size_t>(SessionCounter::Packets)], 1u);

    // The second injector gets its own session and error text, so neither the message nor the
    // packet count can come from the first one.
    std::string error;
    ProtocolSession other;
    ConstructProtocolSession(other, t.world);
    EXPECT_FALSE(InjectSelfTestSlotsAndUserList(other, error));
    EXPECT_EQ(error, "Packet item 0x0F terpotong atau UI belum siap.");
    EXPECT_EQ(GetSessionCounters(other)[static_cast<std::size_t>(SessionCounter::Packets)], 1u);
    DestroyProtocolSession(other);
}

}  // namespace
