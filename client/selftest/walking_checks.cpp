/*
 * Checks how the player's own steps are timed, blocked, predicted, confirmed and corrected, and
 * which map strip a step asks the server for. A group prepares a world, applies server packets or
 * calls the walking functions directly, moves the clock by hand with AdvanceWorld, and compares
 * cell, step time and running state, returning false at the first mismatch. The dash,
 * delayed-confirmation and late-look groups work in scratch worlds, while the others also touch
 * the live session, world or UI and put back the cells, position, nation and totem they change.
 * RunWalkTimingGroup leaves the live walk base at 300 ms, which RunGmBlockingGroup expects without
 * setting it.
 */
#include "client/selftest/walking_checks.h"

#include <array>
#include <cstdint>
#include <string>

#include "client/data/maps/map_grid.h"
#include "client/data/sprites/epf_frame.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/connection/payload_io.h"
#include "client/session/geometry/directions.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/requests/world_requests.h"
#include "client/session/walking/cell_rules.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/look_overrides.h"
#include "client/session/world/streamed_map.h"
#include "client/shell/input/arrow_keys.h"
#include "client/ui/state/input_gates.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/world_texts.h"
#include "common/byte_order.h"

namespace {

constexpr std::uint8_t kPositionPacket = 0x04;
constexpr std::uint8_t kOwnIdPacket = 0x05;
constexpr std::uint8_t kWalkingStatusPacket = 0x08;
constexpr std::uint8_t kWalkingRemovePacket = 0x0E;
constexpr std::uint8_t kWalkConfirmPacket = 0x26;
constexpr std::uint8_t kWalkingCharacterPacket = 0x33;
constexpr std::uint8_t kMovementLockPacket = 0x51;
constexpr std::uint8_t kSpeedPacket = 0x89;
// Opcodes of requests the client sends; the ones above are applied here as if the server had sent
// them.
constexpr std::uint8_t kWalkRequest = 0x06;
constexpr std::uint8_t kOutsideMapWalkRequest = 0x32;

// A state value in the own look packet; in that state a step takes 160 ms whatever speed the
// server has set.
constexpr std::uint8_t kRiding = 3;
constexpr std::uint8_t kRight = 1;
constexpr std::int32_t kViewX = 8;
constexpr std::int32_t kViewY = 7;

// A world whose every cell was received as walkable ground. A map larger than one region arrives a row at a time.
bool MakeWalkableWorld(WorldState& world, std::int32_t side, std::string& error) {
    // The size has to be set before cells are applied, since the regions below are placed inside
    // it.
    if (!SetMapSize(world, side, side, error)) return false;
    const auto cells = static_cast<std::uint32_t>(side * side);
    if (cells <= kMaxMapRegionCells) return ApplyMapRegion(world, 0, 0, side, side, BuildTestMapCells(cells), error);
    // One row payload serves for each y, because the row number is passed beside the cells and is
    // not part of them.
    const TestPayload row = BuildTestMapCells(static_cast<std::uint32_t>(side));
    for (std::int32_t y = 0; y < side; ++y) {
        if (!ApplyMapRegion(world, 0, y, side, 1, row, error)) return false;
    }
    return true;
}

bool IsAt(const WorldState& world, std::int32_t x, std::int32_t y) {
    return GetLocalCellX(world) == x && GetLocalCellY(world) == y;
}

// 0x26: the step in `direction` from (x, y) was accepted; the view offset (8, 7).
TestPayload WalkConfirmation(std::uint8_t direction, std::int32_t x, std::int32_t y) {
    // Nine bytes: the direction, then x, y and the view offset as big-endian 16-bit values, so x =
    // 16 becomes 00 10. The cell is the one the step leaves, not the one it reaches.
    TestPayload payload{direction};
    AppendBe16(payload, static_cast<std::uint16_t>(x));
    AppendBe16(payload, static_cast<std::uint16_t>(y));
    AppendBe16(payload, kViewX);
    AppendBe16(payload, kViewY);
    return payload;
}

// ---- Group 96 ----

// The character that the crown group leaves in the live world.
constexpr std::uint32_t kCrownCharacter = 7827457;
// Flag in the first byte of a 0x08 status; with it the next two bytes are read as nation and
// totem.
constexpr std::uint8_t kWalkingAttributeBlock = 0x40;
constexpr std::uint8_t kStatusNation = 2;
constexpr std::uint8_t kStatusTotem = 1;
constexpr std::size_t kAttributeStatusSize = 24;
constexpr std::uint32_t kKeyW = 'w';
// SDL modifier masks: left and right Ctrl are 0x40 + 0x80 = 192, and adding both Alt bits, 0x100 +
// 0x200, gives 960.
constexpr std::uint16_t kBothCtrl = 192;
constexpr std::uint16_t kCtrlAlt = 960;

// A strip at the edge of a 32 x 32 map, seen from view offset (8, 7): the part outside the map is cut off.
struct ClippedStrip {
    std::int32_t direction;
    std::int32_t x;
    std::int32_t y;
    std::uint16_t strip_x;
    std::uint16_t strip_y;
    std::uint8_t size;  // the width going up or down, the height going right or left
};
// Going up or down, the uncut strip reaches 9 columns to each side of the player. From (4, 20)
// going up it would span columns -5 to 13; columns 0 to 13 remain, so it starts at 0 and is 14
// wide, on row 20 - 9 = 11. Going right from (10, 4) it is column 10 + 10 = 20, with rows -4 to 12
// cut to 0 to 12, a height of 13.
constexpr std::array<ClippedStrip, 4> kClippedStrips = {{
    {0, 4, 20, 0, 11, 14},
    {2, 27, 20, 18, 29, 14},
    {1, 10, 4, 20, 0, 13},
    {3, 20, 27, 10, 19, 13},
}};

// Clears the packet first, so a caller can decode several requests into one Packet without fields
// of the previous one remaining.
bool DecodeRequest(const PacketFrame& frame, Packet& packet, std::string& error) {
    ClearDecodedFrame(packet);
    return ParsePacketFrame(frame, packet, error);
}

// Opcode 0x06 with its strip: x at 6, y at 8, width at 10, height at 11.
bool IsWalkStrip(const Packet& packet, std::uint16_t x, std::uint16_t y) {
    // The size test comes first because the reads here, and the callers' reads of bytes 10 and 11,
    // need 12 bytes.
    return packet.opcode == kWalkRequest && packet.payload.size() >= 12 && ReadU16BE(packet.payload, 6) == x &&
           ReadU16BE(packet.payload, 8) == y;
}

bool ClippedStripsHold(std::string& error) {
    for (const ClippedStrip& row : kClippedStrips) {
        Packet packet;
        if (!DecodeRequest(BuildWalkEdgeRequest(row.direction, row.x, row.y, 32, 32, kViewX, kViewY), packet, error) ||
            !IsWalkStrip(packet, row.strip_x, row.strip_y)) {
            return false;
        }
        // A vertical step exposes a row, so its width is the cut side; a horizontal step exposes a
        // column, so its height is.
        const bool across = row.direction == 0 || row.direction == 2;
        if (packet.payload[across ? 10 : 11] != row.size) return false;
    }
    return true;
}

// ---- Group 97 ----

bool ApplySpeed(ProtocolSession& session, std::uint8_t speed, std::string& error) {
    // The payload is version 1 followed by the speed as a big-endian 16-bit value, so this helper
    // can send speeds up to 255.
    return ApplyServerPacket(session, kSpeedPacket, {1, 0, speed}, error);
}

// ---- Group 98 ----

constexpr std::array<std::uint32_t, 4> kArrowKeys = {SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT};

struct WalkBaseRow {
    std::uint8_t level;
    std::uint8_t second_value;
    std::uint64_t base_ms;
};
// The order matters: the last row stays in force in the live world after RunWalkTimingGroup, and
// its 300 ms equals kPlainStepMs, which the next group compares against.
constexpr std::array<WalkBaseRow, 3> kWalkBaseRows = {{{1, 150, 268}, {99, 0, 280}, {1, 0, 300}}};

// ---- Group 99 ----

constexpr std::uint32_t kWalkingBlockingNpc = 0xC0000010;
constexpr std::uint32_t kBlockingCreature = 10000001;
constexpr std::uint32_t kGroundItem = 42;
constexpr int kStepAttempts = 20;
constexpr std::uint64_t kPlainStepMs = 300;
constexpr std::uint64_t kFastStepMs = 160;
// The walk-anywhere bit 0x80 with 0x08, which adds no block; byte 7 of the trailer turns Fast Move on.
const TestPayload kGmStatus = {0x88, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
// The same status without bit 0x80 and with byte 7 at zero, so applying it after kGmStatus must
// switch off both walk-anywhere and Fast Move.
const TestPayload kPlayerStatus = {0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Writes a cell back in the byte order that ApplyMapRegion takes, with blocking at bytes 2 and 3.
// RunGmBlockingGroup uses it both to change one field and to restore the cell.
TestPayload CellBytes(const MapCell& cell) {
    TestPayload bytes;
    AppendBe16(bytes, cell.tile);
    AppendBe16(bytes, cell.blocking);
    AppendBe16(bytes, cell.object);
    return bytes;
}

// Repeats the start without moving the clock, so a blocked step that is let through even once
// shows up as a running step.
void RepeatStepStarts(WorldState& world, std::int32_t dx, std::int32_t dy, int times) {
    for (int i = 0; i < times; ++i) StartLocalStep(world, dx, dy);
}

// Silent: what stands on the cell right of (2, 2) decides whether the step may start.
bool StandingEntitiesHold(WorldState& world, const CharacterEntity& npc) {
    // The caller must have the player at (2, 2) on walkable ground, with walk-anywhere off and no
    // character left on (3, 2).
    CreatureEntity creature;
    InitTestActorRecord(creature);
    creature.id = kBlockingCreature;
    creature.x = 3;
    creature.y = 2;
    AddOrUpdateCreature(world, creature);
    if (CanStartLocalStep(world, 1, 0)) return false;
    // The same id is used again, so this moves the creature away instead of adding a second one;
    // the cell to the right must become free.
    creature.x = 4;
    AddOrUpdateCreature(world, creature);
    if (!CanStartLocalStep(world, 1, 0)) return false;
    creature.x = 3;
    // A dying creature back on (3, 2) no longer blocks. It stays there for the rest of the
    // function, so the later checks also pass over it.
    creature.dying = true;
    AddOrUpdateCreature(world, creature);
    if (!CanStartLocalStep(world, 1, 0)) return false;

    AddOrUpdateCharacter(world, npc);
    // With walk-anywhere on, a character standing on the target cell must not stop the step.
    SetWalkAnywhere(world, true);
    if (!CanStartLocalStep(world, 1, 0)) return false;
    SetWalkAnywhere(world, false);
    // The character has to go before the item is tested, as it would block the same cell once
    // walk-anywhere is off.
    RemoveEntity(world, npc.id);
    AddOrUpdateGroundItem(world, GroundItemEntity{kGroundItem, 3, 2, 1, 0});
    if (!CanStartLocalStep(world, 1, 0)) return false;

    StartLocalStep(world, 1, 0);
    if (!IsLocalStepRunning(world)) return false;
    // The correction names the cell the step started from, so the step must be dropped and the
    // player must still be at x = 2, not 3.
    ApplyPositionCorrection(world, 2, 2);
    return !IsLocalStepRunning(world) && GetLocalCellX(world) == 2;
}

// ---- Group 100 ----

// Right, right, up, up, left, left, down, up: the last move faces up and ends at (16, 14).
constexpr std::array<std::uint8_t, 8> kPredictedMoves = {1, 1, 0, 0, 3, 3, 2, 0};
// One millisecond more than the 160 ms walk-anywhere step, so a single AdvanceWorld completes
// exactly one step.
constexpr float kWalkAnywhereStepSeconds = 0.161f;

// ---- Group 103 ----

struct LookMode {
    bool fast_move;
    bool walk_anywhere;
    std::uint8_t second_value;  // of the walk base, at level 1
    std::uint8_t state;         // of the own LOOK
    // Expected step time; LateLookRoundHolds checks it first and then measures its clock moves as
    // fractions of it.
    std::uint64_t step_ms;
};
// Fast Move switches confirmations off but keeps the plain 300 ms; walk-anywhere and riding each
// give 160 ms on their own.
constexpr std::array<LookMode, 5> kLookModes = {{
    {false, false, 0, 0, 300},        // plain
    {true, false, 0, 0, 300},         // Fast Move: no confirmations
    {false, true, 0, 0, 160},         // GM
    {false, false, 150, 0, 268},      // fast level
    {false, false, 0, kRiding, 160},  // mounted
}};
constexpr std::uint32_t kOwnLookId = 0x2345;
// Far enough from the edges of the 32 x 32 map for two steps in any direction, and 12 cells from
// kFarCell on both axes, so (4, 4) can't be taken for a cell of the walk.
constexpr std::int32_t kLookStart = 16;
constexpr std::int32_t kFarCell = 4;
constexpr std::uint8_t kLateFace = 3;
constexpr std::uint8_t kLateHairColour = 5;
constexpr std::uint8_t kLateArmour = 7;

bool ApplyOwnLook(ProtocolSession& session, std::int32_t x, std::int32_t y, std::uint8_t state, std::string& error) {
    return ApplyServerPacket(
        session, kWalkingCharacterPacket,
        BuildTestOwnLookPacket(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), state), error);
}

bool ApplyConfirmation(ProtocolSession& session, std::uint8_t direction, std::int32_t x, std::int32_t y,
                       std::string& error) {
    return ApplyServerPacket(session, kWalkConfirmPacket, WalkConfirmation(direction, x, y), error);
}

bool ApplyCorrection(ProtocolSession& session, std::int32_t x, std::int32_t y, std::string& error) {
    TestPayload payload;
    AppendBe16(payload, static_cast<std::uint16_t>(x));
    AppendBe16(payload, static_cast<std::uint16_t>(y));
    return ApplyServerPacket(session, kPositionPacket, payload, error);
}

// One direction of one mode; false after the failure line, if the check has one.
bool LateLookRoundHolds(ProtocolSession& session, const LookMode& mode, std::uint8_t d, std::string& error) {
    WorldState& world = *session.world;
    // The two cells ahead: for direction 1 they are (17, 16) and (18, 16).
    const auto [t1x, t1y] = StepCell(kLookStart, kLookStart, d);
    const auto [t2x, t2y] = StepCell(t1x, t1y, d);
    const std::int32_t dx = t1x - kLookStart;
    const std::int32_t dy = t1y - kLookStart;

    // Sets each mode flag on or off explicitly, so a round doesn't inherit the mode of the one
    // before.
    SetLocalPosition(world, kLookStart, kLookStart);
    SetStepTrackingOff(world, mode.fast_move);
    SetWalkAnywhere(world, mode.walk_anywhere);
    SetWalkBaseFromLevel(world, 1, mode.second_value);
    // The look has to be applied before the step time is read, because it carries the riding state
    // that decides between 300 and 160 ms.
    if (!ApplyOwnLook(session, kLookStart, kLookStart, mode.state, error) || GetLocalStepMs(world) != mode.step_ms) {
        return false;
    }
    const float step = static_cast<float>(mode.step_ms) / 1000.0f;

    // The first step is followed at 0.2 of its time, then three times 0.2 more, then 0.1 and 0.11.
    // For 300 ms that is 60, 240, 270 and 303 ms, so it must still run at 270 and be over at 303.
    StartLocalStep(world, dx, dy);
    AdvanceWorld(world, 0.2f * step);
    if (!mode.fast_move && !ApplyConfirmation(session, d, kLookStart, kLookStart, error)) return false;

    for (int i = 0; i < 3; ++i) {
        // The server already reports the target cell while the step is still being drawn. The look
        // must neither finish the step early nor let a second one start, so the player's cell
        // remains the start until the time is up.
        if (!ApplyOwnLook(session, t1x, t1y, mode.state, error) || !IsLocalStepRunning(world) ||
            !IsAt(world, kLookStart, kLookStart) || CanStartLocalStep(world, dx, dy)) {
            return ReportSelfTestFailure("own LOOK 0x33 shortened movement.");
        }
        AdvanceWorld(world, 0.2f * step);
    }
    // Now the look names the start cell, as one sent before the server handled the step would; the
    // step must run on.
    if (!ApplyOwnLook(session, kLookStart, kLookStart, mode.state, error) || !IsLocalStepRunning(world)) {
        return ReportSelfTestFailure("stale own LOOK cancelled movement.");
    }
    AdvanceWorld(world, 0.1f * step);
    if (!IsLocalStepRunning(world)) return false;
    AdvanceWorld(world, 0.11f * step);
    if (IsLocalStepRunning(world) || !IsAt(world, t1x, t1y)) return false;

    // During the second step a look still reports the cell before the first one. The player must
    // stay on the first target, with the step running.
    StartLocalStep(world, dx, dy);
    AdvanceWorld(world, 0.5f * step);
    if (!ApplyOwnLook(session, kLookStart, kLookStart, mode.state, error) || !IsLocalStepRunning(world) ||
        !IsAt(world, t1x, t1y)) {
        return ReportSelfTestFailure("delayed own LOOK rewound a later active step.");
    }
    // Brings the second step to 1.01 of its time, so its confirmation arrives after it has ended.
    AdvanceWorld(world, 0.51f * step);
    if (!mode.fast_move && !ApplyConfirmation(session, d, t1x, t1y, error)) return false;

    // This look is one cell behind but carries new appearance values: its position must be ignored
    // while face, hair colour and armour, bytes 12 to 14, are still taken over.
    TestPayload late =
        BuildTestOwnLookPacket(static_cast<std::uint16_t>(t1x), static_cast<std::uint16_t>(t1y), mode.state);
    late[12] = kLateFace;
    late[13] = kLateHairColour;
    late[14] = kLateArmour;
    if (!ApplyServerPacket(session, kWalkingCharacterPacket, late, error) || IsLocalStepRunning(world) ||
        !IsAt(world, t2x, t2y) || GetLocalFace(world) != kLateFace || GetLocalHairColor(world) != kLateHairColour ||
        GetLocalArmorLook(world) != kLateArmour) {
        return ReportSelfTestFailure("delayed own LOOK rewound a completed step.");
    }

    // A 0x04 correction names the same cell the late look named, yet it must be obeyed: the third
    // step is cancelled and the player goes back from the second target to the first.
    StartLocalStep(world, dx, dy);
    if (!IsLocalStepRunning(world) || !ApplyCorrection(session, t1x, t1y, error) || IsLocalStepRunning(world) ||
        !IsAt(world, t1x, t1y)) {
        return false;
    }
    // A look at a cell that is not on the recent path is a real move by the server, so it ends the
    // step and places the player there.
    StartLocalStep(world, dx, dy);
    return ApplyOwnLook(session, kFarCell, kFarCell, mode.state, error) && !IsLocalStepRunning(world) &&
           IsAt(world, kFarCell, kFarCell);
}

// ---- Group 105 ----

constexpr std::uint8_t kMovementLocked = 0;
// The lock byte works the other way round from a usual flag: 0 locks movement and 1 frees it.
constexpr std::uint8_t kMovementFree = 1;
constexpr std::uint8_t kPaletteShift = 16;

// One frame of 4 x 1 pixels: header (count 1, width 4, height 1, 0, pixel length 4), the indices 0A 30 96 B0 and a
// frame record over the whole canvas whose pixels end at 4.
const TestPayload kShiftSprite = {1,    0,    4,    0,    1, 0, 0, 0, 4, 0, 0, 0,  // header
                                  0x0A, 0x30, 0x96, 0xB0,                          // pixels
                                  0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0,  // rectangle, start
                                  4,    0,    0,    0};                            // end
// Index 0x0A stays as it is, while the other three move up by the shift of 16: 0x30 to 0x40, 0x96
// to 0xA6 and 0xB0 to 0xC0.
constexpr std::array<std::uint8_t, 4> kShiftedReds = {0x0A, 0x40, 0xA6, 0xC0};

// Entry i is (i, 0, 0, 255), entry 0 transparent black: a pixel's red channel is its palette index.
Palette RedRampPalette() {
    Palette palette;
    for (unsigned i = 1; i < palette.colors.size(); ++i) palette.colors[i] = {static_cast<std::uint8_t>(i), 0, 0, 255};
    return palette;
}

bool PaletteShiftHolds(std::string& error) {
    ArgbImage image;
    InitArgbImage(image);
    // The pixel count is compared before the loop, which indexes the image by the size of the
    // expected array.
    if (!DecodeEpfFrame(kShiftSprite, 0, RedRampPalette(), image, error, kPaletteShift, false, nullptr, 0, -1) ||
        image.pixels.size() != kShiftedReds.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kShiftedReds.size(); ++i) {
        // Pixels are ARGB, so bits 16 to 23 hold red, which in this palette equals the index after
        // the shift.
        if (((image.pixels[i] >> 16) & 0xFF) != kShiftedReds[i]) return false;
    }
    return true;
}

}  // namespace

// Covers the nation and totem of the status packet, the strip requests at map edges and the Ctrl+W
// shortcut. It runs on the live session and needs the crown group's character, which it removes
// first.
bool RunTotemStripGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    UiState& ui = context.ui;
    TestPayload removal;
    AppendBe32(removal, kCrownCharacter);
    if (!ApplyServerPacket(context.session, kWalkingRemovePacket, removal, error)) return false;

