// The players of the map scene (the local player, other players and character-like NPCs): each frame decides
// whether a character shows as a creature (disguised), as a plain character, or as a rider on the classic horse,
// the HD default mount, an extension mount with a seat or one of the three vehicles. Also where a creature stands
// while it steps from cell to cell.
#pragma once

#include <cstdint>
#include <utility>

#include "client/render/characters/scene_character.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/world_state.h"

inline constexpr std::uint64_t kCreatureStepMs = 400;

// The scene's character context: the character drawing context, whose hit box the scene points at the drawn
// character's box before each call, and the local player's point on the screen.
struct SceneCharacterContext {
    CharacterDrawContext characters;
    std::int32_t local_x = 0;
    std::int32_t local_y = 0;
};

// The local player at its point: its look, walking and action from the world, its elapsed step time for a
// disguise, and the preview pose override.
void DrawLocalPlayer(SceneCharacterContext& context);

// Another character at (x, y), with the facing, walk frame, moving flag and ms into its movement segment that its
// walking track has at the world clock.
void DrawOtherCharacter(SceneCharacterContext& context, const CharacterEntity& character, std::int32_t x,
                        std::int32_t y, std::int32_t facing, std::int32_t walk_frame, bool moving,
                        std::uint64_t elapsed);

// A disguised character drawn as creature `look` of the creature bank, dyed by `dye`: its standing or walking
// block by facing (timed by `elapsed` while moving, else by the world clock), an action's block while one runs.
// Nothing for a look without a definition or blocks.
void DrawDisguise(CharacterDrawContext& context, std::uint16_t look, std::uint8_t dye, std::int32_t x, std::int32_t y,
                  std::int32_t facing, bool moving, std::uint64_t elapsed, const CharacterAction& action);

// The creature's position in cells (x, y): between its previous and its current cell for 400 ms after a step,
// else its cell.
std::pair<float, float> InterpolateCreatureCell(const WorldState& world, const CreatureEntity& creature);
