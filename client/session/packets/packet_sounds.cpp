/*
 * Plays sounds through the session's audio manager, or does nothing when there is none. The record
 * behind the repeat guard changes only after a play that succeeds, so a failed one never blocks
 * the next try.
 */
#include "client/session/packets/packet_sounds.h"

#include "client/data/audio/audio.h"
#include "client/ui/state/ui_clock.h"

namespace {

constexpr std::uint64_t kRepeatGuardMs = 80;

}  // namespace

void PlayPacketSound(ProtocolSession& session, std::uint32_t sound_id) {
    if (session.audio == nullptr) return;
    AudioManager& audio = *session.audio;
    const std::uint64_t now = GetUiTicks();
    // After a sound at 1000 ms, its repeat at 1079 is dropped and one at 1080 plays. A dropped
    // repeat leaves the stored time alone, so a steady burst still sounds at intervals.
    if (session.last_packet_sound_valid && session.last_packet_sound == sound_id &&
        now >= session.last_packet_sound_ms && now - session.last_packet_sound_ms < kRepeatGuardMs) {
        return;
    }
    std::string ignored;
    const bool handled =
        sound_id == kItemSoundId ? PlayItemSound(audio, ignored, true) : PlaySoundEffect(audio, sound_id, ignored);
    if (!handled) return;
    session.last_packet_sound = sound_id;
    session.last_packet_sound_ms = now;
    session.last_packet_sound_valid = true;
    CountSession(session, SessionCounter::Sounds);
}

void PlayNpcDialogSound(ProtocolSession& session) {
    if (session.audio == nullptr) return;
    std::string ignored;
    PlayItemSound(*session.audio, ignored, true);
}
