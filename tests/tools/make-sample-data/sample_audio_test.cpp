// The sample install's sounds and music through the client's audio layer, on SDL's dummy audio driver.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "client/data/audio/audio.h"
#include "tests/support/build_folders.h"
#include "tools/make-sample-data/sample_contents.h"

namespace {

const std::filesystem::path kDataFolder = BuildFolder() / "sample-data" / "data" / "client";

TEST(SampleAudio, EverySoundAndTrackPlays) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    AudioManager audio;
    std::string error;
    ASSERT_TRUE(OpenSoundArchives(audio, kDataFolder, error)) << error;
    EXPECT_EQ(GetSoundArchiveEntryCount(audio), SampleSounds().size());
    ASSERT_TRUE(InitAudio(audio, error)) << error;

    for (const SampleSound& sound : SampleSounds()) EXPECT_TRUE(PlaySoundEffect(audio, sound.id, error)) << error;
    EXPECT_EQ(audio.sound_cache.size(), SampleSounds().size());
    for (std::uint32_t code = 9; code <= 24; ++code) {
        EXPECT_TRUE(PlaySoundEffect(audio, GetActionSoundId(code), error)) << code << ": " << error;
    }

    // The login music is found only through its fall-back to the extension archive.
    for (const SampleMusic& music : kSampleMusic) {
        SCOPED_TRACE(music.id);
        ASSERT_TRUE(PlayMusic(audio, music.id, error)) << error;
        EXPECT_TRUE(IsMusicPlaying(audio));
        EXPECT_NEAR(Mix_MusicDuration(audio.current_music), music.seconds, 0.01);
    }
    EXPECT_EQ(GetMusicStartCount(audio), std::size(kSampleMusic));
    DestroyAudioManager(audio);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
