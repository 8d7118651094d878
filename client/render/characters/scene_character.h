// How the map scene draws one character (the local player, another player or a character-like NPC) at its screen
// point: the only way the scene draws a character body, for riders on mounts too. In this order it is the death
// ghost, the HD indexed models, an HD RGBA package (a ready-made picture set per body look, or the local player's
// preview package) or the classic layered sprites with the scene's own additions: animated armour costumes,
// costume effects, native bow poses, composed crown heads, HD crowns and mantles, weapon motions and the mounted
// rider pictures. Every rectangle drawn grows the scene's current hit box, which picking and labels read.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "client/data/hd/hd_rgba_package.h"
#include "client/render/characters/mantle_frames.h"
#include "client/render/textures/sprite_draw.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/world_state.h"

// Built by the scene and reused for every character of it; the salon look and the mantle are written before each
// character is drawn. The world, renderer and current hit box are the sprite context's.
struct CharacterDrawContext {
    SpriteDrawContext sprites;
    std::int32_t salon_face = -1;  // handed on to the HD indexed drawing only
    std::int32_t salon_hair = -1;
    std::int32_t mantle_look = -1;
    std::int32_t mantle_colour = 0;
};

// One character as the scene has it. Looks, states, actions and weapons come from packets as they are: a value
// outside its table drops only its own layer.
struct SceneCharacter {
    std::int32_t armour_look = 0;  // the BODY look, also the key of HD packages, costumes and effects
    std::int32_t armour_colour = 0;
    std::int32_t face = 0;  // the Head look
    std::int32_t hair_colour = 0;
    std::uint8_t state = 0;        // 1 spirit, 2 hidden, 3 riding, 5 half transparent, others plain
    std::int32_t weapon_kind = 0;  // 0 none, 1 sword, 2 spear, 3 bow, 4 fan
    std::int32_t weapon_number = -1;
    std::int32_t weapon_colour = 0;
    std::int32_t shield = -1;  // -1 none
    std::int32_t shield_colour = 0;
    std::int32_t x = 0;  // the anchor on the logical screen
    std::int32_t y = 0;
    std::int32_t facing = 0;      // tables use facing AND 3: 0 up, 1 right, 2 down, 3 left
    std::int32_t walk_frame = 0;  // 0..2
    CharacterAction action;
    bool is_local = false;
    bool riding = false;      // the rider of a separately drawn mount
    std::int32_t crown = -1;  // -1 none, a classic crown, or 1000..1515 from the crown package
    std::int32_t crown_colour = 0;
    float scale = 1.0f;
    std::int32_t pose_override = -1;  // -1 none, else the body pose to draw
    bool moving = false;              // inside a movement step
};

// What one call works out before any layer: shared by the layer steps below.
struct SceneLayers {
    CharacterDrawContext* context = nullptr;
    const SceneCharacter* character = nullptr;
    std::uint8_t alpha = 255;
    std::int32_t facing = 0;  // AND 3
    std::uint8_t active_type = 0;
    bool action_running = false;
    std::uint64_t elapsed = 0;
    std::uint64_t period = 0;
    std::int32_t emote = -1;  // 0..19, -1 none
    std::int32_t costume_row = -1;
    std::int32_t body_pose = 0;
    std::int32_t head_pose = 0;  // shield and weapon frames
    std::int32_t head_frame_pose = 0;
    bool equipment_shown = true;
    bool native_bow = false;
    bool costume = false;
    std::uint64_t costume_frame = 0;
    std::uint64_t costume_palette = 0;
    std::uint64_t body_frame = 0;
    std::uint64_t head_frame = 0;
    bool has_emote_frame = false;
    std::uint64_t emote_frame = 0;
    MantleFrame mantle;
};

// Draws the character; nothing without a world or renderer.
void DrawCharacterSprite(CharacterDrawContext& context, const SceneCharacter& character);

// One frame of an RGBA package, its texture made on first use (a failed upload skips the frame), placed in
// floating point at (x + left x scale, y + top x scale) and added to the hit box by the whole pixels it touches.
void DrawRgbaPackageFrame(CharacterDrawContext& context, HdRgbaFrame& frame, std::int32_t x, std::int32_t y,
                          float scale, std::uint8_t alpha);

// The classic layers: the costume, the bow body, the mounted rider picture or the BODY frame; the composed crown
// head or the emotion or Head frame and the HD crown; the weapon in the costume's hand, its motion while standing.
void DrawSceneBodyLayer(const SceneLayers& layers);
void DrawSceneHeadLayer(const SceneLayers& layers);
void DrawSceneShieldLayer(const SceneLayers& layers);
void DrawSceneWeaponLayer(const SceneLayers& layers);