    // Kept so that the live UI gets its own values back once the status checks are done.
    const std::uint8_t nation = GetNation(ui);
    const std::uint8_t totem = GetTotem(ui);
    TestPayload status(kAttributeStatusSize, 0);
    status[0] = kWalkingAttributeBlock;
    status[1] = kStatusNation;
    status[2] = kStatusTotem;
    if (!ApplyServerPacket(context.session, kWalkingStatusPacket, status, error) || GetTotem(ui) != kStatusTotem ||
        GetNation(ui) != kStatusNation) {
        return ReportSelfTestFailure(std::string(kStatusTotemNotSetText) + std::string(GetTotemName(kStatusTotem)) +
                                     ".");
    }
    // A status whose flag byte is 0 announces no block, so the totem set just before must survive
    // it.
    if (!ApplyServerPacket(context.session, kWalkingStatusPacket, {0}, error) || GetTotem(ui) != kStatusTotem) {
        return ReportSelfTestFailure("partial status erased totem.");
    }
    SetNationAndTotem(ui, nation, totem);

    Packet packet;
    // Going right from x = 136 the new column is 136 + 10 = 146, the first one outside a map 146
    // wide, so the request must be 0x32 with 6 payload bytes instead of a strip.
    if (!DecodeRequest(BuildWalkEdgeRequest(1, 136, 100, 146, 156, kViewX, kViewY), packet, error) ||
        packet.opcode != kOutsideMapWalkRequest || packet.payload.size() != 6) {
        return ReportSelfTestFailure("strip di luar batas kanan tidak memakai 0x32.");
    }
    // Well inside the map nothing is cut: columns 100 - 9 = 91 to 109 make 19 cells, on row 100 -
    // 9 = 91.
    if (!DecodeRequest(BuildWalkEdgeRequest(0, 100, 100, 200, 200, kViewX, kViewY), packet, error) ||
        !IsWalkStrip(packet, 91, 91) || packet.payload[10] != 19 || packet.payload[11] != 1) {
        return ReportSelfTestFailure("packet jalan 0x06 tidak meminta baris tepi 19x1.");
    }
    if (!ClippedStripsHold(error)) return ReportSelfTestFailure("clipped map-edge strip.");
    // Ctrl must be held, and Ctrl together with Alt must not count as the shortcut.
    if (!IsUserListShortcut(kKeyW, kBothCtrl) || IsUserListShortcut(kKeyW, 0) || IsUserListShortcut(kKeyW, kCtrlAlt)) {
        return ReportSelfTestFailure("reserved Ctrl+W.");
    }
    return true;
}

