/*
 * Turns one IndexedCharacter into a stack of drawn layers. DrawIndexedCharacter finds the body
 * model of the armour look and picks its frame; that frame then decides the layer order, where the
 * head sits and, for action 22, the pose and emote that later steps use. The body frame must
 * therefore be settled before the head, the mantle and the order are worked out. FindClassicHeads
 * chooses the classic head and ClassicHeadOffset places it, measuring head pictures through the
 * anchor cache kept in WorldView. IndexedActionPreview fills the same struct from a clock value,
 * so previews run through the same drawing path.
 */
#include "client/render/characters/indexed_character.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/data/sprites/dna_table.h"
#include "client/data/sprites/epf_frame.h"
#include "client/render/characters/character_pose.h"
#include "client/render/characters/hd_head_layer.h"
#include "client/render/characters/mantle_frames.h"
#include "client/render/textures/hd_frame_textures.h"
#include "common/nearest.h"

namespace {

constexpr std::int32_t kBodyCategory = 0;
constexpr std::int32_t kShieldCategory = 5;
constexpr std::int32_t kPlainBodyLetter = 0;
constexpr std::int32_t kFirstRidingPose = 80;
constexpr std::int32_t kLastRidingPose = 91;
constexpr std::int32_t kIndexedLastHeadPose = 99;
constexpr std::int32_t kIndexedFirstHeldPose = 100;  // action 22: 100 + step
constexpr std::int32_t kHeldActionRow = 49;
constexpr std::int32_t kHeldEmote = 11;          // action 22 shows emotes 11..14 with its steps
constexpr std::int32_t kEmoteCount = 20;         // emotion frames per face
constexpr std::int32_t kFirstTurningEmote = 16;  // 16..19 follow the facing; the others are drawn facing down
constexpr std::int32_t kFrontHeadPose = 6;
constexpr std::size_t kFrontPart = 6;  // the still body facing down, whose anchor emotes use
constexpr std::uint8_t kCoversBody = 2;
constexpr std::uint64_t kEmotionAnchorKey = 0x100;
// An anchor cache key holds the frame number in bits 0..39, the mode in bits 40..47 and the
// emotion flag in bit 48, which is 0x100 shifted by 40.
constexpr int kAnchorKeyShift = 40;

constexpr std::uint64_t kPreviewStepMs = 220;
constexpr std::uint64_t kPreviewWalkStepMs = 180;
constexpr std::int32_t kPreviewY = 187;
// Indexed by preview mode, so its length also sets the highest mode. Modes 0 and 1 share action 0;
// walking differs by its step and the moving flag.
constexpr std::int32_t kPreviewActions[] = {0, 0, 1, 11, 22, 6};
constexpr std::int32_t kWalkCycle[] = {0, 1, 0, 2};

bool IsRidingPose(std::int32_t pose) {
    return pose >= kFirstRidingPose && pose <= kLastRidingPose;
}

// The classic head the character would show, and the frame whose anchor places it: during an emote action the
// plain front head of the face stands in for the emotion picture.
struct ClassicHeads {
    ClassicHeadFrame shown;
    bool anchor_emotion = false;
    std::uint64_t anchor_frame = 0;
};

// An emote in 0..19 wins over the face's own head and counts as valid even when the face is
// outside the table. Emotion pictures lie in blocks of 20 per face: emote 12 of face 3 is frame 12
// + 3 * 20 = 72. A negative face uses the block of face 0. The frame is not compared with the bank
// size here; ClassicHeadOffset does that before measuring.
ClassicHeads FindClassicHeads(const WorldView& view, std::int32_t face, std::int32_t body_pose, std::int32_t emote,
                              std::int32_t action_type) {
    const CharacterPartTable& table = GetCharacterPart(view, CharacterPart::Head).table;
    const bool face_valid = face >= 0 && static_cast<std::size_t>(face) < table.first_frames.size();
    const auto at = static_cast<std::size_t>(face);
    ClassicHeads heads;
    heads.shown.palette = face_valid && at < table.palettes.size() ? table.palettes[at] : 0;
    if (emote >= 0 && emote < kEmoteCount) {
        heads.shown.valid = true;
        heads.shown.emotion = true;
        heads.shown.frame = std::uint64_t(emote) + std::uint64_t(std::max(face, 0)) * kEmoteCount;
    } else if (face_valid) {
        heads.shown.valid = true;
        // The clamp keeps the frame inside the 100 poses of this face, so a pose beyond 99 cannot
        // run on into later frames.
        heads.shown.frame = table.first_frames[at] + std::uint64_t(std::clamp(body_pose, 0, kIndexedLastHeadPose));
    }
    heads.anchor_emotion = heads.shown.emotion;
    heads.anchor_frame = heads.shown.frame;
    // Only the anchor changes here, the picture shown stays the emotion. Action 24 is left out, so
    // its emotion picture is measured itself.
    if (heads.shown.emotion && action_type >= 11 && action_type <= 23 && face_valid) {
        heads.anchor_emotion = false;
        heads.anchor_frame = table.first_frames[at] + kFrontHeadPose;
    }
    return heads;
}

// Rounds to steps of half a pixel: 1.3 is doubled to 2.6, rounded to 3 and halved to 1.5.
HdPoint HalfPixels(float x, float y) {
    return {std::rint(2.0f * x) / 2.0f, std::rint(2.0f * y) / 2.0f};
}

// The classic head placed by the package's head rig: the rig's point for the plain body's step, measured against
// the heads of face 0.
HdPoint RigHeadOffset(WorldView& view, const HdFrame& plain_frame, std::int32_t body_pose, std::int32_t emote) {
    const HdHeadRig& rig = view.hd_bank.head_rig;
    // A body frame whose group or records are missing from the rig leaves the head at offset (0,
    // 0). The empty test must also come before the remainder below, which would otherwise divide
    // by zero.
    if (plain_frame.group >= rig.groups.size()) return {};
    const std::vector<HdRigRecord>& records = rig.groups[plain_frame.group];
    if (records.empty()) return {};
    const HdRigRecord& record = records[plain_frame.spare % records.size()];
    const std::size_t d = record.part & 3u;
    const bool emotion = emote >= 0 && emote < kEmoteCount;
    // Emotes 0..15 are drawn facing down, so they are compared with the still head of facing 2,
    // frame base + 6. Emotes 16..19 and plain heads use the facing stored in the rig record.
    const std::uint64_t facing = emotion && emote < kFirstTurningEmote ? 2 : d;
    // Taking the front of the table requires at least one head; ClassicHeadOffset checks this
    // before calling.
    const std::uint64_t base = GetCharacterPart(view, CharacterPart::Head).table.first_frames.front();
    const HdPoint r1 = GetClassicHeadAnchor(view, false, base + 3 * facing);
    // The emote number is used without a face block, which selects the picture of face 0, matching
    // the base used for the still head.
    const HdPoint r2 = emotion ? GetClassicHeadAnchor(view, true, std::uint64_t(emote))
                               : GetClassicHeadAnchor(
                                     view, false, base + std::uint64_t(std::clamp(body_pose, 0, kIndexedLastHeadPose)));
    const HdPoint p = rig.anchors[d];
    const HdPoint q = rig.anchors[4 + d];
    // The first terms place the still head by the rig; r1 - r2 then makes up for the anchor lying
    // elsewhere in the head actually shown. With r1.x = 20 and r2.x = 18 the head moves 2 further
    // right.
    return HalfPixels(p.x + record.x - q.x + r1.x - r2.x, p.y + record.y - q.y + r1.y - r2.y);
}

// Where the classic head sits on the HD body: from the head rig when the package has one, else from the body
// frame's head point and the anchor found in the head frame itself.
HdPoint ClassicHeadOffset(WorldView& view, const ClassicHeads& heads, const HdFrame& body_frame,
                          const HdFrame& plain_frame, std::int32_t body_pose, std::int32_t emote) {
    if (view.hd_bank.head_rig.present && !GetCharacterPart(view, CharacterPart::Head).table.first_frames.empty()) {
        return RigHeadOffset(view, plain_frame, body_pose, emote);
    }
    // A flag_b of 0 means that the body frame gives no head point to measure from. Any other value
    // is passed on below as the anchor mode, so the head is measured in the mode the body frame
    // asks for.
    if (body_frame.flag_b == 0 || !heads.shown.valid) return {};
    const SpriteBank& bank = heads.anchor_emotion ? view.emote_bank : GetCharacterPart(view, CharacterPart::Head).bank;
    if (heads.anchor_frame >= GetBankFrameCount(bank)) return {};
    const HdPoint anchor = GetClassicHeadAnchor(view, heads.anchor_emotion, heads.anchor_frame, body_frame.flag_b);
    // The difference is doubled, rounded and halved, which keeps the offset on half pixels: a body
    // x of 10 and an anchor x of 7.3 give 5.4, then 5, then 2.5.
    return {static_cast<float>(Nearest(2.0 * (double{body_frame.x} - anchor.x))) / 2.0f,
            static_cast<float>(Nearest(2.0 * (double{body_frame.y} - anchor.y))) / 2.0f};
}

// The costume effect of the armour look has one row per action; none while riding or walking.
std::int32_t CostumeEffectRow(const IndexedCharacter& c) {
    // Masking to two bits keeps the row within its group of four for any direction value. The
    // result -1 stands for no effect.
    const std::int32_t dir = c.direction & 3;
    switch (c.action_type) {
        case 0:
            return c.moving ? -1 : (c.weapon_kind != 0 ? 59 : 55) + dir;
        case 6:
            return 63 + dir;
        case 20:
        case 22:
            // These two actions have a single row for all facings: 20 gives 47 and 22 gives 49,
            // the latter equal to kHeldActionRow.
            return c.action_type + 27;
        case 24:
            return 51 + dir;
        case 9:
            return 33 + dir;
        case 10:
            return 37;
        default:
            return -1;
    }
}

// Drawn under everything and kept out of the bounds: the effect is not part of what picking should hit. During
// an action the effect's whole row plays once over the action.
void DrawCostumeEffect(const HdLayerTarget& target, const IndexedCharacter& c, std::int32_t body_pose) {
    if (IsRidingPose(body_pose)) return;
    const std::int32_t row = CostumeEffectRow(c);
    WorldView& view = *target.world->view;
    const DnaTable& table = view.costume_effect_table;
    // The sign tests come first because both values are cast to unsigned types for the lookups
    // that follow.
    if (row < 0 || c.armour_look < 0 || static_cast<std::uint64_t>(c.armour_look) >= GetDnaDefinitionCount(table)) {
        return;
    }
    const DnaDefinition& definition = table.definitions[static_cast<std::size_t>(c.armour_look)];
    if (static_cast<std::size_t>(row) >= definition.blocks.size()) return;
    const std::vector<DnaFrame>& block = definition.blocks[static_cast<std::size_t>(row)];
    if (block.empty()) return;
    std::uint64_t t = target.world->clock_ms;
    // Without an action the effect runs on the world clock. During one, time is stretched to the
    // row's length: with a length of 600, 200 ms into an 800 ms action gives step time 150. A
    // duration of 0 divides by 1, which makes the remainder 0 and holds the first step; reaching
    // the full duration also wraps to 0.
    if (c.action_type != 0) {
        const std::uint64_t length = GetDnaAnimationLength(table, std::uint64_t(c.armour_look), std::uint64_t(row));
        // Wide enough for any length times any action time; only the remainder matters to the step.
        __extension__ using Wide = unsigned __int128;
        const Wide scaled = Wide{length} * c.action_time_ms / std::max<std::uint64_t>(c.action_duration_ms, 1);
        t = static_cast<std::uint64_t>(scaled % length);
    }
    const DnaFrame* step = FindDnaBlockStep(block, t);
    // Works on a copy, so clearing bounds here leaves the caller's target collecting rectangles
    // for the layers drawn afterwards.
    HdLayerTarget under = target;
    under.bounds = nullptr;
    DrawClassicSpriteScaled(under, view.costume_effect_bank, view.textures.costume_effects,
                            std::uint64_t{definition.frame_base} + step->frame, definition.palette, 0);
}

// The weapon kind doubles as the HD model category. Each case pairs the classic part with its own
// texture cache, and the two must be kept matched because the classic fallback draws from that
// part's bank through that cache.
void DrawWeaponLayer(const HdLayerTarget& target, const IndexedCharacter& c) {
    WorldTextureCaches& caches = target.world->view->textures;
    const std::int32_t category = c.weapon_kind;
    switch (c.weapon_kind) {
        case kWeaponSword:
            return DrawHdEquipmentLayer(target, c, category, c.weapon_number, c.weapon_colour, CharacterPart::Sword,
                                        caches.sword);
        case kWeaponSpear:
            return DrawHdEquipmentLayer(target, c, category, c.weapon_number, c.weapon_colour, CharacterPart::Spear,
                                        caches.spear);
        case kWeaponBow:
            return DrawHdEquipmentLayer(target, c, category, c.weapon_number, c.weapon_colour, CharacterPart::Bow,
                                        caches.bow);
        case kWeaponFan:
            return DrawHdEquipmentLayer(target, c, category, c.weapon_number, c.weapon_colour, CharacterPart::Fan,
                                        caches.fan);
        default:
            return;
    }
}

}  // namespace

