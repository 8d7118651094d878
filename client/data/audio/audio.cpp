/*
 * Plays effects and music through SDL_mixer, with an AudioManager holding the state that the calls
 * share. The archives and the mixer are opened separately, and both must be open before a sound
 * can be loaded. Effects are decoded once and kept in a cache; music is streamed, one track at a
 * time, from bytes the manager holds. Mute, focus and settings are stored as flags and values, and
 * ApplyAudioVolumes turns them into mixer volumes. Shutdown halts playback, frees tracks and
 * chunks, and closes the mixer last.
 */
#include "client/data/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/data/archives/data_folder_parent.h"

namespace {

constexpr int kMixerFrequency = 44100;
constexpr int kMixerChannels = 2;
constexpr int kMixerChunkSize = 1024;
constexpr int kLoopForever = -1;

// Pads to three digits but does not cut longer ids: 7 gives "007.wav" and 1234 gives "1234.wav".
// The longest 32-bit id takes 15 bytes with its terminator, so it fits.
std::string SoundEntryName(std::uint32_t id) {
    char name[16];
    std::snprintf(name, sizeof name, "%03u.wav", id);
    return name;
}

// Pads to eight digits: 999 becomes "00000999.mp3".
std::string MusicEntryName(std::uint32_t id) {
    char name[16];
    std::snprintf(name, sizeof name, "%08u.mp3", id);
    return name;
}

std::uint64_t NowMs(const AudioManager& audio) {
    return audio.clock ? audio.clock() : SDL_GetTicks64();
}

// SDL reads memory through an int-sized window; a larger entry is refused rather than cut short.
SDL_RWops* OpenBytes(const std::vector<std::uint8_t>& bytes, const std::string& name, std::string& error) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        error = name + ": ukuran file audio terlalu besar.";
        return nullptr;
    }
    // SDL keeps a pointer to the bytes and copies nothing, so the vector must stay alive and
    // unchanged until the reader is closed. SDL refuses a length of zero, so an empty entry ends
    // as an error here.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) error = SDL_GetError();
    return source;
}

// Drops the track and the bytes it streams from, in that order.
void FreeMusic(AudioManager& audio) {
    if (audio.current_music) {
        Mix_FreeMusic(audio.current_music);
        audio.current_music = nullptr;
    }
    std::vector<std::uint8_t>().swap(audio.music_bytes);
}

// Does nothing while the mixer is closed, which lets the stop and shutdown calls run at any time.
void HaltEverything(AudioManager& audio) {
    if (!audio.mixer_open) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
}

}  // namespace

// Resets the fields without freeing anything: cached chunks and a loaded track would be forgotten,
// so a manager in use must go through ShutdownAudio first.
void InitAudioManager(AudioManager& audio) {
    audio.sound_archive = {};
    audio.music_archive = {};
    audio.extension_archive = {};
    audio.sound_cache.clear();
    audio.current_music = nullptr;
    audio.music_bytes.clear();
    audio.last_sound_id = 0;
    audio.item_sound_played = false;
    audio.last_item_sound_ms = 0;
    audio.mixer_open = false;
    audio.muted = false;
    audio.focused = true;
    audio.music_loaded = false;
    audio.current_music_id = 0;
    audio.music_starts = 0;
    audio.music_requests = 0;
    audio.requested_music_id = 0;
    audio.effects_on = true;
    audio.music_quality = 2;
    audio.effects_volume = 64;
    audio.music_volume = 42;
    audio.channels = 32;
    audio.clock = nullptr;
}

// A failure leaves the archives opened before it as they are; DestroyAudioManager releases all
// three.
bool OpenSoundArchives(AudioManager& audio, const std::filesystem::path& data_folder, std::string& error) {
    if (!OpenDatArchive(audio.sound_archive, data_folder / "snd.dat", error)) return false;
    if (!OpenDatArchive(audio.music_archive, data_folder / "Mus000.dat", error)) return false;
    return OpenDatArchive(audio.extension_archive, GetDataFolderParent(data_folder) / "DozurezUza.dat", error);
}

bool InitAudio(AudioManager& audio, std::string& error) {
    if (audio.mixer_open) return true;
    Mix_Init(MIX_INIT_MP3);  // tracks that are not MP3 still play without it
    if (Mix_OpenAudio(kMixerFrequency, AUDIO_S16LSB, kMixerChannels, kMixerChunkSize) != 0) {
        error = SDL_GetError();
        return false;
    }
    Mix_AllocateChannels(audio.channels);
    // Must be set before the volumes are applied, because ApplyAudioVolumes returns at once while
    // the mixer counts as closed. After a failed open it stays false, so a later call tries again.
    audio.mixer_open = true;
    ApplyAudioVolumes(audio);
    return true;
}

