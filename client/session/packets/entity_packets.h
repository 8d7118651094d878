// The server packets that bring entities into the view, move them, change what they do and take them away, and
// the view refresh that tells which of them are still there after a map change. Each decoder checks its layout
// before it reads a field, returns false with the packet's error text, and keeps what it applied before a later
// check failed.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/session/packets/protocol_session.h"

bool ApplyOwnIdPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);  // 0x05
bool ApplySpawnPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);  // 0x07
bool ApplyWalkPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);   // 0x0C
// 0x0E and 0x5F.
bool ApplyRemoveEntityPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);
bool ApplyDirectionPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);  // 0x11
bool ApplyHealthBarPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);  // 0x13
bool ApplyActionPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);     // 0x1A
bool ApplyCharacterPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);  // 0x33

// 0x58 sub-type 0: the server begins resending what the view holds.
void BeginViewRefresh(ProtocolSession& session);
// 0x22: what was not resent since the map packet leaves; always true.
bool ApplyRefreshEndPacket(ProtocolSession& session);

// After a walk packet: asks the server about a walker the world does not hold, when it walks inside the view, at
// most once a second per id and for at most 128 ids in flight.
void RequestUnknownWalker(ProtocolSession& session, std::uint32_t id, std::int32_t x, std::int32_t y);

// The effects and speech bubbles of the characters and creatures that a refresh end is about to drop.
void DetachLeavingCharacters(ProtocolSession& session);
void DetachLeavingCreatures(ProtocolSession& session);

// Takes an entity's effects off it (they stay where it was last seen unless timed) and removes its speech bubble,
// before the entity itself goes.
void DetachLeavingEntity(ProtocolSession& session, std::uint32_t id);
