/*
 * Runs the audio manager against real SDL_mixer calls on SDL's dummy driver, so no sound device is
 * needed. AudioInstall writes small generated archives into a temporary folder, and the two copies
 * of track 999 differ in length, so the duration tells which archive was used. The AudioRules
 * tests never open a mixer; the AudioTest fixture does, through Open, which sets the defaults,
 * opens the archives and then the mixer. The tests drive the manager and compare its counters and
 * cache with the mixer's own state, and TearDown destroys the manager before the suite quits SDL
 * audio.
 */
#include "client/data/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/temp_folder.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/wav_writer.h"

namespace {

// An install with the three sound archives: snd.dat with a few sounds, Mus000.dat with tracks 1 and 1000 (and
// optionally 999), DozurezUza.dat with its own 999 and a track 5 that Mus000.dat lacks.
struct AudioInstall {
    // Must stay declared before data_folder, whose initialiser reads it: members are initialised
    // in the order they are declared.
    TempFolder root;
    std::filesystem::path data_folder = root / "data/client";

    explicit AudioInstall(bool music_has_login_track = false) {
        std::filesystem::create_directories(data_folder);
        // Entry 666.wav holds plain text, so looking it up succeeds and only decoding fails. Sound
        // 7 is short; the others are long enough to be still playing when a test counts channels.
        Save(data_folder / "snd.dat", {{"007.wav", MakeSoundEffectWav(7, 200)},
                                       {"300.wav", MakeSoundEffectWav(300, 3000)},
                                       {"408.wav", MakeSoundEffectWav(408, 3000)},
                                       {"410.wav", MakeSoundEffectWav(410, 3000)},
                                       {"666.wav", {'n', 'o', 't', ' ', 'w', 'a', 'v', 'e'}}});
        // The second number is the length in seconds that the duration checks rely on. Track 13 is
        // eight bytes of text, present in the archive but not playable.
        std::vector<DatArchiveFile> music = {{"00000001.mp3", MakeMusicWav(1, 3)},
                                             {"00001000.mp3", MakeMusicWav(1000, 4)},
                                             {"00000013.mp3", {'b', 'r', 'o', 'k', 'e', 'n', '!', '!'}}};
        if (music_has_login_track) music.push_back({"00000999.mp3", MakeMusicWav(999, 6)});
        Save(data_folder / "Mus000.dat", music);
        // This archive lies one folder above the data folder, unlike the other two.
        Save(root / "data/DozurezUza.dat",
             {{"00000999.mp3", MakeMusicWav(999, 2)}, {"00000005.mp3", MakeMusicWav(5, 2)}});
    }

    // A separate void function because ASSERT_TRUE returns from its function, which a constructor
    // does not allow. A failure ends only this call, and the constructor goes on.
    static void Save(const std::filesystem::path& path, const std::vector<DatArchiveFile>& files) {
        std::string error;
        ASSERT_TRUE(SaveDatArchive(path, files, error)) << error;
    }
};

double CurrentMusicDuration(const AudioManager& audio) {
    return Mix_MusicDuration(audio.current_music);
}
int ChannelVolume() {
    // Volume -1 asks without changing anything, and channel -1 gives the average over all
    // channels, so 0 means that every channel is silent.
    return Mix_Volume(-1, -1);
}
int MusicVolume() {
    return Mix_VolumeMusic(-1);
}

class AudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The driver has to be chosen before the subsystem starts, since SDL reads the variable at
        // that moment. The final 1 overwrites a value already set in the environment.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

    // A failed ASSERT in here leaves only Open, not the calling test, which then runs on with a
    // manager that is partly set up.
    void Open(bool music_has_login_track = false) {
        install = std::make_unique<AudioInstall>(music_has_login_track);
        InitAudioManager(audio);
        ASSERT_TRUE(OpenSoundArchives(audio, install->data_folder, error)) << error;
        ASSERT_TRUE(InitAudio(audio, error)) << error;
    }
    // Runs after every test, including the one that has already called ShutdownAudio, so
    // destroying the manager has to work in both states.
    void TearDown() override { DestroyAudioManager(audio); }

    std::unique_ptr<AudioInstall> install;
    AudioManager audio;
    std::string error;
};

