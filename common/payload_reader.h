// Reading payload fields: big-endian numbers and length-prefixed short texts. Decoders read through a
// PayloadReader, which checks every length against the bytes that are left before it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Big-endian values at an offset. Callers check the size first; a read that would run past the end gives 0
// instead of touching memory outside the bytes.
std::uint16_t ReadU16BE(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t ReadU32BE(std::span<const std::uint8_t> bytes, std::size_t offset);

// A cursor over a payload. Every read checks that its bytes are present; a read that fails leaves the output
// and the position unchanged.
struct PayloadReader {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

inline PayloadReader MakePayloadReader(std::span<const std::uint8_t> bytes) {
    return PayloadReader{bytes, 0};
}

std::size_t RemainingBytes(const PayloadReader& reader);
bool ReadU8(PayloadReader& reader, std::uint8_t& value);
bool ReadU16(PayloadReader& reader, std::uint16_t& value);
bool ReadU32(PayloadReader& reader, std::uint32_t& value);
bool ReadBytes(PayloadReader& reader, std::size_t count, std::span<const std::uint8_t>& bytes);
bool ReadText(PayloadReader& reader, std::size_t count, std::string& text);
// A length byte and that many bytes.
bool ReadShortString(PayloadReader& reader, std::string& text);
bool SkipBytes(PayloadReader& reader, std::size_t count);
