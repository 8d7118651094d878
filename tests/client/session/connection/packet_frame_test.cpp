/*
 * Pins down the packet frame byte by byte: 0xAA, a big-endian length that counts opcode, sequence
 * and payload, then those three, with the payload XORed by a mask. Most tests build a frame with
 * BuildPacketFrame and either parse it back or look at its raw bytes. The mask is read by
 * scrambling zeros and compared with the table, the number of the nine-byte block and the sequence
 * byte. The last test covers the big-endian and short-string helpers that payloads are made with.
 */
#include "client/session/connection/packet_frame.h"

#include <gtest/gtest.h>

#include <numeric>

#include "client/session/connection/payload_io.h"
#include "client/session/connection/protocol_constants.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The values run 7, 38, 69 and so on, modulo 256. As 31 is odd, no value returns within 256 bytes,
// so a shifted or swapped byte shows up in a comparison.
Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return bytes;
}

TEST(PacketFrame, EmptyPayloadGivesTheFiveByteFrame) {
    PacketFrame frame = BuildPacketFrame(0x38, {}, 0x11);
    EXPECT_EQ(frame, (Bytes{0xAA, 0x00, 0x02, 0x38, 0x11}));
    Packet packet;
    std::string error;
    ASSERT_TRUE(ParsePacketFrame(frame, packet, error));
    EXPECT_EQ(packet.opcode, 0x38);
    EXPECT_EQ(packet.sequence, 0x11);
    EXPECT_TRUE(packet.payload.empty());
}

TEST(PacketFrame, RoundTripsEverySequenceByteAndSize) {
    // The sizes sit on edges: no payload, one byte, one whole block of nine, one byte into block
    // 256 (256 * 9 + 1 = 2305), and the largest payload the length field can describe.
    for (std::size_t size : {0u, 1u, 9u, 2305u, 65533u}) {
        const Bytes payload = Pattern(size);
        for (int sequence = 0; sequence < 256; ++sequence) {
            PacketFrame frame = BuildPacketFrame(0x7E, payload, static_cast<std::uint8_t>(sequence));
            ASSERT_EQ(frame.size(), size + 5);
            EXPECT_EQ((frame[1] << 8) | frame[2], static_cast<int>(size + 2));
            Packet packet;
            std::string error;
            ASSERT_TRUE(ParsePacketFrame(frame, packet, error)) << error;
            ASSERT_EQ(packet.opcode, 0x7E);
            ASSERT_EQ(packet.sequence, sequence);
            ASSERT_EQ(packet.payload, payload) << "size " << size << " sequence " << sequence;
        }
    }
}

TEST(PacketFrame, RefusesAPayloadThatDoesNotFitTheLengthField) {
    // The length counts two bytes more than the payload: 65533 + 2 = 65535 just fits 16 bits,
    // while 65534 would need 65536. The refusal is an empty frame, which callers have to check
    // for.
    EXPECT_EQ(BuildPacketFrame(1, Bytes(65533), 0).size(), 65538u);
    EXPECT_TRUE(BuildPacketFrame(1, Bytes(65534), 0).empty());
}

// What each payload byte is XORed with, read back from a frame of zeros.
Bytes MaskOf(std::size_t size, std::uint8_t sequence) {
    // XOR with zero leaves the mask itself. The first five bytes are the header, which is not
    // scrambled.
    PacketFrame frame = BuildPacketFrame(0x01, Bytes(size, 0), sequence);
    return Bytes(frame.begin() + 5, frame.end());
}

TEST(PacketFrame, ScramblesWithTheTableTheBlockAndTheSequence) {
    const auto& table = protocol_constants::kScrambleTable;
    // With sequence 0 the blocks 0, 1, 2 add 0, 1, 2.
    Bytes zero = MaskOf(27, 0);
    // The place inside the block picks the table byte and the block number is XORed in: byte 20 is
    // place 2 of block 2, so its mask is table[2] ^ 2.
    for (std::size_t i = 0; i < 27; ++i) EXPECT_EQ(zero[i], table[i % 9] ^ (i / 9)) << i;
    // With sequence 2: block 0 adds 2, block 1 adds 1 ^ 2 = 3, block 2 drops its term and adds only 2.
    Bytes two = MaskOf(27, 2);
    const std::uint8_t expected_terms[3] = {2, 3, 2};
    for (std::size_t i = 0; i < 27; ++i) EXPECT_EQ(two[i], table[i % 9] ^ expected_terms[i / 9]) << i;
}

