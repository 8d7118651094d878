// Sound effects that server packets ask for. Servers repeat such packets in bursts, so a sound is played at most
// once per 80 ms, and the item sound keeps its own 150 ms guard.
#pragma once

#include <cstdint>

#include "client/session/packets/protocol_session.h"

// Plays the sound for a packet unless the same sound went out less than 80 ms ago (interface clock). The item
// sound 408 within 150 ms of the last one counts as played without sounding again. A failed play changes
// nothing and is not reported.
void PlayPacketSound(ProtocolSession& session, std::uint32_t sound_id);

// The item sound that an NPC dialog opens with; its failure is not reported.
void PlayNpcDialogSound(ProtocolSession& session);
