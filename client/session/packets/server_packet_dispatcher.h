// The one entry through which every packet of the map server reaches the client's state. Each opcode the client
// knows has a row that checks the payload's layout before anything changes, decodes what the row needs and hands
// it to the world, the interface, the effects, the audio or the market.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/session/packets/protocol_session.h"

// False with the row's error text when the packet does not fit its layout or its receiver is missing (the
// caller prints "[Packet 0x<opcode>] <text>"). An opcode without a row returns false with an empty text and
// counts nothing; every other call counts one packet, and a failed one also a failed packet.
bool ApplyServerPacket(ProtocolSession& session, std::uint8_t opcode, const std::vector<std::uint8_t>& payload,
                       std::string& error);

// Whether the dispatcher has a row for the opcode.
bool IsKnownServerOpcode(std::uint8_t opcode);

// The packet callback's report of a failed packet: "[Packet 0x" + lower-case hexadecimal opcode + "] " + text;
// empty for an empty text.
std::string FormatPacketFailure(std::uint8_t opcode, const std::string& error);