// The last two cases show the masking: 0x10B has the low byte 0x0B, which is 11 and gives 300, and
// 0x109 has the low byte 9 and gives 312. Codes outside the table give 0.
TEST(AudioRules, ActionSoundsFollowTheTableAndUseOnlyTheLowByte) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {9, 312}, {10, 313}, {11, 300}, {12, 301}, {22, 311}, {23, 301},    {24, 303},
        {0, 0},   {8, 0},    {25, 0},   {26, 0},   {255, 0},  {0x10B, 300}, {0x109, 312},
    };
    for (auto [code, sound] : cases) EXPECT_EQ(GetActionSoundId(code), sound) << "action " << code;
}

TEST(AudioRules, SettingsAreClampedAndWorkWithoutAMixer) {
    AudioManager audio;
    InitAudioManager(audio);
    EXPECT_EQ(audio.effects_volume, 64);
    EXPECT_EQ(audio.music_volume, 42);
    EXPECT_EQ(GetMixChannelCount(audio), 32);
    // Each value is out of range on purpose: quality 5 becomes 2, effects volume -1 becomes 0 and
    // music volume 300 becomes 128, the mixer's maximum.
    ApplyAudioSettings(audio, false, 5, -1, 300);
    EXPECT_FALSE(audio.effects_on);
    EXPECT_EQ(audio.music_quality, 2);
    EXPECT_EQ(audio.effects_volume, 0);
    EXPECT_EQ(audio.music_volume, 128);
    ApplyAudioSettings(audio, true, -3, 128, 0);
    EXPECT_EQ(audio.music_quality, 0);
    EXPECT_EQ(audio.effects_volume, 128);
    EXPECT_EQ(CountPlayingChannels(audio), 0);
    EXPECT_FALSE(IsMusicPlaying(audio));
}

TEST(AudioRules, PlayingBeforeTheMixerOpensFails) {
    AudioManager audio;
    InitAudioManager(audio);
    std::string error;
    EXPECT_FALSE(PlaySoundEffect(audio, 7, error));
    EXPECT_EQ(error, "Audio SDL_mixer belum diinisialisasi.");
    error.clear();
    EXPECT_FALSE(PlayMusic(audio, 999, error));
    EXPECT_EQ(error, "Audio SDL_mixer belum diinisialisasi.");
    // Asked for all the same, as on a machine without a sound device.
    EXPECT_EQ(GetMusicRequestCount(audio), 1u);
    // The request is recorded before the missing mixer makes the call fail, while the start count
    // stays 0. Sounds differ: a refused one leaves the last sound id at 0.
    EXPECT_EQ(GetRequestedMusicId(audio), 999u);
    EXPECT_EQ(GetMusicStartCount(audio), 0u);
    error.clear();
    EXPECT_FALSE(PlayItemSound(audio, error, true));
    EXPECT_EQ(error, "Audio SDL_mixer belum diinisialisasi.");
    EXPECT_EQ(GetLastSoundId(audio), 0u);
}

TEST(AudioRules, AllThreeArchivesAreRequired) {
    AudioInstall install;
    AudioManager audio;
    std::string error;
    ASSERT_TRUE(OpenSoundArchives(audio, install.data_folder, error)) << error;
    EXPECT_EQ(GetSoundArchiveEntryCount(audio), 5u);
    EXPECT_EQ(GetMusicArchiveEntryCount(audio), 3u);
    // A trailing separator names the same folder, so the extension archive is still found beside it.
    ASSERT_TRUE(OpenSoundArchives(audio, install.data_folder / "", error)) << error;

    std::filesystem::remove(install.root / "data/DozurezUza.dat");
    // Only the extension is missing here. Below, with both files gone, the error names Mus000.dat,
    // which shows that it is opened before the extension.
    EXPECT_FALSE(OpenSoundArchives(audio, install.data_folder, error));
    EXPECT_EQ(error, "Tidak dapat membuka arsip DAT: " + (install.root / "data" / "DozurezUza.dat").string());
    std::filesystem::remove(install.data_folder / "Mus000.dat");
    EXPECT_FALSE(OpenSoundArchives(audio, install.data_folder, error));
    EXPECT_EQ(error, "Tidak dapat membuka arsip DAT: " + (install.data_folder / "Mus000.dat").string());
    DestroyAudioManager(audio);
}

