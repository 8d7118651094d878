// Floods of valid packets that name ever new ids, through the dispatcher as the client wires it: every record
// they fill stays within its bound, the monster the world holds keeps its bar and its bubble, and one id sent
// again and again is held once.
#include <gtest/gtest.h>

#include <functional>

#include "client/data/sprites/running_effects.h"
#include "client/session/world/entity_model.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "dispatch_fixture.h"
#include "tests/support/sanitizer.h"
#include "tools/test-server/server_packets.h"

namespace {

struct FloodCase {
    std::uint8_t opcode;
    std::size_t bound;
    std::function<std::size_t(const DispatchSession&)> held;  // what the flood fills
};

const FloodCase kCases[] = {
    {0x13, kMaxHealthBars, [](const DispatchSession& t) { return t.world.health_bars.size(); }},
    {0x0D, kMaxSpeechBubbles, [](const DispatchSession& t) { return t.ui.speech_bubbles.size(); }},
    {0x07, kMaxCreatures, [](const DispatchSession& t) { return t.world.creatures.size(); }},
    {0x29, kMaxRunningEffects, [](const DispatchSession& t) { return t.effects.running.size(); }},
    {0x33, kMaxCharacters, [](const DispatchSession& t) { return t.world.characters.size(); }},
};

// The fixture's session with a looping record 0, which is what flooded effects start.
struct FloodSession : DispatchSession {
    TestMapInfo map;
    FloodSession() {
        EffectAnimation looping;
        looping.number = 0;
        looping.overlay_frames = {EffectFrame{0, 100, 1.0f, 0}, EffectFrame{1, 100, 1.0f, 0}};
        looping.overlay_loop_start = 0;
        looping.overlay_loop_end = 1;
        effects.table.animations.push_back(looping);
        map.width = 20;
        map.height = 20;
        Apply(0x13, Join({U32(kMonster), {0, 35}}));
        Apply(0x0D, Join({{0}, U32(kMonster), Short("grr")}));
    }
    bool Flood(std::uint8_t opcode, std::uint32_t n) {
        const ServerPacket packet = BuildFloodPacket(map, opcode, n);
        return Apply(packet.opcode, packet.payload);
    }
};

TEST(Flood, EveryRecordStaysWithinItsBoundAndTheHeldMonsterKeepsItsBarAndBubble) {
    for (const FloodCase& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.opcode));
        FloodSession t;
        for (std::uint32_t n = 0; n < 3 * c.bound; ++n) {
            ASSERT_TRUE(t.Flood(c.opcode, n)) << t.error;
            if (n % 500 == 499) t.clock.now += 16;  // frames pass; bubbles live 3.5 s of them
        }
        EXPECT_LE(c.held(t), c.bound);
        EXPECT_GT(c.held(t), c.bound / 2);
        if (c.opcode == 0x07 || c.opcode == 0x33) continue;  // the flooded entities took the oldest with them
        ASSERT_EQ(t.world.health_bars.count(kMonster), 1u);
        EXPECT_EQ(t.world.health_bars.at(kMonster).percent, 35);
        ASSERT_NE(FindSpeechBubble(t.ui, kMonster), nullptr);
        EXPECT_EQ(FindSpeechBubble(t.ui, kMonster)->text, "grr");
    }
}

// The sanitizer build runs a tenth of the repeats: a record that grows per packet still shows, and the suite stays
// within its time on a busy machine.
#if defined(TAVRI_ADDRESS_SANITIZER)
constexpr int kRepeats = 100000;
#else
constexpr int kRepeats = 1000000;
#endif

TEST(Flood, OneIdSentAMillionTimesIsHeldOnce) {
    for (const FloodCase& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.opcode));
        FloodSession t;
        const std::size_t before = c.held(t);
        for (int i = 0; i < kRepeats; ++i) ASSERT_TRUE(t.Flood(c.opcode, 0)) << t.error;
        EXPECT_EQ(c.held(t), before + 1);
    }
}

// A view refresh that never ends collects every id it is sent; past its bound it forgets the ones nothing holds.
TEST(Flood, ARefreshThatNeverEndsKeepsOnlyTheSeenIdsThatMatter) {
    FloodSession t;
    ASSERT_TRUE(t.Apply(0x15, Join({U16(3), U16(20), U16(20), U16(0), Short("Banjir")})));
    ASSERT_TRUE(t.session.refresh_collecting);
    for (std::uint32_t n = 0; n < kMaxSeenIds + 10; ++n) ASSERT_TRUE(t.Flood(0x07, n)) << t.error;
    EXPECT_LT(t.session.ids_seen_since_map.size(), kMaxSeenIds);

    // Every creature the world still holds was seen, so the refresh's end keeps them all.
    const std::size_t held = GetCreatureCount(t.world);
    ASSERT_GT(held, kMaxCreatures / 2);
    ASSERT_TRUE(t.Apply(0x58, {0}));
    ASSERT_TRUE(t.Apply(0x22, {}));
    EXPECT_EQ(GetCreatureCount(t.world), held);
}

}  // namespace
