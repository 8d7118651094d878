// Movement of the other characters and creatures from the server's walk packets, and the world clock. A character
// keeps a queue of steps laid end to end whose length follows the walker's observed pace, so that unevenly
// arriving packets still give a smooth track; creatures take one step per packet.
#pragma once

#include <cstdint>
#include <utility>

#include "client/session/world/entity_records.h"
#include "client/session/world/world_state.h"

// Packet 0x0C for another entity: (x, y) is the cell the step starts from. Returns the walker's facing now.
std::uint8_t ApplyEntityWalk(WorldState& world, std::uint32_t id, std::int32_t x, std::int32_t y,
                             std::uint8_t direction);
// Packet 0x11 for another entity; a walking character turns when its queued movement ends.
void SetEntityDirection(WorldState& world, std::uint32_t id, std::uint8_t direction);

bool IsCharacterMovingAt(const CharacterEntity& character, std::uint64_t t);
std::uint8_t GetCharacterFacingAt(const CharacterEntity& character, std::uint64_t t);
// 0, 1, 0, 2 for the four quarters of the covering step; 0 when standing.
std::int32_t GetWalkFrameAt(const CharacterEntity& character, std::uint64_t t);
// Fractional cells, moving continuously along the covering step.
std::pair<float, float> GetCharacterPositionAt(const CharacterEntity& character, std::uint64_t t);

// Once per frame: moves the world clock on by the frame time (fractions of a millisecond are carried), lets the
// characters' queues run on, removes creatures whose death animation is over and advances the local step.
void AdvanceWorld(WorldState& world, float frame_seconds);
