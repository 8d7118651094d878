// Values that the client and its servers must share byte for byte. They identify this client to the login
// server, prove the map login and scramble every payload, so they are never written to a log, a trace or a
// text; the test server and the tools take them from here.
#pragma once

#include <array>
#include <cstdint>

namespace protocol_constants {

// XORed into every payload byte, by position within its 9-byte block.
inline constexpr std::array<std::uint8_t, 9> kScrambleTable = {0x5B, 0x1E, 0xC3, 0x74, 0x29, 0xB8, 0x0D, 0x96, 0x4F};

// Tag at the end of the client hello that names this client program to the login server.
inline constexpr std::array<std::uint8_t, 4> kClientHelloTag = {'T', 'V', 'C', 'L'};

// Eight bytes that a genuine login server puts after the status byte of its hello.
inline constexpr std::array<std::uint8_t, 8> kServerIdentity = {0x54, 0x41, 0x56, 0x52, 0x49, 0x2E, 0x4C, 0x53};

// Nine bytes that open the map login, so that a map server can tell this client's handshake.
inline constexpr std::array<std::uint8_t, 9> kMapLoginToken = {0xC7, 0x3A, 0x91, 0x05, 0xE2, 0x6D, 0x18, 0xB4, 0x7F};

}  // namespace protocol_constants