HdPoint GetClassicHeadAnchor(WorldView& view, bool emotion_bank, std::uint64_t frame, std::int32_t mode) {
    const SpriteBank& bank = emotion_bank ? view.emote_bank : GetCharacterPart(view, CharacterPart::Head).bank;
    // A frame of 2^40 or more would spill into the mode bits of the key and could collide with
    // another entry, so it is turned away along with frames beyond the bank.
    if (frame >= GetBankFrameCount(bank) || frame >> kAnchorKeyShift != 0) return {};
    const std::uint64_t key =
        frame | ((emotion_bank ? kEmotionAnchorKey : 0) | (static_cast<std::uint64_t>(mode) & 0xFF)) << kAnchorKeyShift;
    // The key names a frame and not the bank's contents, so entries stay right only as long as the
    // head and emotion banks are the ones they were measured from.
    if (const auto hit = view.classic_head_anchors.find(key); hit != view.classic_head_anchors.end()) {
        return hit->second;
    }
    ArgbImage picture;
    std::string error;
    // A frame that does not decode is kept at (0, 0) too, so that it is not decoded again every frame.
    const HdPoint anchor =
        DecodeEpfFrameGrayscale(bank, frame, picture, error) ? FindImageAnchor(picture, mode) : HdPoint{};
    view.classic_head_anchors.emplace(key, anchor);
    return anchor;
}

