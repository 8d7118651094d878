/*
 * Decodes the packets that describe the current map and the player's state on it, and spreads
 * their values over the session, the world and the interface. The map information packet comes
 * first: it has the map loader prepare the grid, resets what belonged to the previous map and
 * records the new map id. Region packets then fill the grid, and warp lists are compared with that
 * id. Status, weather, shake and light packets stand apart from this order and only update their
 * own values.
 */
#include "client/session/packets/map_packets.h"

#include <unordered_map>

#include "client/data/sprites/running_effects.h"
#include "client/session/packets/packet_fields.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/streamed_map.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/panel/status_values.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

// Both bounds are inclusive: 1 and 231 are taken as sent, while 0 and 232 fall back to
// kFullMapLight.
constexpr std::uint16_t kDarkestLight = 1;
constexpr std::uint16_t kDimmestLight = 231;

constexpr std::size_t kCellBytes = 6;
// With 6 bytes a cell, the largest region carries 1938 bytes of cells.
constexpr std::uint32_t kMaxRegionCells = 323;

constexpr std::uint8_t kWalkAnywhereFlag = 0x80;
constexpr std::uint8_t kAttributeFlag = 0x40;
constexpr std::uint8_t kVitaMagicFlag = 0x20;
constexpr std::uint8_t kExpGoldFlag = 0x10;
// Counted from the start of the payload, so the flag byte is included; the sizes of the other two
// blocks count only their own bytes.
constexpr std::size_t kAttributeBlockSize = 24;
constexpr std::size_t kValueBlockSize = 8;
constexpr std::size_t kTrailerSize = 11;
constexpr std::uint8_t kMailAndParcelBits = 0x11;
constexpr std::uint32_t kInviteFlag = 1u << 1;
constexpr std::uint32_t kExchangeFlag = 1u << 7;

constexpr std::uint8_t kLastWeather = 3;
constexpr std::uint16_t kMaxWarps = 6000;
// Five 16-bit fields; 6000 entries therefore take at most 60000 bytes.
constexpr std::size_t kWarpEntrySize = 10;
constexpr std::size_t kScreenShockOption = 6;

// Every cached look of another id goes when the map changes; the own character keeps its looks.
template <typename Map>
void KeepOnlyOwn(Map& cache, std::uint32_t own_id) {
    // If own_id has no entry, the cache ends up empty.
    std::erase_if(cache, [own_id](const auto& entry) { return entry.first != own_id; });
}

}  // namespace

bool ApplyMapInfoPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint16_t id = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t title_length = 0;
    if (!ReadU16(reader, id) || !ReadU16(reader, width) || !ReadU16(reader, height) || !SkipBytes(reader, 2) ||
        !ReadU8(reader, title_length)) {
        return FailPacket(error, "Packet informasi map 0x15 terpotong.");
    }
    std::string title;
    if (!ReadText(reader, title_length, title)) return FailPacket(error, "Judul map pada packet 0x15 terpotong.");
    std::uint16_t light = kFullMapLight;
    // The light is optional: with no bytes left the map gets full light, but a single leftover
    // byte is a cut value and fails the packet.
    if (RemainingBytes(reader) != 0 && !ReadU16(reader, light)) {
        return FailPacket(error, "Nilai cahaya map pada packet 0x15 terpotong.");
    }
    if (!session.map_loader) return FailPacket(error, "Packet map diterima sebelum pemuat map dipasang.");
    const auto map_id = static_cast<std::int16_t>(id);
    // The session is changed only after the loader has succeeded, so a refused map leaves its map
    // id, caches and light as they were. The error text is then the loader's.
    if (!session.map_loader(map_id, width, height, title, error)) return false;

    session.map_light = light >= kDarkestLight && light <= kDimmestLight ? light : kFullMapLight;
    // From here on the tracking of ids starts afresh for each map packet, even one that names the
    // same map again.
    session.refresh_collecting = true;
    session.refresh_begun = false;
    session.ids_seen_since_map.clear();
    session.asked_ids.clear();
    session.npc_name_cache.clear();
    // Has to run before map_id is assigned below, or the ids would always match and the looks of
    // the old map would stay. A repeated packet for the same map keeps all three caches.
    if (!session.map_known || session.map_id != map_id) {
        KeepOnlyOwn(session.armour_cache, session.own_id);
        KeepOnlyOwn(session.mantle_cache, session.own_id);
        KeepOnlyOwn(session.salon_cache, session.own_id);
    }
    if (session.effects != nullptr) ClearActiveEffects(*session.effects);
    if (session.ui != nullptr) ClearSpeechBubbles(*session.ui);
    session.map_id = map_id;
    session.map_known = true;
    // The old warps go at once; the list stays empty until a warp packet for this map arrives.
    SetWarpList(*session.world, {});
    session.own_position_placed = false;
    CountSession(session, SessionCounter::Maps);
    return true;
}

