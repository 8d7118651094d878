// Address literals, checked the way the system's resolver reads them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

// True when the text is an IPv6 address literal (no brackets, no zone).
bool IsIpv6Literal(const std::string& text);

// Reads a dotted IPv4 address literal into its four octets, first octet first. False (octets unchanged) otherwise.
bool ParseIpv4Literal(const std::string& text, std::array<std::uint8_t, 4>& octets);

}  // namespace platform
