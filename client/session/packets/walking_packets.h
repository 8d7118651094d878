// The server packets about the local character's walking: position correction 0x04, walk confirmation 0x26,
// movement lock 0x51 and walk speed 0x89. Each checks its layout first and returns false with its error text.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/session/packets/protocol_session.h"

bool ApplyPositionCorrectionPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);
bool ApplyWalkConfirmationPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);
bool ApplyMovementLockPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);
bool ApplySpeedPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error);