TEST_F(AudioTest, SoundsAreDecodedOnceAndFailuresLeaveNothingCached) {
    Open();
    ASSERT_TRUE(PlaySoundEffect(audio, 7, error)) << error;
    EXPECT_EQ(GetLastSoundId(audio), 7u);
    ASSERT_EQ(audio.sound_cache.count(7), 1u);
    // Keeping the pointer lets the next check tell a reused chunk from one decoded again under the
    // same id.
    Mix_Chunk* first = audio.sound_cache[7];
    ASSERT_TRUE(PlaySoundEffect(audio, 7, error)) << error;
    EXPECT_EQ(audio.sound_cache[7], first);
    EXPECT_GE(CountPlayingChannels(audio), 1);

    // Two kinds of failure: 008.wav is not in the archive, and 666.wav is there but cannot be
    // decoded. Neither may replace 7 as the last sound.
    EXPECT_FALSE(PlaySoundEffect(audio, 8, error));
    EXPECT_EQ(error, "File tidak ditemukan di " + (install->data_folder / "snd.dat").string() + ": 008.wav");
    EXPECT_FALSE(PlaySoundEffect(audio, 666, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(audio.sound_cache.count(8) + audio.sound_cache.count(666), 0u);
    EXPECT_EQ(GetLastSoundId(audio), 7u);
}

TEST_F(AudioTest, UnfocusedSoundsAreRecordedButNeitherLoadedNorPlayed) {
    Open();
    SetAudioFocus(audio, false);
    // One hundred calls are more than the 32 channels, so sounds waiting for a free channel would
    // show up once the focus returns.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(PlaySoundEffect(audio, 300, error)) << error;
    EXPECT_EQ(GetLastSoundId(audio), 300u);
    EXPECT_TRUE(audio.sound_cache.empty());
    EXPECT_EQ(CountPlayingChannels(audio), 0);
    SetAudioFocus(audio, true);
    EXPECT_EQ(CountPlayingChannels(audio), 0);  // dropped, not queued
}

TEST_F(AudioTest, MutedOrDisabledEffectsAreCachedButSilent) {
    Open();
    ToggleAudioMute(audio);
    ASSERT_TRUE(PlaySoundEffect(audio, 300, error)) << error;
    EXPECT_EQ(audio.sound_cache.count(300), 1u);
    EXPECT_EQ(CountPlayingChannels(audio), 0);
    ToggleAudioMute(audio);
    ApplyAudioSettings(audio, false, 2, 64, 42);
    ASSERT_TRUE(PlaySoundEffect(audio, 410, error)) << error;
    EXPECT_EQ(audio.sound_cache.count(410), 1u);
    EXPECT_EQ(CountPlayingChannels(audio), 0);
    EXPECT_EQ(GetLastSoundId(audio), 410u);
}

TEST_F(AudioTest, BusyChannelsDropTheSoundButCountAsSuccess) {
    install = std::make_unique<AudioInstall>();
    InitAudioManager(audio);
    // The channel count has to be set after InitAudioManager, which would reset it to 32, and
    // before InitAudio opens the mixer. Open leaves no gap for that, so its steps are written out
    // here.
    audio.channels = 1;
    ASSERT_TRUE(OpenSoundArchives(audio, install->data_folder, error)) << error;
    ASSERT_TRUE(InitAudio(audio, error)) << error;
    ASSERT_TRUE(PlaySoundEffect(audio, 300, error)) << error;
    // Sound 300 still holds the only channel, so this one is decoded and recorded as the last
    // sound but gets no channel.
    ASSERT_TRUE(PlaySoundEffect(audio, 410, error)) << error;
    EXPECT_EQ(GetLastSoundId(audio), 410u);
    EXPECT_EQ(CountPlayingChannels(audio), 1);
}

TEST_F(AudioTest, TheItemSoundGuardSkipsRepeatsWithin150Ms) {
    Open();
    std::uint64_t now = 1000;
    // The clock reads now by reference, so assigning to now moves the time without any sleeping.
    audio.clock = [&now] { return now; };
    ASSERT_TRUE(PlayItemSound(audio, error, true)) << error;
    EXPECT_EQ(CountPlayingChannels(audio), 1);
    now = 1100;
    ASSERT_TRUE(PlayItemSound(audio, error, true)) << error;
    EXPECT_EQ(CountPlayingChannels(audio), 1);  // skipped
    // Exactly 150 ms after the sound at 1000, so the limit itself plays again. It also shows that
    // the skipped call at 1100 did not restart the wait, since 1150 is only 50 ms after it.
    now = 1150;
    ASSERT_TRUE(PlayItemSound(audio, error, true)) << error;
    EXPECT_EQ(CountPlayingChannels(audio), 2);
    ASSERT_TRUE(PlayItemSound(audio, error, false)) << error;
    EXPECT_EQ(CountPlayingChannels(audio), 3);  // without the guard every call plays
    EXPECT_EQ(GetLastSoundId(audio), 408u);
}

TEST_F(AudioTest, TheSameTrackIsNotRestartedButIsReloadedAfterStopAll) {
    Open();
    ASSERT_TRUE(PlayMusic(audio, 1000, error)) << error;
    EXPECT_TRUE(IsMusicPlaying(audio));
    EXPECT_EQ(GetMusicStartCount(audio), 1u);
    Mix_Music* music = audio.current_music;
    // Lets the position move away from 0; otherwise a wrongly restarted track could look the same
    // as one that played on.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    const double position = Mix_GetMusicPosition(music);
    ASSERT_TRUE(PlayMusic(audio, 1000, error)) << error;
    EXPECT_EQ(GetMusicStartCount(audio), 1u);
    EXPECT_EQ(GetMusicRequestCount(audio), 2u);
    EXPECT_EQ(audio.current_music, music);
    EXPECT_GE(Mix_GetMusicPosition(music), position);

    StopAllAudio(audio);
    EXPECT_FALSE(IsMusicPlaying(audio));
    // The same id as before, yet it counts as a second start, because StopAllAudio dropped the
    // playing state that made the earlier repeat a no-op.
    ASSERT_TRUE(PlayMusic(audio, 1000, error)) << error;
    EXPECT_EQ(GetMusicStartCount(audio), 2u);
    EXPECT_TRUE(IsMusicPlaying(audio));
    EXPECT_NEAR(CurrentMusicDuration(audio), 4.0, 0.01);
}

TEST_F(AudioTest, WhileMutedATrackIsLoadedSilentAndUnmutingStartsIt) {
    Open();
    ToggleAudioMute(audio);
    EXPECT_TRUE(IsAudioMuted(audio));
    ASSERT_TRUE(PlayMusic(audio, 1, error)) << error;
    EXPECT_FALSE(IsMusicPlaying(audio));
    // The start count rises when a track is loaded, even though nothing is heard yet.
    EXPECT_EQ(GetMusicStartCount(audio), 1u);
    ASSERT_TRUE(PlayMusic(audio, 1, error)) << error;  // held while muted: not loaded again
    EXPECT_EQ(GetMusicStartCount(audio), 1u);
    ToggleAudioMute(audio);
    EXPECT_TRUE(IsMusicPlaying(audio));
    EXPECT_EQ(MusicVolume(), 42);

    // A track stopped with everything else comes back on unmute as well.
    StopAllAudio(audio);
    // The first toggle mutes and the second unmutes; it is the unmuting that starts the stopped
    // track again.
    ToggleAudioMute(audio);
    ToggleAudioMute(audio);
    EXPECT_TRUE(IsMusicPlaying(audio));
}

TEST_F(AudioTest, OnlyTheLoginTrackFallsBackToTheExtensionArchive) {
    Open();
    ASSERT_TRUE(PlayMusic(audio, 999, error)) << error;
    EXPECT_NEAR(CurrentMusicDuration(audio), 2.0, 0.01);  // DozurezUza.dat's copy

    // Track 5 exists in DozurezUza.dat, but the fallback is for 999 alone, so the error names
    // Mus000.dat.
    EXPECT_FALSE(PlayMusic(audio, 5, error));
    EXPECT_EQ(error, "File tidak ditemukan di " + (install->data_folder / "Mus000.dat").string() + ": 00000005.mp3");
    EXPECT_FALSE(IsMusicPlaying(audio));  // the old track was stopped first
    EXPECT_EQ(audio.current_music, nullptr);
    EXPECT_TRUE(audio.music_bytes.empty());

    EXPECT_FALSE(PlayMusic(audio, 13, error));  // present but not a track
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(audio.music_bytes.empty());
    // Still the one start of track 999: neither failed request was counted as a start.
    EXPECT_EQ(GetMusicStartCount(audio), 1u);
}

TEST_F(AudioTest, TheLoginTrackOfMus000WinsOverTheExtensionArchive) {
    Open(true);
    ASSERT_TRUE(PlayMusic(audio, 999, error)) << error;
    // Six seconds is the copy in Mus000.dat; the extension's copy would give two.
    EXPECT_NEAR(CurrentMusicDuration(audio), 6.0, 0.01);
}

TEST_F(AudioTest, FocusSilencesEverythingAndGivesBackOnlyWhatThePlayerChose) {
    Open();
    ASSERT_TRUE(PlayMusic(audio, 1000, error)) << error;
    // 47 and 19 differ from the defaults 64 and 42, so the checks after the focus returns tell the
    // player's values from a plain reset.
    ApplyAudioSettings(audio, true, 2, 47, 19);
    ASSERT_TRUE(PlaySoundEffect(audio, 300, error)) << error;
    ASSERT_EQ(CountPlayingChannels(audio), 1);

    SetAudioFocus(audio, false);
    EXPECT_EQ(CountPlayingChannels(audio), 0);
    EXPECT_EQ(ChannelVolume(), 0);
    EXPECT_EQ(MusicVolume(), 0);
    EXPECT_TRUE(IsMusicPlaying(audio));  // silenced by volume only, so its position goes on
    ASSERT_TRUE(PlayMusic(audio, 1000, error)) << error;
    EXPECT_EQ(GetMusicStartCount(audio), 1u);

    SetAudioFocus(audio, true);
    EXPECT_EQ(ChannelVolume(), 47);
    EXPECT_EQ(MusicVolume(), 19);

    // Muted by the player before the focus goes, so regaining the focus must not undo the mute.
    ToggleAudioMute(audio);
    SetAudioFocus(audio, false);
    SetAudioFocus(audio, true);
    EXPECT_TRUE(IsAudioMuted(audio));
    EXPECT_EQ(ChannelVolume(), 0);
    EXPECT_EQ(MusicVolume(), 0);
    ToggleAudioMute(audio);

    // Command 2 switches the pause on and off. A focus change in between must leave the track
    // paused, and the second command resumes it.
    ApplyMusicCommand(audio, 2);
    SetAudioFocus(audio, false);
    SetAudioFocus(audio, true);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    ApplyMusicCommand(audio, 2);
    EXPECT_EQ(Mix_PausedMusic(), 0);

    // With effects off and music quality 0 both volumes stay 0 after the focus returns, although
    // 35 and 23 were given.
    ApplyAudioSettings(audio, false, 0, 35, 23);
    SetAudioFocus(audio, false);
    SetAudioFocus(audio, true);
    EXPECT_EQ(ChannelVolume(), 0);
    EXPECT_EQ(MusicVolume(), 0);
}

TEST_F(AudioTest, RestartCommandsPlayFromTheBeginningUnlessMusicIsOff) {
    Open();
    ASSERT_TRUE(PlayMusic(audio, 1000, error)) << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double before = Mix_GetMusicPosition(audio.current_music);
    ASSERT_GT(before, 0.1);
    ApplyMusicCommand(audio, 3);
    EXPECT_TRUE(IsMusicPlaying(audio));
    // A restart puts the position below the one measured after the sleep. The start count stays at
    // 1, as the loaded track is rewound and not loaded again.
    EXPECT_LT(Mix_GetMusicPosition(audio.current_music), before);
    EXPECT_EQ(GetMusicStartCount(audio), 1u);

    // Quality 0 turns music off, so restart command 1 has nothing to play.
    ApplyAudioSettings(audio, true, 0, 64, 42);
    ApplyMusicCommand(audio, 1);
    EXPECT_FALSE(IsMusicPlaying(audio));
    ApplyMusicCommand(audio, 7);  // unknown commands do nothing
    EXPECT_FALSE(IsMusicPlaying(audio));
}

TEST_F(AudioTest, ShutdownFreesEverythingAndClosesTheMixer) {
    Open();
    ASSERT_TRUE(PlaySoundEffect(audio, 7, error)) << error;
    ASSERT_TRUE(PlayMusic(audio, 1, error)) << error;
    ShutdownAudio(audio);
    EXPECT_TRUE(audio.sound_cache.empty());
    EXPECT_EQ(audio.current_music, nullptr);
    EXPECT_TRUE(audio.music_bytes.empty());
    EXPECT_FALSE(IsMusicPlaying(audio));
    EXPECT_EQ(CountPlayingChannels(audio), 0);
    EXPECT_FALSE(PlaySoundEffect(audio, 7, error));
    EXPECT_EQ(error, "Audio SDL_mixer belum diinisialisasi.");
    // The mixer can be opened again on the same manager.
    ASSERT_TRUE(InitAudio(audio, error)) << error;
    EXPECT_TRUE(PlayMusic(audio, 1, error)) << error;
}

}  // namespace
