/*
 * Picks where an HD character's head comes from and draws its parts back to front. DrawHdHeadLayer
 * first settles whether the crown is an HD one, then tries the salon head, the study preview and
 * the classic sprite, and stops at the first that applies. The first two meet in DrawHdHead, where
 * the face fixes the offset that hair and crown reuse. Face, hair and crown frames all come from
 * PickHdHeadPartFrame, which keeps them in step. The caller must have set the body and plain frame
 * pointers in the input.
 */
#include "client/render/characters/hd_head_layer.h"

#include <algorithm>
#include <cmath>

#include "client/data/world/world_hd_assets.h"
#include "client/data/world/world_view.h"
#include "client/render/characters/character_pose.h"
#include "client/render/characters/crown_heads.h"
#include "client/render/textures/hd_frame_textures.h"

namespace {

// Categories of the head-study package and of the crown package.
constexpr std::int32_t kStudyFaceCategory = 0;
constexpr std::int32_t kStudyHairCategory = 1;
constexpr std::int32_t kStudyCrownCategory = 2;
constexpr std::int32_t kStudyExpressionCategory = 3;
constexpr std::int32_t kHdCrownCategory = 2;
constexpr std::int32_t kStudyFaceCount = 6;
// Compared with flag_a of the crown frame being shown, so hiding is decided frame by frame, not
// once per crown.
constexpr std::uint8_t kHidesHair = 2;

// The HD face and hair the character's salon look names, or the salon map gives for its classic face.
bool FindSalonHead(const HdCharacterBank& bank, const HdHeadLayerInput& input, std::int32_t& face, std::int32_t& hair) {
    if (input.salon_face >= 0 && static_cast<std::uint32_t>(input.salon_face) < bank.salon_face_count &&
        input.salon_hair >= 0 && static_cast<std::uint32_t>(input.salon_hair) < bank.salon_hair_count) {
        face = input.salon_face;
        hair = input.salon_hair;
        return true;
    }
    // The map's keys are 16 bits wide: without this test, face 65536 would be cut to 0 and find
    // another face's entry.
    if (input.face < 0 || input.face > 0xFFFF) return false;
    const auto mapped = bank.salon_map.find(static_cast<std::uint16_t>(input.face));
    if (mapped == bank.salon_map.end()) return false;
    face = mapped->second.face;
    hair = mapped->second.hair;
    return true;
}

void DrawClassicHead(const HdLayerTarget& target, const HdHeadLayerInput& input, bool compose_crown) {
    WorldView& view = *target.world->view;
    // Also tried when no crown is worn: a crown of -1 gives no picture, and the plain head below
    // is drawn.
    if (compose_crown) {
        const PlacedTexture picture =
            ComposeCrownHead(view, target.renderer, input.crown, input.crown_colour, input.face, input.hair_colour,
                             input.body_pose, input.emote, input.direction);
        if (picture.texture != nullptr) {
            DrawPlacedTextureScaled(target, picture, input.classic_head_offset);
            // The composed picture already holds the face, so drawing the plain head as well would
            // cover the crown.
            return;
        }
    }
    const ClassicHeadFrame& head = input.classic_head;
    if (!head.valid) return;
    const SpriteBank& bank = head.emotion ? view.emote_bank : GetCharacterPart(view, CharacterPart::Head).bank;
    // Bank and cache are chosen by the same flag and must stay paired, as the texture is looked up
    // in one and made from the other.
    SpriteTextureCache& cache = head.emotion ? view.textures.extension_head : view.textures.head;
    DrawClassicSpriteScaled(target, bank, cache, head.frame, head.palette, input.hair_colour,
                            input.classic_head_offset);
}

// Where the HD face sits on the body: the body's head point (moved to the facing's head during an emote) less
// the face frame's own, in half pixels during an emote. (0, 0) unless both frames carry an anchor.
HdPoint HdFaceOffset(const HdHeadLayerInput& input, const HdFrame& face_frame) {
    const HdFrame reference = input.plain_model != nullptr
                                  ? AnchorHdHeadPart(input.body_model->part_frames, input.plain_model,
                                                     *input.original_frame, input.action_type, input.direction)
                                  : *input.body_frame;
    if (reference.flag_b == 0 || face_frame.flag_b == 0) return {};
    HdPoint offset{reference.x - face_frame.x, reference.y - face_frame.y};
    if (IsEmoteAction(input.action_type)) {
        // Doubling, rounding and halving snaps to steps of 0.5, which is one pixel of an HD frame:
        // 1.3 becomes 2.6, then 3, then 1.5.
        offset.x = std::rint(2.0f * offset.x) / 2.0f;
        offset.y = std::rint(2.0f * offset.y) / 2.0f;
    }
    return offset;
}

// An HD face with hair from `bank`, and a crown: the HD crown when there is one, else the head study's own.
void DrawHdHead(const HdLayerTarget& target, const HdHeadLayerInput& input, HdCharacterBank& bank, HdModel* face,
                HdModel* hair, HdModel* study_crown, bool hd_crown, HdModel* crown_model) {
    HdPoint offset;
    if (face != nullptr) {
        const HdFrame face_frame = PickHdHeadPartFrame(input, *face);
        offset = HdFaceOffset(input, face_frame);
        DrawHdModelFrame(target, bank, *face, face_frame, 0, offset);
    }

    // An HD crown whose model is missing does not fall back to the study crown: the hair stays
    // visible and no crown is drawn.
    HdModel* crown = hd_crown ? crown_model : study_crown;
    const bool hidden = crown != nullptr && PickHdCrownFrame(input, *crown).flag_a == kHidesHair;
    // Hair goes before the crown, so that the crown covers it where they overlap.
    if (!hidden) DrawHdHeadPart(target, input, bank, hair, input.hair_colour, offset);
    if (hd_crown) {
        DrawHdCrownLayer(target, input, crown_model, offset);
    } else {
        DrawHdHeadPart(target, input, bank, study_crown, input.crown_colour, offset);
    }
}

}  // namespace

