/*
 * Applies the server's entity packets to the session's world: spawns, walks, turns, health bars,
 * actions, characters and removals. The local character is told apart by session.own_id and lives
 * in world.local, not among the entities. Looks that arrive before their character wait in session
 * caches and are put on once the character, or the player's own id, turns up. While a view refresh
 * is being collected, the ids in spawn and character packets are noted, and the refresh's end
 * removes the entities that were not noted. Effects and speech bubbles are detached before an
 * entity goes, because its last place is read from the world.
 */
#include "client/session/packets/entity_packets.h"

#include <algorithm>
#include <cstdio>

#include "client/data/audio/audio.h"
#include "client/data/sprites/effect_player.h"
#include "client/data/sprites/running_effects.h"
#include "client/data/world/world_view.h"
#include "client/session/geometry/camera_cells.h"
#include "client/session/packets/look_packets.h"
#include "client/session/packets/packet_fields.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/look_overrides.h"
#include "client/ui/overlays/damage_numbers.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"
#include "common/terminal_text.h"

namespace {

constexpr std::size_t kSpawnHeadSize = 2;
// The 2-byte count plus the 12 bytes of one entry's fields; a shorter payload is refused even when
// its count is 0.
constexpr std::size_t kSpawnMinimumSize = 14;
constexpr std::size_t kSpawnEntryFields = 12;  // x, y, id, look, colour, direction
constexpr std::size_t kSpawnEntrySize = 15;    // ... then 2 unused bytes and the extension count
constexpr std::size_t kSpawnExtensionSize = 4;
constexpr std::size_t kSpawnCountReach = 18;  // an entry shorter than this carries no readable extension count
constexpr std::uint16_t kFirstCreatureLook = 0x8000;
constexpr std::uint16_t kFirstHighItemLook = 0xC000;
constexpr std::uint16_t kHighItemLookShift = 0x4000;

constexpr std::size_t kCharacterHeadSize = 15;
constexpr std::size_t kPlayerIdOffset = 5;
constexpr std::size_t kPlayerStateOffset = 11;
// With the state at byte 11, the look fields of an undisguised player fill bytes 12 to 20. The
// name colour follows at 21, the name's length at 22 and its text at 23.
constexpr std::size_t kPlayerNameColourOffset = 21;
constexpr std::size_t kPlayerNameOffset = 23;
constexpr std::size_t kNpcMarkerOffset = 52;
constexpr std::uint8_t kNpcMarker = 0x80;
constexpr std::size_t kNpcNameOffset = 55;
// The NPC layout holds the shield in 16 bits, so its mark for no shield is 0xFFFF and not the 255
// of the one-byte field.
constexpr std::uint16_t kNoShield = 0xFFFF;

constexpr std::uint64_t kAskAgainMs = 1000;
constexpr std::int32_t kViewMarginCells = 6;
// Counted from the end cell of ViewCellsOfCell, which is already one past the last shown. Five
// more cells there equal the margin of six on the other side.
constexpr std::int32_t kViewReachCells = 5;

constexpr std::uint32_t kActionUnitMs = 10;
constexpr std::uint64_t kRefreshVeilGraceMs = 180;

// Id 0 is never the local character, not even while own_id itself is 0.
bool IsLocal(const ProtocolSession& session, std::uint32_t id) {
    return id != 0 && id == session.own_id;
}

// Whether the end of a view refresh decides anything about the id: whether an entity stays, or a cached look.
bool MattersAtRefreshEnd(const ProtocolSession& session, std::uint32_t id) {
    const WorldState& world = *session.world;
    return id == session.own_id || FindCreature(world, id) != nullptr || FindCharacter(world, id) != nullptr ||
           FindGroundItem(world, id) != nullptr || session.npc_name_cache.count(id) != 0 ||
           session.armour_cache.count(id) != 0 || session.salon_cache.count(id) != 0 ||
           FindCached(session.appearance_cache, id) != nullptr || FindCached(session.mount_cache, id) != nullptr;
}

// Notes an id for the refresh's end. When the set is full, ids that would decide nothing there are
// dropped first. The new id is inserted after that, because its entity may not be in the world yet
// and the pruning would throw it out. It goes in even if nothing could be dropped, so the limit is
// a soft one: losing an id that matters would remove a live entity.
void CollectSeenId(ProtocolSession& session, std::uint32_t id) {
    if (!session.refresh_collecting || id == 0) return;
    std::unordered_set<std::uint32_t>& seen = session.ids_seen_since_map;
    if (seen.size() >= kMaxSeenIds && seen.count(id) == 0) {
        std::erase_if(seen, [&session](std::uint32_t seen_id) { return !MattersAtRefreshEnd(session, seen_id); });
    }
    seen.insert(id);
}

// The extension looks that waited in the caches for this character: crown, mantle and mount.
void ApplyWaitingExtensions(ProtocolSession& session, std::uint32_t id) {
    // Call this once the character is in the world or in world.local, as the setters have to find
    // it. A waiting entry is erased even when its setter refuses the look, so it is tried just
    // once.
    WorldState& world = *session.world;
    const bool local = IsLocal(session, id);
    if (auto crown = session.crown_cache.find(id); crown != session.crown_cache.end()) {
        SetCrownLook(world, id, local, crown->second.look, crown->second.colour);
        session.crown_cache.erase(crown);
    }
    if (auto mantle = session.mantle_cache.find(id); mantle != session.mantle_cache.end()) {
        SetMantleLook(world, id, local, mantle->second.look, mantle->second.colour);
        session.mantle_cache.erase(mantle);
    }
    if (const CachedMount* mount = FindCached(session.mount_cache, id)) {
        SetCharacterMount(world, id, local, mount->active, mount->look, mount->colour);
        // `mount` points into the cache, so the entry may go only after the call above has used
        // it.
        EraseCached(session.mount_cache, id);
    }
}

// The look a cached appearance packet carried for the id, over the record's; the entry goes either way.
void TakeCachedAppearance(ProtocolSession& session, CharacterEntity& record) {
    const std::vector<std::uint8_t>* cached = FindCached(session.appearance_cache, record.id);
    if (cached == nullptr) return;
    CharacterEntity parsed;
    // The cached payload has the id at byte 0 and the state at byte 6. It is parsed into a
    // separate record and only look fields are copied, so the position, name and name colour from
    // the current packet survive.
    if (ParseAppearanceRecord(*cached, 0, 6, parsed)) {
        CharacterLook& look = record.appearance;
        const CharacterLook& from = parsed.appearance;
        look.armour = from.armour;
        look.armour_colour = from.armour_colour;
        look.face = from.face;
        look.hair_colour = from.hair_colour;
        look.state = from.state;
        look.disguise_look = from.disguise_look;
        look.disguise_colour = from.disguise_colour;
        look.weapon_kind = from.weapon_kind;
        look.weapon_number = from.weapon_number;
        look.weapon_colour = from.weapon_colour;
        look.shield = from.shield;
        look.shield_colour = from.shield_colour;
    }
    EraseCached(session.appearance_cache, record.id);
}

// The character-like NPC layout of packet 0x33.
bool ParseNpcCharacter(std::span<const std::uint8_t> payload, CharacterEntity& record, std::string& error) {
    std::uint8_t marker = 0;
    std::uint8_t name_length = 0;
    // The name is required in this layout: a missing marker or a name running past the payload
    // refuses the whole packet, while a player without a name is still accepted.
    if (!ReadU8At(payload, kNpcMarkerOffset, marker) || marker != kNpcMarker ||
        !ReadU8At(payload, kNpcNameOffset - 1, name_length) ||
        !ReadTextAt(payload, kNpcNameOffset, name_length, record.name)) {
        return FailPacket(error, "Packet NPC 0x33 terpotong atau tidak valid.");
    }
    record.name_present = true;
    // The marker check proved 55 bytes, so every fixed field below is present.
    const auto byte_at = [payload](std::size_t offset) {
        std::uint8_t value = 0;
        ReadU8At(payload, offset, value);
        return value;
    };
    const auto word_at = [payload](std::size_t offset) {
        std::uint16_t value = 0;
        ReadU16At(payload, offset, value);
        return value;
    };
    CharacterLook& look = record.appearance;
    look.state = byte_at(11);
    // A disguise does not end this layout: the fields from byte 16 on are read for a disguised NPC
    // as well.
    if (look.state == kStateDisguised) {
        const std::uint16_t disguise = word_at(12);
        if (disguise < kFirstCreatureLook) return FailPacket(error, "Look disguise NPC 0x33 tidak valid.");
        look.disguise_look = static_cast<std::uint16_t>(disguise - kFirstCreatureLook);
        look.disguise_colour = byte_at(14);
    }
    look.face = byte_at(16);
    look.hair_colour = byte_at(18);
    look.armour = word_at(21);
    look.armour_colour = byte_at(23);
    const WeaponLook weapon = DecodeWeaponValue(word_at(24));
    look.weapon_kind = weapon.kind;
    look.weapon_number = weapon.number;
    look.weapon_colour = byte_at(26);
    const std::uint16_t shield = word_at(27);
    look.shield = shield == kNoShield ? -1 : shield;
    look.shield_colour = byte_at(29);
    return true;
}

// The player layout of packet 0x33: the appearance record, then optionally a name colour and the name.
bool ParsePlayerCharacter(std::span<const std::uint8_t> payload, CharacterEntity& record, std::string& error) {
    if (!ParseAppearanceRecord(payload, kPlayerIdOffset, kPlayerStateOffset, record)) {
        return FailPacket(error, "Packet karakter 0x33 memakai record appearance yang tidak valid.");
    }
    std::uint8_t name_colour = 0;
    std::uint8_t name_length = 0;
    // The name part is optional. If it is absent or cut short, the character is still accepted and
    // name_present is not set, which keeps PlaceLocalCharacter from changing the local name
    // colour.
    if (ReadU8At(payload, kPlayerNameColourOffset, name_colour) &&
        ReadU8At(payload, kPlayerNameOffset - 1, name_length) &&
        ReadTextAt(payload, kPlayerNameOffset, name_length, record.name)) {
        record.appearance.name_colour = name_colour;
        record.name_present = true;
    }
    return true;
}

void PlaceLocalCharacter(ProtocolSession& session, const CharacterEntity& record) {
    WorldState& world = *session.world;
    LogAppearanceRecord("local/0x33", record);
    const CharacterLook& look = record.appearance;
    if (record.name_present) world.local.appearance.name_colour = look.name_colour;
    // The record's direction counts only for the first placing; later records keep the present
    // facing. This has to be decided before own_position_placed is set below.
    const std::int32_t facing = session.own_position_placed ? world.local.facing : record.direction;
    SetLocalAppearance(world, look.armour, look.armour_colour, look.face, look.hair_colour, facing, look.state,
                       look.weapon_kind, look.weapon_number, look.weapon_colour, look.shield, look.shield_colour,
                       look.disguise_look, look.disguise_colour);
    // The first record puts the character straight on its cell. From then on the position goes
    // through ApplyServerPosition, since local walking may already have moved the character.
    if (session.own_position_placed) {
        ApplyServerPosition(world, record.x, record.y);
    } else {
        SetLocalPosition(world, record.x, record.y);
        session.own_position_placed = true;
    }
}

// Whether a cell lies inside what the view shows around the local character, with a margin, as the server's
// view does.
bool IsCellNearView(const WorldState& world, std::int32_t x, std::int32_t y) {
    const std::int32_t width = world.view->map_grid.width;
    const std::int32_t height = world.view->map_grid.height;
    const auto [shown_x, end_x] = ViewCellsOfCell(world.local.x, width, kMapViewWidth);
    const auto [shown_y, end_y] = ViewCellsOfCell(world.local.y, height, kMapViewHeight);
    // If cells 40 to 60 are shown, the pair is 40 and 61 and the test accepts 34 to 66. The range
    // is cut to the map, so a cell outside the map fails.
    const std::int32_t first_x = std::max(shown_x - kViewMarginCells, 0);
    const std::int32_t last_x = std::min(end_x + kViewReachCells, width - 1);
    const std::int32_t first_y = std::max(shown_y - kViewMarginCells, 0);
    const std::int32_t last_y = std::min(end_y + kViewReachCells, height - 1);
    return x >= first_x && x <= last_x && y >= first_y && y <= last_y;
}

// Where a leaving entity was last seen; a character between two cells counts at its drawn position. Not found,
// it is placed at the local character, as the effects that stay need some cell.
EntityLastPlace FindLastPlace(const WorldState& world, std::uint32_t id) {
    EntityLastPlace place;
    place.found = true;
    if (const CharacterEntity* character = FindCharacter(world, id)) {
        const auto [x, y] = GetCharacterPositionAt(*character, world.clock_ms);
        place.x = x;
        place.y = y;
    } else if (const CreatureEntity* creature = FindCreature(world, id)) {
        place.x = creature->x;
        place.y = creature->y;
    } else if (const GroundItemEntity* item = FindGroundItem(world, id)) {
        place.x = item->x;
        place.y = item->y;
    } else {
        place.found = false;
        place.x = world.local.x;
        place.y = world.local.y;
    }
    return place;
}

// Walks the world's own container, so nothing called from the loop may add or remove entities; the
// removal is a separate, later step.
template <typename Entities>
void DetachEntitiesNotSeen(ProtocolSession& session, const Entities& entities) {
    for (const auto& entity : entities) {
        if (entity.id == session.own_id || session.ids_seen_since_map.count(entity.id) != 0) continue;
        DetachLeavingEntity(session, entity.id);
    }
}

}  // namespace

