/*
 * Turns the walk and turn packets of other entities into timed movement, and tells where a
 * character stands, which way it faces and which frame it shows at a given time. ApplyEntityWalk
 * queues timed segments on a character and AdvanceWorld drops them once world.clock_ms passes
 * their end. The query functions change nothing; they look up the segment covering the asked time
 * and fall back to the character's own fields. Segment times are absolute values of that clock, so
 * AdvanceWorld moves the clock on before it runs the queues down.
 */
#include "client/session/walking/remote_movement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "client/data/world/world_view.h"
#include "client/session/geometry/directions.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/entity_records.h"

namespace {

constexpr std::uint64_t kMinIntervalMs = 40;
constexpr std::uint64_t kMaxIntervalMs = 400;
constexpr std::size_t kMaxQueuedSegments = 7;
constexpr std::uint64_t kDefaultDeathMs = 500;
// Far beyond any real frame; keeps a broken frame time from overflowing the clock.
constexpr double kMaxFrameMs = 1e12;

// The end is exclusive: a segment from 1000 lasting 300 has ended at 1300, the millisecond at
// which the next one in the queue starts.
bool HasEnded(const MovementSegment& segment, std::uint64_t now) {
    return now >= segment.start_ms + segment.duration_ms;
}

// The median of the recorded intervals: the element at count / 2 of the sorted values.
std::uint64_t MedianInterval(const CharacterEntity& character) {
    // Only the first count values are sorted and looked at. An even count takes the upper middle:
    // 100, 200, 300, 400 gives index 2, so 300. With a count of zero the result means nothing, so
    // WalkCharacter records an interval before it calls.
    const std::size_t count = std::min<std::size_t>(character.interval_count, kStepIntervalRing);
    std::array<std::uint64_t, kStepIntervalRing> sorted = character.step_intervals;
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t j = i; j > 0 && sorted[j - 1] > sorted[j]; --j) std::swap(sorted[j - 1], sorted[j]);
    }
    return sorted[count / 2];
}

void WalkCharacter(WorldState& world, CharacterEntity& character, std::int32_t x, std::int32_t y,
                   std::uint8_t direction) {
    const std::uint64_t now = world.clock_ms;
    while (!character.segments.empty() && HasEnded(character.segments.front(), now)) {
        character.segments.pop_front();
    }
    const bool riding = character.appearance.state == kStateRiding;
    // The walk goes on only if the last step really changed the cell and this packet starts where
    // that step ended; anything else is a new run and drops the queue.
    bool new_run = !((character.x != character.previous_x || character.y != character.previous_y) && x == character.x &&
                     y == character.y);
    if (!new_run) {
        // Even a matching cell starts a new run when no segment covers now and the packet comes
        // later than the step time plus the grace.
        const bool covered = FindMovementSegment(character, now) != nullptr;
        const std::uint64_t step = riding ? kRidingStepMs : character.step_ms;
        if (!covered && now > character.last_step_ms + kWalkGraceMs + step) new_run = true;
    }
    if (new_run) character.stop_ms = now;

    const std::uint64_t interval = now - character.last_step_ms;
    // The times are compared first because the difference is unsigned and would wrap if the clock
    // had been set back. Intervals outside 40..400 ms, such as a pause between two walks, do not
    // count towards the pace.
    if (!riding && now >= character.last_step_ms && interval >= kMinIntervalMs && interval <= kMaxIntervalMs) {
        character.step_intervals[character.interval_next] = interval;
        character.interval_next = static_cast<std::uint8_t>((character.interval_next + 1) % kStepIntervalRing);
        if (character.interval_count < kStepIntervalRing) ++character.interval_count;
        character.step_ms = MedianInterval(character);
    }

    const auto [to_x, to_y] = StepCell(x, y, direction);
    character.previous_x = x;
    character.previous_y = y;
    character.x = ClampToMapX(world, to_x);
    character.y = ClampToMapY(world, to_y);
    character.direction = direction;
    character.last_step_ms = now;

    // Once eight segments are queued the track is dropped, and the new step starts at once from
    // the packet's cell.
    if (new_run || character.segments.size() > kMaxQueuedSegments) character.segments.clear();
    MovementSegment segment;
    segment.from_x = x;
    segment.from_y = y;
    segment.to_x = character.x;
    segment.to_y = character.y;
    segment.direction = direction;
    // Leaves no gap: if the last segment ends at 1300, a packet arriving at 1200 gets a segment
    // starting at 1300. Ended segments were dropped above, so the start never lies in the past.
    segment.start_ms =
        character.segments.empty() ? now : character.segments.back().start_ms + character.segments.back().duration_ms;
    segment.duration_ms = riding ? kRidingStepMs : character.step_ms;
    character.segments.push_back(segment);

    // An older segment may still be running; the facing stays with that one until the new step's
    // turn comes. A turn that was waiting is dropped, since this step is newer.
    const MovementSegment* covering = FindMovementSegment(character, now);
    character.direction = covering != nullptr ? covering->direction : direction;
    character.pending_facing = -1;
    ++character.walk_count;
}

