// The map view of the game screen, drawn once a frame: the floor, then whatever the effects draw on it, then the
// static objects and every ground item, creature, character and the local player interleaved row by row, so that
// what stands lower on the map covers what stands behind it. Objects in front of the local player fade around it.
// Each drawn creature and character leaves the box it covered in the world's hit boxes, which picking, labels and
// the target outline read until the next scene.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

#include "client/session/world/entity_records.h"
#include "client/session/world/world_state.h"

// Called once per scene after the floor, before any object or entity. An empty one is skipped.
using SceneOverlayCallback = std::function<void()>;
// Called right before each creature, character and the local player (id 0) is drawn; never for ground items. An
// empty one is skipped.
using EntityOverlayCallback = std::function<void(std::uint32_t)>;

enum class DrawListKind : std::int32_t { GroundItem = 0, Creature = 1, Character = 2, LocalPlayer = 3 };

// One visible entity of the scene: what it is, where it lies in its list, and its depth (the world-pixel y of the
// bottom of its cell), by which it is drawn.
struct DrawListEntry {
    float depth = 0.0f;
    DrawListKind kind = DrawListKind::GroundItem;
    std::uint64_t index = 0;  // into the list of its kind; 0 for the local player
};

// Draws the map view into (14, 12, 472, 360) and leaves the renderer without a clip rectangle. Nothing without a
// renderer or a map. With `cleared`, the caller cleared the whole bound target with that colour just before, so
// that the floor may come from the world's floor layer (floor_layer.h).
void DrawMapScene(WorldState& world, SDL_Renderer* renderer, const SceneOverlayCallback& scene_overlay,
                  const EntityOverlayCallback& entity_overlay, const SDL_Color* cleared = nullptr);

// The frame a creature shows at the world clock, from its look's animation rows: dying, walking, an action's row
// (timed over the action's period) or standing, falling back to row 0.
struct CreatureFrame {
    std::uint64_t frame = 0;  // in the creature bank
    std::uint64_t palette = 0;
    std::uint8_t alpha = 255;
};

// False when the look has no animation entry, no row to show, or a frame beyond the creature bank.
bool ChooseCreatureFrame(const WorldState& world, const CreatureEntity& creature, CreatureFrame& out);
