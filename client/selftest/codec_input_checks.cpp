/*
 * Checks client requests by building a frame, decoding it back and comparing opcode and payload
 * byte for byte with values written out by hand. A group reports one failure line and stops at its
 * first mismatch. Each group clears its own scratch Packet and reuses it for its decodes, so a
 * field such as the sequence number has to be read before the next decode. Two groups also change
 * shared state: the refresh check feeds an end packet to the live session, and the click check
 * adds entities to the NPC world kept in the test state.
 */
#include "client/selftest/codec_input_checks.h"

#include <cmath>
#include <string>

#include "client/selftest/self_test_fixtures.h"
#include "client/session/connection/server_connection.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/session/world/entity_model.h"
#include "client/shell/settings/window_sizing.h"
#include "client/ui/state/input_gates.h"
#include "common/packet_reader.h"
#include "platform/net.h"

namespace {

// One key press and whether IsRefreshShortcut must accept it. The modifiers are SDL masks: 0x00C0
// is either Ctrl key, 0x0003 either Shift and 0x0300 either Alt.
struct ShortcutCase {
    std::uint32_t key;
    std::uint16_t modifiers;
    bool refresh;
};

// Ctrl with or without Shift; never without Ctrl, with Alt, or on another key.
constexpr ShortcutCase kRefreshShortcuts[] = {
    {'r', 0x00C0, true}, {'r', 0x00C3, true}, {'r', 0x0000, false}, {'a', 0x00C0, false}, {'r', 0x03C0, false},
};

// kNotNpcs holds 0xC0000099 from the same number range, so a check that looked only at the id, and
// not at what the world holds, would be caught.
constexpr std::uint32_t kNpcCreature = 0xC0000016;
constexpr std::uint32_t kNpcCharacter = 3489665588;  // 0xD0001234
constexpr std::uint32_t kPlayer = 16385;
// None of these is an NPC the world holds: a player, an ordinary creature, no id, and an NPC id nobody has.
constexpr std::uint32_t kNotNpcs[] = {kPlayer, 0x00003002, 0xFFFFFFFF, 0xC0000099};
constexpr std::int32_t kNpcCell = 15;

// The tolerance itself still counts as near. A NaN compares false and therefore fails.
bool Near(float value, float expected, float tolerance) {
    return std::fabs(value - expected) <= tolerance;
}

// A window of 960x720 snaps to 968x660, which is 1.375 times the 704x480 logical screen in both
// directions, so neither side gets a bar. The window's centre (484, 330) divided by 1.375 must
// land on the logical centre (352, 240).
bool LetterboxKeepsTheGameScreenRatio() {
    const WindowSize snapped = SnapWindowSize(960, 720);
    if (snapped.width != 968 || snapped.height != 660) return false;
    const Letterbox box = ComputeLetterbox(snapped.width, snapped.height, kLogicalWidth, kLogicalHeight);
    return Near(box.scale, 1.375f, 0.0001f) && Near(box.offset_x, 0.0f, 0.01f) && Near(box.offset_y, 0.0f, 0.01f) &&
           Near(box.scaled_width, 968.0f, 0.01f) && Near(box.scaled_height, 660.0f, 0.01f) &&
           ToLogicalCoordinate(484.0f, box.offset_x, box.scale) == 352 &&
           ToLogicalCoordinate(330.0f, box.offset_y, box.scale) == 240;
}

// One step right from (100, 100) on a 200x200 map with the view offset (8, 7): the column of 1x17 cells that enters
// the view on the right.
bool WalkAsksForTheEdgeColumn(Packet& packet, std::string& error) {
    if (!ParsePacketFrame(BuildWalkEdgeRequest(1, 100, 100, 200, 200, 8, 7), packet, error)) return false;
    // The size test stands before the indexing, so a shorter payload fails instead of being read
    // past its end. The strip starts at column 110, row 92, and its 17 rows end at row 108. Bytes
    // 1, 12 and 13 are not compared.
    const std::vector<std::uint8_t>& p = packet.payload;
    return packet.opcode == 0x06 && p.size() == 14 && p[0] == 1 && ReadU16BE(p, 2) == 100 && ReadU16BE(p, 4) == 100 &&
           ReadU16BE(p, 6) == 110 && ReadU16BE(p, 8) == 92 && p[10] == 1 && p[11] == 17;
}

}  // namespace

bool RunFrameCodecGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    Packet packet;
    ClearDecodedFrame(packet);
    const TestPayload payload = {0x01, 0x02, 0x03, 0x04, 0x05};
    // DecodesTo has to run first, because it fills the packet whose sequence is compared after it.
    if (!DecodesTo(BuildPacketFrame(0x07, payload, 3), 0x07, payload, packet, error) || packet.sequence != 3) {
        return ReportSelfTestFailure("codec packet MV tidak round-trip. " + error);
    }
    if (!DecodesTo(BuildLookRequest(), 0x09, {}, packet, error)) {
        return ReportSelfTestFailure("look-ahead packet must be opcode 09 without payload.");
    }
    // The answer -1 keeps a socket without a connection apart from a real latency of 0 ms.
    if (QueryTcpRoundTripMs(platform::kInvalidSocket) != -1) {
        return ReportSelfTestFailure("disconnected TCP latency.");
    }
    return true;
}

bool RunHeartbeatRefreshGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    Packet packet;
    ClearDecodedFrame(packet);
    const TestPayload heartbeat = {0x12, 0x34, 0x56, 0x78, 0x00};
    const TestPayload short_heartbeat = {0x12, 0x34, 0x56};
    // The reply is four zero bytes followed by the first four bytes of the heartbeat; the fifth
    // byte is not echoed. Three bytes are too few to echo, and the builder must then return an
    // empty frame.
    if (!DecodesTo(BuildHeartbeatReply(heartbeat), 0x75, {0x00, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78}, packet,
                   error) ||
        !BuildHeartbeatReply(short_heartbeat).empty()) {
        return ReportSelfTestFailure("balasan heartbeat map 0x68/0x75 salah.");
    }
    for (const ShortcutCase& row : kRefreshShortcuts) {
        if (IsRefreshShortcut(row.key, row.modifiers) != row.refresh) {
            return ReportSelfTestFailure("Ctrl+R reservation modifiers wrong.");
        }
    }
    constexpr auto kRefreshEnds = static_cast<std::size_t>(SessionCounter::RefreshEnds);
    // The live session may have counted refreshes already, so the old value is taken first and
    // exactly one more is expected. The order of the && terms matters: the end packet must be
    // applied before the counter is read again.
    const std::uint64_t ends = GetSessionCounters(context.session)[kRefreshEnds];
    const bool refreshed = DecodesTo(BuildPacketFrame(0x38, {}, 0), 0x38, {}, packet, error) &&
                           ApplyServerPacket(context.session, 0x22, {}, error) &&
                           GetSessionCounters(context.session)[kRefreshEnds] == ends + 1;
    return refreshed || ReportSelfTestFailure("transaksi refresh Ctrl+R 0x38/0x22 salah.");
}

bool RunInventoryDragGroup(SelfTestContext& context, SelfTestState&) {
    Packet packet;
    ClearDecodedFrame(packet);
    return DecodesTo(BuildReorderRequest(0, 3, 25), 0x30, {0x00, 0x03, 0x19}, packet, context.error) ||
           ReportSelfTestFailure("packet drag inventory 0x30 salah.");
}

bool RunNpcClickGroup(SelfTestContext& context, SelfTestState& state) {
    // Without the NPC world, or without the player in it, the group fails here, before the world
    // is used.
    const CharacterEntity* player = state.npc_world ? FindCharacter(state.npc_world->world, kPlayer) : nullptr;
    if (!player) return ReportSelfTestFailure("NPC interaction target identity.");
    WorldState& world = state.npc_world->world;

    CreatureEntity creature;
    InitTestActorRecord(creature);
    creature.id = kNpcCreature;
    creature.x = kNpcCell;
    creature.y = kNpcCell;
    // The copy takes over the player's other fields, so only the id makes this character an NPC.
    CharacterEntity character = *player;
    character.id = kNpcCharacter;
    AddOrUpdateCreature(world, creature);
    AddOrUpdateCharacter(world, character);
    bool known = IsKnownNpc(world, kNpcCreature) && IsKnownNpc(world, kNpcCharacter);
    for (const std::uint32_t id : kNotNpcs) known = known && !IsKnownNpc(world, id);
    if (!known) return ReportSelfTestFailure("NPC interaction target identity.");

    // Only the creature is removed; the character stays in the world.
    RemoveEntity(world, kNpcCreature);
    if (IsKnownNpc(world, kNpcCreature)) return ReportSelfTestFailure("removed NPC remains clickable.");

    Packet packet;
    ClearDecodedFrame(packet);
    // The payload is a 0x01 followed by the id in big-endian order, so 0xD0001234 becomes D0 00 12
    // 34.
    return DecodesTo(BuildClickRequest(kNpcCharacter), 0x43, {0x01, 0xD0, 0x00, 0x12, 0x34}, packet, context.error) ||
           ReportSelfTestFailure("NPC click must use original 0x43.");
}

// The chat length byte counts the four letters but not the closing zero, so the payload has seven
// bytes.
bool RunChatWindowWalkSwingGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    Packet packet;
    ClearDecodedFrame(packet);
    // Mode, length, the text and its closing zero.
    if (!DecodesTo(BuildChatRequest("test", 0, 4), 0x0E, {0x00, 0x04, 't', 'e', 's', 't', 0x00}, packet, error) ||
        packet.sequence != 4) {
        return ReportSelfTestFailure("packet Talk tidak mempunyai panjang/terminator QMV yang valid.");
    }
    if (!LetterboxKeepsTheGameScreenRatio()) {
        return ReportSelfTestFailure("window 704x480 tidak memenuhi rasio 22:15.");
    }
    if (!WalkAsksForTheEdgeColumn(packet, error)) {
        return ReportSelfTestFailure("packet jalan 0x06 tidak meminta kolom tepi 1x17.");
    }
    if (!DecodesTo(BuildAttackRequest(), 0x13, {}, packet, error)) {
        return ReportSelfTestFailure("packet swing Space bukan opcode 0x13 tanpa payload.");
    }
    return true;
}