// Checks how the 0x89 speed changes the step time, and that riding and walk-anywhere override it.
// The expected times match base * speed / 90 rounded to the nearest millisecond: 280 * 65 / 90
// gives 202, and 268 * 65 / 90 gives 194.
bool RunDashSpeedGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    ScratchWorld scratch;
    WorldState& world = scratch.world;
    ProtocolSession& session = scratch.session;
    if (!MakeWalkableWorld(world, 8, error)) return false;

    SetLocalPosition(world, 2, 2);
    SetWalkBaseFromLevel(world, 99, 0);
    if (GetLocalStepMs(world) != 280) return false;
    if (!ApplySpeed(session, 65, error) || GetLocalStepMs(world) != 202) return false;
    // The Dash ends during a step: the running step keeps its time.
    StartLocalStep(world, 1, 0);
    // After 100 of 202 ms the speed returns to 90. The step time must read 202 until this step
    // ends at 210 ms, and 280 from then on.
    AdvanceWorld(world, 0.1f);
    if (!IsLocalStepRunning(world)) return false;
    if (!ApplySpeed(session, 90, error) || GetLocalStepMs(world) != 202) return false;
    AdvanceWorld(world, 0.11f);
    if (IsLocalStepRunning(world) || GetLocalCellX(world) != 3 || GetLocalStepMs(world) != 280) return false;
    StartLocalStep(world, 1, 0);
    // 210 ms would have completed a step at the dash speed; at 280 ms it must still run, and it
    // ends with the 80 ms that follow.
    AdvanceWorld(world, 0.21f);
    if (!IsLocalStepRunning(world)) return false;
    AdvanceWorld(world, 0.08f);
    if (IsLocalStepRunning(world) || GetLocalCellX(world) != 4) return false;

    constexpr std::uint32_t kOwnId = 42;
    TestPayload own_id;
    // The id is announced first, so that the look below, carrying the same id, is taken as the
    // player's own.
    AppendBe32(own_id, kOwnId);
    ApplyServerPacket(session, kOwnIdPacket, own_id, error);
    // At (4, 2) facing up, riding.
    TestPayload look = BuildTestOwnLookPacket(4, 2, kRiding);
    // Byte 4 is the facing and bytes 5 to 8 are the id, big-endian; the id that the builder wrote
    // is replaced by the one just announced.
    look[4] = 0;
    WriteBe32(&look[5], kOwnId);
    if (!ApplyServerPacket(session, kWalkingCharacterPacket, look, error) || GetLocalState(world) != kRiding)
        return false;
    for (const std::uint8_t speed : std::array<std::uint8_t, 4>{50, 65, 70, 90}) {
        // While riding, neither a faster nor a normal speed may move the step away from 160 ms.
        if (!ApplySpeed(session, speed, error) || GetLocalStepMs(world) != kFastStepMs) return false;
    }
    // Too short, version 2, speed 256, speed 0.
    for (const TestPayload& bad :
         {TestPayload{1, 0}, TestPayload{2, 0, 65}, TestPayload{1, 1, 0}, TestPayload{1, 0, 0}}) {
        // Each malformed payload must be refused by the handler itself, not merely leave the step
        // time unchanged.
        if (ApplyServerPacket(session, kSpeedPacket, bad, error)) return false;
    }
    // Byte 11 is the state; zero dismounts the player, after which speed 65 counts again.
    look[11] = 0;
    if (!ApplyServerPacket(session, kWalkingCharacterPacket, look, error) || !ApplySpeed(session, 65, error) ||
        GetLocalStepMs(world) != 202) {
        return false;
    }
    SetWalkBaseFromLevel(world, 1, 150);
    if (GetLocalStepMs(world) != 194) return false;
    // Walk-anywhere wins over the speed 65 that is still in force.
    SetWalkAnywhere(world, true);
    if (GetLocalStepMs(world) != kFastStepMs) return false;
    // A reset, as on logout, must drop the speed, the walk base and walk-anywhere together; 320 ms
    // is the time that remains, not one set earlier in this group.
    ResetWorld(world);
    if (GetLocalStepMs(world) != 320) return false;

    ReportSelfTestOk(
        "CLX/4 Dash 65 accelerates walking, expiry restores normal, mount stays 160ms; mid-step, grace, GM, malformed "
        "packets and logout covered.");
    return true;
}

