/*
 * Checks map regions, route finding and local combat timing by feeding hand-made cells and packets
 * to the client and comparing the outcome with fixed numbers. The route group builds a small
 * walled map in a scratch world and changes it step by step, so its checks depend on their order.
 * The combat group sends packets through the dispatcher into the live session, then reads back the
 * world, the session counters and the damage numbers. It expects a magic action and a health bar
 * to have arrived earlier, since it looks for them before sending its own. A failed check ends its
 * group at once.
 */
#include "client/selftest/region_combat_checks.h"

#include <cstdlib>

#include "client/data/maps/map_grid.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/connection/packet_frame.h"
#include "client/session/connection/payload_io.h"
#include "client/session/connection/server_connection.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/walking/cell_rules.h"
#include "client/session/walking/local_walking.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/streamed_map.h"
#include "client/session/world/view_geometry.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/world_texts.h"

namespace {

constexpr std::uint8_t kRegionRequest = 0x05;
constexpr std::uint8_t kRegionPacket = 0x06;
constexpr std::uint8_t kHealthPacket = 0x13;
constexpr std::uint8_t kCombatActionPacket = 0x1A;
constexpr std::uint8_t kCombatLookPacket = 0x1D;

// ---- Group 91 ----

constexpr std::int32_t kPathSide = 6;
constexpr std::int32_t kWallColumn = 2;
constexpr std::int32_t kWallOpenRow = 5;  // the wall of column 2 covers rows 0 to 4
constexpr MapPoint kStart{1, 1};
constexpr MapPoint kTarget{4, 1};
// Four steps down from row 1 to row 5, three across from column 1 to 4 and four back up make 11;
// without the wall only the three across remain.
constexpr std::size_t kDetourSteps = 11;
constexpr std::size_t kStraightSteps = 3;
constexpr std::uint32_t kBlockingNpc = 0xC0000001;

// The 36 cells of the path world, row by row: tile 1 everywhere, the wall cells blocking.
TestPayload WalledCells() {
    TestPayload cells = BuildTestMapCells(kPathSide * kPathSide);
    for (std::int32_t y = 0; y < kWallOpenRow; ++y) {
        // A cell holds tile, blocking and object as two bytes each, high byte first, so offset 3
        // is the low byte of blocking. Row 1 of the wall is cell 1 * 6 + 2 = 8.
        cells[static_cast<std::size_t>(y * kPathSide + kWallColumn) * kMapCellSize + 3] = 1;
    }
    return cells;
}

bool RegionRequestMatchesTheServer(std::string& error) {
    Packet packet;
    ClearDecodedFrame(packet);
    // The first 19 and 17 are written as two bytes each, high byte first (0x0013, 0x0011), the
    // second pair as single bytes.
    return ParsePacketFrame(BuildRegionRequest(19, 17, 19, 17, 0), packet, error) && packet.opcode == kRegionRequest &&
           packet.payload == std::vector<std::uint8_t>{0x00, 0x13, 0x00, 0x11, 0x13, 0x11, 0x00, 0x00};
}

// Every cell one step from the one before, from the local cell on, and each one walkable.
bool PathStepsOnFreeCells(const WorldState& world, const std::vector<MapPoint>& path) {
    // The start cell is not part of the path. An empty path therefore passes here, and the caller
    // has to check the length as well.
    MapPoint at = kStart;
    for (const MapPoint& cell : path) {
        // The summed distance must be exactly 1, which rejects a diagonal step (2) as well as a
        // repeated cell (0).
        if (std::abs(cell.first - at.first) + std::abs(cell.second - at.second) != 1 ||
            !IsCellWalkable(world, cell.first, cell.second)) {
            return false;
        }
        at = cell;
    }
    return true;
}

bool ScreenAndCellAgree(const WorldState& world) {
    const auto [x, y] = CellToScreen(world, static_cast<float>(kTarget.first), static_cast<float>(kTarget.second));
    MapPoint cell{-1, -1};
    // A point 12 pixels above the one computed for the cell must still resolve to that cell, so
    // the inverse is tested off the exact point.
    if (!ScreenToCell(world, x, y - 12, cell.first, cell.second) || cell != kTarget) return false;
    return !ScreenToCell(world, -1, -1, cell.first, cell.second);
}

// A region of 2 x 2 cells written into a 4 x 3 grid: tiles 10 to 13, blocking flags 0 to 3, objects 20 to 23.
bool GridRegionWritesEveryField(std::string& error) {
    MapGrid grid;
    InitMapGrid(grid);
    const TestPayload cells = {0x00, 0x0A, 0x00, 0x00, 0x00, 0x14, 0x00, 0x0B, 0x00, 0x01, 0x00, 0x15,
                               0x00, 0x0C, 0x00, 0x02, 0x00, 0x16, 0x00, 0x0D, 0x00, 0x03, 0x00, 0x17};
    if (!ResizeMapGrid(grid, 4, 3, error) || !WriteMapGridRegion(grid, 1, 1, 2, 2, cells, error)) return false;
    const MapCell* first = GetMapGridCell(grid, 1, 1);
    const MapCell* last = GetMapGridCell(grid, 2, 2);
    const MapCell* unwritten = GetMapGridCell(grid, 0, 0);
    // A cell outside the written region must still read as blocking after the resize.
    return GetMapGridWidth(grid) == 4 && first && first->tile == 10 && last && last->object == 23 && unwritten &&
           unwritten->blocking == 1;
}

// ---- Group 92 ----

constexpr std::uint32_t kDemoObject = 4097;
constexpr std::uint8_t kMagicAction = 6;
constexpr std::uint8_t kSwing = 1;
constexpr std::uint64_t kSwingPeriodMs = 400;
// The action has two phases of 2400 ms, 4800 ms in all; three advances of 1000 ms leave 1800. A
// restart by any resend would leave more.
constexpr std::uint64_t kLongActionLeftMs = 1800;

// Layout of the health packet: object id, kind, percent, then the damage, with both numbers in
// four bytes, high byte first.
TestPayload DamagePayload(std::uint8_t kind, std::uint32_t damage) {
    TestPayload payload;
    AppendBe32(payload, kDemoObject);
    payload.push_back(kind);
    payload.push_back(60);  // health percent
    AppendBe32(payload, damage);
    return payload;
}

std::uint64_t Counter(const SelfTestContext& context, SessionCounter counter) {
    return GetSessionCounters(context.session)[static_cast<std::size_t>(counter)];
}

// A long action (2400 ms) sent again each second while a byte look refresh follows it keeps its remaining time.
bool LongActionIsNotRestarted(SelfTestContext& context) {
    WorldState& world = context.world;
    const std::uint32_t own = GetOwnCharacterId(context.session);
    // Replaces the swing the caller has just started, so that the first packet below begins the
    // long action from its full length.
    StartLocalAction(world, 0, 0);
    TestPayload action;
    AppendBe32(action, own);
    action.push_back(kSwing);
    AppendBe16(action, 240);  // tens of milliseconds
    AppendBe16(action, 0);
    const TestPayload look = BuildTestByteLookPacket(own);
    if (!ApplyServerPacket(context.session, kCombatActionPacket, action, context.error)) return false;
    for (int second = 0; second < 3; ++second) {
        AdvanceWorld(world, 1.0f);
        if (!ApplyServerPacket(context.session, kCombatActionPacket, action, context.error) ||
            !ApplyServerPacket(context.session, kCombatLookPacket, look, context.error)) {
            return false;
        }
    }
    if (GetLocalSwingRemainingMs(world) != kLongActionLeftMs)
        return ReportSelfTestFailure("tenun mengulang fase pertama.");
    return true;
}

}  // namespace

