/*
 * Feeds hand-built server packets to a session and reads the resulting state back through its
 * accessors. The checks of blindness, weather, map light, GM light and shaking share one path: a
 * valid packet sets the value, a malformed one must not get through, and a reset brings back the
 * start value. The death checks work mainly on the world's entities and move its clock by hand, so
 * no real time passes. The order of steps matters, since many start from the state left by the one
 * before.
 */
#include "client/selftest/session_state_checks.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/session/connection/packet_frame.h"
#include "client/session/connection/payload_io.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"

namespace {

using Payload = std::vector<std::uint8_t>;

constexpr std::uint8_t kStatusPacket = 0x08;
constexpr std::uint8_t kStateHealthPacket = 0x13;
constexpr std::uint8_t kStateMapPacket = 0x15;
constexpr std::uint8_t kStateSoundPacket = 0x19;
constexpr std::uint8_t kWeatherPacket = 0x1F;
constexpr std::uint8_t kStateRemovePacket = 0x5F;
constexpr std::uint8_t kShockPacket = 0x88;
constexpr std::uint8_t kStateGmLightPacket = 0x8D;

// The payload travels the way a received one does: framed, scrambled, and parsed back before it is applied.
bool ApplyFramed(ProtocolSession& session, std::uint8_t opcode, const Payload& payload, std::string& error) {
    Packet packet;
    return ParsePacketFrame(BuildPacketFrame(opcode, payload), packet, error) &&
           ApplyServerPacket(session, packet.opcode, packet.payload, error);
}

// ---- Group 37 ----

// The status packet's optional blocks, announced by bits of byte 0, lie before its 11-byte trailer.
constexpr std::uint8_t kAttributeBlock = 0x40;
constexpr std::uint8_t kVitaMagicBlock = 0x20;
constexpr std::uint8_t kExpGoldBlock = 0x10;
constexpr std::size_t kStatusTrailer = 11;
// Set, cleared, set by any value but 0, cleared.
constexpr std::array<std::uint8_t, 4> kBlindValues = {1, 0, 255, 0};

// Finds where the trailer starts: one byte of flags, then 23 bytes for the attribute block and 8
// for each of the other two, counted only when their bit is set. Flags 0x50 give 1 + 23 + 8 = 32,
// and all three bits, 0x70, give 40.
std::size_t StatusTrailerOffset(std::uint8_t flags) {
    return 1 + ((flags & kAttributeBlock) != 0 ? 23 : 0) + ((flags & kVitaMagicBlock) != 0 ? 8 : 0) +
           ((flags & kExpGoldBlock) != 0 ? 8 : 0);
}

// ---- Group 39 ----

// Map 546 of 40 x 40 cells, two bytes the client skips, then the title as a short text.
Payload MapPacket(std::string_view title) {
    // The numbers are big-endian: 0x0222 is 546 and 0x0028 is 40. The length of the title decides
    // where a light value behind it begins.
    Payload payload = {0x02, 0x22, 0x00, 0x28, 0x00, 0x28, 0x00, 0x00};
    AppendShortString(payload, title);
    return payload;
}

Payload WithLight(Payload payload, std::uint16_t light) {
    AppendBe16(payload, light);
    return payload;
}

// A raw light and the percent it has to become. Between 1 and 232 that is raw * 100 / 232, rounded
// to the nearest: 10 gives 4.3 and so 4, while 20 gives 8.6 and so 9. Raw 1 rounds down to 0
// percent, although raw 0 means full light.
struct StateLightCase {
    std::uint16_t raw;
    std::uint8_t percent;
};
// 0 and everything from 232 up are full light.
constexpr std::array<StateLightCase, 9> kStateLightCases = {
    {{0, 100}, {1, 0}, {10, 4}, {20, 9}, {46, 20}, {116, 50}, {232, 100}, {255, 100}, {65535, 100}}};

// ---- Group 46 ----

constexpr std::uint32_t kDyingCreature = 98704;
constexpr std::uint32_t kObservedCreature = 1073742080;
constexpr std::uint32_t kReturningCharacter = 98701;
constexpr std::uint32_t kReturningCreature = 98702;
constexpr std::uint32_t kHiddenDeadCreature = 98703;
constexpr std::int32_t kReturningFace = 87;

CreatureEntity TestCreature(std::uint32_t id) {
    CreatureEntity creature;
    creature.id = id;
    creature.x = 2;
    creature.y = 2;
    creature.look = 14;
    return creature;
}

// False for a creature that is gone as well as for a living one, so true proves both that it is
// still in the world and that it is fading.
bool IsDying(const WorldState& world, std::uint32_t id) {
    const CreatureEntity* creature = FindCreature(world, id);
    return creature != nullptr && creature->dying;
}

// A creature that died (its bar shows 0 %) and is destroyed twice, with a late look between, fades once.
bool DyingCreatureFadesOnce(SelfTestContext&) {
    ScratchWorld a;
    WorldState& world = a.world;
    AddOrUpdateCreature(world, TestCreature(kDyingCreature));
    SetHealthBar(world, kDyingCreature, 0, 0);
    // The bar at 0 makes this despawn a death fade; without it the creature would be parked, as in
    // ParkedEntitiesReturn.
    DespawnEntity(world, kDyingCreature);
    // 0.3 s of the fade have gone when the second destroy and the late look arrive. If either
    // started the fade anew, the creature would still be there after the next 0.3 s; if it runs
    // on, 0.6 s in total is past its end.
    AdvanceWorld(world, 0.3f);
    DespawnEntity(world, kDyingCreature);
    AddOrUpdateCreature(world, TestCreature(kDyingCreature));
    if (!IsDying(world, kDyingCreature)) return ReportSelfTestFailure("late LOOK restarted death.");
    // No animation data in a scratch world: the fade lasts its default 500 ms from the first destroy.
    AdvanceWorld(world, 0.3f);
    return GetCreatureCount(world) == 0 || ReportSelfTestFailure("duplicate destroy extended death.");
}

// Two sessions watching the same death through the health and removal packets both see the fade end.
bool ObserversSeeTheDeath(SelfTestContext& context) {
    // The first four bytes, 0x40000100, are kObservedCreature (1073742080) in big-endian order, so
    // a change of that constant has to be made in both payloads too. The zeros behind it in the
    // health packet empty the bar, which makes the removal a death.
    const Payload health = {0x40, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const Payload removal = {0x40, 0x00, 0x01, 0x00};
    std::array<ScratchWorld, 2> observers;
    for (ScratchWorld& observer : observers) {
        AddOrUpdateCreature(observer.world, TestCreature(kObservedCreature));
        if (!ApplyServerPacket(observer.session, kStateHealthPacket, health, context.error) ||
            !ApplyServerPacket(observer.session, kStateRemovePacket, removal, context.error)) {
            return ReportSelfTestFailure("observer death packets.");
        }
    }
    for (ScratchWorld& observer : observers) {
        if (!IsDying(observer.world, kObservedCreature)) return ReportSelfTestFailure("observer fade.");
        AdvanceWorld(observer.world, 0.6f);
        if (GetCreatureCount(observer.world) != 0) return ReportSelfTestFailure("observer afterimage.");
    }
    return true;
}

// A parked entity comes back with its next walk as it was, but not once removed, dead or left on the old map.
bool ParkedEntitiesReturn(SelfTestContext&) {
    ScratchWorld d;
    WorldState& world = d.world;
    CharacterEntity character = ConstructCharacterEntity();
    character.id = kReturningCharacter;
    character.x = 2;
    character.y = 2;
    character.name = "Wulan";
    character.name_present = true;
    character.appearance.face = kReturningFace;
    AddOrUpdateCharacter(world, character);
    // The character is alive, so this despawn parks it. The walk brings no look with it, so the
    // face 87 found afterwards can only come from the parked record.
    DespawnEntity(world, kReturningCharacter);
    ApplyEntityWalk(world, kReturningCharacter, 2, 2, 0);
    if (GetCharacterCount(world) != 1 || GetCharacters(world)[0].appearance.face != kReturningFace) {
        return ReportSelfTestFailure("known PC does not return on movement.");
    }

    AddOrUpdateCreature(world, TestCreature(kReturningCreature));
    DespawnEntity(world, kReturningCreature);
    ApplyEntityWalk(world, kReturningCreature, 2, 2, 0);
    if (GetCreatureCount(world) != 1) return ReportSelfTestFailure("known mob reentry.");

    SetHealthBar(world, kReturningCreature, 0, 0);
    DespawnEntity(world, kReturningCreature);
    // Dead and then removed outright: the walk must find no parked copy under this id.
    RemoveEntity(world, kReturningCreature);
    ApplyEntityWalk(world, kReturningCreature, 2, 2, 0);
    if (GetCreatureCount(world) != 0) return ReportSelfTestFailure("dead mob resurrected.");

    AddOrUpdateCreature(world, TestCreature(kHiddenDeadCreature));
    DespawnEntity(world, kHiddenDeadCreature);
    // This creature is parked alive and dies while parked. Neither the second destroy nor the walk
    // may bring back the copy that was stored before its death.
    SetHealthBar(world, kHiddenDeadCreature, 0, 0);
    DespawnEntity(world, kHiddenDeadCreature);
    ApplyEntityWalk(world, kHiddenDeadCreature, 2, 2, 0);
    if (GetCreatureCount(world) != 0) return ReportSelfTestFailure("hidden dead mob resurrected.");

    DespawnEntity(world, kReturningCharacter);
    // Clearing the entities has to drop the parked records too, or the walk would bring the
    // character back on the next map with its old look.
    ClearEntities(world);
    ApplyEntityWalk(world, kReturningCharacter, 2, 2, 0);
    return GetCharacterCount(world) == 0 || ReportSelfTestFailure("old map appearance restored.");
}

}  // namespace

bool RunSoundIdZeroGroup(SelfTestContext& context, SelfTestState&) {
    const auto sounds = static_cast<std::size_t>(SessionCounter::Sounds);
    // The live session may have counted sounds already, so the count is compared with its value
    // before the packet and not with 0.
    const std::uint64_t played = GetSessionCounters(context.session)[sounds];
    context.error.clear();
    const bool ignored =
        ApplyServerPacket(context.session, kStateSoundPacket, {0x00, 0x03, 0x00, 0x00}, context.error) &&
        context.error.empty() && GetSessionCounters(context.session)[sounds] == played;
    return ignored || ReportSelfTestFailure("sound id 0 pada packet 0x19 tidak diabaikan.");
}

bool RunBlindStatusGroup(SelfTestContext& context, SelfTestState& state) {
    ProtocolSession& session = state.status_world->session;
    // The block bits are 0x10, 0x20 and 0x40, so shifting 0 to 7 left by four gives every
    // combination of them. Layout 5 is 0x50: its trailer starts at 32, the blind byte is at 33 and
    // the payload has 43 bytes.
    for (unsigned layout = 0; layout < 8; ++layout) {
        const auto flags = static_cast<std::uint8_t>(layout << 4);
        const std::size_t p = StatusTrailerOffset(flags);
        Payload status(p + kStatusTrailer, 0);
        status[0] = flags;
        for (const std::uint8_t blind : kBlindValues) {
            status[p + 1] = blind;
            if (!ApplyFramed(session, kStatusPacket, status, context.error) || IsBlind(session) != (blind != 0)) {
                return ReportSelfTestFailure("blind status trailer offset/clear.");
            }
        }

        // The values above end with 0, so the flag is set again first. The shortened payload still
        // contains the blind byte, now 0, but lacks the nine trailer bytes after it. An incomplete
        // trailer must not count, even though the byte in question has arrived.
        status[p + 1] = 1;
        ApplyServerPacket(session, kStatusPacket, status, context.error);
        status.resize(p + 2);
        status[p + 1] = 0;
        ApplyServerPacket(session, kStatusPacket, status, context.error);
        if (!IsBlind(session)) return ReportSelfTestFailure("truncated trailer cleared blind.");

        context.error.clear();
        ResetProtocolSession(session);
        if (IsBlind(session)) return ReportSelfTestFailure("blind leaked to next login.");
    }
    ReportSelfTestOk("blind encrypted status, 8 stat layouts, clear, truncated trailer and logout.");
    return true;
}

bool RunWeatherGroup(SelfTestContext& context, SelfTestState&) {
    ScratchWorld scratch;
    ProtocolSession& session = scratch.session;
    // The loop ends on 3, which gives the checks below something to lose: the refused 4 must leave
    // 3 standing, and the reset must turn it into 0.
    for (std::uint8_t weather = 0; weather <= 3; ++weather) {
        if (!ApplyFramed(session, kWeatherPacket, {weather}, context.error) || GetWeather(session) != weather) {
            return ReportSelfTestFailure("weather 0x1F parse/state.");
        }
    }
    context.error.clear();
    if (ApplyServerPacket(session, kWeatherPacket, {4}, context.error) || GetWeather(session) != 3) {
        return ReportSelfTestFailure("invalid weather changed active state.");
    }
    ResetProtocolSession(session);
    if (GetWeather(session) != 0) return ReportSelfTestFailure("weather leaked to next login.");
    ReportSelfTestOk("sun/rain/snow/bird weather packet and logout clear.");
    return true;
}

bool RunMapLightGroup(SelfTestContext& context, SelfTestState&) {
    ScratchWorld scratch;
    ProtocolSession& session = scratch.session;
    std::string& error = context.error;
    // This loader accepts the map without opening a file, so the light checks need no map data.
    SetMapLoaderCallback(
        session, [](std::int16_t, std::uint16_t, std::uint16_t, const std::string&, std::string&) { return true; });
    for (const StateLightCase& light : kStateLightCases) {
        if (!ApplyServerPacket(session, kStateMapPacket, WithLight(MapPacket("Map"), light.raw), error) ||
            GetMapLightPercent(session) != light.percent) {
            return ReportSelfTestFailure("map light 0x15 raw normalization.");
        }
    }

    // Raw 46 is 20 percent and a missing light is 100, so the value read after each step tells
    // which packet was last accepted. The empty title also moves the light to another offset than
    // the title used above.
    const Payload dim = WithLight(MapPacket(""), 46);
    const Payload one_light_byte(dim.begin(), dim.end() - 1);
    const Payload no_light = MapPacket("");
    const auto percent_is = [&session](std::uint8_t percent) { return GetMapLightPercent(session) == percent; };
    if (!ApplyServerPacket(session, kStateMapPacket, dim, error) || !percent_is(20)) return false;
    if (ApplyServerPacket(session, kStateMapPacket, one_light_byte, error) || !percent_is(20)) return false;
    if (!ApplyServerPacket(session, kStateMapPacket, no_light, error) || !percent_is(100)) return false;
    // Back to 20 before the failing load: no_light would raise it to 100 if the light were taken
    // before the loader had agreed.
    if (!ApplyServerPacket(session, kStateMapPacket, dim, error) || !percent_is(20)) return false;
    SetMapLoaderCallback(session,
                         [](std::int16_t, std::uint16_t, std::uint16_t, const std::string&, std::string& refusal) {
                             refusal = "map uji ditolak.";
                             return false;
                         });
    if (ApplyServerPacket(session, kStateMapPacket, no_light, error) || !percent_is(20)) return false;
    ResetProtocolSession(session);
    if (!percent_is(100)) return false;

    ReportSelfTestOk(
        "server map light for all players, default, title offsets, truncated packet, failed load and logout.");
    return true;
}

bool RunGmLightGroup(SelfTestContext& context, SelfTestState&) {
    ScratchWorld scratch;
    ProtocolSession& session = scratch.session;
    if (!ApplyServerPacket(session, kStateGmLightPacket, {0x01, 0x63}, context.error) ||
        !HasGmLightAuthority(session) || GetGmLightLevel(session) != 99) {
        return ReportSelfTestFailure("CLX/8 GM authority packet.");
    }
    context.error.clear();
    if (ApplyServerPacket(session, kStateGmLightPacket, {0x02, 0x63}, context.error) ||
        GetGmLightLevel(session) != 99) {
        return ReportSelfTestFailure("malformed CLX/8 changed GM authority.");
    }
    ResetProtocolSession(session);
    if (HasGmLightAuthority(session) || GetGmLightLevel(session) != 0) {
        return ReportSelfTestFailure("GM authority leaked to next login.");
    }
    ReportSelfTestOk("CLX/8 GM-only light authority and logout clear.");
    return true;
}

bool RunScreenShakeGroup(SelfTestContext& context, SelfTestState&) {
    // No interface state on the scratch session, so the player's shake option does not apply.
    ScratchWorld scratch;
    WorldState& world = scratch.world;
    using Offset = std::pair<std::int32_t, std::int32_t>;
    // The bytes 0x01 0x2C are 300 ms and the last byte is the strength 3, seen at once as an
    // offset of 3 and -3. Advancing by 0.31 s then passes the end by 10 ms.
    if (!ApplyServerPacket(scratch.session, kShockPacket, {0x01, 0x01, 0x2C, 0x03}, context.error) ||
        GetScreenShakeOffset(world) != Offset{3, -3}) {
        return ReportSelfTestFailure("shock packet.");
    }
    AdvanceWorld(world, 0.31f);
    const Offset expired = GetScreenShakeOffset(world);
    if (expired != Offset{0, 0} || ApplyServerPacket(scratch.session, kShockPacket, {0x01, 0x01}, context.error)) {
        return ReportSelfTestFailure("expired / malformed shock.");
    }
    // A strength of 255 must show as an offset of no more than 6. The long duration keeps the
    // shake running, so that the world reset has something to stop.
    StartScreenShake(world, 999999, 255);
    if (GetScreenShakeOffset(world).first != 6) return ReportSelfTestFailure("shock clamp.");
    ResetWorld(world);
    return GetScreenShakeOffset(world) == Offset{0, 0} || ReportSelfTestFailure("shock reset.");
}

bool RunDeathAndReturnGroup(SelfTestContext& context, SelfTestState&) {
    // The first scenario that fails ends the group, so only its failure line is printed.
    return DyingCreatureFadesOnce(context) && ObserversSeeTheDeath(context) && ParkedEntitiesReturn(context);
}
