// Writing payload fields: big-endian numbers and length-prefixed short texts. Request builders append with the
// Append functions; decoders read through the PacketReader of common/packet_reader.h.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/packet_reader.h"

void AppendU16BE(std::vector<std::uint8_t>& bytes, std::uint16_t value);
void AppendU32BE(std::vector<std::uint8_t>& bytes, std::uint32_t value);
// One length byte min(size, 255), then that many bytes of the text: a longer text is cut, not refused.
void AppendShortString(std::vector<std::uint8_t>& bytes, std::string_view text);
