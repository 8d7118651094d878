/*
 * Walks one reader through a small packet to check that reads advance it in order and that a
 * refused read changes neither its position nor the output variable.
 */
#include "common/packet_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(PacketReader, ReaderChecksEveryLengthAndKeepsItsPlaceOnFailure) {
    // Byte 7, then 00 2A read high byte first as 42, then length 3 with "abc", then length 5 with
    // a single byte behind it.
    const Bytes bytes = {0x07, 0x00, 0x2A, 0x03, 'a', 'b', 'c', 0x05, 'x'};
    PacketReader reader = MakePacketReader(bytes);
    std::uint8_t u8 = 0;
    std::uint16_t u16 = 0;
    std::string text;
    ASSERT_TRUE(ReadU8(reader, u8));
    ASSERT_TRUE(ReadU16(reader, u16));
    EXPECT_EQ(u8, 7);
    EXPECT_EQ(u16, 42);
    ASSERT_TRUE(ReadShortString(reader, text));
    EXPECT_EQ(text, "abc");
    // The next text claims 5 bytes but 1 is left: refused, nothing consumed.
    EXPECT_FALSE(ReadShortString(reader, text));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(RemainingBytes(reader), 2u);
    std::uint32_t u32 = 99;
    EXPECT_FALSE(ReadU32(reader, u32));
    EXPECT_EQ(u32, 99u);
    EXPECT_FALSE(SkipBytes(reader, 3));
    EXPECT_TRUE(SkipBytes(reader, 2));
    EXPECT_FALSE(ReadU8(reader, u8));
}

}  // namespace