// Checks the walk base table and then the arrow keys. The key functions take their time as an
// argument, so the thresholds can be tested to the millisecond without waiting.
bool RunWalkTimingGroup(SelfTestContext& context, SelfTestState&) {
    for (const WalkBaseRow& row : kWalkBaseRows) {
        SetWalkBaseFromLevel(context.world, row.level, row.second_value);
        if (GetWalkBaseMs(context.world) != row.base_ms) {
            return ReportSelfTestFailure("tabel timing jalan Tavri.exe tidak sesuai 268/280/300 ms.");
        }
    }

    ArrowKeyState keys;
    ClearArrowKeyState(keys);
    for (const std::uint32_t key : kArrowKeys) {
        // The last argument says that the press turned the player. Such a key must be held for 250
        // ms before it walks: pressed at 1000, it isn't due at 1249 but is at 1250.
        PressArrowKey(keys, key, 1000, true);
        if (IsArrowStepDue(keys, key, 1100) || IsArrowStepDue(keys, key, 1249) || !IsArrowStepDue(keys, key, 1250)) {
            return ReportSelfTestFailure("idle turn starts walking on a short tap.");
        }
        ReleaseArrowKey(keys, key);
        if (IsArrowStepDue(keys, key, 1300)) return ReportSelfTestFailure("released arrow starts a delayed step.");
        // A press that doesn't turn an idle player is due in the same millisecond.
        PressArrowKey(keys, key, 1400, false);
        if (!IsArrowStepDue(keys, key, 1400))
            return ReportSelfTestFailure("same-facing tap or moving turn is delayed.");
    }

    // The second key has its own timer: pressed at 1220, it becomes due at 1470, although 1250 is
    // already 250 ms after the first press.
    PressArrowKey(keys, SDLK_UP, 1000, true);
    PressArrowKey(keys, SDLK_RIGHT, 1220, true);
    ReleaseArrowKey(keys, SDLK_UP);
    if (IsArrowStepDue(keys, SDLK_RIGHT, 1250) || !IsArrowStepDue(keys, SDLK_RIGHT, 1470)) {
        return ReportSelfTestFailure("changing direction reuses the previous hold timer.");
    }

    ResetArrowKeys(keys);
    PressArrowKey(keys, SDLK_RIGHT, 2000, false);
    StartArrowWalk(keys);
    // The newest key decides while both are held. After its release the older one takes over at
    // once, with the walk still active and no new delay.
    PressArrowKey(keys, SDLK_UP, 2100, false);
    if (!IsArrowStepDue(keys, SDLK_UP, 2100)) return false;
    ReleaseArrowKey(keys, SDLK_UP);
    if (GetNewestHeldArrow(keys) != SDLK_RIGHT || !IsArrowStepDue(keys, SDLK_RIGHT, 2101) || !IsArrowWalkActive(keys)) {
        return ReportSelfTestFailure("releasing the newer arrow stopped an older held direction.");
    }
    // Releasing the last held key is what ends the walk.
    ReleaseArrowKey(keys, SDLK_RIGHT);
    if (GetNewestHeldArrow(keys) != 0 || IsArrowWalkActive(keys)) return false;
    // A reset must also forget a key that is still down: by 3000 its hold time, over since 2450,
    // would otherwise make it due.
    PressArrowKey(keys, SDLK_DOWN, 2200, true);
    ResetArrowKeys(keys);
    if (IsArrowStepDue(keys, SDLK_DOWN, 3000) || GetNewestHeldArrow(keys) != 0) return false;

    ReportSelfTestOk("four arrow taps, hold threshold, release and independent direction timers.");
    return true;
}

