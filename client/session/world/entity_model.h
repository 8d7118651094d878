// Arrival, update and departure of the entities the map server shows, their actions, the local character's
// action, the screen shake, and the questions that picking, targeting and the packet decoders ask about ids.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "client/session/world/entity_records.h"
#include "client/session/world/world_state.h"

// The first entity with the id, or null.
CreatureEntity* FindCreature(WorldState& world, std::uint32_t id);
const CreatureEntity* FindCreature(const WorldState& world, std::uint32_t id);
CharacterEntity* FindCharacter(WorldState& world, std::uint32_t id);
const CharacterEntity* FindCharacter(const WorldState& world, std::uint32_t id);
GroundItemEntity* FindGroundItem(WorldState& world, std::uint32_t id);
const GroundItemEntity* FindGroundItem(const WorldState& world, std::uint32_t id);

// A dying creature ignores updates. An update that repeats the cell of a creature stepping there keeps its step
// running, so that a spawn packet arriving mid-step does not make it jump.
void AddOrUpdateCreature(WorldState& world, const CreatureEntity& record);
void AddOrUpdateGroundItem(WorldState& world, const GroundItemEntity& record);
// A character walking its queued track keeps it when the record names a cell on that track; elsewhere the record
// places it anew. Crown and mantle come from their own packets and always stay.
void AddOrUpdateCharacter(WorldState& world, const CharacterEntity& record);
// The look of an appearance packet for a character or its parked copy; false when the world knows neither.
bool UpdateCharacterAppearance(WorldState& world, const CharacterEntity& record);
bool SetNpcName(WorldState& world, std::uint32_t id, const std::string& name);

void RemoveEntity(WorldState& world, std::uint32_t id);
// The entity left the view (packets 0x0E and 0x5F): a creature whose health bar showed 0 percent dies, anything
// else is parked so that a later walk or update can bring it back as it was.
void DespawnEntity(WorldState& world, std::uint32_t id);
// End of a view refresh: every entity not in the set goes, and so do all parked copies.
void RemoveEntitiesNotIn(WorldState& world, const std::unordered_set<std::uint32_t>& ids);
void ClearEntities(WorldState& world);

// Health bars (packet 0x13); id 0 and a percent above 100 are ignored. A bar lasts 500 ms of the world clock.
void SetHealthBar(WorldState& world, std::uint32_t id, std::uint8_t kind, std::uint8_t percent);

// A running swing of 1000 ms or more is not restarted by a repeat of itself. True when an entity was found.
bool StartEntityAction(WorldState& world, std::uint32_t id, std::uint8_t action, std::uint32_t duration_ms);
void StartLocalAction(WorldState& world, std::uint8_t action, std::uint32_t duration_ms);
bool IsLocalSwingActive(const WorldState& world);
std::uint64_t GetLocalSwingRemainingMs(const WorldState& world);
std::uint64_t GetLocalActionPeriodMs(const WorldState& world);
const CharacterAction& GetLocalAction(const WorldState& world);

// Duration clamped to 50..1500 ms, strength to 1..6.
void StartScreenShake(WorldState& world, std::uint32_t duration_ms, std::uint8_t strength);
// Pixels to move the view by now; (0, 0) when no shake runs.
std::pair<std::int32_t, std::int32_t> GetScreenShakeOffset(const WorldState& world);
void StopScreenShake(WorldState& world);

// The logout reset of the world side: no entities, the local character back at (0, 0) with its start look and
// walking values, the clock at 0.
void ResetWorld(WorldState& world);
// The offline preview's sample: a creature three cells right of the local character and an item below left.
void AddSampleEntities(WorldState& world);

const std::vector<CreatureEntity>& GetCreatures(const WorldState& world);
std::size_t GetCreatureCount(const WorldState& world);
const std::vector<CharacterEntity>& GetCharacters(const WorldState& world);
std::size_t GetCharacterCount(const WorldState& world);
std::size_t GetGroundItemCount(const WorldState& world);
void ClearTarget(WorldState& world);

void SetWarpList(WorldState& world, std::vector<WarpEntry> warps);
const std::vector<WarpEntry>& GetWarpList(const WorldState& world);
std::size_t GetWarpCount(const WorldState& world);

// What the world holds under an id, as picking, targeting and the packet decoders see it. `own_id` is the local
// character's id as the caller knows it (0 before it is known).
EntityKind GetEntityKind(const WorldState& world, std::uint32_t id, std::uint32_t own_id);
// False for id 0, a hidden character (state 2), a dying creature and ids held by neither a character nor a
// creature.
bool GetEntityCell(const WorldState& world, std::uint32_t id, std::uint32_t own_id, std::int32_t& x, std::int32_t& y);
bool IsLivingEntity(const WorldState& world, std::uint32_t id, std::uint32_t own_id);
bool IsKnownNpc(const WorldState& world, std::uint32_t id);