void AdvanceCharacter(CharacterEntity& character, std::uint64_t now) {
    // A long frame can pass several segments; the facing of the last one dropped stays if nothing
    // follows.
    while (!character.segments.empty() && HasEnded(character.segments.front(), now)) {
        character.direction = character.segments.front().direction;
        character.segments.pop_front();
    }
    if (const MovementSegment* covering = FindMovementSegment(character, now)) {
        character.direction = covering->direction;
    } else if (character.pending_facing != -1) {
        character.direction = static_cast<std::uint8_t>(character.pending_facing & 3);
        character.pending_facing = -1;
    }
}

}  // namespace

std::uint8_t ApplyEntityWalk(WorldState& world, std::uint32_t id, std::int32_t x, std::int32_t y,
                             std::uint8_t direction) {
    const auto facing = static_cast<std::uint8_t>(direction & 3);
    if (auto parked = world.parked_characters.find(id); parked != world.parked_characters.end()) {
        // Moved out first because AddOrUpdateCharacter erases the parked entry, which would leave
        // a reference to it dangling.
        const CharacterEntity copy = std::move(parked->second);
        AddOrUpdateCharacter(world, copy);
    }
    if (auto parked = world.parked_creatures.find(id); parked != world.parked_creatures.end()) {
        const CreatureEntity copy = std::move(parked->second);
        AddOrUpdateCreature(world, copy);
    }

    // A creature has no queue: the new step replaces one still running and starts now.
    if (CreatureEntity* creature = FindCreature(world, id)) {
        const auto [to_x, to_y] = StepCell(x, y, facing);
        creature->previous_x = x;
        creature->previous_y = y;
        creature->x = ClampToMapX(world, to_x);
        creature->y = ClampToMapY(world, to_y);
        creature->direction = facing;
        creature->move_start_ms = world.clock_ms;
        creature->moving = true;
    }
    if (CharacterEntity* character = FindCharacter(world, id)) {
        WalkCharacter(world, *character, x, y, facing);
        return character->direction;
    }
    return facing;
}

void SetEntityDirection(WorldState& world, std::uint32_t id, std::uint8_t direction) {
    const auto facing = static_cast<std::uint8_t>(direction & 3);
    if (CreatureEntity* creature = FindCreature(world, id)) creature->direction = facing;
    if (CharacterEntity* character = FindCharacter(world, id)) {
        if (FindMovementSegment(*character, world.clock_ms) != nullptr) {
            character->pending_facing = facing;
        } else {
            character->pending_facing = -1;
            character->direction = facing;
        }
    }
}

bool IsCharacterMovingAt(const CharacterEntity& character, std::uint64_t t) {
    return FindMovementSegment(character, t) != nullptr;
}

std::uint8_t GetCharacterFacingAt(const CharacterEntity& character, std::uint64_t t) {
    const MovementSegment* segment = FindMovementSegment(character, t);
    return segment != nullptr ? segment->direction : character.direction;
}

std::int32_t GetWalkFrameAt(const CharacterEntity& character, std::uint64_t t) {
    static constexpr std::array<std::int32_t, 4> kFrames = {0, 1, 0, 2};
    const MovementSegment* segment = FindMovementSegment(character, t);
    if (segment == nullptr) return 0;
    const float f =
        std::clamp(static_cast<float>(t - segment->start_ms) / static_cast<float>(segment->duration_ms), 0.0f, 0.9999f);
    // 250 ms into a step of 320 ms, f is 0.78 and the index 3, so frame 2 is shown.
    return kFrames[std::min<std::size_t>(static_cast<std::size_t>(f * 4.0f), 3)];
}

std::pair<float, float> GetCharacterPositionAt(const CharacterEntity& character, std::uint64_t t) {
    const MovementSegment* segment = FindMovementSegment(character, t);
    if (segment == nullptr) return {static_cast<float>(character.x), static_cast<float>(character.y)};
    // 80 ms into a step of 320 ms from cell 10 to cell 11 gives 10.25.
    const float f = static_cast<float>(t - segment->start_ms) / static_cast<float>(segment->duration_ms);
    return {static_cast<float>(segment->from_x) + static_cast<float>(segment->to_x - segment->from_x) * f,
            static_cast<float>(segment->from_y) + static_cast<float>(segment->to_y - segment->from_y) * f};
}

void AdvanceWorld(WorldState& world, float frame_seconds) {
    double ms = world.clock_fraction_ms;
    // A zero, negative or NaN frame time adds nothing. A frame of 16.75 ms moves the clock by 16
    // and carries 0.75; the next one makes 17.5, so the clock moves by 17.
    if (frame_seconds > 0.0f) ms += std::min(static_cast<double>(frame_seconds) * 1000.0, kMaxFrameMs);
    const double whole = std::floor(ms);
    world.clock_ms += static_cast<std::uint64_t>(whole);
    world.clock_fraction_ms = ms - whole;
    const std::uint64_t now = world.clock_ms;

    for (CharacterEntity& character : world.characters) AdvanceCharacter(character, now);

    // The ids are collected first because RemoveEntity erases from world.creatures, which must not
    // change while the loop walks it.
    std::vector<std::uint32_t> finished;
    for (const CreatureEntity& creature : world.creatures) {
        if (!creature.dying) continue;
        std::uint64_t duration = GetDnaAnimationLength(world.view->creature_table, creature.look, 0);
        if (duration == 0) duration = kDefaultDeathMs;
        if (now >= creature.death_start_ms + duration) finished.push_back(creature.id);
    }
    for (std::uint32_t id : finished) RemoveEntity(world, id);

    AdvanceLocalStep(world, frame_seconds);
}