// Checks the two status flags on the live world, then blocked cells and standing entities in a
// scratch world. The live part expects the plain walk base and a received cell left or right of
// the player.
bool RunGmBlockingGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    WorldState& live = context.world;
    // Step tracking off, the effect of Fast Move, must not by itself select the 160 ms step.
    SetStepTrackingOff(live, true);
    if (GetLocalStepMs(live) != kPlainStepMs) {
        return ReportSelfTestFailure("FLAG_FASTMOVE keliru memilih tabel animasi GM.");
    }
    if (!ApplyServerPacket(context.session, kWalkingStatusPacket, kGmStatus, error) || !IsWalkAnywhere(live) ||
        !IsStepTrackingOff(live) || GetLocalStepMs(live) != kFastStepMs) {
        return ReportSelfTestFailure("SFLAG_GMON 0x80 tidak memilih tabel 40 ms.");
    }

    const std::int32_t x = GetLocalCellX(live);
    const std::int32_t y = GetLocalCellY(live);
    // Uses the cell on the right, or the one on the left when there is none, as at the right edge
    // of the map.
    std::int32_t dx = 1;
    const MapCell* cell = GetWorldMapCell(live, x + dx, y);
    if (cell == nullptr) {
        dx = -1;
        cell = GetWorldMapCell(live, x + dx, y);
    }
    if (cell == nullptr) return ReportSelfTestFailure("tidak ada cell untuk uji walkthrough GM.");
    // The cell is copied before the region below overwrites it in the world.
    const TestPayload saved = CellBytes(*cell);
    TestPayload blocked = saved;
    // Bytes 2 and 3 are the blocking field in the order CellBytes writes; tile and object keep
    // their values.
    WriteBe16(&blocked[2], 1);
    if (!ApplyMapRegion(live, x + dx, y, 1, 1, blocked, error) || !CanStartLocalStep(live, dx, 0)) {
        return ReportSelfTestFailure("GM tidak dapat menembus object map.");
    }
    // The cell is still blocked here, so the same step that was allowed a moment ago must now be
    // refused. The restore therefore has to come after this check.
    if (!ApplyServerPacket(context.session, kWalkingStatusPacket, kPlayerStatus, error) || IsWalkAnywhere(live) ||
        IsStepTrackingOff(live) || GetLocalStepMs(live) != kPlainStepMs || CanStartLocalStep(live, dx, 0)) {
        return ReportSelfTestFailure("status player biasa masih memakai timing GM.");
    }
    if (!ApplyMapRegion(live, x + dx, y, 1, 1, saved, error)) {
        return ReportSelfTestFailure("cell uji walkthrough tidak dipulihkan.");
    }

    ScratchWorld scratch;
    WorldState& world = scratch.world;
    if (!MakeWalkableWorld(world, 5, error)) return false;
    SetLocalPosition(world, 2, 2);
    CharacterEntity npc = ConstructCharacterEntity();
    npc.id = kWalkingBlockingNpc;
    npc.x = 3;
    npc.y = 2;
    AddOrUpdateCharacter(world, npc);
    RepeatStepStarts(world, 1, 0, kStepAttempts);
    if (IsLocalStepRunning(world) || GetLocalCellX(world) != 2 || CanStartLocalStep(world, 1, 0)) {
        return ReportSelfTestFailure("blocked NPC predicts a bouncing step.");
    }
    // The loop below also steps right into (3, 2), so the character must be gone or it would hide
    // what the ground does.
    RemoveEntity(world, npc.id);

    // A cell with all fields zero has been received but has no ground; that is a different case
    // from a cell never received.
    const TestPayload no_ground(kMapCellSize, 0);
    const TestPayload ground = BuildTestMapCells(1);
    for (std::uint8_t d = 0; d < 4; ++d) {
        const auto [nx, ny] = StepCell(2, 2, d);
        const std::int32_t ndx = nx - 2;
        const std::int32_t ndy = ny - 2;
        if (!ApplyMapRegion(world, nx, ny, 1, 1, no_ground, error)) return false;
        RepeatStepStarts(world, ndx, ndy, kStepAttempts);
        // Both ways of walking must agree: the arrow step is refused and the click route to the
        // cell is empty.
        if (IsLocalStepRunning(world) || !IsAt(world, 2, 2) || CanStartLocalStep(world, ndx, ndy) ||
            !FindPath(world, nx, ny).empty()) {
            return ReportSelfTestFailure("zero-ground cell accepts walking or click route.");
        }
        SetWalkAnywhere(world, true);
        if (!CanStartLocalStep(world, ndx, ndy)) return false;
        SetWalkAnywhere(world, false);
        // Puts the ground back before the next direction, which also leaves the cell on the right
        // walkable for StandingEntitiesHold.
        if (!ApplyMapRegion(world, nx, ny, 1, 1, ground, error) || !CanStartLocalStep(world, ndx, ndy)) return false;
    }
    ReportSelfTestOk(
        "received zero-ground cells block all four directions and click routes; real floor and explicit GM bypass "
        "remain usable.");

    return StandingEntitiesHold(world, npc);
}

