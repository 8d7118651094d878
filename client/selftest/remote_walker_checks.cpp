/*
 * Tests how walk packets, turns and character packets of other characters become a drawn position.
 * One group sends raw 0x0C packets through a session of its own and counts the calls of the
 * missing-object callback. Another feeds a few steps at exact times and reads position, facing,
 * walk frame and step time back. The last delivers a recorded walk on a 16 ms frame clock and
 * measures the jumps between frames. The world clock moves when the code advances it, so the order
 * of advances, turns, walks and character packets is the timeline under test.
 */
#include "client/selftest/remote_walker_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

#include "client/selftest/self_test_fixtures.h"
#include "client/session/geometry/directions.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/requests/world_requests.h"
#include "client/session/walking/remote_movement.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/streamed_map.h"
#include "client/session/world/view_geometry.h"

namespace {

// Wide enough for the cells used here: the recording ends at (23, 9), and the queue checks work
// around (32, 32) and place the walker at (40, 40).
constexpr std::int32_t kMapSide = 64;
constexpr std::uint8_t kWalkPacket = 0x0C;
constexpr std::uint8_t kLeft = 3;

// ---- Group 51 ----

constexpr std::uint32_t kUnknownWalker = 4660;
// Walk packet 0x0C: id 4660 steps right from (1, 1), inside the view of a character at (1, 1).
const TestPayload kUnknownWalk = {0x00, 0x00, 0x12, 0x34, 0x00, 0x01, 0x00, 0x01, 0x01};
// 0x12345678, whose four bytes all differ, so a swapped byte order in the request shows up against
// the payload below.
constexpr std::uint32_t kRequestedId = 305419896;
const TestPayload kRequestedIdBytes = {0x12, 0x34, 0x56, 0x78};

// ---- Group 101 ----

constexpr std::uint32_t kObservedWalker = 32273;
constexpr std::uint32_t kPacedWalker = 32290;
constexpr std::int32_t kObservedCell = 32;
constexpr std::int32_t kWalkerLookArmour = 50;
// Floats just above 32 lie about 0.0000038 apart, so this forgives a rounding difference of two
// such steps and little more.
constexpr float kPositionTolerance = 0.00001f;
// Each divides by four, so the quarters start on whole milliseconds: 160 / 4 = 40, 268 / 4 = 67.
constexpr std::array<std::uint64_t, 5> kStepTimes = {160, 268, 280, 300, 400};
// The walk frame for each quarter of a step. At 350 of 400 ms a step is in its last quarter, which
// gives frame 2, as in the first corner sample.
constexpr std::array<std::int32_t, 4> kQuarterFrames = {0, 1, 0, 2};

// What must hold at the moment t. At 1350 the first step is 350 / 400 = 0.875 done, so x is
// 32.875. The second starts at 1400; at 1470 it is 70 / 280 = 0.25 done, so y is 32 - 0.25 =
// 31.75.
struct Sample {
    std::uint64_t t;
    float x;
    float y;
    std::uint8_t facing;
    std::int32_t frame;
};
// Along the first step right (400 ms, nothing known of the pace yet) and the second one up (280 ms) behind it.
constexpr std::array<Sample, 2> kCornerSamples = {{{1350, 32.875f, 32.0f, 1, 2}, {1470, 33.0f, 31.75f, 0, 1}}};

bool NearWalker(float value, float expected) {
    return std::fabs(value - expected) <= kPositionTolerance;
}

CharacterEntity StandingCharacter(std::uint32_t id, std::int32_t x, std::int32_t y) {
    CharacterEntity character = ConstructCharacterEntity();
    character.id = id;
    character.x = x;
    character.y = y;
    return character;
}

// A character packet for a character already in the world: its record at another cell and facing, without steps.
void ApplyLook(WorldState& world, const CharacterEntity& character, std::int32_t x, std::int32_t y,
               std::uint8_t direction) {
    // Works on a copy, because the argument can be the world's own record, which the update below
    // changes.
    CharacterEntity copy = character;
    copy.x = x;
    copy.y = y;
    copy.direction = direction;
    // Only the copy loses its steps. The world has to keep its own queue without help from the
    // packet, which the smoothing group tests after each call.
    copy.segments.clear();
    AddOrUpdateCharacter(world, copy);
}

// The moments are passed in, so the samples can lie ahead of the world clock, which stands at 1280
// when this runs.
bool SamplesHold(const CharacterEntity& character) {
    for (const Sample& sample : kCornerSamples) {
        const auto [x, y] = GetCharacterPositionAt(character, sample.t);
        if (!NearWalker(x, sample.x) || !NearWalker(y, sample.y) ||
            GetCharacterFacingAt(character, sample.t) != sample.facing ||
            GetWalkFrameAt(character, sample.t) != sample.frame) {
            return false;
        }
    }
    return true;
}

// A single step from (32, 32) in each direction at each step time, looked at in each quarter.
bool StepQuartersHold() {
    for (const std::uint64_t step_ms : kStepTimes) {
        for (std::uint8_t d = 0; d < 4; ++d) {
            const auto [to_x, to_y] = StepCell(kObservedCell, kObservedCell, d);
            // The record stands on (33, 32), the target of direction 1 alone. In the other
            // directions the position comes out right only if it is taken from the segment and not
            // from the record's cell.
            CharacterEntity character = StandingCharacter(kObservedWalker, kObservedCell + 1, kObservedCell);
            character.segments.push_back({kObservedCell, kObservedCell, to_x, to_y, d, 1000, step_ms});
            for (std::uint64_t k = 0; k < 4; ++k) {
                // Two milliseconds into the quarter, off the boundary where two walk frames meet.
                // With 160 ms and k = 1, t is 1042 and 42 / 160 = 0.2625 of the step is done: a
                // step right stands at x 32.2625 and shows frame 1.
                const std::uint64_t t = 1002 + step_ms * k / 4;
                const double part = static_cast<double>(t - 1000) / static_cast<double>(step_ms);
                const auto [x, y] = GetCharacterPositionAt(character, t);
                if (!NearWalker(x, static_cast<float>(kObservedCell + (to_x - kObservedCell) * part)) ||
                    !NearWalker(y, static_cast<float>(kObservedCell + (to_y - kObservedCell) * part)) ||
                    GetWalkFrameAt(character, t) != kQuarterFrames[k] || GetCharacterFacingAt(character, t) != d) {
                    return false;
                }
            }
        }
    }
    return true;
}

// ---- Group 102 ----

constexpr std::uint32_t kReplayWalker = 32289;
constexpr std::uint64_t kReplayFrameMs = 16;
// The last recorded walk comes at 42755, so more than three seconds remain for the queued steps to
// run out.
constexpr std::uint64_t kReplayEndMs = 46000;
constexpr float kCellPixels = static_cast<float>(kCellSize);
// Pixels a frame may move. The hundredth above three absorbs float rounding in a jump of just
// three pixels.
constexpr float kLargestFrameJump = 3.01f;
// Pixels below which a frame counts as standing still. A comparison with exact zero would miss
// jumps that are only rounding.
constexpr float kHeldJump = 0.01f;

// In a walk the cell is where the step starts, not where it ends: {0, 16, 8, 1} leads right to
// (17, 8), the cell of the next entry. In a character packet it is the cell the packet names.
struct RecordedStep {
    std::uint64_t ms;  // from the start of the recording
    std::int32_t x;
    std::int32_t y;
    std::uint8_t direction;
};
struct RecordedTurn {
    std::uint64_t ms;
    std::uint8_t direction;
};

// A walk recorded from a live server, as its packets arrived: the walks (0x0C), turns (0x11) and character
// packets (0x33) of one character.
constexpr std::array<RecordedStep, 70> kRecordedWalks = {{
    {0, 16, 8, 1},      {373, 17, 8, 0},    {637, 17, 7, 0},    {1222, 17, 6, 3},   {1472, 16, 6, 3},
    {1757, 15, 6, 3},   {2268, 14, 6, 2},   {2570, 14, 7, 2},   {2836, 14, 8, 2},   {3139, 14, 9, 2},
    {3456, 14, 10, 2},  {3796, 14, 11, 1},  {4059, 15, 11, 1},  {4360, 16, 11, 1},  {4663, 17, 11, 1},
    {5120, 18, 11, 1},  {5349, 19, 11, 0},  {5595, 19, 10, 0},  {6001, 19, 9, 0},   {6142, 19, 8, 0},
    {6406, 19, 7, 0},   {6832, 19, 6, 3},   {7062, 18, 6, 3},   {7365, 17, 6, 3},   {7718, 16, 6, 3},
    {7969, 15, 6, 3},   {8234, 14, 6, 3},   {8766, 13, 6, 2},   {8958, 13, 7, 2},   {9225, 13, 8, 2},
    {9492, 13, 9, 2},   {9827, 13, 10, 2},  {10303, 13, 11, 1}, {10603, 14, 11, 1}, {10870, 15, 11, 1},
    {11206, 16, 11, 1}, {11471, 17, 11, 1}, {11736, 18, 11, 1}, {12231, 19, 11, 0}, {12478, 19, 10, 0},
    {12799, 19, 9, 0},  {13076, 19, 8, 0},  {13731, 19, 7, 3},  {13961, 18, 7, 3},  {14229, 17, 7, 3},
    {14583, 16, 7, 3},  {14847, 15, 7, 3},  {15480, 14, 7, 2},  {15710, 14, 8, 2},  {15992, 14, 9, 2},
    {16309, 14, 10, 2}, {16789, 14, 11, 1}, {17036, 15, 11, 1}, {17315, 16, 11, 1}, {17670, 17, 11, 1},
    {18293, 18, 11, 0}, {18699, 18, 10, 0}, {18839, 18, 9, 0},  {19231, 18, 8, 0},  {19779, 18, 7, 3},
    {21825, 17, 7, 1},  {22282, 18, 7, 2},  {24979, 18, 8, 0},  {25509, 18, 7, 1},  {25773, 19, 7, 1},
    {30913, 20, 7, 1},  {31231, 21, 7, 1},  {38603, 22, 7, 2},  {38868, 22, 8, 2},  {42755, 22, 9, 1},
}};
// The turns at 2268, 3796, 16789 and 19779 share their moment with a walk, so the replay needs a
// fixed order for them.
constexpr std::array<RecordedTurn, 21> kRecordedTurns = {{
    {303, 0},   {1133, 3},  {2268, 2},  {3796, 1},  {5280, 0},  {6760, 3},  {8623, 2},
    {10232, 1}, {12230, 0}, {13641, 3}, {15373, 2}, {16789, 1}, {18223, 0}, {19779, 3},
    {21595, 1}, {22124, 2}, {24803, 0}, {25366, 1}, {31639, 0}, {38445, 2}, {42597, 1},
}};
// Both name (17, 6), the cell the walk of 637 leads to and the walk of 1222 starts from. They
// repeat a cell the walker already has as its goal.
constexpr std::array<RecordedStep, 2> kRecordedLooks = {{{852, 17, 6, 0}, {1011, 17, 6, 0}}};

// Each list runs forward in time, and every walk starts where the one before it ended.
constexpr bool RecordingIsConsistent() {
    for (std::size_t i = 1; i < kRecordedWalks.size(); ++i) {
        const RecordedStep& before = kRecordedWalks[i - 1];
        const RecordedStep& walk = kRecordedWalks[i];
        // Times must rise strictly, and the step must lead to the next start: from (16, 8) in
        // direction 1 to (17, 8).
        if (walk.ms <= before.ms || StepCell(before.x, before.y, before.direction) != std::pair{walk.x, walk.y}) {
            return false;
        }
    }
    for (std::size_t i = 1; i < kRecordedTurns.size(); ++i) {
        if (kRecordedTurns[i].ms <= kRecordedTurns[i - 1].ms) return false;
    }
    return kRecordedLooks[0].ms < kRecordedLooks[1].ms;
}
// Checked while compiling, so a mistyped entry stops the build instead of showing up as a jump in
// the replay.
static_assert(RecordingIsConsistent(), "the recorded walk runs forward in time along connected cells");

template <std::size_t N, typename Record>
std::uint64_t NextTime(const std::array<Record, N>& records, std::size_t next) {
    // A list that is used up reports the largest possible time. It then loses against the other
    // lists, and once all three are used up no event is due any more.
    return next < N ? records[next].ms : std::numeric_limits<std::uint64_t>::max();
}

// Lets the world clock run on to `ms`.
void AdvanceTo(WorldState& world, std::uint64_t ms) {
    const std::uint64_t now = GetWorldClockMs(world);
    // The clock is only ever pushed forward. The guard also keeps the unsigned difference from
    // wrapping around when the clock already stands at or past ms.
    if (ms > now) AdvanceWorld(world, static_cast<float>(ms - now) / 1000.0f);
}

struct ReplayResult {
    // When false, the replay stopped early and the figures below cover only part of the walk.
    bool walker_kept = true;
    float max_jump = 0.0f;  // pixels
    // Frames that barely moved although the walker was walking; each of them is counted in moving
    // as well.
    std::uint64_t held = 0;
    std::uint64_t moving = 0;
};

// Three cursors run through the recorded lists. Each frame first delivers the events due by then,
// each at its own time, and only then moves the clock to the frame and reads the position. The
// walk of 373 is applied at 373, and the frame at 384 is the first to see it.
ReplayResult ReplayRecordedWalk(WorldState& world) {
    ReplayResult result;
    std::size_t walk = 0;
    std::size_t turn = 0;
    std::size_t look = 0;
    std::pair<float, float> previous{};
    bool was_moving = false;
    for (std::uint64_t t = 0; t <= kReplayEndMs; t += kReplayFrameMs) {
        // One frame can deliver several events: the turn at 12230 and the walk at 12231 both
        // belong to the frame at 12240.
        for (;;) {
            const std::uint64_t event = std::min(
                {NextTime(kRecordedWalks, walk), NextTime(kRecordedTurns, turn), NextTime(kRecordedLooks, look)});
            if (event > t) break;
            AdvanceTo(world, event);
            // Events of one moment in the order turn, walk, character packet.
            if (NextTime(kRecordedTurns, turn) == event) {
                SetEntityDirection(world, kReplayWalker, kRecordedTurns[turn++].direction);
            }
            if (NextTime(kRecordedWalks, walk) == event) {
                const RecordedStep& step = kRecordedWalks[walk++];
                ApplyEntityWalk(world, kReplayWalker, step.x, step.y, step.direction);
            }
            if (NextTime(kRecordedLooks, look) == event) {
                const RecordedStep& record = kRecordedLooks[look++];
                const CharacterEntity* walker = FindCharacter(world, kReplayWalker);
                // Leaves only the inner loop; the lookup after it finds the walker gone too and
                // ends the replay.
                if (walker == nullptr) break;
                ApplyLook(world, *walker, record.x, record.y, record.direction);
            }
        }
        AdvanceTo(world, t);
        const CharacterEntity* walker = FindCharacter(world, kReplayWalker);
        if (walker == nullptr) {
            result.walker_kept = false;
            return result;
        }
        const std::pair<float, float> p = GetCharacterPositionAt(*walker, t);
        // The first frame has none before it. Comparing it with itself makes its jump zero instead
        // of the distance from (0, 0).
        if (t == 0) previous = p;
        // The distances on both axes are added, which is the length of the path around a corner. A
        // straight line between the two positions would be shorter and hide part of the movement.
        const float jump = (std::fabs(p.first - previous.first) + std::fabs(p.second - previous.second)) * kCellPixels;
        result.max_jump = std::max(result.max_jump, jump);
        const bool moving = IsCharacterMovingAt(*walker, t);
        // Both this frame and the one before must be moving, so the frames in which a walk starts
        // or stops do not count as held.
        if (was_moving && moving) {
            ++result.moving;
            if (jump < kHeldJump) ++result.held;
        }
        previous = p;
        was_moving = moving;
    }
    return result;
}

}  // namespace