// Runs the same start and target through a wall, an occupied target, walk-anywhere mode and an
// emptied map, so only the route's length or absence changes.
bool RunRegionPathGroup(SelfTestContext& context, SelfTestState&) {
    if (!RegionRequestMatchesTheServer(context.error)) return ReportSelfTestFailure(kRegionRequestMismatchText);

    ScratchWorld scratch;
    WorldState& world = scratch.world;
    if (!SetMapSize(world, kPathSide, kPathSide, context.error) ||
        !ApplyMapRegion(world, 0, 0, kPathSide, kPathSide, WalledCells(), context.error)) {
        return false;
    }
    SetLocalPosition(world, kStart.first, kStart.second);
    const std::vector<MapPoint> detour = FindPath(world, kTarget.first, kTarget.second);
    if (!PathStepsOnFreeCells(world, detour)) return ReportSelfTestFailure("right-click route crosses collision.");
    // The second search aims at a wall cell, for which the route must be empty rather than end
    // beside it.
    if (detour.size() != kDetourSteps || detour.back() != kTarget || !FindPath(world, kWallColumn, 1).empty()) {
        return ReportSelfTestFailure("right-click detour/blocked destination.");
    }
    if (!ScreenAndCellAgree(world)) return ReportSelfTestFailure("right-click screen tile inversion.");

    CharacterEntity npc = ConstructCharacterEntity();
    npc.id = kBlockingNpc;
    npc.x = kTarget.first;
    npc.y = kTarget.second;
    npc.direction = 2;
    AddOrUpdateCharacter(world, npc);
    if (!FindPath(world, kTarget.first, kTarget.second).empty()) {
        return ReportSelfTestFailure("route through occupied NPC.");
    }
    // The NPC must go before the next search, which expects the target to be reachable again.
    RemoveEntity(world, kBlockingNpc);
    SetWalkAnywhere(world, true);
    if (FindPath(world, kTarget.first, kTarget.second).size() != kStraightSteps) {
        return ReportSelfTestFailure("GM route parity.");
    }
    // Setting the size again, even to the same value, must drop the cells received so far.
    // Walk-anywhere has not been switched off, so it must not open unreceived cells either.
    if (!SetMapSize(world, kPathSide, kPathSide, context.error)) return false;
    if (!FindPath(world, kTarget.first, kTarget.second).empty()) {
        return ReportSelfTestFailure("route enters unreceived cells.");
    }
    if (!GridRegionWritesEveryField(context.error)) {
        return ReportSelfTestFailure("patch region map 0x06 tidak menulis ground/pass/object. " + context.error);
    }
    return true;
}