// Covers steps whose confirmation comes late: first a single step, then a full queue of eight,
// each followed by a correction that must win over the prediction.
bool RunDelayedConfirmationGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    {
        ScratchWorld scratch;
        WorldState& world = scratch.world;
        // The map has a size but no cells yet, and a step into a cell not yet received must be
        // refused.
        if (!SetMapSize(world, 5, 5, error)) return false;
        SetLocalPosition(world, 2, 2);
        if (CanStartLocalStep(world, 1, 0)) return ReportSelfTestFailure("walk into unknown cell.");

        if (!ApplyMapRegion(world, 0, 0, 5, 5, BuildTestMapCells(25), error)) return false;
        StartLocalStep(world, 1, 0);
        TrackPendingStep(world, true);
        // 600 ms is longer than any step time used here, so the step completes without a
        // confirmation, and the next one must already be possible.
        AdvanceWorld(world, 0.6f);
        if (IsLocalStepRunning(world) || GetLocalCellX(world) != 3 || !CanStartLocalStep(world, 1, 0)) return false;
        // A late report of the step's start, then the late confirmation.
        ApplyServerPosition(world, 2, 2);
        // A position report that names the start of a pending step is old news: the player stays
        // at x = 3 and the step stays pending.
        if (GetLocalCellX(world) != 3 || !HasPendingSteps(world)) return false;
        ApplyWalkConfirmation(world, kRight, 2, 2, 0, 0);
        if (!CanStartLocalStep(world, 1, 0) || GetLocalCellX(world) != 3) return false;
        StartLocalStep(world, 1, 0);
        TrackPendingStep(world, true);
        // A correction is final even when it names the cell where the running step began: the step
        // and the pending entry are both dropped.
        ApplyPositionCorrection(world, 3, 2);
        if (IsLocalStepRunning(world) || HasPendingSteps(world) || GetLocalCellX(world) != 3) return false;
    }
    ReportSelfTestOk(
        "delayed ACK retains destination and allows the next completed step; unknown cells and authoritative "
        "rejection handled.");

    ScratchWorld scratch;
    WorldState& world = scratch.world;
    if (!MakeWalkableWorld(world, 32, error)) return false;
    SetLocalPosition(world, 16, 16);
    // Shortens the steps to 160 ms, which kWalkAnywhereStepSeconds is made for.
    SetWalkAnywhere(world, true);
    std::int32_t x = 16;
    std::int32_t y = 16;
    for (const std::uint8_t d : kPredictedMoves) {
        const auto [nx, ny] = StepCell(x, y, d);
        // Earlier steps are all unconfirmed at this point, yet until the queue is full the next
        // one must start without a pause.
        if (!CanStartLocalStep(world, nx - x, ny - y)) {
            return ReportSelfTestFailure("delayed ACK inserted an idle gap between steps.");
        }
        StartLocalStep(world, nx - x, ny - y);
        TrackPendingStep(world, true);
        AdvanceWorld(world, kWalkAnywhereStepSeconds);
        x = nx;
        y = ny;
        if (IsLocalStepRunning(world) || !IsAt(world, x, y)) return false;
    }
    // After eight unconfirmed steps the next must wait, although the ground allows it; this limits
    // how far the prediction runs ahead of the server.
    if (!IsPendingStepQueueFull(world) || CanStartLocalStep(world, 1, 0)) return false;

    // The confirmation of the first step, long after the eighth.
    const std::int32_t view_x = GetViewOffsetX(world);
    const std::int32_t view_y = GetViewOffsetY(world);
    // Confirms the first step, from (16, 16) to the right, and brings another view offset. It must
    // free one place in the queue and change nothing else: the player stays at (16, 14) facing up
    // with the view as it was.
    ApplyWalkConfirmation(world, kRight, 16, 16, 3, 3);
    if (!CanStartLocalStep(world, 1, 0) || !IsAt(world, 16, 14) || GetLocalFacing(world) != 0 ||
        GetViewOffsetX(world) != view_x || GetViewOffsetY(world) != view_y) {
        return ReportSelfTestFailure("old ACK reset a newer turn, camera or predicted position.");
    }
    StartLocalStep(world, 1, 0);
    TrackPendingStep(world, true);
    // One correction must throw away the running ninth step together with the seven older ones
    // still waiting.
    ApplyPositionCorrection(world, 16, 16);
    if (IsLocalStepRunning(world) || HasPendingSteps(world) || GetLocalCellX(world) != 16) return false;
    ReportSelfTestOk(
        "bounded delayed-ACK prediction preserves eight steps, direction/view and authoritative rollback.");
    return true;
}

