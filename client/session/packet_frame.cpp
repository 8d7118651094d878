/*
 * Builds, scrambles and takes apart packet frames: a marker byte, a big-endian 16-bit length, the
 * opcode, the sequence byte and the payload. Only the payload is scrambled, by XOR with a table
 * and a mask drawn from the sequence byte and the block number. The same pass run a second time
 * restores the bytes, so building and parsing share one routine.
 */
#include "client/session/packet_frame.h"

#include <algorithm>

#include "client/session/protocol_constants.h"
#include "common/byte_order.h"

PacketFrame BuildPacketFrame(std::uint8_t opcode, std::span<const std::uint8_t> payload, std::uint8_t sequence) {
    // An oversized payload gives an empty frame, which the caller has to check for.
    if (payload.size() > kMaxPayloadSize) return {};
    PacketFrame frame(kFrameHeaderSize + payload.size());
    frame[0] = kFrameMarker;
    // The length counts opcode, sequence and payload, not the marker or itself: 10 payload bytes
    // give 12 in a frame of 15, hence the length + 3 in ParsePacketFrame.
    WriteBe16(&frame[1], static_cast<std::uint16_t>(payload.size() + 2));
    frame[3] = opcode;
    frame[4] = sequence;
    std::copy(payload.begin(), payload.end(), frame.begin() + kFrameHeaderSize);
    ScrambleBytes(frame.data() + kFrameHeaderSize, payload.size(), sequence);
    return frame;
}

void ScrambleBytes(std::uint8_t* payload, std::size_t size, std::uint8_t sequence) {
    const auto& table = protocol_constants::kScrambleTable;
    const std::size_t block_size = table.size();
    std::size_t block = 0;
    for (std::size_t start = 0; start < size; start += block_size, ++block) {
        // The block term falls away only when the whole block number equals the sequence byte; for block 256 and
        // above its low byte stays in even when that byte equals the sequence byte.
        const std::uint8_t block_term = block == sequence ? 0 : static_cast<std::uint8_t>(block);
        // With sequence 2, blocks 0, 1 and 2 get the masks 2, 3 and 2; without the dropped term
        // block 2 would get 0.
        const std::uint8_t mask = static_cast<std::uint8_t>(block_term ^ sequence);
        const std::size_t end = std::min(size, start + block_size);
        for (std::size_t i = start; i < end; ++i) payload[i] ^= static_cast<std::uint8_t>(table[i - start] ^ mask);
    }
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
    // Emptied first, so that a refused frame leaves nothing of an earlier packet behind.
    packet.opcode = 0;
    packet.sequence = 0;
    packet.payload.clear();
    if (frame.size() < kFrameHeaderSize || frame[0] != kFrameMarker) {
        error = "Header packet MV tidak valid.";
        return false;
    }
    const std::size_t length = ReadBe16(&frame[1]);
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
