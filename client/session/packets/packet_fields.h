// Fields at fixed offsets of a server payload, read through the bounds-checked PacketReader: a field that does
// not fit is never read, the call returns false and leaves the output alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/session/connection/payload_io.h"

// The version byte that opens each of this client's extension packets.
inline constexpr std::uint8_t kExtensionVersion = 1;

inline bool ReadU8At(std::span<const std::uint8_t> payload, std::size_t offset, std::uint8_t& value) {
    PacketReader reader = MakePacketReader(payload);
    return SkipBytes(reader, offset) && ReadU8(reader, value);
}

inline bool ReadU16At(std::span<const std::uint8_t> payload, std::size_t offset, std::uint16_t& value) {
    PacketReader reader = MakePacketReader(payload);
    return SkipBytes(reader, offset) && ReadU16(reader, value);
}

inline bool ReadU32At(std::span<const std::uint8_t> payload, std::size_t offset, std::uint32_t& value) {
    PacketReader reader = MakePacketReader(payload);
    return SkipBytes(reader, offset) && ReadU32(reader, value);
}

inline bool ReadTextAt(std::span<const std::uint8_t> payload, std::size_t offset, std::size_t count,
                       std::string& text) {
    PacketReader reader = MakePacketReader(payload);
    return SkipBytes(reader, offset) && ReadText(reader, count, text);
}

// Sets the packet's error text; for `return FailPacket(error, "...")`.
inline bool FailPacket(std::string& error, const char* text) {
    error = text;
    return false;
}
