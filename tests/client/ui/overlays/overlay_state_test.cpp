// Speech bubbles and damage numbers: what the map view's overlays are drawn from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/overlays/damage_numbers.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/chat_log.h"
#include "tests/client/ui/ui_test_clock.h"

namespace {

// These tests drive the bubble and damage number lists of a `UiState` through their free functions
// and then read the stored entries back. Each test declares a `UiTestClock` before its state and
// moves `clock.now` by hand, so expiry times can be compared exactly. Both lists are kept in order
// of arrival, which is why the front is the first to go when a limit is reached. Adding an entry
// also sweeps out what has expired, so several tests advance the clock and then add something
// unrelated.
TEST(SpeechBubbles, EachSpeakerHasOneBubbleThatAlsoReachesTheChatLog) {
    UiTestClock clock;
    UiState ui;
    // A made-up rectangle, so that finding the layout empty after the removal below means
    // something.
    ui.bubble_layout.push_back(SDL_Rect{1, 2, 3, 4});
    AddSpeechBubble(ui, 0x40000001, 0, "halo");
    AddSpeechBubble(ui, 0x40000001, 1, "TOLONG");
    ASSERT_EQ(ui.speech_bubbles.size(), 1u);
    EXPECT_EQ(ui.speech_bubbles[0].text, "TOLONG");
    EXPECT_EQ(ui.speech_bubbles[0].kind, 1);
    EXPECT_EQ(ui.speech_bubbles[0].expires_at, clock.now + 3500);
    ASSERT_EQ(ui.chat_log.size(), 2u);
    EXPECT_EQ(ui.chat_log[1].colour_index, 12);

    // A script message stays longer and stays out of the chat log.
    clock.now += 100;
    AddSpeechBubble(ui, 0x40000001, 2, "Selamat datang");
    ASSERT_EQ(ui.speech_bubbles.size(), 1u);
    EXPECT_EQ(ui.speech_bubbles[0].expires_at, clock.now + 5000);
    EXPECT_EQ(ui.chat_log.size(), 2u);

    // A second speaker, to show that a removal takes only the bubble with the given id.
    AddSpeechBubble(ui, 7, 0, "hai");
    RemoveSpeechBubble(ui, 0x40000001);
    ASSERT_EQ(ui.speech_bubbles.size(), 1u);
    EXPECT_EQ(ui.speech_bubbles[0].entity_id, 7u);
    EXPECT_TRUE(ui.bubble_layout.empty());
    ClearSpeechBubbles(ui);
    EXPECT_TRUE(ui.speech_bubbles.empty());
}

TEST(SpeechBubbles, OwnSpeechIsEchoedWithTheName) {
    UiTestClock clock;
    UiState ui;
    ShowOwnSpeech(ui, "Tavri", 1, "awas");
    ShowOwnSpeech(ui, "Tavri", 0, "halo");
    // Empty speech adds neither a chat line nor a bubble: the log stays at two, and the bubble
    // still shows the line before it.
    ShowOwnSpeech(ui, "Tavri", 0, "");
    ASSERT_EQ(ui.chat_log.size(), 2u);
    EXPECT_EQ(ui.chat_log[0].text, "Tavri! awas");
    EXPECT_EQ(ui.chat_log[1].text, "Tavri: halo");
    ASSERT_EQ(ui.speech_bubbles.size(), 1u);
    EXPECT_EQ(ui.speech_bubbles[0].entity_id, 0u);
    EXPECT_EQ(ui.speech_bubbles[0].text, "Tavri: halo");

    // The echo (id 0) and a bubble under the own id are different speakers.
    AddSpeechBubble(ui, 0x00001234, 0, "dari server");
    EXPECT_EQ(ui.speech_bubbles.size(), 2u);
}

// Ids in stored order, so a comparison checks the order as well as who is present.
std::vector<std::uint32_t> Speakers(const UiState& ui) {
    std::vector<std::uint32_t> speakers;
    for (const SpeechBubble& bubble : ui.speech_bubbles) speakers.push_back(bubble.entity_id);
    return speakers;
}

TEST(SpeechBubbles, ASpeakerSpeakingAgainMovesLastAndExpiredBubblesGoWithTheNextOne) {
    UiTestClock clock;
    UiState ui;
    AddSpeechBubble(ui, 1, 0, "satu");
    AddSpeechBubble(ui, 2, kScriptMessageBubble, "dua");
    AddSpeechBubble(ui, 3, 0, "tiga");
    AddSpeechBubble(ui, 1, 1, "SATU");
    EXPECT_EQ(Speakers(ui), (std::vector<std::uint32_t>{2, 3, 1}));
    ASSERT_NE(FindSpeechBubble(ui, 1), nullptr);
    EXPECT_EQ(FindSpeechBubble(ui, 1)->text, "SATU");
    EXPECT_EQ(FindSpeechBubble(ui, 4), nullptr);

    // The end time is exclusive: ordinary speech added at 0 ends at 3500 and is already gone at
    // 3500, while the script message lasts until 5000. The sweep happens inside the next add, so 3
    // and 1 vanish when 4 speaks.
    clock.now += 3500;  // speech has expired, the script message has not
    AddSpeechBubble(ui, 4, 0, "empat");
    EXPECT_EQ(Speakers(ui), (std::vector<std::uint32_t>{2, 4}));
    RemoveExpiredSpeechBubbles(ui, clock.now + 3500);
    EXPECT_TRUE(ui.speech_bubbles.empty());
    EXPECT_EQ(FindSpeechBubble(ui, 2), nullptr);
}

TEST(SpeechBubbles, AtTheBoundSpeakersTheWorldDoesNotHoldLoseTheirBubblesFirst) {
    UiTestClock clock;
    UiState ui;
    // Ids below 100 stand for entities in the world; the flood from 1000 upwards does not.
    const SpeakerPresence held = [](std::uint32_t id) { return id < 100; };
    for (std::uint32_t id = 1; id <= 10; ++id) AddSpeechBubble(ui, id, 0, "di sini", held);
    for (std::uint32_t id = 1000; id < 1000 + 3 * kMaxSpeechBubbles; ++id) AddSpeechBubble(ui, id, 0, "banjir", held);
    EXPECT_LE(ui.speech_bubbles.size(), kMaxSpeechBubbles);
    for (std::uint32_t id = 1; id <= 10; ++id) EXPECT_NE(FindSpeechBubble(ui, id), nullptr) << id;
    EXPECT_EQ(ui.speech_bubbles.back().entity_id, 1000 + 3 * kMaxSpeechBubbles - 1);
    EXPECT_EQ(ui.chat_log.size(), kChatLogLimit);

    // Without a way to ask, every speaker counts as held: the oldest eighth goes.
    UiState plain;
    // The last add finds the list full. With a bound of 64, for example, the 8 oldest would go, 56
    // would stay and the new one would make 57, with id 9 in front.
    for (std::uint32_t id = 1; id <= kMaxSpeechBubbles + 1; ++id) AddSpeechBubble(plain, id, 0, "x");
    EXPECT_EQ(plain.speech_bubbles.size(), kMaxSpeechBubbles - kMaxSpeechBubbles / 8 + 1);
    EXPECT_EQ(plain.speech_bubbles.front().entity_id, kMaxSpeechBubbles / 8 + 1);
}

std::vector<std::uint64_t> Ends(const UiState& ui, std::uint32_t id) {
    std::vector<std::uint64_t> ends;
    for (const DamageNumber& number : ui.damage_numbers) {
        if (number.entity_id == id) ends.push_back(number.end);
    }
    return ends;
}

TEST(DamageNumbers, AtMostTwoPerEntityAndTheOlderEndsSoon) {
    UiTestClock clock;
    UiState ui;
    // The third number drops the first (10). The second, which had 850 left of its 900, is cut to
    // 180 from now.
    AddDamageNumber(ui, 5, 10, 0);
    clock.now += 50;
    AddDamageNumber(ui, 5, 20, 0);
    clock.now += 50;
    AddDamageNumber(ui, 5, 30, 255);
    ASSERT_EQ(ui.damage_numbers.size(), 2u);
    EXPECT_EQ(ui.damage_numbers[0].amount, 20);
    EXPECT_EQ(ui.damage_numbers[1].amount, 30);
    EXPECT_EQ(ui.damage_numbers[1].flag, 255);
    EXPECT_EQ(Ends(ui, 5), (std::vector<std::uint64_t>{clock.now + 180, clock.now + 900}));
    EXPECT_EQ(ui.damage_numbers[1].start, clock.now);

    // Other entities keep their own two.
    AddDamageNumber(ui, 6, -25, 0);
    EXPECT_EQ(Ends(ui, 5).size(), 2u);

    // The shortened number ends exactly now, so adding one for entity 7 sweeps it out; the other
    // has 900 - 180 = 720 left.
    clock.now += 180;
    AddDamageNumber(ui, 7, 0, kDamageMiss);
    EXPECT_EQ(Ends(ui, 5), (std::vector<std::uint64_t>{clock.now + 720}));
    RemoveExpiredDamageNumbers(ui, clock.now + 900);
    EXPECT_TRUE(ui.damage_numbers.empty());
}

TEST(DamageNumbers, IgnoresNothingToShowAndKeepsTheNewest64) {
    UiTestClock clock;
    UiState ui;
    // Entity 0 is refused whatever the amount, and an amount of 0 is refused with flag 0 as well
    // as 255.
    AddDamageNumber(ui, 0, 10, 0);
    AddDamageNumber(ui, 5, 0, 0);
    AddDamageNumber(ui, 5, 0, 255);
    EXPECT_TRUE(ui.damage_numbers.empty());

    // Every id is different, so the limit of two per entity plays no part and only the total of 64
    // pushes id 1 out.
    for (std::uint32_t id = 1; id <= 64; ++id) AddDamageNumber(ui, id, 1, 0);
    AddDamageNumber(ui, 65, 1, 0);
    ASSERT_EQ(ui.damage_numbers.size(), 64u);
    EXPECT_EQ(ui.damage_numbers.front().entity_id, 2u);
    EXPECT_EQ(ui.damage_numbers.back().entity_id, 65u);
}

}  // namespace