bool ApplyMapRegionPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    if (!ReadU16(reader, x) || !ReadU16(reader, y) || !ReadU8(reader, width) || !ReadU8(reader, height)) {
        return FailPacket(error, "Packet data map 0x06 terpotong.");
    }
    const std::uint32_t cells = std::uint32_t{width} * height;
    std::span<const std::uint8_t> cell_bytes;
    // The cell bytes must fill the rest of the packet exactly. A region of 17 by 19 is 323 cells
    // and passes, 18 by 18 is 324 and fails; 10 by 10 needs 600 bytes after the 6-byte head.
    if (cells == 0 || cells > kMaxRegionCells || RemainingBytes(reader) != cells * kCellBytes ||
        !ReadBytes(reader, cells * kCellBytes, cell_bytes)) {
        return FailPacket(error, "Ukuran region pada packet map 0x06 tidak valid.");
    }
    // The position is not checked here, so ApplyMapRegion may still refuse the region with its own
    // text. The counters move only after it has accepted the cells.
    if (!ApplyMapRegion(*session.world, x, y, width, height, cell_bytes, error)) return false;
    CountSession(session, SessionCounter::Regions);
    CountSession(session, SessionCounter::Cells, cells);
    return true;
}

// The flag byte says which blocks follow, always in the order attributes, vita and magic, exp and
// gold, then the trailer. For flags 0x30 they start at 1 and 9 with the trailer at 17; for 0x70 at
// 1, 24 and 32 with the trailer at 40. Each block takes effect as soon as it is read, before the
// next one is checked.
bool ApplyStatusPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    std::uint8_t flags = 0;
    if (session.ui == nullptr || !ReadU8At(payload, 0, flags)) {
        return FailPacket(error, "Packet status 0x08 terpotong atau UI belum siap.");
    }
    UiState& ui = *session.ui;
    WorldState& world = *session.world;
    // Set from each status packet, so one without the bit switches it off again.
    SetWalkAnywhere(world, (flags & kWalkAnywhereFlag) != 0);

    std::size_t at = 1;
    if ((flags & kAttributeFlag) != 0) {
        if (payload.size() < kAttributeBlockSize)
            return FailPacket(error, "Blok atribut packet status 0x08 terpotong.");
        std::uint8_t nation = 0;
        std::uint8_t totem = 0;
        std::uint8_t level = 0;
        std::uint32_t vita_max = 0;
        std::uint32_t magic_max = 0;
        std::uint8_t attribute_2 = 0;
        std::uint8_t attribute_4 = 0;
        std::uint8_t attribute_3 = 0;
        // The size check above covers these offsets, so the results of the reads are not tested.
        // The attributes do not lie in the order of their numbers: 2 is at byte 13, 4 at 14 and 3
        // at 17. Bytes 3, 15, 16 and 18 to 23 are not used.
        ReadU8At(payload, 1, nation);
        ReadU8At(payload, 2, totem);
        ReadU8At(payload, 4, level);
        ReadU32At(payload, 5, vita_max);
        ReadU32At(payload, 9, magic_max);
        ReadU8At(payload, 13, attribute_2);
        ReadU8At(payload, 14, attribute_4);
        ReadU8At(payload, 17, attribute_3);
        SetNationAndTotem(ui, nation, totem);
        SetWalkBaseFromLevel(world, level, attribute_3);
        SetStatusAttributes(ui, level, attribute_2, attribute_3, attribute_4, vita_max, magic_max);
        // Assigned, not added, because the block size already includes the flag byte.
        at = kAttributeBlockSize;
    }
    if ((flags & kVitaMagicFlag) != 0) {
        std::uint32_t vita = 0;
        std::uint32_t magic = 0;
        if (!ReadU32At(payload, at, vita) || !ReadU32At(payload, at + 4, magic)) {
            return FailPacket(error, "Blok vita/magic packet status 0x08 terpotong.");
        }
        SetVitaMagic(ui, vita, magic);
        at += kValueBlockSize;
    }
    if ((flags & kExpGoldFlag) != 0) {
        std::uint32_t exp = 0;
        std::uint32_t gold = 0;
        if (!ReadU32At(payload, at, exp) || !ReadU32At(payload, at + 4, gold)) {
            return FailPacket(error, "Blok EXP/gold packet status 0x08 terpotong.");
        }
        ui.exp = exp;
        ui.gold = gold;
        // The offset moves only past bytes that were found, so it never exceeds the payload size
        // and the unsigned subtraction below cannot wrap.
        at += kValueBlockSize;
    }
    // A trailer that is cut short leaves what it would set as it was.
    if (payload.size() - at >= kTrailerSize) {
        std::uint8_t blind = 0;
        std::uint8_t mail = 0;
        std::uint8_t tracking_off = 0;
        std::uint32_t status_flags = 0;
        // Offsets count from the start of the trailer, and the last read ends at its eleventh
        // byte. Byte 0 and bytes 2 to 4 are not used.
        ReadU8At(payload, at + 1, blind);
        ReadU8At(payload, at + 5, mail);
        ReadU8At(payload, at + 6, tracking_off);
        ReadU32At(payload, at + 7, status_flags);
        session.blind = blind != 0;
        SetMailFlags(ui, static_cast<std::uint8_t>(mail & kMailAndParcelBits));
        // Only the value 1 turns tracking off, whereas any value but 0 counts as blind.
        SetStepTrackingOff(world, tracking_off == 1);
        ui.own_can_invite = (status_flags & kInviteFlag) != 0;
        ui.own_can_exchange = (status_flags & kExchangeFlag) != 0;
    }
    return true;
}

