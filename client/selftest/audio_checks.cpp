/*
 * Plays sounds and music through the live audio manager and checks what the manager, the session's
 * counters and the mixer report afterwards. The groups depend on their order:
 * RunEquipmentSoundGroup opens the audio, RunBackgroundMusicGroup leaves a start count and a
 * position in SelfTestState, RunFocusAudioGroup compares against both, and RunExpressionSoundGroup
 * closes the audio. Server packets go through ApplyServerPacket, on the context's session or on a
 * ScratchSession that shares its world and audio. A group stops at its first mismatch.
 */
#include "client/selftest/audio_checks.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <vector>

#include "client/data/audio/audio.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/world/entity_model.h"

namespace {

constexpr std::uint32_t kEquipSound = 408;
constexpr std::uint32_t kUnequipSound = 410;
constexpr std::uint32_t kEntrySound = 412;
constexpr std::uint32_t kLoginMusic = 999;

constexpr std::uint8_t kItemAdded = 0x37;
constexpr std::uint8_t kItemRemoved = 0x38;
constexpr std::uint8_t kSoundPacket = 0x19;
constexpr std::uint8_t kActionPacket = 0x1A;

// Kind 1 (music), music 1000, then nine bytes the client does not read.
const std::vector<std::uint8_t> kMusicPacket = {0x01, 0x00, 0x03, 0xE8, 0x03, 0xE8, 0x64, 0, 0, 0, 0, 0, 0};
// Long enough for the track to move on, so that a restart would show as a smaller position than
// the one read after the wait.
constexpr std::uint32_t kMusicWaitMs = 90;
constexpr std::uint32_t kFocusWaitMs = 45;
// Bounds in seconds around the 71 seconds the mixer should report for music 1000.
constexpr double kMusicShortest = 70.9;
constexpr double kMusicLongest = 71.2;

constexpr std::uint32_t kBackgroundSound = 300;
constexpr int kBackgroundSounds = 100;
// Sent while the music plays, this command must leave the mixer paused; the focus group sends it a
// second time to take that back.
constexpr std::int32_t kMusicPause = 2;

struct ActionSound {
    std::uint8_t code;
    std::uint32_t sound;
};
// Codes 11 to 22 run in step with sounds 300 to 311, and 9 and 10 follow with 312 and 313. Codes
// 23 and 24 have no sound of their own: they share 301 and 303 with codes 12 and 14.
constexpr std::array<ActionSound, 16> kActionSounds = {{{11, 300},
                                                        {12, 301},
                                                        {13, 302},
                                                        {14, 303},
                                                        {15, 304},
                                                        {16, 305},
                                                        {17, 306},
                                                        {18, 307},
                                                        {19, 308},
                                                        {20, 309},
                                                        {21, 310},
                                                        {22, 311},
                                                        {9, 312},
                                                        {10, 313},
                                                        {23, 301},
                                                        {24, 303}}};
constexpr std::uint32_t kUnknownActor = 0x7FFFFFFF;

// What the mixer itself reports: the channels' average volume, the music volume, the track's position and length.
int ChannelVolume() {
    // Channel -1 addresses all channels and volume -1 only asks, so the reading changes nothing.
    return Mix_Volume(-1, -1);
}
int MusicVolume() {
    return Mix_VolumeMusic(-1);
}
double MusicPosition(const AudioManager& audio) {
    // Without a track the result is -1.0, below any real position, so a track lost between two
    // readings counts as having gone back.
    return audio.current_music ? Mix_GetMusicPosition(audio.current_music) : -1.0;
}
double MusicDuration(const AudioManager& audio) {
    return audio.current_music ? Mix_MusicDuration(audio.current_music) : -1.0;
}
bool Silent() {
    // Looks at volumes only; whether a channel is still playing is a separate question, asked with
    // CountPlayingChannels.
    return ChannelVolume() == 0 && MusicVolume() == 0;
}

void LoseAndRegainFocus(AudioManager& audio) {
    SetAudioFocus(audio, false);
    SetAudioFocus(audio, true);
}

// A session of the group's own over the live world, interface and audio, released with the group.
struct ScratchSession {
    ProtocolSession session;
    ScratchSession(SelfTestContext& context) {
        // The session must be constructed before the interface and audio are attached. It is given
        // pointers into the context, which therefore has to outlive it.
        ConstructProtocolSession(session, context.world);
        SetSessionUi(session, &context.ui);
        SetSessionAudio(session, &context.audio);
    }
    ~ScratchSession() { DestroyProtocolSession(session); }
    // A copy would make the destructor destroy the same session twice.
    ScratchSession(const ScratchSession&) = delete;
    ScratchSession& operator=(const ScratchSession&) = delete;
};

std::vector<std::uint8_t> ActionPacket(std::uint32_t actor, std::uint8_t code) {
    // The action for 0 x 2560 + 78 x 10 = 780 ms.
    return {static_cast<std::uint8_t>(actor >> 24),
            static_cast<std::uint8_t>(actor >> 16),
            static_cast<std::uint8_t>(actor >> 8),
            static_cast<std::uint8_t>(actor),
            code,
            0x00,
            0x4E,
            0x00,
            0x00};
}

std::uint64_t PacketSounds(const ProtocolSession& session) {
    // A running total, so callers read it before a packet and compare the difference.
    return GetSessionCounters(session)[static_cast<std::size_t>(SessionCounter::Sounds)];
}

}  // namespace