TEST(PacketFrame, BlockNumbersAbove255KeepTheirTermEvenWhenTheLowByteMatches) {
    const auto& table = protocol_constants::kScrambleTable;
    const std::size_t block256 = 256 * 9;
    // Eighteen bytes past the start of block 256 cover the blocks 256 and 257 whole.
    Bytes mask = MaskOf(block256 + 18, 0);
    // Block 256: its low byte 0 equals the sequence byte, but the whole number does not, so the term stays (0).
    EXPECT_EQ(mask[block256], table[0] ^ 0);
    EXPECT_EQ(mask[block256 + 9], table[0] ^ 1);  // block 257
    // Sequence 1: block 257 keeps its term 1, which cancels the sequence.
    Bytes one = MaskOf(block256 + 18, 1);
    EXPECT_EQ(one[block256 + 9], table[0]);
    EXPECT_EQ(one[9], table[0] ^ 1);  // block 1 equals the sequence: only the sequence stays
}

TEST(PacketFrame, ScramblingTwiceRestoresTheFrame) {
    PacketFrame frame = BuildPacketFrame(0x0E, Pattern(100), 9);
    PacketFrame copy = frame;
    // XOR undoes itself as long as both passes use the same sequence byte, which stays readable in
    // the header at index 4.
    ScramblePayload(copy);
    EXPECT_EQ(Bytes(copy.begin() + 5, copy.end()), Pattern(100));
    ScramblePayload(copy);
    EXPECT_EQ(copy, frame);
}

TEST(PacketFrame, ScramblingAFrameWhoseLengthFieldLiesStaysInsideIt) {
    // The length field claims 65535 bytes, but only two payload bytes exist. The loop therefore
    // has to end at the frame's real size, and the header bytes must stay as they are.
    PacketFrame frame = {0xAA, 0xFF, 0xFF, 0x01, 0x00, 0x10, 0x20};
    ScramblePayload(frame);
    const auto& table = protocol_constants::kScrambleTable;
    EXPECT_EQ(frame, (PacketFrame{0xAA, 0xFF, 0xFF, 0x01, 0x00, static_cast<std::uint8_t>(0x10 ^ table[0]),
                                  static_cast<std::uint8_t>(0x20 ^ table[1])}));
}

TEST(PacketFrame, ParseErrorsResetThePacket) {
    struct Case {
        Bytes input;
        const char* error;
    };
    // The header is judged first: fewer than five bytes or a first byte other than 0xAA. After
    // that the length field plus 3 must equal the size exactly; a length of 3 asks for 6 bytes
    // where 5 are given.
    const Case cases[] = {
        {{0xAA, 0x00, 0x02, 0x01}, "Header packet MV tidak valid."},
        {{0xAB, 0x00, 0x02, 0x01, 0x00}, "Header packet MV tidak valid."},
        {{}, "Header packet MV tidak valid."},
        {{0xAA, 0x00, 0x01, 0x05, 0x06}, "Panjang packet MV tidak valid."},
        {{0xAA, 0x00, 0x03, 0x05, 0x06}, "Panjang packet MV tidak valid."},        // one byte short
        {{0xAA, 0x00, 0x02, 0x05, 0x06, 0x07}, "Panjang packet MV tidak valid."},  // one byte too many
    };
    for (const Case& c : cases) {
        // The packet starts with values in all its fields, so that a failed parse which left old
        // data behind would be noticed.
        Packet packet{0x44, 0x55, {1, 2, 3}};
        std::string error;
        const Bytes before = c.input;
        EXPECT_FALSE(ParsePacketFrame(c.input, packet, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(packet.opcode, 0);
        EXPECT_EQ(packet.sequence, 0);
        EXPECT_TRUE(packet.payload.empty());
        EXPECT_EQ(c.input, before);
    }
}

TEST(PayloadIo, AppendsBigEndianValuesAndCutsLongTexts) {
    Bytes bytes;
    AppendBe16(bytes, 0x1234);
    AppendBe32(bytes, 0xA1B2C3D4);
    EXPECT_EQ(bytes, (Bytes{0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(ReadU16BE(bytes, 0), 0x1234);
    EXPECT_EQ(ReadU32BE(bytes, 2), 0xA1B2C3D4u);
    // A read that would run past the end gives 0 instead of reading outside.
    EXPECT_EQ(ReadU16BE(bytes, 5), 0);
    // Four bytes from offset 3 would end at 7, past the 6 bytes there are.
    EXPECT_EQ(ReadU32BE(bytes, 3), 0u);
    // Adding 4 to SIZE_MAX wraps around to 3, so a bounds check written as a plain sum would let
    // this read through.
    EXPECT_EQ(ReadU32BE(bytes, SIZE_MAX), 0u);

    Bytes text;
    // The length has one byte, so 300 characters are cut to 255, which gives 256 bytes with the
    // length in front.
    AppendShortString(text, std::string(300, 'x'));
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text[0], 255);
    // An empty text still takes one byte, its zero length.
    AppendShortString(text, "");
    EXPECT_EQ(text.back(), 0);
}

}  // namespace
