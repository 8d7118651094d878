// The server packets that change the world as a whole: the map information that loads a map and starts a view
// refresh, the regions that fill the map's cells, the status block with its world flags, the weather, the
// minimap's warp list, the screen shake and the GM light level. Each checks its layout before it reads a field and
// returns false with the packet's error text; what a status packet applied before a later block failed stays.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/session/packets/protocol_session.h"

bool ApplyMapInfoPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);    // 0x15
bool ApplyMapRegionPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);  // 0x06
bool ApplyStatusPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);     // 0x08
bool ApplyWeatherPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);    // 0x1F
bool ApplyWarpListPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);   // 0x72
bool ApplyShockPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);      // 0x88
bool ApplyGmLightPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);    // 0x8D
