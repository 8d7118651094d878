// The one frame format of the login and map servers: 0xAA, a big-endian length, opcode, sequence byte and a
// payload scrambled with the shared table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Exactly one whole frame as it goes over the wire; empty means no frame (a builder refused its input).
using PacketFrame = std::vector<std::uint8_t>;

// One decoded packet with its payload unscrambled.
struct Packet {
    std::uint8_t opcode = 0;
    std::uint8_t sequence = 0;
    std::vector<std::uint8_t> payload;
};

inline constexpr std::uint8_t kFrameMarker = 0xAA;
inline constexpr std::size_t kFrameHeaderSize = 5;
inline constexpr std::size_t kMaxPayloadSize = 0xFFFD;

// Builds the scrambled frame; empty when the payload is longer than 65,533 bytes.
PacketFrame BuildPacketFrame(std::uint8_t opcode, std::span<const std::uint8_t> payload, std::uint8_t sequence = 0);
// The same frame appended to `out` (frames sent together in one write); false, with nothing appended, for a payload
// longer than 65,533 bytes.
bool AppendPacketFrame(std::vector<std::uint8_t>& out, std::uint8_t opcode, std::span<const std::uint8_t> payload,
                       std::uint8_t sequence = 0);

// Scrambles or unscrambles (the same operation) the payload of a whole frame in place, taking the payload length
// and the sequence byte from the frame. A frame too short for its header or its length field is left alone.
void ScramblePayload(PacketFrame& frame);

// The same scrambling applied to bare payload bytes.
void ScrambleBytes(std::uint8_t* payload, std::size_t size, std::uint8_t sequence);

// Checks one received frame and decodes it into `packet` (unscrambled). The input is not changed. On failure
// the packet is reset and `error` holds the reason.
bool ParsePacketFrame(std::span<const std::uint8_t> frame, Packet& packet, std::string& error);
