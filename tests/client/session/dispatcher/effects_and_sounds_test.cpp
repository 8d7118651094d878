// Effects that packets start, and the sounds and music they play with their rate limits.
#include <SDL.h>
#include <gtest/gtest.h>

#include "client/data/sprites/running_effects.h"
#include "client/session/packets/packet_sounds.h"
#include "dispatch_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/wav_writer.h"

namespace {

// Applies effect, equipment, action and audio packets to a DispatchSession and checks what reaches
// the effect player, the audio manager and the session counters. EntityEffect() builds the entity
// form of 0x29; the tests write out the longer cell form, which has target 0 and two coordinates.
// The sound tests use the fixture's open but unfocused mixer and move its clock by hand across the
// rate limits. AudioPacketTest works with archives in a temporary folder and a real mixer instead.
Bytes EntityEffect(std::uint32_t target, std::uint8_t effect, std::uint16_t seconds) {
    return Join({U32(target), {effect}, U16(seconds)});
}

TEST(EffectPackets, EffectsStartOnKnownEntitiesAndOnCells) {
    DispatchSession t;
    ASSERT_TRUE(t.Apply(0x29, EntityEffect(0x7777, kPlayableEffect, 3)));  // an id the world does not hold
    // The packet is well formed, so it succeeds even though its unknown target starts no effect.
    EXPECT_EQ(GetActiveEffectCount(t.effects), 0u);
    ASSERT_TRUE(t.Apply(0x29, EntityEffect(kOwnId, kPlayableEffect, 3)));
    ASSERT_TRUE(t.Apply(0x29, EntityEffect(kMonster, kPlayableEffect, 0)));
    EXPECT_EQ(CountEntityEffects(t.effects, kOwnId), 1u);
    EXPECT_EQ(CountEntityEffects(t.effects, kMonster), 1u);
    // Target 0 selects the cell form, here for cell 4, 5. The new effect is found at the back of
    // running, behind the two on entities.
    ASSERT_TRUE(t.Apply(0x29, Join({U32(0), {kPlayableEffect}, U16(1), U16(4), U16(5)})));
    ASSERT_EQ(GetActiveEffectCount(t.effects), 3u);
    EXPECT_EQ(t.effects.running.back().anchor, EffectAnchor::Cell);
    EXPECT_EQ(t.effects.running.back().cell_x, 4);
    EXPECT_EQ(t.effects.running.back().cell_y, 5);
    EXPECT_EQ(t.Count(SessionCounter::EffectsStarted), 3u);

    // A record without frames starts nothing and is not counted.
    ASSERT_TRUE(t.Apply(0x29, EntityEffect(kMonster, kEffectWithoutFrames, 0)));
    EXPECT_EQ(t.Count(SessionCounter::EffectsStarted), 3u);
    // The seven bytes common to both forms are present and only the second coordinate is missing,
    // so the text differs from the one the table test gets for six bytes.
    EXPECT_FALSE(t.Apply(0x29, Join({U32(0), {kPlayableEffect}, U16(1), U16(4)})));
    EXPECT_EQ(t.error, "Packet animasi XY 0x29 terpotong.");
}

TEST(EffectPackets, ExtendedEffectsNeedTheirRangeAndExactSize) {
    DispatchSession t;
    for (std::uint16_t effect : {std::uint16_t{255}, std::uint16_t{742}}) {
        EXPECT_FALSE(t.Apply(0x8F, Join({U32(kMonster), U16(effect), U16(1)})));
        EXPECT_EQ(t.error, "Invalid extended effect fields.");
    }
    // The size must suit the target: 8 bytes for an entity, 12 for target 0. This payload names an
    // entity and adds a cell; the next has target 0 and no cell.
    EXPECT_FALSE(t.Apply(0x8F, Join({U32(kMonster), U16(kExtendedEffect), U16(1), U16(2), U16(3)})));
    EXPECT_EQ(t.error, "Invalid extended effect fields.");
    EXPECT_FALSE(t.Apply(0x8F, Join({U32(0), U16(kExtendedEffect), U16(1)})));
    EXPECT_EQ(t.error, "Invalid extended effect fields.");

    ASSERT_TRUE(t.Apply(0x8F, Join({U32(kMonster), U16(kExtendedEffect), U16(1)})));
    ASSERT_TRUE(t.Apply(0x8F, Join({U32(0), U16(kExtendedEffect), U16(1), U16(6), U16(7)})));
    ASSERT_EQ(GetActiveEffectCount(t.effects), 2u);
    // This is the record's number, 300 - 1 = 299, not its index 1 in the fixture's table.
    EXPECT_EQ(t.effects.running[0].definition, kExtendedEffect - 1);
    EXPECT_EQ(t.effects.running[1].cell_x, 6);
    EXPECT_EQ(t.Count(SessionCounter::EffectsStarted), 2u);
}

// Follows one equip sound through both limits. At 0 ms it plays, at 79 ms it is dropped uncounted,
// at 100 ms it is counted while last_item_sound_ms keeps the first time, and at 260 ms it plays
// again.
TEST(PacketSounds, ARepeatWithin80MsIsDroppedAndTheItemSoundKeepsIts150MsGuard) {
    DispatchSession t;
    const Bytes equip = Join({{4}, U16(9), {1, 0}});
    ASSERT_TRUE(t.Apply(0x37, equip));
    EXPECT_EQ(t.audio.last_item_sound_ms, t.clock.now);
    EXPECT_EQ(t.Count(SessionCounter::Sounds), 1u);
    const std::uint64_t first = t.clock.now;

    t.clock.now = first + 79;
    ASSERT_TRUE(t.Apply(0x37, equip));
    EXPECT_EQ(t.Count(SessionCounter::Sounds), 1u);

    // 100 ms after the first: past the repeat guard, inside the item sound's guard: not played, yet handled.
    t.clock.now = first + 100;
    ASSERT_TRUE(t.Apply(0x37, equip));
    EXPECT_EQ(t.Count(SessionCounter::Sounds), 2u);
    EXPECT_EQ(t.audio.last_item_sound_ms, first);

    // Another sound is not held back by the item sound.
    t.clock.now = first + 110;
    // Cleared so that the 410 below can only come from this packet. It follows the last equip
    // sound by 10 ms, which shows that the 80 ms limit applies to a repeat and not to a different
    // sound.
    t.audio.last_sound_id = 0;
    ASSERT_TRUE(t.Apply(0x38, {4}));
    EXPECT_EQ(t.audio.last_sound_id, 410u);
    EXPECT_EQ(t.Count(SessionCounter::Sounds), 3u);

    // By now 260 ms have passed since the last item sound that played and 160 ms since the last
    // one counted, so both guards have run out.
    t.clock.now = first + 260;
    ASSERT_TRUE(t.Apply(0x37, equip));
    EXPECT_EQ(t.audio.last_item_sound_ms, first + 260);
    EXPECT_EQ(t.Count(SessionCounter::Sounds), 4u);
}

TEST(PacketSounds, AFailedPlayChangesNothing) {
    DispatchSession t;
    t.audio.mixer_open = false;
    PlayPacketSound(t.session, 410);
    // If a failed play were remembered as the last packet sound, it could hold back a new try
    // within the 80 ms.
    EXPECT_FALSE(t.session.last_packet_sound_valid);
    EXPECT_EQ(t.Count(SessionCounter::Sounds), 0u);
    SetSessionAudio(t.session, nullptr);
    PlayPacketSound(t.session, 410);
    ASSERT_TRUE(t.Apply(0x38, {4}));  // the packet itself does not fail for its sound
    EXPECT_EQ(t.Count(SessionCounter::Sounds), 0u);
}

// The monster's action is applied and counted but silent. The two characters use different
// actions, 15 for sound 304 and 9 for 312, because last_sound_id could not show a second play of
// the same sound.
TEST(PacketSounds, ExpressionsSoundOnlyForCharacters) {
    DispatchSession t;
    t.audio.last_sound_id = 0;
    ASSERT_TRUE(t.Apply(0x1A, Join({U32(kMonster), {15}, U16(30), {0, 0}})));
    EXPECT_EQ(t.audio.last_sound_id, 0u);
    ASSERT_TRUE(t.Apply(0x1A, Join({U32(kOtherPlayer), {15}, U16(30), {0, 0}})));
    EXPECT_EQ(t.audio.last_sound_id, 304u);
    ASSERT_TRUE(t.Apply(0x1A, Join({U32(kOwnId), {9}, U16(30), {0, 0}})));
    EXPECT_EQ(t.audio.last_sound_id, 312u);
    EXPECT_EQ(t.Count(SessionCounter::Sounds), 2u);
    EXPECT_EQ(t.Count(SessionCounter::Actions), 3u);
    // An action for no entity applies nothing, so it has no sound.
    ASSERT_TRUE(t.Apply(0x1A, Join({U32(0x3333), {11}, U16(30), {0, 0}})));
    EXPECT_EQ(t.audio.last_sound_id, 312u);
}

// The audio packet against a real mixer on SDL's dummy device.
class AudioPacketTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Has to come before the audio subsystem starts, since SDL chooses its driver at that
        // point.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

