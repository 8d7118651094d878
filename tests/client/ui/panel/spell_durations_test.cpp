/*
 * Checks how a duration packet changes the list of running spells. Each test builds payloads with
 * Duration, hands them to ApplyDurationPacket and reads ui.spell_durations back, mostly as the
 * ordered names from Names. End ticks are measured against the test clock, so a test moves
 * clock.now between packets to tell a renewal from the first start.
 */
#include "client/ui/panel/spell_durations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/state/ui_state.h"
#include "tests/client/ui/ui_test_clock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lays the payload out as one length byte, the name's bytes and the seconds as four bytes, highest
// first: "Aegis" with 30 gives 5, the five letters, then 0, 0, 0, 30. The length byte holds at
// most 255.
Bytes Duration(const std::string& name, std::uint32_t seconds) {
    Bytes payload;
    payload.reserve(name.size() + 5);
    payload.push_back(static_cast<std::uint8_t>(name.size()));
    for (const char c : name) payload.push_back(static_cast<std::uint8_t>(c));
    for (int shift = 24; shift >= 0; shift -= 8) payload.push_back(static_cast<std::uint8_t>(seconds >> shift));
    return payload;
}

std::vector<std::string> Names(const UiState& ui) {
    std::vector<std::string> names;
    for (const SpellDuration& duration : ui.spell_durations) names.push_back(duration.name);
    return names;
}

TEST(SpellDurations, RenewInPlaceEndAndExpire) {
    UiTestClock clock;
    UiState ui;
    ASSERT_TRUE(ApplyDurationPacket(ui, Duration("Aegis", 30)));
    ASSERT_TRUE(ApplyDurationPacket(ui, Duration("Haste", 10)));
    ASSERT_TRUE(ApplyDurationPacket(ui, Duration("Shield", 60)));
    EXPECT_EQ(ui.spell_durations[0].end_tick, clock.now + 30000);

    clock.now += 10000;
    ASSERT_TRUE(ApplyDurationPacket(ui, Duration("Aegis", 30)));
    EXPECT_EQ(Names(ui), (std::vector<std::string>{"Aegis", "Haste", "Shield"}));
    EXPECT_EQ(ui.spell_durations[0].end_tick, clock.now + 30000);

    // Ending one keeps the others in order; ending an unknown one is accepted and changes nothing.
    ASSERT_TRUE(ApplyDurationPacket(ui, Duration("Haste", 0)));
    ASSERT_TRUE(ApplyDurationPacket(ui, Duration("Other", 0)));
    EXPECT_EQ(Names(ui), (std::vector<std::string>{"Aegis", "Shield"}));

    // Names are compared byte for byte; an empty one is a name too.
    ASSERT_TRUE(ApplyDurationPacket(ui, Duration("aegis", 5)));
    ASSERT_TRUE(ApplyDurationPacket(ui, Duration("", 5)));
    EXPECT_EQ(Names(ui), (std::vector<std::string>{"Aegis", "Shield", "aegis", ""}));

    // The largest count of seconds times 1000 is 4294967295000, far beyond 32 bits, so the end
    // tick has to be computed in 64 bits.
    ASSERT_TRUE(ApplyDurationPacket(ui, Duration("Huge", 0xFFFFFFFF)));
    EXPECT_EQ(ui.spell_durations.back().end_tick, clock.now + 4294967295000ull);

    // "Aegis" was renewed to end exactly at this tick and goes; "aegis" and the empty name ended
    // 25 seconds earlier. "Shield" started 10 seconds before the renewal with 60 seconds, so 20
    // are left.
    RemoveExpiredDurations(ui, clock.now + 30000);
    EXPECT_EQ(Names(ui), (std::vector<std::string>{"Shield", "Huge"}));
}

// A server that names spell after spell: the list keeps the newest within its bound, and renewing one in a full
// list drops nothing.
TEST(SpellDurations, EndlessNewNamesKeepTheNewestWithinTheBound) {
    UiTestClock clock;
    UiState ui;
    for (int n = 0; n < 1000; ++n) ASSERT_TRUE(ApplyDurationPacket(ui, Duration("Banjir " + std::to_string(n), 600)));
    ASSERT_EQ(ui.spell_durations.size(), kSpellDurationLimit);
    EXPECT_EQ(ui.spell_durations.front().name, "Banjir " + std::to_string(1000 - kSpellDurationLimit));
    EXPECT_EQ(ui.spell_durations.back().name, "Banjir 999");
    ASSERT_TRUE(ApplyDurationPacket(ui, Duration("Banjir 999", 30)));
    EXPECT_EQ(ui.spell_durations.size(), kSpellDurationLimit);
    EXPECT_EQ(ui.spell_durations.front().name, "Banjir " + std::to_string(1000 - kSpellDurationLimit));
}

TEST(SpellDurations, ShortPayloadsChangeNothing) {
    UiTestClock clock;
    UiState ui;
    ASSERT_TRUE(ApplyDurationPacket(ui, Duration("Aegis", 30)));
    // The whole payload has 15 bytes; 12 keep the length, the ten letters and one byte of the
    // seconds.
    Bytes cut = Duration("0123456789", 1);
    cut.resize(12);
    for (const Bytes& payload : {Bytes{}, Bytes{0, 0, 0, 0}, cut, Bytes{255, 'a'}}) {
        EXPECT_FALSE(ApplyDurationPacket(ui, payload));
    }
    EXPECT_EQ(Names(ui), (std::vector<std::string>{"Aegis"}));
    EXPECT_TRUE(ApplyDurationPacket(ui, Bytes{0, 0, 0, 0, 1, 99}));  // trailing bytes are ignored
}

}  // namespace
