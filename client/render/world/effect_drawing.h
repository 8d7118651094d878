// Drawing the running effects of the effect player at their moments of the frame: the scene lanes of point and
// cell effects on the floor (the scene's overlay callback), the scene lanes of an entity's effects right before
// the entity (the scene's entity callback), and every effect's overlay lane over the finished scene. Drawing
// changes nothing but the player's texture cache, and leaves the renderer's clip as the caller had it.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/data/sprites/effect_player.h"
#include "client/render/world/map_scene.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/world/world_state.h"

enum class EffectLaneSelector : std::uint32_t { Scene = 0, Overlay = 1 };

// Draws the selected lane of every running effect, in start order, with each record of its number. With a world
// the drawing stays inside the map view (and the caller's clip) and entity and cell effects follow the world;
// without one every effect stands at its stored point. Entity-anchored effects are left out when asked.
void DrawEffects(EffectPlayer& player, SDL_Renderer* renderer, const WorldState* world, EffectLaneSelector lane,
                 bool skip_entity_anchored);

// The overlay lanes of all running effects, drawn after the scene and the path preview.
void DrawEffectOverlays(EffectPlayer& player, SDL_Renderer* renderer, const WorldState* world);

// The scene lanes of the effects on one entity at its position; id 0 is the session's own character. Nothing
// without a renderer or while the own id is still unknown.
void DrawActorEffects(const ProtocolSession& session, EffectPlayer& player, SDL_Renderer* renderer,
                      const WorldState& world, std::uint32_t id);

// The scene's two callbacks as the client's entry function installs them; they keep the references given.
SceneOverlayCallback MakeSceneEffectsCallback(EffectPlayer& player, SDL_Renderer* renderer, const WorldState& world);
EntityOverlayCallback MakeActorEffectsCallback(const ProtocolSession& session, EffectPlayer& player,
                                               SDL_Renderer* renderer, const WorldState& world);