// Works on the live world: it overwrites cell (0, 0) and leaves a swing running and damage numbers
// on show.
bool RunRegionCombatGroup(SelfTestContext& context, SelfTestState&) {
    WorldState& world = context.world;
    const std::uint64_t regions = Counter(context, SessionCounter::Regions);
    // Position (0, 0), size 1 x 1, then one cell with tile 0x2A = 42, blocking 0 and object 7.
    const TestPayload region = {0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x07};
    const bool applied = ApplyServerPacket(context.session, kRegionPacket, region, context.error);
    const MapCell* cell = GetWorldMapCell(world, 0, 0);
    if (!applied || Counter(context, SessionCounter::Regions) != regions + 1 || !cell || cell->tile != 42 ||
        cell->object != 7) {
        return ReportSelfTestFailure("handler S2C map 0x06 tidak menerapkan region. " + context.error);
    }
    // Has to come before the StartLocalAction calls below, which replace the stored action.
    if (GetLocalAction(world).code != kMagicAction || Counter(context, SessionCounter::Actions) == 0) {
        return ReportSelfTestFailure("action magic 0x1A lokal tidak tersimpan.");
    }
    if (Counter(context, SessionCounter::HealthBars) == 0) {
        return ReportSelfTestFailure("health bar 0x13 tidak tersimpan.");
    }

    // The counts below rise by one and then two only if the demo object has no damage number yet,
    // because two per object is the limit.
    const std::size_t shown = GetDamageNumberCount(context.ui);
    const TestPayload hit = DamagePayload(0x21, 0x04D2);
    if (!ApplyServerPacket(context.session, kHealthPacket, hit, context.error) ||
        GetDamageNumberCount(context.ui) != shown + 1) {
        return ReportSelfTestFailure("ekstensi angka damage 0x13 tidak diproses.");
    }
    // Zero damage must add an entry too, so the count reaches two.
    if (!ApplyServerPacket(context.session, kHealthPacket, DamagePayload(0x01, 0), context.error) ||
        GetDamageNumberCount(context.ui) != shown + 2) {
        return ReportSelfTestFailure("setiap event angka damage/MISS 0x13 tidak dipertahankan.");
    }
    // A third hit on the same object must leave the count at two.
    if (!ApplyServerPacket(context.session, kHealthPacket, hit, context.error) ||
        GetDamageNumberCount(context.ui) != shown + 2) {
        return ReportSelfTestFailure("batas dua angka damage per actor tidak dijaga.");
    }

    // A duration of 200 ms is one phase; both phases together give the 400 ms expected as period
    // and as remaining time.
    StartLocalAction(world, kSwing, 200);
    if (!IsLocalSwingActive(world) || GetLocalActionPeriodMs(world) != kSwingPeriodMs ||
        GetLocalSwingRemainingMs(world) != kSwingPeriodMs) {
        return ReportSelfTestFailure("cadence swing tidak mengikuti dua fase 0x1A.");
    }
    if (!LongActionIsNotRestarted(context)) return false;
    // The magic action displaces the long swing, which still has 1800 ms left, so the short swing
    // starts afresh.
    StartLocalAction(world, kMagicAction, 200);
    StartLocalAction(world, kSwing, 200);
    AdvanceWorld(world, 0.1f);
    StartLocalAction(world, kSwing, 200);
    // After 100 ms an unrestarted swing would have 300 ms left; the full 400 shows that the
    // repeated call began it again.
    if (GetLocalSwingRemainingMs(world) != kSwingPeriodMs) {
        return ReportSelfTestFailure("attack normal tidak dapat dimulai ulang.");
    }
    return true;
}
