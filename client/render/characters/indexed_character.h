// Characters drawn from the indexed HD models of the main HD package while the HD profile is on: the body model of
// the armour look and its frame for the pose, action and time, then its layers in the order the body frame names
// (body, head, shield, weapon) with the mantle put in, over the costume effect of the armour look. A look without
// a model is refused, so that the caller draws the character another way; a layer without a model only leaves a
// gap (or, for a shield or weapon, falls back to the classic sprite at the character's scale).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/data/hd/hd_model.h"
#include "client/data/world/world_view.h"
#include "client/render/characters/hd_layer_draw.h"
#include "client/session/world/world_state.h"

// One character to draw: its looks, pose, action and placement. Looks and colours come from look packets as
// they are; a value outside its table only drops its own layer.
struct IndexedCharacter {
    std::int32_t armour_look = 0;  // the body look (LOOKS.BIN category 0)
    std::int32_t armour_colour = 0;
    std::int32_t face = 0;  // the classic face look
    std::int32_t hair_colour = 0;
    std::int32_t weapon_kind = 0;  // 0 none, 1 sword, 2 spear, 3 bow, 4 fan
    std::int32_t weapon_number = 0;
    std::int32_t weapon_colour = 0;
    std::int32_t shield = -1;  // -1 none
    std::int32_t shield_colour = 0;
    std::int32_t crown = -1;  // -1 none, a classic crown, or 1000..1515 from the crown package
    std::int32_t crown_colour = 0;
    std::int32_t body_pose = 0;  // classic pose 0..103: the body model's part
    std::int32_t head_pose = 0;  // 3 x direction + step: the part of shield and weapon models
    bool equipment_shown = true;
    std::int32_t direction = 0;  // low 2 bits used
    bool moving = false;
    std::int32_t action_type = 0;  // 0 none
    std::uint64_t action_time_ms = 0;
    std::uint64_t action_duration_ms = 0;
    std::int32_t emote = -1;  // emote picture 0..19, -1 none
    std::int32_t x = 0;       // the frame origin on the screen
    std::int32_t y = 0;
    std::uint8_t alpha = 255;
    ScreenRect* bounds = nullptr;  // receives the union of the rectangles drawn; none: not collected
    float scale = 1.0f;            // 1 = classic size
    std::int32_t salon_face = -1;  // the HD salon look, -1 none
    std::int32_t salon_hair = -1;
    std::int32_t mantle = -1;  // -1 none, else 1000..1162
    std::int32_t mantle_colour = 0;
};

// Draws the character. False, with nothing drawn, while the HD profile is off, without a loaded main package, or
// when the armour look maps to no body model; true otherwise, even when single layers had nothing to draw.
bool DrawIndexedCharacter(WorldState& world, SDL_Renderer* renderer, const IndexedCharacter& character);

// The shield (category 5) or a weapon (categories 1..4, by kind) from its HD model, or else its classic frame
// (the number's first frame + head pose) at the character's scale. Nothing unless equipment is shown and the
// number is 0 or more.
void DrawHdEquipmentLayer(const HdLayerTarget& target, const IndexedCharacter& character, std::int32_t category,
                          std::int32_t number, std::int32_t colour, CharacterPart classic_part,
                          SpriteTextureCache& classic_cache);

// The anchor point of a classic head frame (Head bank, or the emotion bank) found by `FindImageAnchor` in the given
// mode, kept in the world's classic head anchor cache. (0, 0) for a frame beyond its bank or one that does not
// decode.
HdPoint GetClassicHeadAnchor(WorldView& view, bool emotion_bank, std::uint64_t frame, std::int32_t mode = 2);

// The action preview modes of the capture pages: 0 standing, 1 walking, 2 a swing, 3 an emote, 4 the four-step
// action 22, 5 action 6 (others clamped into 0..5), each step 220 ms, the walk stepping every 180 ms; an unarmed
// character with the look and face given, its frame origin at (x, 187).
IndexedCharacter IndexedActionPreview(std::int32_t armour_look, std::int32_t face, std::int32_t direction,
                                      std::int32_t mode, std::uint64_t time_ms, std::int32_t x);
void DrawIndexedActionPreview(WorldState& world, SDL_Renderer* renderer, std::int32_t armour_look, std::int32_t face,
                              std::int32_t direction, std::int32_t mode, std::uint64_t time_ms, std::int32_t x);