void DrawHdEquipmentLayer(const HdLayerTarget& target, const IndexedCharacter& character, std::int32_t category,
                          std::int32_t number, std::int32_t colour, CharacterPart classic_part,
                          SpriteTextureCache& classic_cache) {
    if (!character.equipment_shown || number < 0) return;
    WorldView& view = *target.world->view;
    if (HdModel* model = GetHdLookModel(view.hd_bank, category, number)) {
        // A moving or acting character passes row -1 and leaves the choice to head_pose; a still
        // one uses rows 59..62 by facing, timed by the world clock. The duration is 0 in both
        // cases.
        const std::int32_t row = character.moving || character.action_type != 0 ? -1 : 59 + (character.direction & 3);
        const HdFrame frame = PickHdModelFrame(*model, character.head_pose, row, target.world->clock_ms, 0);
        // Once a model is found the classic sprite is no longer considered, whatever frame was
        // picked.
        DrawHdModelFrame(target, view.hd_bank, *model, frame, colour);
        return;
    }
    const CharacterPartSlot& slot = GetCharacterPart(view, classic_part);
    const auto at = static_cast<std::size_t>(number);
    // A negative head pose must be refused before the cast below, where it would become a huge
    // frame number.
    if (at >= slot.table.first_frames.size() || character.head_pose < 0) return;
    const std::uint64_t palette = at < slot.table.palettes.size() ? slot.table.palettes[at] : 0;
    DrawClassicSpriteScaled(target, slot.bank, classic_cache,
                            slot.table.first_frames[at] + std::uint64_t(character.head_pose), palette, colour);
}