bool ApplyWeatherPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    std::uint8_t weather = 0;
    // The payload is a single byte from 0 to 3; anything else leaves the current weather in place.
    if (payload.size() != 1 || !ReadU8At(payload, 0, weather) || weather > kLastWeather) {
        return FailPacket(error, "Packet cuaca 0x1F terpotong / tipe tidak valid.");
    }
    session.weather = weather;
    return true;
}

bool ApplyWarpListPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint16_t map_id = 0;
    std::uint16_t count = 0;
    if (!ReadU16(reader, map_id) || !ReadU16(reader, count)) {
        return FailPacket(error, "Packet warp minimap Classic 0x72 terpotong.");
    }
    const std::size_t entries_size = kWarpEntrySize * count;
    std::span<const std::uint8_t> entries;
    // The entries are cut out as one span and decoded later, because the names they refer to come
    // after them in the packet.
    if (count > kMaxWarps || !ReadBytes(reader, entries_size, entries)) {
        return FailPacket(error, "Daftar warp pada packet minimap Classic 0x72 tidak valid.");
    }
    // A list for another map is dropped but counts as success. Before any map is known a list is
    // taken, and the next accepted map packet empties it.
    if (session.map_known && static_cast<std::int16_t>(map_id) != session.map_id) return true;

    std::unordered_map<std::uint16_t, std::string> names;
    std::uint16_t name_count = 0;
    // The name table is optional, and a broken one does not fail the packet: reading stops at the
    // first bad entry and the names found so far are used.
    if (ReadU16(reader, name_count)) {
        for (std::uint16_t i = 0; i < name_count; ++i) {
            std::uint16_t key = 0;
            std::string name;
            // Three bytes are the least an entry can take: a 16-bit key and the length byte of an
            // empty name.
            if (RemainingBytes(reader) < 3 || !ReadU16(reader, key) || !ReadShortString(reader, name)) break;
            // If a key comes twice, the later name wins.
            names.insert_or_assign(key, std::move(name));
        }
    }

    std::vector<WarpEntry> warps;
    warps.reserve(count);
    PacketReader entry_reader = MakePacketReader(entries);
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint16_t x = 0;
        std::uint16_t y = 0;
        std::uint16_t key = 0;
        std::uint16_t value_a = 0;
        std::uint16_t value_b = 0;
        // These reads cannot run short, since the span holds exactly ten bytes for each of the
        // count entries.
        ReadU16(entry_reader, x);
        ReadU16(entry_reader, y);
        ReadU16(entry_reader, key);
        ReadU16(entry_reader, value_a);
        ReadU16(entry_reader, value_b);
        WarpEntry warp;
        warp.x = x;
        warp.y = y;
        warp.name_key = key;
        warp.value_a = value_a;
        warp.value_b = value_b;
        // A key without a name is no error; the warp is listed with its name left as it was
        // constructed.
        if (auto name = names.find(key); name != names.end()) warp.name = name->second;
        warps.push_back(std::move(warp));
    }
    SetWarpList(*session.world, std::move(warps));
    return true;
}

bool ApplyShockPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t version = 0;
    std::uint16_t duration = 0;
    std::uint8_t strength = 0;
    if (payload.size() != 4 || !ReadU8(reader, version) || version != kExtensionVersion || !ReadU16(reader, duration) ||
        !ReadU8(reader, strength)) {
        return FailPacket(error, "Packet shock Classic terpotong / versi tidak dikenal.");
    }
    // The packet is checked in full before the option is looked at, so a malformed one fails even
    // with the option off. Without an interface there is no option to ask and the shake starts.
    if (session.ui != nullptr && !IsCustomOptionOn(*session.ui, kScreenShockOption)) return true;
    StartScreenShake(*session.world, duration, strength);
    return true;
}

bool ApplyGmLightPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t version = 0;
    std::uint8_t level = 0;
    // Exactly a version byte and a level byte; the level is stored as sent, without a range check.
    if (payload.size() != 2 || !ReadU8(reader, version) || version != kExtensionVersion || !ReadU8(reader, level)) {
        return FailPacket(error, "Packet hak GM 0x8D tidak valid.");
    }
    session.gm_light_level = level;
    return true;
}