// One running total is followed through the whole group: 1 after two equal walks, 2 after the
// session reset, and still 2 after the known, the distant and the malformed packet.
bool RunUnknownWalkerGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    // Outlives the session whose callback counts into it.
    std::uint32_t requests = 0;
    ScratchWorld scratch;
    WorldState& world = scratch.world;
    ProtocolSession& session = scratch.session;
    if (!SetMapSize(world, kMapSide, kMapSide, error)) return false;
    SetLocalPosition(world, 1, 1);
    SetMissingObjectCallback(session, [&requests](std::uint32_t id) {
        // Counts before looking at the id, so a request for the distant walker would be noticed
        // although the answer to it is false.
        ++requests;
        return id == kUnknownWalker;
    });

    const bool walked_twice = ApplyServerPacket(session, kWalkPacket, kUnknownWalk, error) &&
                              ApplyServerPacket(session, kWalkPacket, kUnknownWalk, error);
    if (!walked_twice || requests != 1) return ReportSelfTestFailure("unknown MOVE recovery/debounce.");
    // The reset has to forget the recent request but keep the callback; otherwise the total could
    // not reach 2.
    ResetProtocolSession(session);
    if (!ApplyServerPacket(session, kWalkPacket, kUnknownWalk, error) || requests != 2) {
        return ReportSelfTestFailure("recovery session reset.");
    }

    // From here the world holds the id, as a creature. That is enough for its walk to need no
    // request.
    CreatureEntity creature;
    InitTestActorRecord(creature);
    creature.id = kUnknownWalker;
    creature.x = 1;
    creature.y = 1;
    AddOrUpdateCreature(world, creature);
    // Another id, whose x of 0x7F01 lies far outside the view.
    TestPayload distant = kUnknownWalk;
    // Makes the id 0x01001234, which the world does not hold. Only the distance can then keep the
    // request from being sent.
    distant[0] = 0x01;
    distant[4] = 0x7F;
    const bool known_and_distant = ApplyServerPacket(session, kWalkPacket, kUnknownWalk, error) &&
                                   ApplyServerPacket(session, kWalkPacket, distant, error);
    // A single byte is too short even for the id, so the packet must be refused, and without a
    // request.
    if (!known_and_distant || ApplyServerPacket(session, kWalkPacket, {0x00}, error) || requests != 2) {
        return ReportSelfTestFailure("known/distant/malformed MOVE recovery.");
    }

    Packet request;
    ClearDecodedFrame(request);
    // The request uses the same opcode as the walk packet, 0x0C, and carries nothing but the four
    // bytes of the id.
    if (!ParsePacketFrame(BuildEntityRequest(kRequestedId), request, error) || request.opcode != kWalkPacket ||
        request.payload != kRequestedIdBytes) {
        return ReportSelfTestFailure("missing-object request wire.");
    }
    return true;
}

