// The local character's walking: a step starts on the client at once (prediction) and the server confirms it
// later, moves the character elsewhere or repeats its position. At most eight predicted steps may wait for their
// confirmation; cells stepped on in the last two seconds are remembered so that late answers of the server about
// them do not pull the character back.
#pragma once

#include <cstdint>

#include "client/session/world/world_state.h"

// The one answer to "may the character step now?": no step runs, fewer than eight wait for their confirmation and
// the movement is not locked. Every walk input (arrow keys, a clicked route, a kept facing) asks this.
bool IsReadyToStep(const WorldState& world);
// A step to the neighbour (local + dx, local + dy) may start now: the character is ready to step and the cell rules
// allow it.
bool CanStartLocalStep(const WorldState& world, std::int32_t dx, std::int32_t dy);
// The step faces the way DirectionOfStep (directions.h) gives.
void StartLocalStep(WorldState& world, std::int32_t dx, std::int32_t dy);
// push: remember the running step until the server confirms it; false forgets every waiting step.
void TrackPendingStep(WorldState& world, bool push);

// The running step's time; else 160 ms (walk anywhere, riding) or the walk speed's share of the base time.
std::uint64_t GetLocalStepMs(const WorldState& world);
void SetWalkSpeed(WorldState& world, std::uint16_t speed);  // percent, 1..255
void SetWalkBaseFromLevel(WorldState& world, std::uint8_t level, std::uint8_t speed_attribute);
std::uint64_t GetWalkBaseMs(const WorldState& world);
void SetStepTrackingOff(WorldState& world, bool on);
bool IsStepTrackingOff(const WorldState& world);
void SetWalkAnywhere(WorldState& world, bool on);
bool IsWalkAnywhere(const WorldState& world);
void SetMovementLock(WorldState& world, bool locked);
bool IsMovementLocked(const WorldState& world);
bool IsLocalStepRunning(const WorldState& world);
bool HasPendingSteps(const WorldState& world);
bool IsPendingStepQueueFull(const WorldState& world);

// The server moved the character (packet 0x04, or a step it did not accept).
void ApplyPositionCorrection(WorldState& world, std::int32_t x, std::int32_t y);
// The own cell inside a character packet once the character is placed: late repeats of cells just stepped on are
// ignored.
void ApplyServerPosition(WorldState& world, std::int32_t x, std::int32_t y);
// Packet 0x26: the server's answer to the step from (from_x, from_y) in the direction.
void ApplyWalkConfirmation(WorldState& world, std::uint8_t direction, std::int32_t from_x, std::int32_t from_y,
                           std::int32_t view_x, std::int32_t view_y);

void SetLocalFacing(WorldState& world, std::int32_t facing);    // also shows the standing frame
void SetLocalWalkFrame(WorldState& world, std::int32_t frame);  // clamped to 0..2
std::int32_t GetLocalFacing(const WorldState& world);
std::int32_t GetLocalCellX(const WorldState& world);
std::int32_t GetLocalCellY(const WorldState& world);
std::int32_t GetViewOffsetX(const WorldState& world);
std::int32_t GetViewOffsetY(const WorldState& world);

// Moves a running step on by the frame time; the character is drawn in quarter cells.
void AdvanceLocalStep(WorldState& world, float frame_seconds);
