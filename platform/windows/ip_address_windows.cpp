#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

#include "platform/ip_address.h"
#include "platform/net.h"

namespace platform {

bool IsIpv6Literal(const std::string& text) {
    // The address functions of Windows Sockets want the layer started; it stays started for the process.
    static const bool started = StartNetworking();
    in6_addr address{};
    return started && ::inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

bool ParseIpv4Literal(const std::string& text, std::array<std::uint8_t, 4>& octets) {
    static const bool started = StartNetworking();
    in_addr address{};
    if (!started || ::inet_pton(AF_INET, text.c_str(), &address) != 1) return false;
    std::memcpy(octets.data(), &address, 4);
    return true;
}

}  // namespace platform
