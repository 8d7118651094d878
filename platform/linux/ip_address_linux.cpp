#include <arpa/inet.h>

#include "platform/ip_address.h"

namespace platform {

bool IsIpv6Literal(const std::string& text) {
    in6_addr address{};
    return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

}  // namespace platform
