/*
 * Encodes each registry entry into a fresh byte vector that begins with a 4-byte magic, followed
 * by counts and fixed-size little-endian records. The functions share no state and have no failure
 * result.
 */
#include "tools/datakit/hd_registry_writer.h"

#include <bit>

#include "common/byte_order.h"

namespace {

// A new entry that starts with its 4-byte magic.
std::vector<std::uint8_t> StartEntry(const char (&magic)[5]) {
    // The array holds five characters because a literal ends in a zero; only the first four are
    // copied.
    return std::vector<std::uint8_t>(magic, magic + 4);
}

// Stores the float's bit pattern unchanged, so 1.0 becomes the bytes 00 00 80 3F.
void AppendFloat(std::vector<std::uint8_t>& out, float value) {
    AppendLe32(out, std::bit_cast<std::uint32_t>(value));
}

}  // namespace

std::vector<std::uint8_t> WriteHdLooks(const std::vector<HdLookRecord>& records) {
    std::vector<std::uint8_t> out = StartEntry("HDL2");
    AppendLe32(out, static_cast<std::uint32_t>(records.size()));
    // Each record takes 12 bytes, so two records make an entry of 8 + 24 = 32 bytes.
    for (const HdLookRecord& record : records) {
        out.insert(out.end(), {record.slot, record.letter});
        AppendLe16(out, record.mode);
        AppendLe32(out, record.look);
        AppendLe32(out, record.number);
    }
    return out;
}

std::vector<std::uint8_t> WriteHdSalon(const std::vector<HdSalonRecord>& records) {
    std::vector<std::uint8_t> out = StartEntry("SLC1");
    AppendLe32(out, static_cast<std::uint32_t>(records.size()));
    for (const HdSalonRecord& record : records) {
        AppendLe16(out, record.look);
        out.insert(out.end(), {record.face, record.hair});
    }
    return out;
}

std::vector<std::uint8_t> WriteHdSalonCatalog(std::uint16_t face_count, std::uint16_t hair_count) {
    std::vector<std::uint8_t> out = StartEntry("SLC2");
    AppendLe16(out, face_count);
    AppendLe16(out, hair_count);
    return out;
}

std::vector<std::uint8_t> WriteHdHeadRig(const HdHeadRig& rig) {
    std::vector<std::uint8_t> out = StartEntry("NHR1");
    AppendLe32(out, static_cast<std::uint32_t>(rig.groups.size()));
    // The anchors follow the group count without a count of their own, so a reader must know how
    // many there are.
    for (const HdPoint& anchor : rig.anchors) {
        AppendFloat(out, anchor.x);
        AppendFloat(out, anchor.y);
    }
    for (const std::vector<HdRigRecord>& group : rig.groups) {
        // An empty group still writes its zero count, which keeps later groups at their right
        // index.
        AppendLe32(out, static_cast<std::uint32_t>(group.size()));
        for (const HdRigRecord& record : group) {
            AppendLe32(out, record.part);
            AppendFloat(out, record.x);
            AppendFloat(out, record.y);
        }
    }
    return out;
}
