/*
 * Applies raw server packets to a scratch protocol session and checks which characters, creatures
 * and names its world then holds, also after packets that must be refused. The appearance group
 * creates that session and world and stores them in the shared state; the three groups after it
 * use the stored pointer without a test, so it has to run first. The capability group then
 * installs the map loader for the map packets of the name and refresh groups. Entities stay in the
 * world from one group to the next, so leftovers are removed before a count is taken.
 */
#include "client/selftest/npc_map_checks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/session/connection/packet_frame.h"
#include "client/session/connection/server_connection.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/world/entity_model.h"
#include "client/shell/preview/sample_packets.h"
#include "common/byte_order.h"

namespace {

using Payload = std::vector<std::uint8_t>;

constexpr std::uint8_t kSpawnPacket = 0x07;
constexpr std::uint8_t kRemovePacket = 0x0E;
constexpr std::uint8_t kMapPacket = 0x15;
constexpr std::uint8_t kRefreshEndPacket = 0x22;
constexpr std::uint8_t kMapCharacterPacket = 0x33;
constexpr std::uint8_t kNoticePacket = 0x58;
constexpr std::uint8_t kCapabilityRequest = 0x86;
constexpr std::uint8_t kNpcNamePacket = 0x87;

// Works on a copy, so the caller's packet stays whole. The payload must not be empty.
Payload WithoutLastByte(Payload payload) {
    payload.pop_back();
    return payload;
}

// ---- Group 58 ----

constexpr std::uint32_t kGuardId = 0xC0000001;
constexpr std::string_view kGuardName = "Penjaga Kota";
// Offsets in the sample NPC record of 0x33.
constexpr std::size_t kLookIdAt = 5;
constexpr std::size_t kLookStateAt = 11;
// Six bytes from here are overwritten by kArmedLook: 00 49 is armour 73 and 09 its colour, 00 56
// is weapon 86 and 0C its colour 12.
constexpr std::size_t kLookArmourAt = 21;
constexpr std::size_t kLookNameLengthAt = 54;
// Armour 73 in colour 9, sword 86 in colour 12.
constexpr std::array<std::uint8_t, 6> kArmedLook = {0x00, 0x49, 0x09, 0x00, 0x56, 0x0C};
// One id just below 0x40000000, one above it and the last one below 0xC0000000: the guard's own id
// lies beyond this range.
constexpr std::array<std::uint32_t, 3> kCreatureRangeIds = {0x3FFFFFFF, 0x40000010, 0xBFFFFFFF};

// The world's one character, or null when it holds none or several.
const CharacterEntity* OnlyCharacter(const WorldState& world) {
    // Null for several characters makes a packet that added a second entity instead of updating
    // the first one fail. The callers ask again after each packet and do not keep the pointer.
    return GetCharacterCount(world) == 1 ? &GetCharacters(world)[0] : nullptr;
}

bool IsGuardAsSent(const CharacterEntity* guard) {
    return guard != nullptr && guard->name == kGuardName && guard->appearance.face == 6 &&
           guard->appearance.hair_colour == 5 && guard->appearance.armour == 3 &&
           guard->appearance.weapon_kind == WeaponKind::None && guard->appearance.shield == -1;
}

bool IsArmedCreature(const CharacterEntity* creature) {
    return creature != nullptr && creature->name == kGuardName && creature->appearance.armour == 73 &&
           creature->appearance.armour_colour == 9 && creature->appearance.weapon_kind == WeaponKind::Sword &&
           creature->appearance.weapon_number == 86 && creature->appearance.weapon_colour == 12 &&
           creature->appearance.shield == -1;
}

// ---- Group 60 ----

constexpr std::uint32_t kSpringId = 0xC0000016;
// Its top bit is set, so the id would turn negative in a signed 32-bit number.
constexpr std::uint32_t kLateNpcId = 3489665588;  // D0 00 12 34
// Must equal the first two bytes of kNameMapPacket, 03 ED, since a name for another map is not
// applied.
constexpr std::uint16_t kNameMap = 1005;
// Map 1005 of 256 x 256 cells, no title, default light.
const Payload kNameMapPacket = {0x03, 0xED, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
constexpr std::size_t kSpawnIdAt = 6;
constexpr std::size_t kSpawnDirectionAt = 13;
constexpr std::size_t kFirstNameByteAt = 8;

// The sample's id is overwritten in place, bytes 6 to 9; position and look stay those of the
// sample.
Payload SpawnOf(std::uint32_t id) {
    Payload spawn = BuildSampleNpcSpawnPacket(11, 7);
    WriteBe32(spawn.data() + kSpawnIdAt, id);
    return spawn;
}

// A missing creature gives false, so a check for the empty name also proves that the creature is
// there.
bool CreatureNamed(const WorldState& world, std::uint32_t id, std::string_view name) {
    const CreatureEntity* creature = FindCreature(world, id);
    return creature != nullptr && creature->name == name;
}

// ---- Group 61 ----

constexpr std::uint32_t kUnlistedCreature = 0x00003001;
constexpr std::uint32_t kListedCreature = 0x00003002;
// Map 1001, then creature 0x3002 of look 2 at (11, 12), facing down.
const Payload kRefreshMapPacket = {0x03, 0xE9, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
const Payload kListedSpawn = {0x00, 0x01, 0x00, 0x0B, 0x00, 0x0C, 0x00, 0x00, 0x30, 0x02, 0x80, 0x02, 0x00, 0x02};

}  // namespace

bool RunNpcAppearanceGroup(SelfTestContext& context, SelfTestState& state) {
    state.npc_world = std::make_unique<ScratchWorld>();
    ProtocolSession& session = state.npc_world->session;
    WorldState& world = state.npc_world->world;
    std::string& error = context.error;

    const Payload guard = BuildSampleNpcLookPacket();
    if (!ApplyServerPacket(session, kMapCharacterPacket, guard, error) || !IsGuardAsSent(OnlyCharacter(world))) {
        return ReportSelfTestFailure("full NPC 0x33/name decoded as compact PC.");
    }
    // One byte short, the packet must be refused as a whole, and the guard keeps the look from the
    // packet before.
    if (ApplyServerPacket(session, kMapCharacterPacket, WithoutLastByte(guard), error) ||
        !IsGuardAsSent(OnlyCharacter(world))) {
        return ReportSelfTestFailure("truncated NPC changed the existing look.");
    }

    Payload hidden = BuildSampleNpcLookPacket();
    // State 5 with a name length of 0, cut right behind that length byte. It carries the guard's
    // id, so the update has to clear the old name and not keep it for want of a new one.
    hidden[kLookStateAt] = 5;
    hidden[kLookNameLengthAt] = 0;
    hidden.resize(kLookNameLengthAt + 1);
    const bool hidden_applied = ApplyServerPacket(session, kMapCharacterPacket, hidden, error);
    const CharacterEntity* shown = FindCharacter(world, kGuardId);
    if (!hidden_applied || shown == nullptr || !shown->name.empty() || shown->appearance.state != 5) {
        return ReportSelfTestFailure("hidden NPC name persisted.");
    }

    // OnlyCharacter demands a single entity, so the guard has to go before the loop, and each
    // armed creature at the end of its round.
    RemoveEntity(world, kGuardId);
    for (const std::uint32_t id : kCreatureRangeIds) {
        Payload armed = BuildSampleNpcLookPacket();
        WriteBe32(armed.data() + kLookIdAt, id);
        std::copy(kArmedLook.begin(), kArmedLook.end(), armed.begin() + kLookArmourAt);
        // These ids are stored among the characters, because they have a full human look, yet
        // their kind must still be Creature.
        if (!ApplyServerPacket(session, kMapCharacterPacket, armed, error) || !IsArmedCreature(OnlyCharacter(world)) ||
            GetEntityKind(world, id, GetOwnCharacterId(session)) != EntityKind::Creature) {
            return ReportSelfTestFailure("human mob full look/name decoded as PC.");
        }
        if (ApplyServerPacket(session, kMapCharacterPacket, WithoutLastByte(armed), error) ||
            OnlyCharacter(world) == nullptr || OnlyCharacter(world)->appearance.armour != 73) {
            return ReportSelfTestFailure("truncated human mob changed appearance.");
        }
        RemoveEntity(world, id);
    }
    return true;
}

bool RunCapabilityRequestGroup(SelfTestContext& context, SelfTestState& state) {
    context.error.clear();
    // The NPC session's map loader for the groups that follow: every map loads, nothing else happens.
    SetMapLoaderCallback(state.npc_world->session, [](std::int16_t, std::uint16_t, std::uint16_t, const std::string&,
                                                      std::string&) { return true; });
    for (int extension = 0; extension <= 1; ++extension) {
        Packet request;
        // The last byte is the extension plus one: 1 for extension 0 and 2 for extension 1.
        const Payload marker = {'C', 'L', 'X', static_cast<std::uint8_t>(extension + 1)};
        if (!ParsePacketFrame(BuildCapabilityRequest(extension), request, context.error) ||
            request.opcode != kCapabilityRequest || request.payload != marker) {
            return ReportSelfTestFailure("Classic capability marker incorrect.");
        }
    }
    return true;
}

bool RunNpcNameGroup(SelfTestContext& context, SelfTestState& state) {
    ProtocolSession& session = state.npc_world->session;
    WorldState& world = state.npc_world->world;
    const auto apply = [&](std::uint8_t opcode, const Payload& payload) {
        return ApplyServerPacket(session, opcode, payload, context.error);
    };
    const auto name_packet = [](std::uint32_t id, std::string_view name, std::uint16_t map = kNameMap) {
        return BuildSampleNpcNamePacket(id, name, map);
    };
    const Payload spring_spawn = SpawnOf(kSpringId);

    if (!apply(kMapPacket, kNameMapPacket) || !apply(kSpawnPacket, spring_spawn) || GetCreatureCount(world) != 1 ||
        !CreatureNamed(world, kSpringId, "") || !apply(kNpcNamePacket, name_packet(kSpringId, "Spring")) ||
        !CreatureNamed(world, kSpringId, "Spring")) {
        return ReportSelfTestFailure("live sprite NPC 0x87/name missing.");
    }

    // The rest fails without a line.
    Payload turned = spring_spawn;
    // The same creature is sent again, turned but without a name of its own. The name it was given
    // earlier must stay.
    turned[kSpawnDirectionAt] = 3;
    if (!apply(kSpawnPacket, turned) || !CreatureNamed(world, kSpringId, "Spring")) return false;
    if (!apply(kNpcNamePacket, name_packet(kSpringId, "New Name")) || !CreatureNamed(world, kSpringId, "New Name")) {
        return false;
    }

    Payload control_byte = name_packet(kSpringId, "Spring");
    control_byte[kFirstNameByteAt] = 0x00;
    // Four packets to refuse: one byte short, an id below the NPC range, a zero byte as first
    // letter, and a name of 64 letters. The name is compared after the loop, so a refusal that
    // still changed something would show.
    const std::array<Payload, 4> refused = {WithoutLastByte(name_packet(kSpringId, "Spring")),
                                            name_packet(0x40000016, "Ordinary Mob"), control_byte,
                                            name_packet(kSpringId, std::string(64, 'A'))};
    for (const Payload& payload : refused) {
        if (apply(kNpcNamePacket, payload)) return false;
    }
    if (!CreatureNamed(world, kSpringId, "New Name")) return false;

    // A name for map 1004 is accepted as a packet but must not touch the creature on map 1005. An
    // empty name for the right map does apply and clears the old one.
    if (!apply(kNpcNamePacket, name_packet(kSpringId, "Other Map", kNameMap - 1)) ||
        !CreatureNamed(world, kSpringId, "New Name") || !apply(kNpcNamePacket, name_packet(kSpringId, "")) ||
        !CreatureNamed(world, kSpringId, "")) {
        return false;
    }

    RemoveEntity(world, kSpringId);
    const Payload late_spawn = SpawnOf(kLateNpcId);
    Payload late_id(4);
    WriteBe32(late_id.data(), kLateNpcId);
    // The name comes before its creature and has to wait for the spawn. The remove packet then
    // drops it, so the same creature spawned again has no name.
    if (!apply(kNpcNamePacket, name_packet(kLateNpcId, "NPC Baru")) || !apply(kSpawnPacket, late_spawn) ||
        !CreatureNamed(world, kLateNpcId, "NPC Baru") || !apply(kRemovePacket, late_id) ||
        !apply(kSpawnPacket, late_spawn) || !CreatureNamed(world, kLateNpcId, "")) {
        return false;
    }

    RemoveEntity(world, kLateNpcId);
    // The creature is absent, so this name is still waiting when the session is reset. After the
    // reset, map and spawn are sent as at the start, and the creature must appear without it.
    if (!apply(kNpcNamePacket, name_packet(kLateNpcId, "Before Logout"))) return false;
    ResetProtocolSession(session);
    return apply(kMapPacket, kNameMapPacket) && apply(kSpawnPacket, late_spawn) && CreatureNamed(world, kLateNpcId, "");
}

bool RunViewRefreshGroup(SelfTestContext& context, SelfTestState& state) {
    ProtocolSession& session = state.npc_world->session;
    WorldState& world = state.npc_world->world;
    // Group 60 leaves this creature behind, and the count at the end allows one. The error text is
    // cleared too, since the refused packets of that group used the same string and the failure
    // line below prints it.
    RemoveEntity(world, kLateNpcId);
    context.error.clear();
    CreatureEntity unlisted;
    unlisted.id = kUnlistedCreature;
    unlisted.x = 10;
    unlisted.y = 10;
    unlisted.look = 1;
    unlisted.direction = 2;
    // Put into the world directly, so no packet of the sequence below mentions it.
    AddOrUpdateCreature(world, unlisted);

    const auto apply = [&](std::uint8_t opcode, const Payload& payload) {
        return ApplyServerPacket(session, opcode, payload, context.error);
    };
    const std::uint32_t own = GetOwnCharacterId(session);
    // The map packet opens the sequence and 0x22 ends it. By then the creature spawned in between
    // must be the one left, and the one added by hand must be gone.
    if (!apply(kMapPacket, kRefreshMapPacket) || !apply(kSpawnPacket, kListedSpawn) || !apply(kNoticePacket, {0x00}) ||
        !apply(kRefreshEndPacket, {}) || GetCreatureCount(world) != 1 ||
        GetEntityKind(world, kUnlistedCreature, own) != EntityKind::None ||
        GetEntityKind(world, kListedCreature, own) != EntityKind::Creature) {
        return ReportSelfTestFailure("transaksi entity 0x15/0x58/0x22 tidak membuang target lama. " + context.error);
    }
    return true;
}