bool ApplyOwnIdPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    std::uint32_t id = 0;
    if (!ReadU32At(payload, 0, id)) return FailPacket(error, "Packet ID karakter 0x05 terpotong.");
    WorldState& world = *session.world;
    // Set before the looks below are applied, because IsLocal compares against it and so decides
    // whether they go to world.local.
    session.own_id = id;
    // The local character is never kept among the entities.
    RemoveEntity(world, id);
    // An appearance that came before the own id was known could only be cached by id. It is put on
    // now, and the entry is dropped even if it cannot be parsed.
    if (const std::vector<std::uint8_t>* cached = FindCached(session.appearance_cache, id)) {
        CharacterEntity record;
        if (ParseAppearanceRecord(*cached, 0, 6, record)) {
            LogAppearanceRecord("local/0x1D-before-0x05", record);
            ApplyLocalAppearanceRecord(world, record);
        }
        EraseCached(session.appearance_cache, id);
    }
    ApplyCachedLooks(session, id);
    ApplyWaitingExtensions(session, id);
    return true;
}

// Walks the entries one after another and turns each into a creature or a ground item according to
// its look. An entry too short for its fields stops the walk. The entries before it stay in the
// world, and the false result then reports that the count promised more than the payload held.
bool ApplySpawnPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    std::uint16_t count = 0;
    if (payload.size() < kSpawnMinimumSize || !ReadU16At(payload, 0, count)) {
        return FailPacket(error, "Packet spawn 0x07 terpotong.");
    }
    WorldState& world = *session.world;
    std::size_t at = kSpawnHeadSize;
    std::uint16_t applied = 0;
    for (; applied < count; ++applied) {
        // A fresh reader is moved to `at` for each entry, so the unused bytes and extensions of
        // one entry cannot shift the next.
        PacketReader reader = MakePacketReader(payload);
        std::uint16_t x = 0;
        std::uint16_t y = 0;
        std::uint32_t id = 0;
        std::uint16_t look = 0;
        std::uint8_t colour = 0;
        std::uint8_t direction = 0;
        if (!SkipBytes(reader, at) || RemainingBytes(reader) < kSpawnEntryFields || !ReadU16(reader, x) ||
            !ReadU16(reader, y) || !ReadU32(reader, id) || !ReadU16(reader, look) || !ReadU8(reader, colour) ||
            !ReadU8(reader, direction)) {
            break;
        }
        CollectSeenId(session, id);
        // Looks from 0x8000 up to 0xBFFF are creatures, with the base taken off: 0x8005 is
        // creature look 5. Looks below and above that range are ground items.
        if (look >= kFirstCreatureLook && look < kFirstHighItemLook) {
            CreatureEntity creature;
            creature.id = id;
            creature.x = x;
            creature.y = y;
            creature.look = static_cast<std::uint16_t>(look - kFirstCreatureLook);
            creature.colour = colour;
            creature.direction = static_cast<std::uint8_t>(direction & 3);
            // The name is copied and the cache entry stays, so a later spawn of the same id finds
            // it again.
            if (auto name = session.npc_name_cache.find(id); name != session.npc_name_cache.end()) {
                creature.name = name->second;
            }
            AddOrUpdateCreature(world, creature);
        } else {
            GroundItemEntity item;
            item.id = id;
            item.x = x;
            item.y = y;
            // The sum is cut to 16 bits, which takes 0xC000 off a high look: 0xC005 + 0x4000 =
            // 0x10005, stored as 5.
            item.look = look < kFirstHighItemLook ? look : static_cast<std::uint16_t>(look + kHighItemLookShift);
            item.colour = colour;
            AddOrUpdateGroundItem(world, item);
        }
        CountSession(session, SessionCounter::EntitiesApplied);

        std::size_t extensions = 0;
        std::uint8_t extension_count = 0;
        // `at` never exceeds the payload size here, so the unsigned subtraction cannot wrap. An
        // entry with fewer than 18 bytes left counts as having no extensions.
        if (payload.size() - at >= kSpawnCountReach && ReadU8At(payload, at + kSpawnEntrySize - 1, extension_count)) {
            extensions = extension_count;
        }
        // An entry with two extensions takes 15 + 4 * 2 = 23 bytes. The last entry may lack its
        // tail; holding `at` at the payload's end makes a further entry find 0 bytes and stop the
        // loop.
        at += kSpawnEntrySize + kSpawnExtensionSize * extensions;
        if (at > payload.size()) at = payload.size();
    }
    if (applied < count) return FailPacket(error, "Jumlah entitas pada packet 0x07 tidak sesuai panjang payload.");
    return true;
}