void ApplyAudioVolumes(AudioManager& audio) {
    if (!audio.mixer_open) return;
    // Mute and lost focus silence everything but leave the chosen volumes stored, so the next call
    // without them restores the old levels.
    if (audio.muted || !audio.focused) {
        Mix_Volume(-1, 0);
        Mix_VolumeMusic(0);
        return;
    }
    Mix_Volume(-1, audio.effects_on ? audio.effects_volume : 0);
    // Quality 0 only turns the volume down here; a running track goes on unheard.
    Mix_VolumeMusic(audio.music_quality != 0 ? audio.music_volume : 0);
}

bool PlaySoundEffect(AudioManager& audio, std::uint32_t sound_id, std::string& error) {
    if (!audio.mixer_open) {
        error = kMixerClosedText;
        return false;
    }
    // Sounds asked for in the background are dropped, not queued: nothing should burst out on focus gain.
    if (!audio.focused) {
        audio.last_sound_id = sound_id;
        return true;
    }
    auto cached = audio.sound_cache.find(sound_id);
    if (cached == audio.sound_cache.end()) {
        std::string read_error;
        const std::vector<std::uint8_t> bytes = ReadDatEntry(audio.sound_archive, SoundEntryName(sound_id), read_error);
        // Only an empty result with an error text is a read failure; an empty entry without one
        // goes on to OpenBytes.
        if (bytes.empty() && !read_error.empty()) {
            error = read_error;
            return false;
        }
        SDL_RWops* source = OpenBytes(bytes, SoundEntryName(sound_id), error);
        if (!source) return false;
        // The chunk is a decoded copy, so the reader is closed here; the mixer does not close it on every
        // failure path when asked to.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 0);
        SDL_RWclose(source);
        if (!chunk) {
            error = SDL_GetError();
            return false;
        }
        cached = audio.sound_cache.emplace(sound_id, chunk).first;
    }
    // The flags are tested before the mixer is asked, so a silenced effect still enters the cache
    // and is recorded as the last sound.
    if (!audio.muted && audio.effects_on && Mix_PlayChannel(-1, cached->second, 0) < 0) {
        const char* text = SDL_GetError();
        // With all channels busy the sound is dropped without an error; other mixer failures are
        // reported.
        if (std::strstr(text, "No free channels") == nullptr) {
            error = text;
            return false;
        }
    }
    audio.last_sound_id = sound_id;
    return true;
}

bool PlayItemSound(AudioManager& audio, std::string& error, bool guard) {
    const std::uint64_t now = NowMs(audio);
    // The test `now >= last` keeps the unsigned subtraction from wrapping if the clock steps back;
    // the sound then plays. With the last one at 1000, a call at 1149 is skipped and one at 1150
    // plays.
    if (guard && audio.item_sound_played && now >= audio.last_item_sound_ms &&
        now - audio.last_item_sound_ms < kItemSoundGuardMs) {
        return true;
    }
    // A failed attempt leaves the time untouched, so it does not block the next try.
    if (!PlaySoundEffect(audio, kItemSoundId, error)) return false;
    audio.item_sound_played = true;
    audio.last_item_sound_ms = now;
    return true;
}