bool RunEquipmentSoundGroup(SelfTestContext& context, SelfTestState& state) {
    AudioManager& audio = context.audio;
    if (!OpenSelfTestAudio(context, state, context.error)) {
        return ReportSelfTestFailure("audio ekspresi tidak siap: " + context.error);
    }
    if (!PlaySoundEffect(audio, kEquipSound, context.error)) {
        return ReportSelfTestFailure("original UI/equipment sound 408.");
    }
    if (!PlaySoundEffect(audio, kUnequipSound, context.error) || GetLastSoundId(audio) != kUnequipSound) {
        return ReportSelfTestFailure("original unequip sound 410.");
    }
    return true;
}

bool RunEquipFeedbackGroup(SelfTestContext& context, SelfTestState&) {
    ScratchSession scratch(context);
    // The order matters because only the last sound is remembered: the group before ended on 410,
    // so finding 408 proves that the first packet played it, and 410 afterwards that the second
    // did.
    const bool fed = ApplyServerPacket(scratch.session, kItemAdded, {0x00, 0x00, 0x01, 0x00, 0x00}, context.error) &&
                     GetLastSoundId(context.audio) == kEquipSound &&
                     ApplyServerPacket(scratch.session, kItemRemoved, {0x00, 0x00}, context.error) &&
                     GetLastSoundId(context.audio) == kUnequipSound;
    return fed || ReportSelfTestFailure("equip/unequip feedback IDs.");
}

bool RunBackgroundMusicGroup(SelfTestContext& context, SelfTestState& state) {
    AudioManager& audio = context.audio;
    if (!PlaySoundEffect(audio, kEntrySound, context.error) || !PlayMusic(audio, kLoginMusic, context.error)) {
        return ReportSelfTestFailure("entry sound / original music: " + context.error);
    }

    // Asking for the music that already plays must succeed, yet leave the start count at n and the
    // position at p or later.
    const std::uint32_t n = GetMusicStartCount(audio);
    SDL_Delay(kMusicWaitMs);
    const double p = MusicPosition(audio);
    if (!PlayMusic(audio, kLoginMusic, context.error) || GetMusicStartCount(audio) != n || MusicPosition(audio) < p) {
        return ReportSelfTestFailure("same music ID restarted.");
    }

    // Changing from the login music to music 1000 must count as exactly one start; the length then
    // shows that the right track was loaded.
    const std::uint32_t m = GetMusicStartCount(audio);
    if (!ApplyServerPacket(context.session, kSoundPacket, kMusicPacket, context.error) || !IsMusicPlaying(audio) ||
        GetMusicStartCount(audio) != m + 1 || MusicDuration(audio) < kMusicShortest ||
        MusicDuration(audio) > kMusicLongest) {
        return ReportSelfTestFailure("new MP3 1000 via server BGM packet: " + context.error);
    }

    const std::uint32_t k = GetMusicStartCount(audio);
    SDL_Delay(kMusicWaitMs);
    const double q = MusicPosition(audio);
    if (!ApplyServerPacket(context.session, kSoundPacket, kMusicPacket, context.error) ||
        GetMusicStartCount(audio) != k || MusicPosition(audio) < q) {
        return ReportSelfTestFailure("music 1000 restarted on refresh.");
    }
    // RunFocusAudioGroup measures against these values: no further start, and no position before
    // this one.
    state.music_start_count = k;
    state.music_position = q;
    ReportSelfTestOk("MP3 1000 plays first 71 seconds and repeated BGM does not restart.");
    return true;
}

