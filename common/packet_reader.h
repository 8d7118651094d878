// Reading the fields of a network packet: big-endian numbers and length-prefixed short texts. Every decoder of a
// packet (the game server's, the market's, the test server's) reads through a PacketReader, which checks every
// length against the bytes that are left before it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Big-endian values at an offset. Callers check the size first; a read that would run past the end gives 0
// instead of touching memory outside the bytes.
std::uint16_t ReadU16BE(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t ReadU32BE(std::span<const std::uint8_t> bytes, std::size_t offset);

// A cursor over a payload. Every read checks that its bytes are present; a read that fails leaves the output
// and the position unchanged.
struct PacketReader {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

inline PacketReader MakePacketReader(std::span<const std::uint8_t> bytes) {
    return PacketReader{bytes, 0};
}

std::size_t RemainingBytes(const PacketReader& reader);
bool ReadU8(PacketReader& reader, std::uint8_t& value);
bool ReadU16(PacketReader& reader, std::uint16_t& value);
bool ReadU32(PacketReader& reader, std::uint32_t& value);
bool ReadU64(PacketReader& reader, std::uint64_t& value);
bool ReadBytes(PacketReader& reader, std::size_t count, std::span<const std::uint8_t>& bytes);
bool ReadText(PacketReader& reader, std::size_t count, std::string& text);
// A length byte and that many bytes.
bool ReadShortString(PacketReader& reader, std::string& text);
bool SkipBytes(PacketReader& reader, std::size_t count);
