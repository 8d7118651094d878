/*
 * Decodes big-endian fields from a byte span, either at a given offset or through a cursor that
 * moves forward. The cursor functions first compare the wanted length with RemainingBytes, then
 * read, then advance, so a caller can chain them and stop at the first false.
 */
#include "common/packet_reader.h"

#include "common/byte_order.h"

std::uint16_t ReadU16BE(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // The offset is tested first because the subtraction is unsigned: offset 5 in 3 bytes would
    // otherwise wrap to a huge remainder and pass.
    if (offset > bytes.size() || bytes.size() - offset < 2) return 0;
    return ReadBe16(bytes.data() + offset);
}

std::uint32_t ReadU32BE(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 4) return 0;
    return ReadBe32(bytes.data() + offset);
}

std::size_t RemainingBytes(const PacketReader& reader) {
    // A position set beyond the end counts as nothing left instead of wrapping around.
    return reader.position >= reader.bytes.size() ? 0 : reader.bytes.size() - reader.position;
}

bool ReadU8(PacketReader& reader, std::uint8_t& value) {
    if (RemainingBytes(reader) < 1) return false;
    value = reader.bytes[reader.position++];
    return true;
}

bool ReadU16(PacketReader& reader, std::uint16_t& value) {
    if (RemainingBytes(reader) < 2) return false;
    value = ReadBe16(reader.bytes.data() + reader.position);
    reader.position += 2;
    return true;
}

bool ReadU32(PacketReader& reader, std::uint32_t& value) {
    if (RemainingBytes(reader) < 4) return false;
    value = ReadBe32(reader.bytes.data() + reader.position);
    reader.position += 4;
    return true;
}

bool ReadU64(PacketReader& reader, std::uint64_t& value) {
    if (RemainingBytes(reader) < 8) return false;
    value = ReadBe64(reader.bytes.data() + reader.position);
    reader.position += 8;
    return true;
}

bool ReadBytes(PacketReader& reader, std::size_t count, std::span<const std::uint8_t>& bytes) {
    // Comparing the count with what is left, rather than adding it to the position, cannot
    // overflow for a huge count.
    if (RemainingBytes(reader) < count) return false;
    // The result is a view into the packet, not a copy, so it is valid only while the packet's
    // buffer lives.
    bytes = reader.bytes.subspan(reader.position, count);
    reader.position += count;
    return true;
}

bool ReadText(PacketReader& reader, std::size_t count, std::string& text) {
    std::span<const std::uint8_t> bytes;
    if (!ReadBytes(reader, count, bytes)) return false;
    // From a byte range the string would first build a temporary of its own: one allocation too many per text.
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

bool ReadShortString(PacketReader& reader, std::string& text) {
    if (RemainingBytes(reader) < 1) return false;
    const std::size_t count = reader.bytes[reader.position];
    // The length byte is peeked at before the cursor moves: a length of 5 with 4 bytes behind it
    // fails with the position still on the length byte.
    if (RemainingBytes(reader) - 1 < count) return false;
    ++reader.position;
    return ReadText(reader, count, text);
}

bool SkipBytes(PacketReader& reader, std::size_t count) {
    if (RemainingBytes(reader) < count) return false;
    reader.position += count;
    return true;
}