    // The archives must be on disk before OpenSoundArchives() runs. Sound 408 is the only sound
    // written, and music 6 is left out, so the test can ask for missing numbers. A failed
    // assertion here skips the test body, but googletest still calls TearDown().
    void SetUp() override {
        const std::filesystem::path data = folder / "data/client";
        std::filesystem::create_directories(data);
        std::string error;
        ASSERT_TRUE(SaveDatArchive(data / "snd.dat", {{"408.wav", MakeSoundEffectWav(408, 200)}}, error)) << error;
        ASSERT_TRUE(SaveDatArchive(data / "Mus000.dat", {{"00000005.mp3", MakeMusicWav(5, 2)}}, error)) << error;
        ASSERT_TRUE(SaveDatArchive(folder / "data/DozurezUza.dat", {{"00000999.mp3", MakeMusicWav(999, 2)}}, error))
            << error;
        InitAudioManager(t.audio);
        ASSERT_TRUE(OpenSoundArchives(t.audio, data, error)) << error;
        ASSERT_TRUE(InitAudio(t.audio, error)) << error;
    }
    void TearDown() override { DestroyAudioManager(t.audio); }

    // Declared before the session, so it is destroyed after it, and the archives' folder outlives
    // the audio manager that opened them.
    TempFolder folder;
    DispatchSession t;
};

