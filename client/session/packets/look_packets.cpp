/*
 * Turns look packets into changes to the world's characters, or into cache entries in the session.
 * The decoders read their fields in wire order, reject a wrong size or value with an error text,
 * and only then call a world setter. For appearance, mount, crown and mantle, a setter that
 * returns false sends the look to that packet's cache, and nothing here reads those entries back.
 * Salon looks and large armour looks go into their caches first and reach the world through
 * ApplyCachedLooks, which also runs after each accepted appearance packet.
 */
#include "client/session/packets/look_packets.h"

#include <algorithm>
#include <cstdio>

#include "client/session/connection/payload_io.h"
#include "client/session/packets/packet_fields.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/look_overrides.h"

namespace {

constexpr std::uint16_t kNoLook = 0xFFFF;
constexpr std::size_t kMaxNpcNameBytes = 63;
// The last armour look that needs no override: 255 is applied directly, while 256 goes into
// armour_cache.
constexpr std::uint16_t kMaxClassicArmourLook = 255;
// The record, the name colour, the name length and the longest name: all that can ever be read back from a
// cached appearance packet. Keeping no more bounds the cache by bytes as well as by ids.
constexpr std::size_t kAppearancePacketReach = 18 + 255;

// Id 0 never counts as the own character, even while own_id itself is 0.
bool IsLocalLook(const ProtocolSession& session, std::uint32_t id) {
    return id != 0 && id == session.own_id;
}

bool Fail(std::string& error, const char* text) {
    error = text;
    return false;
}

// A cache that refuses new ids once it holds its limit still takes the ids it already has.
template <typename Map>
bool HasRoomFor(const Map& cache, std::uint32_t id) {
    // At the limit an update of a cached id must still pass, since insert_or_assign then replaces
    // an entry and the map does not grow.
    return cache.size() < kLookCacheLimit || cache.count(id) != 0;
}

// The id, a 16-bit look (0xFFFF is none) and a colour: the layout of the crown, armour and mantle packets.
struct IdLookColour {
    std::uint32_t id = 0;
    std::uint16_t look = 0;
    std::uint8_t colour = 0;
};

bool ReadIdLookColour(std::span<const std::uint8_t> payload, IdLookColour& fields) {
    PacketReader reader = MakePacketReader(payload);
    // The size must be exactly 4 + 2 + 1 = 7 bytes, so both a short packet and one with trailing
    // bytes are refused.
    return payload.size() == 7 && ReadU32(reader, fields.id) && ReadU16(reader, fields.look) &&
           ReadU8(reader, fields.colour);
}

// Widening to 32 bits leaves room for -1 beside all real looks: 0xFFFF becomes -1, while 0xFFFE
// stays 65534.
std::int32_t LookOrNone(std::uint16_t look) {
    return look == kNoLook ? -1 : look;
}

}  // namespace

// Only looks entries up and never erases them, so it can run after each refresh with the same
// result. An id without an entry is left untouched.
void ApplyCachedLooks(ProtocolSession& session, std::uint32_t id) {
    WorldState& world = *session.world;
    const bool local = IsLocalLook(session, id);
    // An entry of -1 and -1, which ApplySalonPacket stores for a removal, is passed on like any
    // other.
    if (auto salon = session.salon_cache.find(id); salon != session.salon_cache.end()) {
        SetSalonLook(world, id, local, salon->second.face, salon->second.hair_colour);
    }
    if (auto armour = session.armour_cache.find(id); armour != session.armour_cache.end()) {
        SetArmorLook(world, id, local, armour->second.look, armour->second.colour);
        if (session.ui != nullptr) ShowProfileArmorLook(*session.ui, id, armour->second.look, armour->second.colour);
    }
}

