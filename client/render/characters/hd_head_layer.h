// The head of an HD character (its 'h' layer) with the crown on it. The head comes from the best source the data
// offers: the HD face and hair of the character's salon look or of the salon map of its classic face, the
// head-study package while its preview is on, or else the classic head sprite placed on the HD body. A classic
// crown (below 1000) can only be worn on a classic head, so it takes the classic path; an HD crown (1000..1515)
// goes on any head and may hide the hair.
#pragma once

#include <cstdint>

#include "client/data/hd/hd_model.h"
#include "client/data/sprites/sprite_bank.h"
#include "client/data/sprites/texture_store.h"
#include "client/render/characters/hd_layer_draw.h"

// The classic head that stands in for an HD one: a Head frame of the face (pose clamped to 0..99) or, while an
// emote shows, the emotion bank's frame face x 20 + emote. Not valid for a face the Head table lacks (without an
// emote); a valid frame may still lie beyond its bank, which then draws nothing.
struct ClassicHeadFrame {
    bool valid = false;
    bool emotion = false;  // the emotion bank, else the Head bank
    std::uint64_t frame = 0;
    std::uint64_t palette = 0;  // the face's palette, 0 for a face the table lacks
};

// What the character's drawing has worked out when it reaches the head: the inputs the head reads, the body's
// models and frames, and the offset of the classic head.
struct HdHeadLayerInput {
    std::int32_t salon_face = -1;
    std::int32_t salon_hair = -1;
    std::int32_t crown = -1;
    std::int32_t crown_colour = 0;
    std::int32_t face = 0;
    std::int32_t hair_colour = 0;
    std::int32_t emote = -1;  // -1 none, else 0..19
    std::int32_t direction = 0;
    std::int32_t body_pose = 0;
    std::int32_t action_type = 0;
    std::uint64_t time_ms = 0;      // into the action, or the world clock without one
    std::uint64_t duration_ms = 0;  // of the action, 0 without one
    HdModel* body_model = nullptr;
    HdModel* plain_model = nullptr;  // the plain body of the same number, none when the package has none
    const HdFrame* body_frame = nullptr;
    const HdFrame* plain_frame = nullptr;
    const HdFrame* original_frame = nullptr;  // the body frame before the emote fix
    ClassicHeadFrame classic_head;
    HdPoint classic_head_offset;
};

// The row a head part animates in: the plain body's row without an emote, else the row of the emote (0..10 from
// 38, 11..14 on 49, 15 on 50, 16 and above on 51 + direction).
std::int32_t GetHdHeadRow(const HdHeadLayerInput& input);

// The frame of a face, hair or crown model for the pose and head row. Without an emote, while the plain body
// plays the head row, the head takes the body's step (the row's last step at most), so both move together.
HdFrame PickHdHeadPartFrame(const HdHeadLayerInput& input, const HdModel& model);
HdFrame PickHdCrownFrame(const HdHeadLayerInput& input, const HdModel& crown_model);

// One head model (face, hair or crown) of `bank` at the head's offset. Nothing without a model or a texture.
void DrawHdHeadPart(const HdLayerTarget& target, const HdHeadLayerInput& input, HdCharacterBank& bank, HdModel* model,
                    std::int32_t colour, HdPoint offset);

// The HD crown from the crown package (looks 1000..1515) at the head's offset.
void DrawHdCrownLayer(const HdLayerTarget& target, const HdHeadLayerInput& input, HdModel* crown_model, HdPoint offset);

// Draws the head and its crown.
void DrawHdHeadLayer(const HdLayerTarget& target, const HdHeadLayerInput& input);