bool ApplyWalkPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint32_t id = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t direction = 0;
    if (!ReadU32(reader, id) || !ReadU16(reader, x) || !ReadU16(reader, y) || !ReadU8(reader, direction)) {
        return FailPacket(error, "Packet gerak 0x0C terpotong.");
    }
    ApplyEntityWalk(*session.world, id, x, y, direction);
    // Runs after the walk: if the world does not hold the id, it is handed to the missing_object
    // callback, provided the cell is near the view.
    RequestUnknownWalker(session, id, x, y);
    CountSession(session, SessionCounter::Walks);
    return true;
}

bool ApplyRemoveEntityPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    std::uint32_t id = 0;
    if (!ReadU32At(payload, 0, id)) return FailPacket(error, "Packet hapus entitas terpotong.");
    WorldState& world = *session.world;
    // Has to precede DespawnEntity: once the entity is gone, FindLastPlace can offer only the
    // local character's cell for effects that stay.
    DetachLeavingEntity(session, id);
    DespawnEntity(world, id);
    // Otherwise an entity removed during a refresh would still count as seen at its end, and
    // cached looks for the id would be kept.
    session.ids_seen_since_map.erase(id);
    session.armour_cache.erase(id);
    session.salon_cache.erase(id);
    // Key 0 of the salon table is the local character's own look.
    if (id != 0) world.salon_looks.erase(id);
    EraseCached(session.appearance_cache, id);
    EraseCached(session.mount_cache, id);
    session.mantle_cache.erase(id);
    session.npc_name_cache.erase(id);
    CountSession(session, SessionCounter::Removals);
    return true;
}

