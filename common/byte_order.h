// Reading and writing fixed-size integers in a given byte order. Callers check lengths first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Assembled from single bytes, so neither the machine's own byte order nor the alignment of p
// matters: 0x12, 0x34 reads as 0x1234.
inline std::uint16_t ReadBe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
// The bytes are widened to unsigned first; as a plain int, a top byte of 0x80 or more shifted by
// 24 would reach the sign bit.
inline std::uint32_t ReadBe32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
// The first four bytes are the high half. It is widened before the shift, because shifting a
// 32-bit value by 32 is undefined.
inline std::uint64_t ReadBe64(const std::uint8_t* p) {
    return (std::uint64_t{ReadBe32(p)} << 32) | ReadBe32(p + 4);
}
// The lowest byte comes first: 0x34, 0x12 reads as 0x1234.
inline std::uint16_t ReadLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t ReadLe32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
// Needs eight readable bytes; the low half comes first.
inline std::uint64_t ReadLe64(const std::uint8_t* p) {
    return std::uint64_t{ReadLe32(p)} | (std::uint64_t{ReadLe32(p + 4)} << 32);
}

// The casts keep the low eight bits, so 0x1234 is stored as 0x12, 0x34.
inline void WriteBe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
inline void WriteBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}
// The mirror of WriteBe16: 0x1234 is stored as 0x34, 0x12.
inline void WriteLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void WriteLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Appending to a growing byte buffer.
inline void AppendBe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
// Built from two 16-bit appends with the high half first; swapping the calls would mix the byte
// orders.
inline void AppendBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    AppendBe16(out, static_cast<std::uint16_t>(v >> 16));
    AppendBe16(out, static_cast<std::uint16_t>(v));
}
// Again the high half first, which gives eight bytes in descending weight.
inline void AppendBe64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    AppendBe32(out, static_cast<std::uint32_t>(v >> 32));
    AppendBe32(out, static_cast<std::uint32_t>(v));
}
inline void AppendLe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The little-endian appends send the low half first, so 0x12345678 becomes 0x78, 0x56, 0x34, 0x12.
inline void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    AppendLe16(out, static_cast<std::uint16_t>(v));
    AppendLe16(out, static_cast<std::uint16_t>(v >> 16));
}
inline void AppendLe64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    AppendLe32(out, static_cast<std::uint32_t>(v));
    AppendLe32(out, static_cast<std::uint32_t>(v >> 32));
}
