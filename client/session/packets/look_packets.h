// The server packets that carry looks: the appearance packet 0x1D and the look extensions (mount 0x86, NPC name
// 0x87, crown 0x8A, armour 0x8B, salon 0x8C, mantle 0x8E). Looks often arrive before their character, so the
// session keeps them until it arrives; the salon and armour overrides stay cached and are applied again whenever
// the character is refreshed. Each decoder checks the whole layout before it changes anything and returns false
// with the packet's error text.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/session/packets/protocol_session.h"

// The cached salon and armour overrides of an id, applied again (they stay cached).
void ApplyCachedLooks(ProtocolSession& session, std::uint32_t id);

bool ApplyAppearancePacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);
bool ApplyMountPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);
bool ApplyNpcNamePacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);
bool ApplyCrownPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);
bool ApplyArmorPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);
bool ApplySalonPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);
bool ApplyMantlePacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);
