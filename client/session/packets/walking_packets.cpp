/*
 * Decodes four packets about the local character's walking and passes their values to the world
 * state. The handlers read the fields they require before touching session.world, so a truncated
 * payload changes nothing and leaves its message in error. session.world must be set before any of
 * them runs. The correction and the confirmation also count as a position in the session.
 */
#include "client/session/packets/walking_packets.h"

#include "client/session/connection/payload_io.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/local_placement.h"

namespace {

constexpr std::uint8_t kSpeedVersion = 1;

// Returns false so that a handler can set its message and fail in one return statement.
bool FailWalking(std::string& error, const char* text) {
    error = text;
    return false;
}

}  // namespace

bool ApplyPositionCorrectionPacket(ProtocolSession& session, std::span<const std::uint8_t> payload,
                                   std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    if (!ReadU16(reader, x) || !ReadU16(reader, y)) return FailWalking(error, "Packet posisi 0x04 terpotong.");
    WorldState& world = *session.world;
    ApplyPositionCorrection(world, x, y);
    std::uint16_t view_x = 0;
    std::uint16_t view_y = 0;
    // The view pair is optional: a payload that ends after the four position bytes is still a
    // valid correction, and SetViewOffset is then skipped.
    if (ReadU16(reader, view_x) && ReadU16(reader, view_y)) SetViewOffset(world, view_x, view_y);
    CountSession(session, SessionCounter::Positions);
    return true;
}

bool ApplyWalkConfirmationPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t direction = 0;
    std::uint16_t from_x = 0;
    std::uint16_t from_y = 0;
    std::uint16_t view_x = 0;
    std::uint16_t view_y = 0;
    // Nine bytes are needed here, the view pair included; further bytes are ignored.
    if (!ReadU8(reader, direction) || !ReadU16(reader, from_x) || !ReadU16(reader, from_y) ||
        !ReadU16(reader, view_x) || !ReadU16(reader, view_y)) {
        return FailWalking(error, "Packet konfirmasi gerak 0x26 terpotong.");
    }
    ApplyWalkConfirmation(*session.world, direction, from_x, from_y, view_x, view_y);
    CountSession(session, SessionCounter::Positions);
    return true;
}

bool ApplyMovementLockPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t value = 0;
    if (!ReadU8(reader, value)) return FailWalking(error, "Packet kunci gerak 0x51 terpotong.");
    // The byte is inverted on the way in: 0 passes true, any other value passes false.
    SetMovementLock(*session.world, value == 0);
    return true;
}

bool ApplySpeedPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t version = 0;
    std::uint16_t speed = 0;
    // The exact size test refuses trailing bytes as well as missing ones. A speed of 256 fits the
    // two bytes but is refused by the range test.
    if (payload.size() != 3 || !ReadU8(reader, version) || version != kSpeedVersion || !ReadU16(reader, speed) ||
        speed < 1 || speed > 255) {
        return FailWalking(error, "Packet speed Classic terpotong / nilai tidak valid.");
    }
    SetWalkSpeed(*session.world, speed);
    return true;
}
