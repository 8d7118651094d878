// Writing payload fields: big-endian numbers (AppendBe16 and AppendBe32 of common/byte_order.h) and length-prefixed
// short texts. Decoders read through the PacketReader of common/packet_reader.h.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/byte_order.h"
#include "common/packet_reader.h"

// One length byte min(size, 255), then that many bytes of the text: a longer text is cut, not refused.
void AppendShortString(std::vector<std::uint8_t>& bytes, std::string_view text);
