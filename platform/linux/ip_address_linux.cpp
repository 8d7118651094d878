#include <arpa/inet.h>

#include <cstring>

#include "platform/ip_address.h"

namespace platform {

bool IsIpv6Literal(const std::string& text) {
    in6_addr address{};
    return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

bool ParseIpv4Literal(const std::string& text, std::array<std::uint8_t, 4>& octets) {
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return false;
    std::memcpy(octets.data(), &address, 4);
    return true;
}

}  // namespace platform
