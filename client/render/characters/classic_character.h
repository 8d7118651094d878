// A character composed from the classic layered sprite banks at one screen point, as the interface shows it (the
// self-look panel, profiles, NPC portraits, the world-map marker and the character-creation page): body, head with
// its crown, shield, weapon and the HD mantle, in the layer order of the body pose. Every character is offered to
// the HD indexed drawing first; only a character it refuses (or one riding, or any while a mantle preview runs) is
// drawn here from the classic banks. The scene has a path of its own and shares the hand offsets with this one.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/data/characters/costume_hands.h"
#include "client/data/sprites/sprite_bank.h"
#include "client/data/sprites/texture_store.h"
#include "client/render/characters/hd_layer_draw.h"
#include "client/render/characters/mantle_frames.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/world_state.h"

inline constexpr std::uint16_t kNoWeapon = 0xFFFF;

// One character in classic look numbers, as look packets and the interface give them. A value outside its table
// drops only its own layer.
struct ClassicCharacter {
    std::int32_t armour_look = 0;  // the BODY look
    std::int32_t armour_colour = 0;
    std::int32_t face = 0;  // the Head look
    std::int32_t hair_colour = 0;
    std::uint8_t state = 0;            // 3 riding; 2 and 5 drawn at alpha 128
    std::uint16_t weapon = kNoWeapon;  // below 10000 sword, +10000 spear, +20000 bow, 30000 on fan
    std::int32_t weapon_colour = 0;
    std::int32_t shield = -1;  // -1 none
    std::int32_t shield_colour = 0;
    std::int32_t x = 0;  // the frame origin on the screen
    std::int32_t y = 0;
    std::int32_t direction = 0;  // only the low 2 bits count
    std::int32_t walk_step = 0;  // clamped to 0..2; 0 is standing still
    std::int32_t crown = -1;     // -1 none, a classic crown, or 1000..1515 from the crown package
    std::int32_t crown_colour = 0;
    std::int32_t salon_face = -1;  // only handed on to the HD drawing
    std::int32_t salon_hair = -1;
    std::int32_t mantle = -1;  // 1000..1162, anything else none
    std::int32_t mantle_colour = 0;
};

// What the drawing has worked out before the layers: shared by the layer steps below.
struct ClassicLayers {
    HdLayerTarget target;  // the point, the alpha of every layer, scale 1 and no bounds
    const ClassicCharacter* character = nullptr;
    std::int32_t weapon_kind = 0;  // kWeaponNone..kWeaponFan
    std::int32_t weapon_number = 0;
    std::int32_t dir = 0;  // 0..3
    std::int32_t body_pose = 0;
    std::int32_t head_pose = 0;  // the shield and weapon frames
    bool equipment_shown = true;
    bool body_valid = false;
    std::uint64_t body_frame = 0;
    bool head_valid = false;
    std::uint64_t head_frame = 0;  // the Head frame follows the body pose
    MantleFrame mantle;
    std::int32_t mantle_colour = 0;
};

// Draws the character; nothing for a null renderer.
void DrawClassicCharacter(WorldState& world, SDL_Renderer* renderer, const ClassicCharacter& character);

// The local character's current look at (x, y): its armour, face, state, weapon, shield, crown and mantle, and the
// salon look stored for it.
void DrawOwnClassicCharacter(WorldState& world, SDL_Renderer* renderer, std::int32_t x, std::int32_t y,
                             std::int32_t direction, std::int32_t walk_step);

// The own equipment's weapon as the 16-bit look value: spear, bow and fan add 10000, 20000 and 30000, a sword or any
// other non-zero kind is the number itself; none for kind 0, a negative number or a value past 0xFFFF.
std::uint16_t EncodeOwnWeapon(WeaponKind kind, std::int32_t number);

// Where a costume moves the weapon's hand: the costume's point of `pose` (0..103) less the classic hand of
// `equipment_pose` (0..19), from the spear table for spears and attack frames. (0, 0) for a look without costume
// hands or a pose out of range. An attack frame uses the hand of its swing's second frame (13, 15, .., 19).
PixelOffset GetCostumeHandOffset(const CostumeHandMap& hands, std::int32_t look, std::int32_t pose,
                                 std::int32_t equipment_pose, bool spear, bool attack_frame);

// One classic frame at the character's point, moved by (dx, dy), in `palette` dyed by `colour` (none when not
// positive), at the layers' alpha. Nothing for a frame without a texture.
void DrawClassicLayer(const ClassicLayers& layers, const SpriteBank& bank, SpriteTextureCache& cache,
                      std::uint64_t frame, std::uint64_t palette, std::int32_t colour, std::int32_t dx = 0,
                      std::int32_t dy = 0);
// The composed crown head, else the Head frame; then an HD crown (1000..1515) over it.
void DrawClassicHeadLayer(const ClassicLayers& layers);
// The weapon: while standing its motion animation when it has one, else its frame for the head pose; moved to the
// costume's hand unless riding.
void DrawClassicWeaponLayer(const ClassicLayers& layers);
// The mantle frame from the mantle package, at half size.
void DrawClassicMantleLayer(const ClassicLayers& layers);