bool DrawIndexedCharacter(WorldState& world, SDL_Renderer* renderer, const IndexedCharacter& c) {
    WorldView& view = *world.view;
    HdCharacterBank& bank = view.hd_bank;
    if (!view.hd_profile_active || !bank.loaded) return false;
    // The lookup gives a letter and a number. The number is used again below to find the plain
    // body that belongs to the same look.
    const HdModelRef body_ref = FindHdLookModel(bank, kBodyCategory, c.armour_look);
    HdModel* body_model = body_ref.letter == kHdNoModel ? nullptr : GetHdModel(bank, body_ref.letter, body_ref.number);
    if (body_model == nullptr) return false;

    // Pose and emote are copied because action 22 replaces both. Steps after that point must read
    // these copies and not c.body_pose or c.emote.
    std::int32_t body_pose = c.body_pose;
    std::int32_t emote = c.emote;
    const std::int32_t row =
        IsRidingPose(body_pose) ? -1 : GetHdActionRow(c.direction, c.moving, c.weapon_kind != 0, c.action_type);
    const bool acting = c.action_type != 0;
    // Actions run on their own time, spread over their duration; everything else loops on the
    // world clock, with a duration of 0.
    const std::uint64_t time = acting ? c.action_time_ms : world.clock_ms;
    const std::uint64_t duration = acting ? c.action_duration_ms : 0;

    HdFrame body_frame = PickHdModelFrame(*body_model, body_pose, row, time, duration);
    // Must be copied before the change below, since the head layer is given both the frame as
    // picked and the adjusted one.
    const HdFrame original_frame = body_frame;
    // The frame borrows the flag and y of the still front body, while its x, picture data and
    // layer order stay as picked. The size test guarantees that part 6 exists.
    if (IsEmoteAction(c.action_type) && body_frame.flag_b == 2 && body_model->part_frames.size() > kFrontPart) {
        const HdFrame& front = body_model->part_frames[kFrontPart];
        body_frame.flag_b = front.flag_b;
        body_frame.y = front.y;
    }
    // The low two bits of the frame's spare field are the step: a spare of 2 gives pose 102 and
    // emote 13. This has to run before the plain frame, head and mantle are picked so that they
    // show the same step; the body frame itself is not picked again.
    if (c.action_type == 22 && row == kHeldActionRow) {
        const std::int32_t step = body_frame.spare & 3;
        body_pose = kIndexedFirstHeldPose + step;
        emote = kHeldEmote + step;
    }
    HdModel* plain_model = GetHdModel(bank, kPlainBodyLetter, body_ref.number);
    // Without a plain model the body frame stands in, so the head code below has a frame to read
    // in either case.
    const HdFrame plain_frame =
        plain_model != nullptr ? PickHdModelFrame(*plain_model, body_pose, row, time, duration) : body_frame;

    const HdLayerTarget target{&world, renderer, c.x, c.y, c.scale, c.alpha, c.bounds};
    const ClassicHeads heads = FindClassicHeads(view, c.face, body_pose, emote, c.action_type);
    HdHeadLayerInput head;
    head.salon_face = c.salon_face;
    head.salon_hair = c.salon_hair;
    head.crown = c.crown;
    head.crown_colour = c.crown_colour;
    head.face = c.face;
    head.hair_colour = c.hair_colour;
    head.emote = emote;
    head.direction = c.direction;
    head.body_pose = body_pose;
    head.action_type = c.action_type;
    head.time_ms = time;
    head.duration_ms = duration;
    head.body_model = body_model;
    head.plain_model = plain_model;
    // These pointers refer to locals of this function, so the input must not be kept beyond this
    // call.
    head.body_frame = &body_frame;
    head.plain_frame = &plain_frame;
    head.original_frame = &original_frame;
    head.classic_head = heads.shown;
    head.classic_head_offset = ClassicHeadOffset(view, heads, body_frame, plain_frame, body_pose, emote);

    DrawCostumeEffect(target, c, body_pose);
    const MantleFrame mantle = SelectMantleFrame(view, c.mantle, body_pose, row, time, duration);
    const std::string order = InsertMantleLayer(body_frame.layer_order, mantle);
    for (const char letter : order) {
        switch (letter) {
            case 'm':
                DrawHdMantleLayer(target, mantle, c.mantle_colour);
                break;
            case 'b':
                // A costume that does not cover the body is drawn over the plain body of the same
                // number, in the same pose and colour. Swapping the two draws would hide the
                // costume behind the body.
                if (body_ref.letter == kHdCostumeLetter && body_frame.flag_a != kCoversBody && plain_model != nullptr) {
                    DrawHdModelFrame(target, bank, *plain_model, plain_frame, c.armour_colour);
                }
                DrawHdModelFrame(target, bank, *body_model, body_frame, c.armour_colour);
                break;
            case 'h':
                DrawHdHeadLayer(target, head);
                break;
            case 's':
                DrawHdEquipmentLayer(target, c, kShieldCategory, c.shield, c.shield_colour, CharacterPart::Shield,
                                     view.textures.shield);
                break;
            case 'w':
                DrawWeaponLayer(target, c);
                break;
            // An unknown letter in the order is skipped and the remaining layers are still drawn.
            default:
                break;
        }
    }
    return true;
}