bool ApplyAppearancePacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    if (payload.size() < 10) return Fail(error, "Packet appearance 0x1D terpotong.");
    CharacterEntity record;
    if (!ParseAppearanceRecord(payload, 0, 6, record)) return Fail(error, "Packet appearance 0x1D tidak valid.");
    if (record.appearance.state != kStateDisguised) {
        PacketReader reader = MakePacketReader(payload);
        std::uint8_t name_colour = 0;
        std::string name;
        // The name colour is byte 16, the name length byte 17 and the text starts at byte 18. A
        // failed read here does not fail the packet; the record just goes on without a name from
        // this step.
        if (SkipBytes(reader, 16) && ReadU8(reader, name_colour) && ReadShortString(reader, name)) {
            record.appearance.name_colour = name_colour;
            record.name = std::move(name);
            record.name_present = true;
        }
    }

    WorldState& world = *session.world;
    const std::uint32_t id = record.id;
    if (IsLocalLook(session, id)) {
        LogAppearanceRecord("local/0x1D", record);
        if (record.name_present) world.local.appearance.name_colour = record.appearance.name_colour;
        ApplyLocalAppearanceRecord(world, record);
        // The own record has just been applied, so a packet cached earlier under this id is
        // dropped.
        EraseCached(session.appearance_cache, id);
    } else if (!UpdateCharacterAppearance(world, record)) {
        // The raw bytes are kept, not the parsed record, and only as far as a later parse can
        // reach: of a 400-byte payload the first 273 stay.
        const std::span<const std::uint8_t> kept = payload.first(std::min(payload.size(), kAppearancePacketReach));
        PutCached(session.appearance_cache, id, std::vector<std::uint8_t>(kept.begin(), kept.end()));
    }
    // Must come after the record is applied, because the overrides have to lie on top of the looks
    // that the record carries.
    ApplyCachedLooks(session, id);
    return true;
}

bool ApplyMountPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    CachedMount mount;
    std::uint32_t id = 0;
    std::uint8_t active = 0;
    // Exactly 4 + 1 + 2 + 1 = 8 bytes; the look is not checked against a range here.
    if (payload.size() != 8 || !ReadU32(reader, id) || !ReadU8(reader, active) || !ReadU16(reader, mount.look) ||
        !ReadU8(reader, mount.colour)) {
        return Fail(error, "Packet ekstensi mount 0x86 tidak valid.");
    }
    mount.active = active != 0;
    const std::string line = "[Mount 0x86] runtime=" + std::to_string(id) + " active=" + (mount.active ? "1" : "0") +
                             " look=" + std::to_string(mount.look) + " color=" + std::to_string(mount.colour) + "\n";
    std::fputs(line.c_str(), stdout);
    // The mount is cached only if it could not be set now, unlike a salon look, which is cached in
    // either case.
    if (!SetCharacterMount(*session.world, id, IsLocalLook(session, id), mount.active, mount.look, mount.colour)) {
        PutCached(session.mount_cache, id, mount);
    }
    return true;
}

bool ApplyNpcNamePacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t version = 0;
    std::uint16_t map_id = 0;
    std::uint32_t id = 0;
    std::string name;
    // The name must end the packet exactly, and its length byte could announce up to 255 bytes, so
    // the limit of 63 is checked separately.
    if (!ReadU8(reader, version) || version != kExtensionVersion || !ReadU16(reader, map_id) || !ReadU32(reader, id) ||
        !ReadShortString(reader, name) || name.size() > kMaxNpcNameBytes || RemainingBytes(reader) != 0) {
        return Fail(error, "Packet nama NPC Classic 0x87 tidak valid.");
    }
    // The cast matters where char is signed: a byte such as 0xE9 would be negative there, count as
    // below 32 and get a valid name refused.
    const bool control_byte =
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
    if (!IsNpcId(id) || control_byte) return Fail(error, "Identitas/nama NPC Classic 0x87 tidak valid.");
    // A name for another map, or one that comes before any map is known, is dropped but counts as
    // success. The cast matches how the map packet stores its id: 40000 is held as -25536 on both
    // sides.
    if (!session.map_known || static_cast<std::int16_t>(map_id) != session.map_id) return true;
    // Checked before the world is touched, so a full cache changes nothing.
    if (!HasRoomFor(session.npc_name_cache, id)) return Fail(error, "Cache nama NPC Classic penuh.");
    // The world gets the name first, because the next statement moves the string away.
    SetNpcName(*session.world, id, name);
    session.npc_name_cache.insert_or_assign(id, std::move(name));
    return true;
}

