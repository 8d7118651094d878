/*
 * Writes a text behind a one-byte count, cutting at 255 bytes so that the count cannot wrap.
 */
#include "client/session/connection/payload_io.h"

#include <algorithm>

void AppendShortString(std::vector<std::uint8_t>& bytes, std::string_view text) {
    const std::size_t size = std::min<std::size_t>(text.size(), 255);
    bytes.push_back(static_cast<std::uint8_t>(size));
    bytes.insert(bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
}