TEST_F(AudioPacketTest, MusicAndSoundsFollowTheirKindBytes) {
    ASSERT_TRUE(t.Apply(0x19, Join({{1, 0}, U16(5)}))) << t.error;
    EXPECT_TRUE(IsMusicPlaying(t.audio));
    EXPECT_EQ(t.Count(SessionCounter::Music), 1u);
    // Music packets of more than 16 bytes, and sound packets for sound 0, are ignored.
    ASSERT_TRUE(t.Apply(0x19, Join({{2, 0}, U16(5), Bytes(13, 0)})));
    ASSERT_TRUE(t.Apply(0x19, Join({{0, 3}, U16(0)})));
    // Sound 408 exists, so it is the second byte, 4 instead of 3, that keeps this packet silent.
    ASSERT_TRUE(t.Apply(0x19, Join({{0, 4}, U16(408)})));
    EXPECT_EQ(t.Count(SessionCounter::Music), 1u);
    EXPECT_EQ(t.Count(SessionCounter::Sounds), 0u);
    ASSERT_TRUE(t.Apply(0x19, Join({{0, 3}, U16(408)}))) << t.error;
    EXPECT_EQ(GetLastSoundId(t.audio), 408u);
    EXPECT_EQ(t.Count(SessionCounter::Sounds), 1u);

    // A play that fails fails the packet with the audio manager's text.
    EXPECT_FALSE(t.Apply(0x19, Join({{0, 3}, U16(77)})));
    EXPECT_FALSE(t.error.empty());
    EXPECT_FALSE(t.Apply(0x19, Join({{1, 0}, U16(6)})));
    EXPECT_FALSE(t.error.empty());
    EXPECT_EQ(t.Count(SessionCounter::FailedPackets), 2u);
}

}  // namespace
