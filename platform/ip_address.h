// Address literals, checked the way the system's resolver reads them.
#pragma once

#include <string>

namespace platform {

// True when the text is an IPv6 address literal (no brackets, no zone).
bool IsIpv6Literal(const std::string& text);

}  // namespace platform
