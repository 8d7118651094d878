// Map information, regions, status, weather, warps, shock and GM light.
#include <gtest/gtest.h>

#include "client/data/sprites/running_effects.h"
#include "client/session/packets/map_packets.h"
#include "client/session/walking/local_walking.h"
#include "client/ui/state/ui_state_accessors.h"
#include "dispatch_fixture.h"

namespace {

// Four 16-bit fields (id, width, height and a zero), the title behind its one-byte length, then
// the tail as raw bytes, so a test can add a two-byte light, half of one, or nothing.
Bytes MapInfo(std::uint16_t id, std::uint16_t width, std::uint16_t height, const std::string& title,
              const Bytes& tail = {}) {
    return Join({U16(id), U16(width), U16(height), U16(0), Short(title), tail});
}

// Six header bytes, then six bytes for each of the width times height cells. The cells agree with
// the header, so a refusal comes from the size or the position and not from a short payload.
Bytes Region(std::uint16_t x, std::uint16_t y, std::uint8_t width, std::uint8_t height) {
    Bytes payload = Join({U16(x), U16(y), {width, height}});
    for (int i = 0; i < width * height; ++i) payload = Join({payload, U16(1), U16(0), U16(0)});
    return payload;
}

// The light is optional, but a single byte after the title counts as a cut value and fails the
// packet. 232 is full light, so 116 reads as 116 * 100 / 232 = 50 percent.
TEST(MapInfoPacket, TheLightFollowsTheTitleWhenItIsThere) {
    DispatchSession t;
    ASSERT_TRUE(t.Apply(0x15, MapInfo(3, 20, 20, "Kota")));  // 13 bytes
    EXPECT_EQ(GetMapLightPercent(t.session), 100);
    EXPECT_FALSE(t.Apply(0x15, MapInfo(3, 20, 20, "Kota", {0})));
    EXPECT_EQ(t.error, "Nilai cahaya map pada packet 0x15 terpotong.");
    ASSERT_TRUE(t.Apply(0x15, MapInfo(3, 20, 20, "Kota", U16(116))));
    EXPECT_EQ(GetMapLightPercent(t.session), 50);
    // Zero and 300, like 232 itself, are stored as full light, so a light of 0 does not mean
    // darkness.
    for (std::uint16_t full : {std::uint16_t{0}, std::uint16_t{232}, std::uint16_t{300}}) {
        ASSERT_TRUE(t.Apply(0x15, MapInfo(3, 20, 20, "Kota", U16(full))));
        EXPECT_EQ(t.session.map_light, 232);
    }
    EXPECT_FALSE(t.Apply(0x15, Join({U16(3), U16(20), U16(20), U16(0), {5}, Text("Kota")})));
    EXPECT_EQ(t.error, "Judul map pada packet 0x15 terpotong.");
    // One load without a light, one with 116 and three from the loop make five. The two refused
    // packets reached neither the loader nor the map counter.
    ASSERT_EQ(t.loads.size(), 5u);
    EXPECT_EQ(t.loads[0].title, "Kota");
    EXPECT_EQ(t.Count(SessionCounter::Maps), 5u);
}

TEST(MapInfoPacket, ALoadedMapResetsTheViewAndAChangeDropsOtherLooks) {
    DispatchSession t;
    t.session.armour_cache[kOwnId] = CachedArmour{300, 1};
    t.session.armour_cache[kOtherPlayer] = CachedArmour{301, 1};
    t.session.salon_cache[kOtherPlayer] = CachedSalon{1, 1};
    t.session.mantle_cache[kOtherPlayer] = CachedExtraLook{1001, 1};
    t.session.npc_name_cache[kNpc] = "Penjaga";
    t.session.asked_ids[0x40000009] = 1;
    ASSERT_TRUE(t.Apply(0x29, Join({U32(kMonster), {kPlayableEffect}, U16(0)})));
    ASSERT_TRUE(t.Apply(0x0D, Join({{0}, U32(kOtherPlayer), Short("halo")})));
    SetWarpList(t.world, {WarpEntry{}});
    t.session.own_position_placed = true;

    // The session knows no map yet, so id 3 counts as a change and the looks of other players go.
    // Sent again further down, the same id is no change and leaves the looks alone.
    ASSERT_TRUE(t.Apply(0x15, MapInfo(3, 20, 20, "Kota")));
    EXPECT_TRUE(t.session.map_known);
    EXPECT_EQ(t.session.map_id, 3);
    EXPECT_TRUE(t.session.refresh_collecting);
    EXPECT_FALSE(t.session.own_position_placed);
    EXPECT_EQ(GetActiveEffectCount(t.effects), 0u);
    EXPECT_EQ(GetSpeechBubbleCount(t.ui), 0u);
    EXPECT_EQ(GetWarpCount(t.world), 0u);
    EXPECT_TRUE(t.session.npc_name_cache.empty());
    EXPECT_TRUE(t.session.asked_ids.empty());
    EXPECT_EQ(t.session.armour_cache.size(), 1u);  // the own look stays
    EXPECT_TRUE(t.session.salon_cache.empty());
    EXPECT_TRUE(t.session.mantle_cache.empty());

    // The same map again keeps the looks of everyone.
    t.session.salon_cache[kOtherPlayer] = CachedSalon{1, 1};
    ASSERT_TRUE(t.Apply(0x15, MapInfo(3, 20, 20, "Kota")));
    EXPECT_EQ(t.session.salon_cache.size(), 1u);
}

TEST(MapInfoPacket, WithoutALoaderOrWhenTheLoaderFailsNothingChanges) {
    DispatchSession t;
    SetMapLoaderCallback(t.session, MapLoaderCallback{});
    EXPECT_FALSE(t.Apply(0x15, MapInfo(3, 20, 20, "Kota")));
    EXPECT_EQ(t.error, "Packet map diterima sebelum pemuat map dipasang.");
    SetMapLoaderCallback(t.session,
                         [](std::int16_t, std::uint16_t, std::uint16_t, const std::string&, std::string& error) {
                             error = "Dimensi map server tidak valid.";
                             return false;
                         });
    // The payload carries a light of 116 on purpose: map_light staying at 232 shows that a failed
    // load leaves none of the packet in the session. The loader's own error text reaches the
    // caller unchanged.
    EXPECT_FALSE(t.Apply(0x15, MapInfo(3, 0, 20, "Kota", U16(116))));
    EXPECT_EQ(t.error, "Dimensi map server tidak valid.");
    EXPECT_FALSE(t.session.map_known);
    EXPECT_EQ(t.session.map_light, 232);
    EXPECT_EQ(t.Count(SessionCounter::Maps), 0u);
}

TEST(MapRegionPacket, RegionsOfAtMost323CellsFillTheGrid) {
    DispatchSession t(40, 40);
    ASSERT_TRUE(t.Apply(0x15, MapInfo(3, 40, 40, "Kota")));
    ASSERT_TRUE(t.Apply(0x06, Region(0, 0, 17, 19)));
    EXPECT_EQ(t.Count(SessionCounter::Regions), 1u);
    EXPECT_EQ(t.Count(SessionCounter::Cells), 323u);
    EXPECT_EQ(GetReceivedCellCount(t.world), 323u);
    // 17 x 19 is 323 cells, the limit; 18 x 18 makes 324 and is refused although it would fit the
    // 40 x 40 grid.
    EXPECT_FALSE(t.Apply(0x06, Region(0, 0, 18, 18)));
    EXPECT_EQ(t.error, "Ukuran region pada packet map 0x06 tidak valid.");
    EXPECT_FALSE(t.Apply(0x06, Join({U16(0), U16(0), {0, 5}})));
    EXPECT_EQ(t.error, "Ukuran region pada packet map 0x06 tidak valid.");
    EXPECT_FALSE(t.Apply(0x06, Region(39, 0, 2, 1)));
    EXPECT_EQ(t.error, "Region map server berada di luar dimensi map aktif.");
    EXPECT_EQ(t.Count(SessionCounter::Regions), 1u);
}

TEST(StatusPacket, EachBlockNeedsItsBytesAndWhatCameBeforeStays) {
    DispatchSession t;
    // The first byte holds flags that say which blocks follow: 0x40 the attributes, 0x20 vita and
    // magic, 0x10 experience and gold. 0x80 needs no block, and its absence in the next packet
    // switches walking anywhere off again.
    ASSERT_TRUE(t.Apply(0x08, {0x80}));
    EXPECT_TRUE(IsWalkAnywhere(t.world));
    EXPECT_EQ(t.ui.level, 99);  // nothing else changed
    ASSERT_TRUE(t.Apply(0x08, {0x00}));
    EXPECT_FALSE(IsWalkAnywhere(t.world));

    // Attribute and vita blocks: 24 + 8 = 32 bytes, and the trailer from there.
    Bytes attributes(24, 0);
    // 0x40 and 0x20 together. This flag byte is itself the first of the attribute block's 24
    // bytes.
    attributes[0] = 0x60;
    attributes[1] = 2;  // nation
    attributes[2] = 3;  // totem
    attributes[4] = 50;
    attributes[8] = 100;  // vita maximum
    attributes[12] = 40;  // magic maximum
    attributes[13] = 7, attributes[14] = 8, attributes[17] = 9;
    // 24 + 4 + 3 = 31 bytes, one short of the vita block's end. Blocks are applied in turn with no
    // rollback, so a failed status packet can still have changed the interface.
    EXPECT_FALSE(t.Apply(0x08, Join({attributes, U32(50), {0, 0, 0}})));
    EXPECT_EQ(t.error, "Blok vita/magic packet status 0x08 terpotong.");
    EXPECT_EQ(t.ui.vita_max, 100u);  // the attribute block was applied before the vita block failed
    EXPECT_EQ(GetNation(t.ui), 2);
    EXPECT_EQ(t.ui.attribute_3, 9);

    // The trailer is 11 bytes, so the whole packet is 32 + 11 = 43. The first send leaves out the
    // last byte, and a short trailer is passed over without an error, unlike a short block.
    const Bytes trailer = {0, 1, 0, 0, 0, 0x13, 1, 0, 0, 0, 0x82};
    ASSERT_TRUE(t.Apply(0x08, Join({attributes, U32(50), U32(10), Bytes(trailer.begin(), trailer.end() - 1)})));
    EXPECT_DOUBLE_EQ(t.ui.vita_ratio, 0.5);
    EXPECT_FALSE(IsBlind(t.session));  // 42 bytes: the trailer is one short and changes nothing
    ASSERT_TRUE(t.Apply(0x08, Join({attributes, U32(50), U32(10), trailer})));
    EXPECT_TRUE(IsBlind(t.session));
    EXPECT_TRUE(HasUnreadMail(t.ui));
    EXPECT_TRUE(HasParcelWaiting(t.ui));
    EXPECT_TRUE(IsStepTrackingOff(t.world));
    EXPECT_TRUE(t.ui.own_can_invite);
    EXPECT_TRUE(t.ui.own_can_exchange);

    EXPECT_FALSE(t.Apply(0x08, Bytes(23, 0x40)));
    EXPECT_EQ(t.error, "Blok atribut packet status 0x08 terpotong.");
    ASSERT_TRUE(t.Apply(0x08, Join({{0x10}, U32(123456), U32(789)})));
    EXPECT_EQ(t.ui.exp, 123456u);
    EXPECT_EQ(t.ui.gold, 789u);
    // 0x30 asks for vita and magic first and then experience and gold, eight bytes each. Twelve
    // bytes follow the flags, so the second block finds only four.
    EXPECT_FALSE(t.Apply(0x08, Join({{0x30}, U32(1), U32(2), U32(3)})));
    EXPECT_EQ(t.error, "Blok EXP/gold packet status 0x08 terpotong.");
}

TEST(EnvironmentPackets, WeatherShockAndGmLight) {
    DispatchSession t;
    EXPECT_FALSE(t.Apply(0x1F, {4}));
    EXPECT_FALSE(t.Apply(0x1F, {0, 0}));
    ASSERT_TRUE(t.Apply(0x1F, {3}));
    EXPECT_EQ(GetWeather(t.session), 3);

    // With this option off the packet still succeeds but starts no shake. With it on, a request of
    // 3000 and 9 ends as 1500 ms at strength 6.
    t.ui.control_options.custom_options[6] = false;
    ASSERT_TRUE(t.Apply(0x88, Join({{1}, U16(3000), {9}})));
    EXPECT_EQ(t.world.shake.duration_ms, 0u);
    t.ui.control_options.custom_options[6] = true;
    ASSERT_TRUE(t.Apply(0x88, Join({{1}, U16(3000), {9}})));
    EXPECT_EQ(t.world.shake.duration_ms, 1500u);
    EXPECT_EQ(t.world.shake.strength, 6);
    EXPECT_FALSE(t.Apply(0x88, Join({{2}, U16(300), {1}})));

    ASSERT_TRUE(t.Apply(0x8D, {1, 4}));
    EXPECT_TRUE(HasGmLightAuthority(t.session));
    EXPECT_EQ(GetGmLightLevel(t.session), 4);
    EXPECT_FALSE(t.Apply(0x8D, {2, 4}));
    EXPECT_EQ(GetGmLightLevel(t.session), 4);
}

Bytes Warp(std::uint16_t x, std::uint16_t y, std::uint16_t key) {
    return Join({U16(x), U16(y), U16(key), U16(100), U16(200)});
}

Bytes Name(std::uint16_t key, const std::string& name) {
    return Join({U16(key), Short(name)});
}

TEST(WarpListPacket, TheListOfTheCurrentMapWithItsNames) {
    DispatchSession t;
    t.session.map_known = true;
    t.session.map_id = 3;
    // Two warps, then three names matched by key. Key 1 comes twice and the later name wins; the
    // third name, for key 2, announces nine characters and brings two, so it is dropped without
    // failing the packet.
    ASSERT_TRUE(t.Apply(0x72, Join({U16(3),
                                    U16(2),
                                    Warp(4, 5, 1),
                                    Warp(6, 7, 2),
                                    U16(3),
                                    Name(1, "Pasar"),
                                    Name(1, "Pasar Baru"),
                                    {0, 2, 9},
                                    Text("Gu")})));
    ASSERT_EQ(GetWarpCount(t.world), 2u);
    EXPECT_EQ(GetWarpList(t.world)[0].name, "Pasar Baru");
    EXPECT_EQ(GetWarpList(t.world)[0].value_b, 200);
    EXPECT_EQ(GetWarpList(t.world)[1].name, "");  // its name was cut short
    EXPECT_EQ(GetWarpList(t.world)[1].x, 6);

    ASSERT_TRUE(t.Apply(0x72, Join({U16(4), U16(0)})));  // another map: nothing changes
    EXPECT_EQ(GetWarpCount(t.world), 2u);
    ASSERT_TRUE(t.Apply(0x72, Join({U16(3), U16(0)})));
    EXPECT_EQ(GetWarpCount(t.world), 0u);

    EXPECT_FALSE(t.Apply(0x72, Join({U16(3), U16(2), Warp(4, 5, 1)})));
    EXPECT_EQ(t.error, "Daftar warp pada packet minimap Classic 0x72 tidak valid.");
    // 6001 entries of ten bytes are 60010, all of them present, so the count itself is what is
    // refused.
    EXPECT_FALSE(t.Apply(0x72, Join({U16(3), U16(6001), Bytes(60010, 0)})));
    EXPECT_EQ(t.error, "Daftar warp pada packet minimap Classic 0x72 tidak valid.");
}

}  // namespace