IndexedCharacter IndexedActionPreview(std::int32_t armour_look, std::int32_t face, std::int32_t direction,
                                      std::int32_t mode, std::uint64_t time_ms, std::int32_t x) {
    mode = std::clamp(mode, 0, static_cast<std::int32_t>(std::size(kPreviewActions)) - 1);
    const std::int32_t type = kPreviewActions[mode];
    const std::uint64_t steps = GetActionStepCount(static_cast<std::uint8_t>(type));
    // An action with no steps still gets a period of one step, which keeps the remainder below
    // from dividing by zero. Four steps make 880 ms, so a clock of 1000 gives t = 120.
    const std::uint64_t period = std::max<std::uint64_t>(steps, 1) * kPreviewStepMs;
    const std::uint64_t t = time_ms % period;
    // The walk uses the full clock and not t, because cutting the time at the action's period
    // would break its 720 ms cycle. At 600 ms the index is 3 and the step is 2.
    const std::int32_t step = mode == 1 ? kWalkCycle[(time_ms / kPreviewWalkStepMs) % std::size(kWalkCycle)] : 0;

    CharacterAction action;
    action.code = static_cast<std::uint8_t>(type);
    action.start_ms = 0;
    // This is the length of one step, while action_duration_ms further down receives the whole
    // period.
    action.duration_ms = static_cast<std::uint32_t>(kPreviewStepMs);
    const CharacterPose pose = SelectCharacterPose(kWeaponNone, 0, direction & 3, step, action, t);

    std::int32_t emote = -1;
    // With no steps the limit is 0, so no emote is chosen.
    if (type >= 11 && type <= 24 && t < steps * kPreviewStepMs) {
        if (type <= 21) {
            emote = type - 11;
        } else if (type == 22) {
            // The cap at 3 keeps the emote within 11..14; t = 500 is in step 2 and shows emote 13.
            emote = kHeldEmote + static_cast<std::int32_t>(std::min<std::uint64_t>(t / kPreviewStepMs, 3));
        } else if (type == 23) {
            emote = 15;
        } else {
            emote = 16 + (direction & 3);
        }
    }

    IndexedCharacter c;
    c.armour_look = armour_look;
    c.face = face;
    c.body_pose = pose.body_pose;
    c.head_pose = pose.head_pose;
    c.equipment_shown = false;
    c.direction = direction;
    c.moving = mode == 1;
    c.action_type = type;
    // Action times matter when the type is not 0. In modes 0 and 1 DrawIndexedCharacter animates
    // the body by the world clock instead, while the pose chosen above still follows time_ms.
    c.action_time_ms = t;
    c.action_duration_ms = period;
    c.emote = emote;
    c.x = x;
    c.y = kPreviewY;
    return c;
}

void DrawIndexedActionPreview(WorldState& world, SDL_Renderer* renderer, std::int32_t armour_look, std::int32_t face,
                              std::int32_t direction, std::int32_t mode, std::uint64_t time_ms, std::int32_t x) {
    // The result is dropped, so a look without a body model simply leaves the preview empty.
    DrawIndexedCharacter(world, renderer, IndexedActionPreview(armour_look, face, direction, mode, time_ms, x));
}