bool RunRemoteSmoothingGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    {
        ScratchWorld scratch;
        WorldState& world = scratch.world;
        if (!SetMapSize(world, kMapSide, kMapSide, error)) return false;
        SetLocalPosition(world, kObservedCell, kObservedCell);
        // Puts the clock at 1000, the start of the first step, which the times in the corner
        // samples count from.
        AdvanceWorld(world, 1.0f);
        AddOrUpdateCharacter(world, StandingCharacter(kObservedWalker, kObservedCell, kObservedCell));
        // The pointer is read again after each later packet, so these have to change the record in
        // place.
        CharacterEntity* walker = FindCharacter(world, kObservedWalker);
        if (walker == nullptr) return false;

        // Right at 1000, then up at 1280 with the turn in between.
        ApplyEntityWalk(world, kObservedWalker, kObservedCell, kObservedCell, 1);
        AdvanceWorld(world, 0.28f);
        SetEntityDirection(world, kObservedWalker, 0);
        ApplyEntityWalk(world, kObservedWalker, kObservedCell + 1, kObservedCell, 0);
        const std::deque<MovementSegment>& queue = walker->segments;
        // The first step has no interval to go by and takes 400 ms, from 1000 to 1400. The second
        // packet comes 280 ms after the first, which sets the step time to 280. Its step waits for
        // the first to end and runs from 1400 to 1680.
        if (walker->step_ms != 280 || queue.size() != 2 || queue[0].duration_ms != 400 || queue[1].duration_ms != 280 ||
            queue[1].start_ms != queue[0].start_ms + queue[0].duration_ms) {
            return false;
        }
        if (!SamplesHold(*walker)) {
            return ReportSelfTestFailure("observer cuts a corner or its feet disagree with tile progress.");
        }

        // Character packets during the walk, at each cell of its path.
        for (const auto& [x, y] : {std::pair{kObservedCell, kObservedCell}, std::pair{kObservedCell + 1, kObservedCell},
                                   std::pair{kObservedCell + 1, kObservedCell - 1}}) {
            // The packet's armour is taken over, but not its cell or its place in time: the walker
            // stays bound for (33, 31) with both steps queued, and at 1350 it still faces right
            // although the packet says left.
            CharacterEntity copy = *walker;
            copy.appearance.armour = kWalkerLookArmour;
            ApplyLook(world, copy, x, y, kLeft);
            if (walker->x != kObservedCell + 1 || walker->y != kObservedCell - 1 ||
                walker->appearance.armour != kWalkerLookArmour || walker->segments.size() != 2 ||
                GetCharacterFacingAt(*walker, kCornerSamples[0].t) != 1) {
                return false;
            }
        }
        // 1280 + 400 = 1680, just when the second step ends. The walker must count as standing
        // there.
        AdvanceWorld(world, 0.4f);
        SetEntityDirection(world, kObservedWalker, 2);
        if (walker->direction != 2 || IsCharacterMovingAt(*walker, GetWorldClockMs(world))) return false;
        // A character packet after the walk places it.
        ApplyLook(world, *walker, 40, 40, walker->direction);
        const auto [x, y] = GetCharacterPositionAt(*walker, GetWorldClockMs(world));
        if (!walker->segments.empty() || x != 40.0f || y != 40.0f) return false;
        if (!StepQuartersHold()) return false;
    }
    ReportSelfTestOk(
        "observer follows tile corners with smooth position/foot phase at160/268/280/300/400ms; LOOK cannot erase "
        "queued steps.");

    // A new world, so the intervals measured above have no part in the step time below.
    ScratchWorld scratch;
    WorldState& world = scratch.world;
    if (!SetMapSize(world, kMapSide, kMapSide, error)) return false;
    AddOrUpdateCharacter(world, StandingCharacter(kPacedWalker, 10, 10));
    CharacterEntity* walker = FindCharacter(world, kPacedWalker);
    if (walker == nullptr) return false;
    ApplyEntityWalk(world, kPacedWalker, 10, 10, 1);
    // The opening walk has nothing to be measured from; these three add the intervals 280, 280 and
    // 280.
    for (int i = 0; i < 3; ++i) StepRemoteActorAfter(world, 280);
    AdvanceWorld(world, 0.7f);
    // A character packet on the walker's own cell after a pause must add no interval. Its facing
    // does count now, because no step is running.
    ApplyLook(world, *walker, walker->x, walker->y, kLeft);
    if (walker->step_ms != 280 || walker->interval_count != 3 || walker->direction != kLeft) return false;

    ApplyEntityWalk(world, kPacedWalker, walker->x, walker->y, 1);
    // One short interval among several of 280 leaves the median at 280.
    StepRemoteActorAfter(world, 160);
    if (walker->step_ms != 280) return ReportSelfTestFailure("one early packet changes remote speed.");
    // Two long intervals are not enough to move the step time either; the third below is.
    StepRemoteActorAfter(world, 390);
    StepRemoteActorAfter(world, 390);
    if (walker->step_ms != 280) return false;
    StepRemoteActorAfter(world, 390);
    // Leaving the pause aside, the median of 280 three times, 160 once and 390 three times would
    // still be 280. Reaching 390 needs the oldest intervals to have dropped out. The band allows a
    // small deviation, where the checks above ask for exactly 280.
    if (walker->step_ms < 389 || walker->step_ms >= 392) {
        return ReportSelfTestFailure("sustained speed change not followed: " + std::to_string(walker->step_ms) + "ms.");
    }
    ReportSelfTestOk("isolated packet jitter and idle LOOK retain cadence; sustained speed changes are followed.");
    return true;
}

bool RunWalkReplayGroup(SelfTestContext& context, SelfTestState&) {
    ScratchWorld scratch;
    WorldState& world = scratch.world;
    if (!SetMapSize(world, kMapSide, kMapSide, context.error)) return false;
    // The start cell of the first recorded walk, so the replay begins without a correction of the
    // position.
    AddOrUpdateCharacter(world, StandingCharacter(kReplayWalker, 16, 8));
    const ReplayResult result = ReplayRecordedWalk(world);
    if (!result.walker_kept) return false;

    std::ostringstream line;
    line << "LIVE WALK REPLAY: max-frame-jump=" << result.max_jump << "px held-moving-frames=" << result.held << "/"
         << result.moving << "\n";
    // Printed before the figures are judged, so they can be read when the group fails too.
    std::fputs(line.str().c_str(), stdout);
    std::fflush(stdout);
    // At most a quarter of the moving frames may hold still: with 2000 moving frames, 500 held
    // ones pass and 501 fail.
    if (result.max_jump > kLargestFrameJump || result.moving < 4 * result.held) {
        return ReportSelfTestFailure("real packet replay freezes position between six-pixel hops.");
    }
    return true;
}
