#include "client/session/connection/payload_io.h"

#include <algorithm>

#include "common/byte_order.h"

void AppendU16BE(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    AppendBe16(bytes, value);
}

void AppendU32BE(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    AppendBe32(bytes, value);
}

void AppendShortString(std::vector<std::uint8_t>& bytes, std::string_view text) {
    const std::size_t size = std::min<std::size_t>(text.size(), 255);
    bytes.push_back(static_cast<std::uint8_t>(size));
    bytes.insert(bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
}
