// Feeds arbitrary bytes to the frame parser, the scrambler and the payload reader, and checks that every
// payload survives a build and parse round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/session/connection/packet_frame.h"
#include "client/session/connection/payload_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    Packet packet;
    std::string error;
    ParsePacketFrame(input, packet, error);

    // The scrambler gets a copy because the input is const and its original bytes are still needed
    // below.
    PacketFrame frame(data, data + size);
    ScramblePayload(frame);

    // Byte 0 becomes the opcode, byte 1 the sequence and the rest the payload, so an input of
    // exactly two bytes tests an empty payload.
    if (size >= 2) {
        const PacketFrame built = BuildPacketFrame(data[0], input.subspan(2), data[1]);
        // The four-iterator std::equal also compares lengths, so a payload cut short or grown by
        // the round trip fails as well.
        if (!ParsePacketFrame(built, packet, error) || packet.opcode != data[0] || packet.sequence != data[1] ||
            !std::equal(packet.payload.begin(), packet.payload.end(), data + 2, data + size)) {
            std::abort();
        }
    }

    PacketReader reader = MakePacketReader(input);
    std::string text;
    std::uint32_t value = 0;
    std::uint16_t half = 0;
    std::uint8_t byte = 0;
    while (RemainingBytes(reader) > 0) {
        // Each pass must consume something or the loop never ends; ReadU8 comes last to take a
        // byte that the longer reads refuse.
        if (!ReadShortString(reader, text) && !ReadU32(reader, value) && !ReadU16(reader, half)) ReadU8(reader, byte);
    }
    // Offsets run up to size + 3, so the readers are also asked for values lying partly or wholly
    // past the end.
    for (std::size_t offset = 0; offset < size + 4; ++offset)
        value += ReadU32BE(input, offset) + ReadU16BE(input, offset);
    // Always 0, while still using the sum of the values read.
    return static_cast<int>(value & 0);
}