// Runs LateLookRoundHolds for five modes in four directions, 20 rounds in one world, then checks
// that remembered steps expire.
bool RunLateOwnLookGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    ScratchWorld scratch;
    WorldState& world = scratch.world;
    ProtocolSession& session = scratch.session;
    TestPayload own_id;
    // The looks in this group keep the id that the builder gives them, unlike in
    // RunDashSpeedGroup, so this is the id announced as the player's own.
    AppendBe32(own_id, kOwnLookId);
    if (!MakeWalkableWorld(world, 32, error) || !ApplyServerPacket(session, kOwnIdPacket, own_id, error)) return false;

    for (const LookMode& mode : kLookModes) {
        for (std::uint8_t d = 0; d < 4; ++d) {
            if (!LateLookRoundHolds(session, mode, d, error)) return false;
        }
    }

    // Two steps, then more than the 2000 ms that the steps are remembered.
    SetLocalPosition(world, kLookStart, kLookStart);
    // 0.4 s completes either step in any of the modes, so the player is at (18, 16) before the
    // long wait.
    StartLocalStep(world, 1, 0);
    AdvanceWorld(world, 0.4f);
    StartLocalStep(world, 1, 0);
    AdvanceWorld(world, 0.4f);
    AdvanceWorld(world, 2.01f);
    // The start cell was a stale report while the steps were remembered; after 2010 ms the same
    // look must be believed and move the player back to (16, 16).
    if (!ApplyOwnLook(session, kLookStart, kLookStart, 0, error) || !IsAt(world, kLookStart, kLookStart)) {
        return ReportSelfTestFailure("expired movement history suppressed a fresh LOOK.");
    }
    ReportSelfTestOk(
        "delayed own LOOK preserves multiple active/completed steps in all directions, Fast Move, GM, grace and "
        "mount; correction/warp still apply.");
    return true;
}