// Emote 3 gives row 41 and emote 12 row 49; emote 17 with direction 6 gives 51 + 2 = 53. The plain
// frame is read only without an emote.
std::int32_t GetHdHeadRow(const HdHeadLayerInput& input) {
    const std::int32_t emote = input.emote;
    if (emote < 0) return input.plain_frame->group;
    if (emote <= 10) return 38 + emote;
    if (emote <= 14) return 49;
    if (emote == 15) return 50;
    return 51 + (input.direction & 3);
}

HdFrame PickHdHeadPartFrame(const HdHeadLayerInput& input, const HdModel& model) {
    const std::int32_t row = GetHdHeadRow(input);
    const std::uint64_t duration = input.action_type != 0 ? input.duration_ms : 0;
    // A negative row becomes a huge number in the cast and fails the size test, so it takes the
    // timed choice at the end, as does a row the model lacks.
    if (input.emote < 0 && input.plain_frame->group == row && static_cast<std::size_t>(row) < model.pose_rows.size()) {
        const std::vector<HdFrame>& steps = model.pose_rows[static_cast<std::size_t>(row)];
        // If the body is on step 5 and this row has 4 steps, step 3 is shown. The empty test
        // guards the size - 1, which would wrap.
        if (!steps.empty()) return steps[std::min<std::size_t>(input.plain_frame->spare, steps.size() - 1)];
    }
    return PickHdModelFrame(model, input.body_pose, row, input.time_ms, duration);
}

HdFrame PickHdCrownFrame(const HdHeadLayerInput& input, const HdModel& crown_model) {
    return PickHdHeadPartFrame(input, crown_model);
}

void DrawHdHeadPart(const HdLayerTarget& target, const HdHeadLayerInput& input, HdCharacterBank& bank, HdModel* model,
                    std::int32_t colour, HdPoint offset) {
    // Callers pass look-up results straight in, so a missing hair or crown simply leaves that part
    // out.
    if (model == nullptr) return;
    DrawHdModelFrame(target, bank, *model, PickHdHeadPartFrame(input, *model), colour, offset);
}

void DrawHdCrownLayer(const HdLayerTarget& target, const HdHeadLayerInput& input, HdModel* crown_model,
                      HdPoint offset) {
    DrawHdHeadPart(target, input, target.world->view->crown_bank, crown_model, input.crown_colour, offset);
}

void DrawHdHeadLayer(const HdLayerTarget& target, const HdHeadLayerInput& input) {
    WorldView& view = *target.world->view;
    // Without the crown package a number in the HD range counts as a classic crown below, which
    // rules out the salon head.
    const bool hd_crown =
        IsCrownBankLoaded(view) && input.crown >= kFirstHdCrownLook && input.crown <= kLastHdCrownLook;
    // The package numbers its crowns from zero: look 1003 is crown 3.
    HdModel* crown_model =
        hd_crown ? GetHdLookModel(view.crown_bank, kHdCrownCategory, input.crown - kFirstHdCrownLook) : nullptr;
    const bool classic_crown = input.crown >= 0 && !hd_crown;
    const bool emote = input.emote >= 0;

    std::int32_t hd_face = 0, hd_hair = 0;
    // The crown test comes first, so a classic crown skips the salon search altogether.
    if (!classic_crown && FindSalonHead(view.hd_bank, input, hd_face, hd_hair)) {
        HdCharacterBank& bank = view.hd_bank;
        // During an emote the expression model of the same face number replaces the face; the hair
        // model does not change.
        HdModel* face =
            GetHdModel(bank, emote ? kHdExpressionLetter : kHdFaceLetter, static_cast<std::uint32_t>(hd_face));
        HdModel* hair = GetHdModel(bank, kHdHairLetter, static_cast<std::uint32_t>(hd_hair));
        DrawHdHead(target, input, bank, face, hair, nullptr, hd_crown, crown_model);
        return;
    }
    if (view.head_study_preview && view.head_study_bank.loaded) {
        HdCharacterBank& bank = view.head_study_bank;
        // The second step lifts the negative remainder C++ gives for a negative face: -1 becomes
        // 5, and 8 becomes 2.
        const std::int32_t study_face = ((input.face % kStudyFaceCount) + kStudyFaceCount) % kStudyFaceCount;
        HdModel* face = GetHdLookModel(bank, emote ? kStudyExpressionCategory : kStudyFaceCategory, study_face);
        HdModel* hair = GetHdLookModel(bank, kStudyHairCategory, view.head_study_hair);
        HdModel* study_crown =
            view.head_study_crown >= 0 ? GetHdLookModel(bank, kStudyCrownCategory, view.head_study_crown) : nullptr;
        DrawHdHead(target, input, bank, face, hair, study_crown, hd_crown, crown_model);
        return;
    }
    // With an HD crown the plain head is drawn without composing, and the crown then goes over it
    // at the same offset.
    DrawClassicHead(target, input, !hd_crown);
    if (hd_crown) DrawHdCrownLayer(target, input, crown_model, input.classic_head_offset);
}