bool ApplyDirectionPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint32_t id = 0;
    std::uint8_t direction = 0;
    if (!ReadU32(reader, id) || !ReadU8(reader, direction)) return FailPacket(error, "Packet arah 0x11 terpotong.");
    if (IsLocal(session, id)) {
        SetLocalFacing(*session.world, direction & 3);
    } else {
        SetEntityDirection(*session.world, id, direction);
    }
    CountSession(session, SessionCounter::DirectionChanges);
    return true;
}

bool ApplyHealthBarPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint32_t id = 0;
    std::uint8_t kind = 0;
    std::uint8_t percent = 0;
    if (!ReadU32(reader, id) || !ReadU8(reader, kind) || !ReadU8(reader, percent)) {
        return FailPacket(error, "Packet health 0x13 terpotong.");
    }
    // A percentage above 100 is ignored without an error: the packet counts as handled, but no
    // bar, number or counter changes.
    if (percent > 100) return true;
    SetHealthBar(*session.world, id, kind, percent);
    std::uint32_t amount = 0;
    // The amount is an optional tail. Without it the bar is still set and only the floating number
    // is left out.
    if (session.ui != nullptr && ReadU32(reader, amount)) {
        AddDamageNumber(*session.ui, id, static_cast<std::int32_t>(amount), kind);
    }
    CountSession(session, SessionCounter::HealthBars);
    return true;
}

