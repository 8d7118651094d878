// How the client's long-lived objects are tied to the protocol session, in one place for the client's start-up and
// the headless session driver: the interface and the map change first (sample packets that fill the interface need
// them), the effect player and the audio manager once they exist, and the packet callback of a connection.
#pragma once

#include <cstdio>

#include "client/session/connection/server_connection.h"
#include "client/session/packets/map_change.h"
#include "client/session/packets/protocol_session.h"

struct UiState;
struct EffectPlayer;
struct AudioManager;

// Points the interface at the world's asset store and the session at the interface (either may be null in tools),
// and installs the map loader over `map_change`, which then works on the session's world and the interface. The
// context must outlive the session.
void LinkSessionInterface(ProtocolSession& session, UiState* ui, MapChangeContext& map_change);

// Points the session at the effect player and the audio manager; null leaves that receiver out.
void LinkSessionEffects(ProtocolSession& session, EffectPlayer* effects, AudioManager* audio);

// The packet callback of a connection: every packet goes through the dispatcher into the session; a packet that
// fails with a text writes "[Packet 0x<opcode>] <text>" on `err`. The session must outlive the connection.
PacketCallback MakePacketDispatch(ProtocolSession& session, std::FILE* err);
