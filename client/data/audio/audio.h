// Sound effects and music through SDL2_mixer, played from memory straight out of the game's archives: sounds are
// WAV entries of snd.dat, music tracks entries of Mus000.dat (the login music may come from DozurezUza.dat).
// Sound stays silent while the window has no focus.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/data/archives/dat_archive.h"

struct Mix_Chunk;
struct _Mix_Music;

inline constexpr std::uint32_t kLoginMusicId = 999;
inline constexpr std::uint32_t kItemSoundId = 408;
inline constexpr std::uint64_t kItemSoundGuardMs = 150;
inline constexpr const char* kMixerClosedText = "Audio SDL_mixer belum diinisialisasi.";

// One per run, owned by the entry function. Holds mixer objects, so it is never copied.
struct AudioManager {
    DatArchive sound_archive;      // snd.dat of the client data folder
    DatArchive music_archive;      // Mus000.dat of the client data folder
    DatArchive extension_archive;  // DozurezUza.dat in the data folder's parent

    // Every sound decoded so far; kept while the mixer is open, so an archive entry is read once per run.
    std::unordered_map<std::uint32_t, Mix_Chunk*> sound_cache;
    _Mix_Music* current_music = nullptr;
    // The mixer streams the current track from these bytes: they must outlive current_music.
    std::vector<std::uint8_t> music_bytes;

    std::uint32_t last_sound_id = 0;
    bool item_sound_played = false;
    std::uint64_t last_item_sound_ms = 0;

    bool mixer_open = false;
    bool muted = false;
    bool focused = true;
    bool music_loaded = false;  // current_music belongs to current_music_id
    std::uint32_t current_music_id = 0;
    std::uint32_t music_starts = 0;
    // Every track asked for, played or not (no sound device, a closed mixer): what a check can see anywhere.
    std::uint32_t music_requests = 0;
    std::uint32_t requested_music_id = 0;

    bool effects_on = true;
    std::int32_t music_quality = 2;  // 0 turns music off; 1 and 2 play alike
    std::int32_t effects_volume = 64;
    std::int32_t music_volume = 42;
    std::int32_t channels = 32;

    // Milliseconds for the item-sound guard; empty uses SDL's tick count. Tests put their own clock here.
    std::function<std::uint64_t()> clock;

    AudioManager() = default;
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;
};

void InitAudioManager(AudioManager& audio);

// Opens snd.dat and Mus000.dat of the data folder, then DozurezUza.dat in its parent; all three are required and
// the first failure gives that archive's text.
bool OpenSoundArchives(AudioManager& audio, const std::filesystem::path& data_folder, std::string& error);

// Opens the mixer once (44100 Hz, 16-bit, stereo, 1024-sample chunks), allocates the channels and applies the
// volumes. SDL's audio subsystem is started by the mixer when the caller has not done so.
bool InitAudio(AudioManager& audio, std::string& error);

// Loads "%03u.wav" of snd.dat on first use and plays it once on a free channel. While unfocused it only records
// the id; while muted or with effects off it loads and caches but plays nothing. Busy channels drop the sound
// and still count as success.
bool PlaySoundEffect(AudioManager& audio, std::uint32_t sound_id, std::string& error);

// Sound 408; with `guard`, a second call within 150 ms of the last one that played is skipped.
bool PlayItemSound(AudioManager& audio, std::string& error, bool guard);

// Loads "%08u.mp3" and loops it; counted as asked for first, whatever follows. The track that is already loaded and
// playing (or held while muted) goes on undisturbed. Track 999 alone falls back to DozurezUza.dat when Mus000.dat lacks
// it.
bool PlayMusic(AudioManager& audio, std::uint32_t music_id, std::string& error);

void ToggleAudioMute(AudioManager& audio);
void SetAudioFocus(AudioManager& audio, bool focused);
void ApplyAudioVolumes(AudioManager& audio);
// Values are clamped: quality to 0..2, volumes to 0..128.
void ApplyAudioSettings(AudioManager& audio, bool effects_on, std::int32_t music_quality, std::int32_t effects_volume,
                        std::int32_t music_volume);
// 2 pauses or resumes the music; 1 and 3 restart it from the beginning (unless muted or music is off).
void ApplyMusicCommand(AudioManager& audio, std::int32_t command);

void StopAllAudio(AudioManager& audio);
void ShutdownAudio(AudioManager& audio);
void DestroyAudioManager(AudioManager& audio);

// Sound of a character's action (emotes and gestures); 0 for none. Only the low byte of the code counts.
std::uint32_t GetActionSoundId(std::uint32_t action_code);

std::uint32_t GetLastSoundId(const AudioManager& audio);
std::uint32_t GetMusicStartCount(const AudioManager& audio);
// How many tracks were asked for so far, and the last one (0 before any), whether or not they play.
std::uint32_t GetMusicRequestCount(const AudioManager& audio);
std::uint32_t GetRequestedMusicId(const AudioManager& audio);
// Whether the mixer is open, so that sounds and music can be heard at all.
bool IsMixerOpen(const AudioManager& audio);
bool IsMusicPlaying(const AudioManager& audio);
bool IsAudioMuted(const AudioManager& audio);
std::int32_t GetMixChannelCount(const AudioManager& audio);
std::uint64_t GetSoundArchiveEntryCount(const AudioManager& audio);
std::uint64_t GetMusicArchiveEntryCount(const AudioManager& audio);
std::int32_t CountPlayingChannels(const AudioManager& audio);