// Checks the 0x04 correction in a scratch world, then the movement lock, the colour conversions
// and the 0x26 confirmation. The live player's cell is put back at the end.
bool RunCorrectionLockGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    {
        ScratchWorld scratch;
        WorldState& world = scratch.world;
        if (!MakeWalkableWorld(world, 5, error)) return false;
        SetLocalPosition(world, 2, 2);
        StartLocalStep(world, 1, 0);
        // Kept separately, so that a step which never started can't pass as one that was
        // cancelled.
        const bool started = IsLocalStepRunning(world);
        if (!started || !ApplyCorrection(scratch.session, 2, 2, error) || IsLocalStepRunning(world) ||
            !IsAt(world, 2, 2)) {
            return ReportSelfTestFailure("koreksi posisi 0x04 tidak membatalkan langkah tertolak.");
        }
    }

    WorldState& live = context.world;
    const bool locked = ApplyServerPacket(context.session, kMovementLockPacket, {kMovementLocked, 0, 0}, error) &&
                        IsMovementLocked(live);
    if (!locked || !ApplyServerPacket(context.session, kMovementLockPacket, {kMovementFree, 0, 0}, error) ||
        IsMovementLocked(live)) {
        return ReportSelfTestFailure("lock/unlock gerak 0x51 tidak mengikuti server.");
    }
    // A colour code selects a ramp of 8 palette entries: 11 * 8 = 88 = 0x58. Code 42 gives 336,
    // which doesn't fit a byte and comes out as 336 - 256 = 80 = 0x50.
    if (ColorCodeToPaletteIndex(11) != 0x58 || ColorCodeToPaletteIndex(42) != 0x50) {
        return ReportSelfTestFailure("kode warna packet tidak dikonversi ke ramp PAL 8 warna.");
    }
    // The failure line below appends the error text, so anything left from earlier checks is
    // cleared first.
    error.clear();
    if (!PaletteShiftHolds(error)) {
        return ReportSelfTestFailure("lookColor tidak diterapkan sebagai offset palette EPF. " + error);
    }

    const std::int32_t x0 = GetLocalCellX(live);
    const std::int32_t y0 = GetLocalCellY(live);
    // No step was started here, so the confirmation alone must move the player one cell right and
    // turn it. The extra zero makes the payload ten bytes long, which must be accepted as well.
    TestPayload confirmation = WalkConfirmation(kRight, x0, y0);
    confirmation.push_back(0);
    if (!ApplyServerPacket(context.session, kWalkConfirmPacket, confirmation, error) || !IsAt(live, x0 + 1, y0) ||
        GetLocalFacing(live) != kRight) {
        return ReportSelfTestFailure("konfirmasi gerak 0x26 tidak menyelaraskan posisi/arah.");
    }
    SetLocalPosition(live, x0, y0);
    return true;
}