bool ApplyActionPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint32_t id = 0;
    std::uint8_t action = 0;
    std::uint16_t units = 0;
    if (payload.size() < 9 || !ReadU32(reader, id) || !ReadU8(reader, action) || !ReadU16(reader, units)) {
        return FailPacket(error, "Packet action 0x1A terpotong.");
    }
    WorldState& world = *session.world;
    // 40 units make 400 ms. The value is widened before multiplying, so the largest, 65535 units,
    // gives 655350 ms without overflow.
    const std::uint32_t duration = std::uint32_t{units} * kActionUnitMs;
    bool applied = true;
    if (IsLocal(session, id)) {
        StartLocalAction(world, action, duration);
    } else {
        applied = StartEntityAction(world, id, action, duration);
    }
    const std::uint32_t sound = GetActionSoundId(action);
    // The sound needs an action that was really started, a sound id other than 0, an audio device
    // and an entity that is a character. A failed sound is only printed; the packet still
    // succeeds.
    if (applied && sound != 0 && session.audio != nullptr &&
        GetEntityKind(world, id, session.own_id) == EntityKind::Character) {
        std::string audio_error;
        if (PlaySoundEffect(*session.audio, sound, audio_error)) {
            CountSession(session, SessionCounter::Sounds);
        } else {
            PrintTerminalLine(stderr, "[Audio expression] " + audio_error);
        }
    }
    CountSession(session, SessionCounter::Actions);
    return true;
}