bool RunFocusAudioGroup(SelfTestContext& context, SelfTestState& state) {
    AudioManager& audio = context.audio;
    ApplyAudioSettings(audio, true, 2, 47, 19);
    SetAudioFocus(audio, false);
    // Silence through lost focus must not be recorded as a mute, or the focus could not be told
    // apart from the player's own choice later.
    if (!Silent() || IsAudioMuted(audio) || CountPlayingChannels(audio) != 0) {
        return ReportSelfTestFailure("unfocused window still has audible channels.");
    }
    // Each call must report success although nothing may sound; the channel count below shows that
    // none of the 100 was started.
    for (int i = 0; i < kBackgroundSounds; ++i) {
        if (!PlaySoundEffect(audio, kBackgroundSound, context.error)) return false;
    }

    // New volumes, a mute switched on and off again and a repeated music packet all arrive without
    // focus. None may make anything audible, and the music must not start anew.
    ApplyAudioSettings(audio, true, 2, 35, 23);
    ToggleAudioMute(audio);
    ToggleAudioMute(audio);
    const bool accepted = ApplyServerPacket(context.session, kSoundPacket, kMusicPacket, context.error);
    if (!Silent() || CountPlayingChannels(audio) != 0 || !accepted ||
        GetMusicStartCount(audio) != state.music_start_count) {
        return ReportSelfTestFailure("background settings/BGM bypassed focus or queued effects.");
    }

    SDL_Delay(kFocusWaitMs);
    SetAudioFocus(audio, true);
    // The volumes must be the 35 and 23 chosen while unfocused, not the 47 and 19 from before.
    // Zero playing channels means the dropped sounds were not made up for.
    if (ChannelVolume() != 35 || MusicVolume() != 23 || IsAudioMuted(audio) || CountPlayingChannels(audio) != 0 ||
        GetMusicStartCount(audio) != state.music_start_count || MusicPosition(audio) < state.music_position) {
        return ReportSelfTestFailure("focus did not restore volumes/music position.");
    }

    // A single toggle leaves the mute on, so the silence after the focus returns can only come
    // from the mute.
    ToggleAudioMute(audio);
    LoseAndRegainFocus(audio);
    if (!IsAudioMuted(audio) || !Silent()) return ReportSelfTestFailure("focus gain undid manual F7 mute.");

    // The mute is lifted first, so that the pause is tested alone.
    ToggleAudioMute(audio);
    ApplyMusicCommand(audio, kMusicPause);
    LoseAndRegainFocus(audio);
    if (Mix_PausedMusic() == 0) return ReportSelfTestFailure("focus undid F8 music pause.");

    // Takes back the pause, then disables audio while still passing 35 and 23: the volumes alone
    // must not bring the sound back.
    ApplyMusicCommand(audio, kMusicPause);
    ApplyAudioSettings(audio, false, 0, 35, 23);
    LoseAndRegainFocus(audio);
    if (!Silent()) return ReportSelfTestFailure("focus undid F8 disabled audio.");

    // Leaves audio enabled and audible for the group that follows.
    ApplyAudioSettings(audio, true, 2, 64, 43);
    ReportSelfTestOk("focus-only audio; 100 background effects dropped; F7/F8 and music position retained.");
    return true;
}

bool RunExpressionSoundGroup(SelfTestContext& context, SelfTestState& state) {
    AudioManager& audio = context.audio;
    ProtocolSession& session = context.session;
    const std::uint32_t own_id = GetOwnCharacterId(session);
    // The expressions below play on the own character; the action the start-up gave it is put back afterwards,
    // as later groups read it.
    const CharacterAction start_up_action = GetLocalAction(context.world);
    for (const ActionSound& expected : kActionSounds) {
        const std::uint64_t before = PacketSounds(session);
        // The table lookup and the packet are checked separately: the code must map to the
        // expected sound, and the packet must add exactly one to the counter.
        if (GetActionSoundId(expected.code) != expected.sound ||
            !ApplyServerPacket(session, kActionPacket, ActionPacket(own_id, expected.code), context.error) ||
            PacketSounds(session) != before + 1) {
            return ReportSelfTestFailure("sound ekspresi asli action " + std::to_string(expected.code) +
                                         " tidak dimainkan.");
        }
    }
    const std::uint64_t before = PacketSounds(session);
    // The packet must still be accepted; only the sound has to stay away. Code 11 is used because
    // it just played for the own character.
    if (!ApplyServerPacket(session, kActionPacket, ActionPacket(kUnknownActor, 11), context.error) ||
        PacketSounds(session) != before) {
        return ReportSelfTestFailure("actor tidak dikenal mengeluarkan sound ekspresi.");
    }
    StartLocalAction(context.world, start_up_action.code, start_up_action.duration_ms);
    if (!PlayMusic(audio, kLoginMusic, context.error) || !IsMusicPlaying(audio)) {
        return ReportSelfTestFailure("MP3 login tersedia gagal dimainkan: " + context.error);
    }
    // Stopping must really end the music, and the same id must start again afterwards instead of
    // being taken for music that still plays.
    StopAllAudio(audio);
    const bool stopped = !IsMusicPlaying(audio);
    if (!stopped || !PlayMusic(audio, kLoginMusic, context.error) || !IsMusicPlaying(audio)) {
        return ReportSelfTestFailure("musik login gagal dipulihkan setelah logout.");
    }
    CloseSelfTestAudio(context, state);
    return true;
}