bool ApplyCrownPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    IdLookColour fields;
    if (!ReadIdLookColour(payload, fields)) return Fail(error, "Packet crown 0x8A tidak valid.");
    // A look of none becomes -1 and takes the same path as a real one, through the validity check,
    // the setter and, if needed, the cache.
    const std::int32_t look = LookOrNone(fields.look);
    if (fields.id == 0 || !IsCrownLookValid(*session.world, look)) {
        return Fail(error, "Look crown 0x8A di luar aset client.");
    }
    if (SetCrownLook(*session.world, fields.id, IsLocalLook(session, fields.id), look, fields.colour)) return true;
    // Room matters only once the setter has returned false, so a full cache does not stop a crown
    // that can be set at once.
    if (!HasRoomFor(session.crown_cache, fields.id)) return Fail(error, "Cache crown Classic penuh.");
    session.crown_cache.insert_or_assign(fields.id, CachedExtraLook{look, fields.colour});
    return true;
}

bool ApplyArmorPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    IdLookColour fields;
    if (!ReadIdLookColour(payload, fields)) return Fail(error, "Packet armor 0x8B tidak valid.");
    // Here 0xFFFF has no special meaning; like any other look it must lie below the armour count.
    if (fields.id == 0 || fields.look >= GetArmorLookCount(*session.world) ||
        !HasRoomFor(session.armour_cache, fields.id)) {
        return Fail(error, "Identitas/look armor 0x8B tidak valid.");
    }
    if (fields.look > kMaxClassicArmourLook) {
        // Beyond what the appearance record can carry: kept, so that later records do not overwrite it.
        session.armour_cache.insert_or_assign(fields.id, CachedArmour{fields.look, fields.colour});
        ApplyCachedLooks(session, fields.id);
        return true;
    }
    // Drops an earlier large look, which ApplyCachedLooks would otherwise put back. After look 300
    // and then look 40, the next appearance packet would show 300 again if the entry stayed.
    session.armour_cache.erase(fields.id);
    SetArmorLook(*session.world, fields.id, IsLocalLook(session, fields.id), fields.look, fields.colour);
    if (session.ui != nullptr) ShowProfileArmorLook(*session.ui, fields.id, fields.look, fields.colour);
    return true;
}

bool ApplySalonPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t version = 0;
    std::uint32_t id = 0;
    std::uint16_t face = 0;
    std::uint16_t hair_colour = 0;
    if (payload.size() != 9 || !ReadU8(reader, version) || version != kExtensionVersion || !ReadU32(reader, id) ||
        !ReadU16(reader, face) || !ReadU16(reader, hair_colour)) {
        return Fail(error, "Invalid salon extension.");
    }
    // A removal needs 0xFFFF in both fields; if only one holds it, the pair is judged by the range
    // check.
    const bool removal = face == kNoLook && hair_colour == kNoLook;
    const bool in_range = face <= kMaxSalonFace && hair_colour <= kMaxSalonHairColour;
    if (id == 0 || !(removal || in_range) || !HasRoomFor(session.salon_cache, id)) {
        return Fail(error, "Invalid salon identity or model.");
    }
    // A removal is stored as -1 and -1, not erased, so that ApplyCachedLooks hands it to the
    // character now and after each later appearance packet.
    session.salon_cache.insert_or_assign(id, removal ? CachedSalon{-1, -1} : CachedSalon{face, hair_colour});
    ApplyCachedLooks(session, id);
    return true;
}

bool ApplyMantlePacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    IdLookColour fields;
    if (!ReadIdLookColour(payload, fields)) return Fail(error, "Packet mantle 0x8E tidak valid.");
    const std::int32_t look = LookOrNone(fields.look);
    if (fields.id == 0 || !IsValidMantleLook(*session.world, look)) {
        return Fail(error, "Look mantle 0x8E di luar aset client.");
    }
    // Works as for the crown, but with the mantle's own cache: the entry is written only when the
    // setter returns false.
    if (SetMantleLook(*session.world, fields.id, IsLocalLook(session, fields.id), look, fields.colour)) return true;
    if (!HasRoomFor(session.mantle_cache, fields.id)) return Fail(error, "Cache mantle Classic penuh.");
    session.mantle_cache.insert_or_assign(fields.id, CachedExtraLook{look, fields.colour});
    return true;
}