// Builds one record from the packet, lets a cached appearance replace its look, and then stores it
// as the local character or as an entity. The remaining cached looks come last, because their
// setters need the character in place. If the layout cannot be read, the world is left as it was.
bool ApplyCharacterPacket(ProtocolSession& session, std::span<const std::uint8_t> payload, std::string& error) {
    PacketReader reader = MakePacketReader(payload);
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t direction = 0;
    std::uint32_t id = 0;
    if (payload.size() < kCharacterHeadSize || !ReadU16(reader, x) || !ReadU16(reader, y) ||
        !ReadU8(reader, direction) || !ReadU32(reader, id)) {
        return FailPacket(error, "Packet karakter 0x33 terpotong.");
    }
    CharacterEntity record = ConstructCharacterEntity();
    record.id = id;
    record.x = x;
    record.y = y;
    record.direction = static_cast<std::uint8_t>(direction & 3);
    // Noted before the layout is checked, so a character whose new record is unreadable still
    // counts as seen, and the copy already in the world survives the refresh.
    CollectSeenId(session, id);

    // The id alone picks the layout: creature and NPC ids use the NPC form, and ids outside those
    // two ranges use the player form.
    const bool player = GetEntityIdRange(id) != EntityIdRange::Creature && GetEntityIdRange(id) != EntityIdRange::Npc;
    if (player ? !ParsePlayerCharacter(payload, record, error) : !ParseNpcCharacter(payload, record, error)) {
        return false;
    }
    TakeCachedAppearance(session, record);

    if (IsLocal(session, id)) {
        PlaceLocalCharacter(session, record);
    } else {
        AddOrUpdateCharacter(*session.world, record);
    }
    ApplyCachedLooks(session, id);
    ApplyWaitingExtensions(session, id);
    CountSession(session, SessionCounter::EntitiesApplied);
    return true;
}

void BeginViewRefresh(ProtocolSession& session) {
    // A refresh counts as begun only if ids are already being collected. Without that, the seen
    // set would be incomplete and the end would remove entities that are still there.
    session.refresh_begun = session.refresh_collecting;
}

