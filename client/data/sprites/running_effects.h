// Starting, advancing and ending the effects of the effect player: on an entity, on a map cell or at a point of
// the screen. An effect started again at the same place replaces the running one; an effect outlives the entity
// it was on at that entity's last cell unless it was timed.
#pragma once

#include <cstdint>
#include <vector>

#include "client/data/sprites/effect_player.h"

// Where an entity that is leaving was last seen, in cells; `found` is false when the world no longer holds it
// (the caller then passes the local player's position).
struct EntityLastPlace {
    bool found = false;
    double x = 0.0;
    double y = 0.0;
};

// Effect ids are 1-based. Seconds above 0 keep the effect running that long when one of its lanes loops;
// otherwise its lanes play once. Id 0, ids without a record and records without frames start nothing.
void StartEffectAtPoint(EffectPlayer& player, std::uint32_t effect_id, std::int32_t x, std::int32_t y,
                        std::int16_t seconds);
void StartEffectOnEntity(EffectPlayer& player, std::uint32_t effect_id, std::uint32_t entity_id, std::int16_t seconds);
void StartEffectAtCell(EffectPlayer& player, std::uint32_t effect_id, std::uint16_t cell_x, std::uint16_t cell_y,
                       std::int16_t seconds);

// Once per frame: every effect ages by the frame time, and the ones that have run their time go.
void AdvanceEffects(EffectPlayer& player, std::uint32_t elapsed_ms);

std::uint64_t CountEntityEffects(const EffectPlayer& player, std::uint32_t entity_id);

// Before an entity leaves: its timed effects go (all of them when it was not found); the others stay on its
// last cell and no longer belong to the id.
void DetachEntityEffects(EffectPlayer& player, std::uint32_t entity_id, const EntityLastPlace& place);

std::uint64_t GetActiveEffectCount(const EffectPlayer& player);

// How long a lane plays once: the sum of its steps, each at least 1 ms.
std::uint64_t GetEffectLaneDurationMs(const std::vector<EffectFrame>& lane);
