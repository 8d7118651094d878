/*
 * Builds and reads frames around one XOR scramble. Building appends a header and a copy of the
 * payload, then scrambles that copy in place. Parsing checks marker and length, copies the payload
 * out and runs the same scramble, which undoes itself under the same sequence byte. The header
 * stays plain, so that byte can be read first.
 */
#include "client/session/connection/packet_frame.h"

#include <algorithm>
#include <cstring>

#include "client/session/connection/protocol_constants.h"
#include "common/byte_order.h"

PacketFrame BuildPacketFrame(std::uint8_t opcode, std::span<const std::uint8_t> payload, std::uint8_t sequence) {
    PacketFrame frame;
    AppendPacketFrame(frame, opcode, payload, sequence);
    return frame;
}

bool AppendPacketFrame(std::vector<std::uint8_t>& out, std::uint8_t opcode, std::span<const std::uint8_t> payload,
                       std::uint8_t sequence) {
    if (payload.size() > kMaxPayloadSize) return false;
    const std::size_t at = out.size();
    out.resize(at + kFrameHeaderSize + payload.size());
    // Taken only after the resize, which may move the buffer; `payload` must not point into `out`
    // for the same reason.
    std::uint8_t* frame = out.data() + at;
    frame[0] = kFrameMarker;
    // The length also counts opcode and sequence: 3 payload bytes give 5 in an 8-byte frame, and
    // the largest payload gives exactly 0xFFFF.
    WriteBe16(&frame[1], static_cast<std::uint16_t>(payload.size() + 2));
    frame[3] = opcode;
    frame[4] = sequence;
    std::copy(payload.begin(), payload.end(), frame + kFrameHeaderSize);
    ScrambleBytes(frame + kFrameHeaderSize, payload.size(), sequence);
    return true;
}

void ScrambleBytes(std::uint8_t* payload, std::size_t size, std::uint8_t sequence) {
    const auto& table = protocol_constants::kScrambleTable;
    static_assert(protocol_constants::kScrambleTable.size() == 9, "a block is one 8-byte word and one byte");
    std::uint64_t table_word = 0;
    std::memcpy(&table_word, table.data(), 8);
    std::size_t block = 0;
    std::size_t start = 0;
    const auto block_mask = [sequence](std::size_t number) {
        // The block term falls away only when the whole block number equals the sequence byte; for block 256 and
        // above its low byte stays in even when that byte equals the sequence byte.
        const std::uint8_t term = number == sequence ? 0 : static_cast<std::uint8_t>(number);
        // With sequence 5, block 4 gives 4 ^ 5 = 1, but block 5 gives 5 instead of 0.
        return static_cast<std::uint8_t>(term ^ sequence);
    };
    for (; start + 9 <= size; start += 9, ++block) {
        const std::uint8_t mask = block_mask(block);
        std::uint64_t word = 0;
        std::memcpy(&word, payload + start, 8);
        // The product repeats the mask in all eight bytes, so the result is the same in either
        // byte order.
        word ^= table_word ^ (std::uint64_t{mask} * 0x0101010101010101ull);
        std::memcpy(payload + start, &word, 8);
        payload[start + 8] ^= static_cast<std::uint8_t>(table[8] ^ mask);
    }
    // The tail counts as the next block: of 20 bytes, the last two use block 2 with table[0] and
    // table[1].
    const std::uint8_t mask = block_mask(block);
    for (std::size_t i = start; i < size; ++i) payload[i] ^= static_cast<std::uint8_t>(table[i - start] ^ mask);
}

void ScramblePayload(PacketFrame& frame) {
    if (frame.size() < kFrameHeaderSize) return;
    const std::size_t length = ReadBe16(&frame[1]);
    if (length < 2) return;
    // Never reach past the bytes the frame really holds, whatever its length field says.
    const std::size_t payload_size = std::min(length - 2, frame.size() - kFrameHeaderSize);
    ScrambleBytes(frame.data() + kFrameHeaderSize, payload_size, frame[4]);
}

bool ParsePacketFrame(std::span<const std::uint8_t> frame, Packet& packet, std::string& error) {
    packet.opcode = 0;
    packet.sequence = 0;
    packet.payload.clear();
    if (frame.size() < kFrameHeaderSize || frame[0] != kFrameMarker) {
        error = "Header packet MV tidak valid.";
        return false;
    }
    const std::size_t length = ReadBe16(&frame[1]);
    // Marker and length field are the 3 bytes not counted, so trailing bytes are refused too.
    if (length < 2 || frame.size() != length + 3) {
        error = "Panjang packet MV tidak valid.";
        return false;
    }
    packet.opcode = frame[3];
    packet.sequence = frame[4];
    packet.payload.assign(frame.begin() + kFrameHeaderSize, frame.end());
    ScrambleBytes(packet.payload.data(), packet.payload.size(), packet.sequence);
    return true;
}