bool ApplyRefreshEndPacket(ProtocolSession& session) {
    // Both flags are needed before anything is removed; an end packet on its own only resets the
    // state and settles the veil.
    if (session.refresh_collecting && session.refresh_begun) {
        // Detaching comes first, while the leaving characters and creatures can still be looked up
        // for their last place.
        DetachLeavingCharacters(session);
        DetachLeavingCreatures(session);
        const std::unordered_set<std::uint32_t>& seen = session.ids_seen_since_map;
        RemoveEntitiesNotIn(*session.world, seen);
        // The own id stays even if the refresh did not mention it, so looks cached for the local
        // character are not lost. The NPC names below get no such exception.
        const auto stays = [&](std::uint32_t id) { return id == session.own_id || seen.count(id) != 0; };
        std::erase_if(session.npc_name_cache, [&](const auto& entry) { return seen.count(entry.first) == 0; });
        std::erase_if(session.armour_cache, [&](const auto& entry) { return !stays(entry.first); });
        std::erase_if(session.salon_cache, [&](const auto& entry) { return !stays(entry.first); });
        KeepCachedIf(session.appearance_cache, stays);
        KeepCachedIf(session.mount_cache, stays);
    }
    // Reset only after the clean-up above, which reads the flags and the seen ids; the next
    // refresh starts from an empty set.
    session.refresh_collecting = false;
    session.refresh_begun = false;
    session.ids_seen_since_map.clear();
    CountSession(session, SessionCounter::RefreshEnds);
    if (session.ui != nullptr && session.ui->veil_active) {
        UiState& ui = *session.ui;
        // The veil lasts at least 180 ms from its start: an end packet after 50 ms lets it run to
        // 180, and one after 500 ms ends it at once.
        ui.veil_end = std::max(GetUiTicks(), ui.veil_start + kRefreshVeilGraceMs);
    }
    return true;
}

// Reports an entity that walks near the view but is not in the world, so that it can be asked for.
// Nothing happens without a callback, for id 0, for the local character, or while the map's size
// is unknown.
void RequestUnknownWalker(ProtocolSession& session, std::uint32_t id, std::int32_t x, std::int32_t y) {
    if (!session.missing_object || id == 0 || IsLocal(session, id)) return;
    const WorldState& world = *session.world;
    if (FindCreature(world, id) != nullptr || FindGroundItem(world, id) != nullptr ||
        FindCharacter(world, id) != nullptr) {
        // The entity has arrived, so its time of asking is forgotten; if it goes missing again it
        // can be asked for at once.
        session.asked_ids.erase(id);
        return;
    }
    if (world.view->map_grid.width < 1 || world.view->map_grid.height < 1) return;
    if (!IsCellNearView(world, x, y)) return;
    const std::uint64_t now = GetUiTicks();
    // One id is asked for at most once a second: after a request at 5000, a walk at 5999 is
    // skipped and one at 6000 asks again.
    if (auto asked = session.asked_ids.find(id);
        asked != session.asked_ids.end() && now - asked->second < kAskAgainMs) {
        return;
    }
    // When the table is full, entries older than the waiting time are cleared, as they no longer
    // hold anything back. If that frees no room, the request is dropped, and a later walk can try
    // again.
    if (session.asked_ids.size() >= kMaxAskedIds) {
        std::erase_if(session.asked_ids, [now](const auto& entry) { return now - entry.second >= kAskAgainMs; });
        if (session.asked_ids.size() >= kMaxAskedIds) return;
    }
    // The time is stored only if the callback accepted the request, so a failed one does not block
    // the next walk from asking.
    if (session.missing_object(id)) session.asked_ids.insert_or_assign(id, now);
}

void DetachLeavingCharacters(ProtocolSession& session) {
    DetachEntitiesNotSeen(session, session.world->characters);
}

void DetachLeavingCreatures(ProtocolSession& session) {
    DetachEntitiesNotSeen(session, session.world->creatures);
}

// Call this while the entity is still in the world, so that effects left behind get its real last
// cell. The effects and the interface are both optional, and a session without them skips that
// step.
void DetachLeavingEntity(ProtocolSession& session, std::uint32_t id) {
    if (session.effects != nullptr) DetachEntityEffects(*session.effects, id, FindLastPlace(*session.world, id));
    if (session.ui != nullptr) RemoveSpeechBubble(*session.ui, id);
}