bool PlayMusic(AudioManager& audio, std::uint32_t music_id, std::string& error) {
    ++audio.music_requests;
    audio.requested_music_id = music_id;
    if (!audio.mixer_open) {
        error = kMixerClosedText;
        return false;
    }
    // SDL_mixer reports a paused track as playing, so asking for it again leaves it paused. A
    // muted track may not have been started yet and is kept as well. If the same track has ended
    // or was halted, it is loaded anew.
    if (audio.music_loaded && audio.current_music_id == music_id && audio.current_music &&
        (Mix_PlayingMusic() != 0 || audio.muted)) {
        return true;
    }
    // Cleared before loading, so a failed load is not mistaken for the track already being there.
    audio.music_loaded = false;
    Mix_HaltMusic();
    // The old track must be gone before `music_bytes` is refilled below, because the mixer streams
    // from that buffer.
    FreeMusic(audio);

    const std::string name = MusicEntryName(music_id);
    const DatArchive* archive = &audio.music_archive;
    if (music_id == kLoginMusicId && !HasDatEntry(audio.music_archive, name)) archive = &audio.extension_archive;
    std::string read_error;
    audio.music_bytes = ReadDatEntry(*archive, name, read_error);
    if (audio.music_bytes.empty() && !read_error.empty()) {
        error = read_error;
        return false;
    }

    SDL_RWops* source = OpenBytes(audio.music_bytes, name, error);
    // The 1 hands the reader over to the mixer, which closes it along with the track; it must not
    // be closed here.
    Mix_Music* music = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
    if (!music) {
        // Without a reader, OpenBytes has already set the error text, which must not be
        // overwritten.
        if (source) error = SDL_GetError();
        std::vector<std::uint8_t>().swap(audio.music_bytes);
        return false;
    }
    audio.current_music = music;
    audio.current_music_id = music_id;
    audio.music_loaded = true;
    // Counts loaded tracks, including one that mute holds back.
    ++audio.music_starts;
    // The track stays loaded but unstarted; ToggleAudioMute starts it when the sound comes back.
    if (audio.muted) return true;
    if (Mix_PlayMusic(music, kLoopForever) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void ToggleAudioMute(AudioManager& audio) {
    audio.muted = !audio.muted;
    ApplyAudioVolumes(audio);
    // Starts a track that was loaded or halted under mute. One that kept running at volume 0 only
    // gets its volume back.
    if (!audio.muted && audio.mixer_open && audio.current_music && Mix_PlayingMusic() == 0) {
        Mix_PlayMusic(audio.current_music, kLoopForever);
    }
}

// The flag is stored even while the mixer is closed, and InitAudio then applies it. Losing focus
// cuts off running effects, while music runs on silently and is heard again from its current
// position.
void SetAudioFocus(AudioManager& audio, bool focused) {
    if (audio.focused == focused) return;
    audio.focused = focused;
    if (!audio.mixer_open) return;
    if (!focused) Mix_HaltChannel(-1);
    ApplyAudioVolumes(audio);
}

// Values set before the mixer opens are kept and take effect when InitAudio applies the volumes.
void ApplyAudioSettings(AudioManager& audio, bool effects_on, std::int32_t music_quality, std::int32_t effects_volume,
                        std::int32_t music_volume) {
    audio.effects_on = effects_on;
    audio.music_quality = std::clamp(music_quality, 0, 2);
    audio.effects_volume = std::clamp(effects_volume, 0, MIX_MAX_VOLUME);
    audio.music_volume = std::clamp(music_volume, 0, MIX_MAX_VOLUME);
    ApplyAudioVolumes(audio);
}

void ApplyMusicCommand(AudioManager& audio, std::int32_t command) {
    if (!audio.mixer_open || !audio.current_music) return;
    if (command == 2) {
        // A toggle: the same command pauses a running track and resumes a paused one.
        if (Mix_PausedMusic() != 0) {
            Mix_ResumeMusic();
        } else {
            Mix_PauseMusic();
        }
    } else if (command == 1 || command == 3) {
        // Halting first makes the track begin anew. While muted it stays halted until
        // ToggleAudioMute starts it.
        Mix_HaltMusic();
        if (!audio.muted && audio.music_quality != 0) Mix_PlayMusic(audio.current_music, kLoopForever);
    }
}

// Keeps the track and its bytes in memory, but clearing `music_loaded` makes the next PlayMusic
// load even the same id again.
void StopAllAudio(AudioManager& audio) {
    audio.music_loaded = false;
    HaltEverything(audio);
}

// The order matters: playback stops before the track and chunks it uses are freed, and both are
// freed while the mixer is still open. A second call finds nothing left to free.
void ShutdownAudio(AudioManager& audio) {
    audio.music_loaded = false;
    HaltEverything(audio);
    FreeMusic(audio);
    for (auto& [id, chunk] : audio.sound_cache) Mix_FreeChunk(chunk);
    audio.sound_cache.clear();
    if (audio.mixer_open) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    audio.mixer_open = false;
}

void DestroyAudioManager(AudioManager& audio) {
    ShutdownAudio(audio);
    DestroyDatArchive(audio.sound_archive);
    DestroyDatArchive(audio.music_archive);
    DestroyDatArchive(audio.extension_archive);
}

std::uint32_t GetActionSoundId(std::uint32_t action_code) {
    const std::uint32_t code = action_code & 0xFFu;
    if (code == 9) return 312;
    if (code == 10) return 313;
    // Twelve codes map in sequence: 11 gives 300 and 22 gives 311. Codes 23 and 24 below reuse 301
    // and 303 from this range. Through the mask, 0x10B counts as 11.
    if (code >= 11 && code <= 22) return code + 289;
    if (code == 23) return 301;
    if (code == 24) return 303;
    return 0;
}

std::uint32_t GetLastSoundId(const AudioManager& audio) {
    return audio.last_sound_id;
}
std::uint32_t GetMusicStartCount(const AudioManager& audio) {
    return audio.music_starts;
}
std::uint32_t GetMusicRequestCount(const AudioManager& audio) {
    return audio.music_requests;
}
std::uint32_t GetRequestedMusicId(const AudioManager& audio) {
    return audio.requested_music_id;
}
bool IsMixerOpen(const AudioManager& audio) {
    return audio.mixer_open;
}
// A paused track counts as playing.
bool IsMusicPlaying(const AudioManager& audio) {
    return audio.mixer_open && Mix_PlayingMusic() != 0;
}
bool IsAudioMuted(const AudioManager& audio) {
    return audio.muted;
}
std::int32_t GetMixChannelCount(const AudioManager& audio) {
    return audio.channels;
}
std::uint64_t GetSoundArchiveEntryCount(const AudioManager& audio) {
    return GetDatEntryCount(audio.sound_archive);
}
std::uint64_t GetMusicArchiveEntryCount(const AudioManager& audio) {
    return GetDatEntryCount(audio.music_archive);
}
std::int32_t CountPlayingChannels(const AudioManager& audio) {
    return audio.mixer_open ? Mix_Playing(-1) : 0;
}
