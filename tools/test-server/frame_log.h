// Log lines of the frames the test server receives and sends. Secrets never reach the log: passwords, the
// client's hello tag, the server identity and the map-login token are masked.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// What a frame is, for masking: the raw hellos and map login, or a scrambled packet of either server.
enum class LoggedFrameKind { ClientHello, MapLogin, ServerHello, LoginServerPacket, MapServerPacket };

// "<tag> recv 0x03 len=14 payload=03 61 6E 61 08 ** ** ** ** ** ** ** ** 00"; `payload` is the unscrambled
// payload of a packet, or the bytes after the opcode and sequence byte of a raw frame.
std::string DescribeFrame(const std::string& tag, const std::string& direction, LoggedFrameKind kind,
                          std::uint8_t opcode, std::span<const std::uint8_t> payload);
