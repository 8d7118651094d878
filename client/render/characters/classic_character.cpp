/*
 * Draws one character by turning its look numbers into frames once, in ClassicLayers, and then
 * painting layer by layer in the order the pose or the mantle asks for. WorkOutLayers fills in
 * weapon, pose and target; DrawClassicCharacter offers the result to the HD drawing and, if that
 * declines, adds the body and head frames and the mantle. The layer functions read only that
 * shared record and the world, so it must be complete before the first of them runs. A bad look
 * number or frame is checked where it is used and costs one layer, not the character.
 */
#include "client/render/characters/classic_character.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "client/data/characters/bow_adapter.h"
#include "client/data/sprites/dna_table.h"
#include "client/data/world/world_hd_assets.h"
#include "client/data/world/world_view.h"
#include "client/render/characters/character_parts.h"
#include "client/render/characters/character_pose.h"
#include "client/render/characters/crown_heads.h"
#include "client/render/characters/indexed_character.h"
#include "client/render/textures/hd_frame_textures.h"
#include "client/render/textures/sprite_textures.h"
#include "client/session/world/look_overrides.h"

namespace {

constexpr std::uint8_t kHalfAlpha = 128;
constexpr std::int32_t kBowBodyShift = 40;  // bow poses 52..63 show the sword poses 12..23 of an adapted body
constexpr std::int32_t kIdleRow = 55;
constexpr std::int32_t kArmedIdleRow = 59;
constexpr std::int32_t kCrownCategory = 2;
constexpr std::int32_t kLastMantleAnchor = 4;  // after every layer
// The last index of both hand tables below; raising it without longer tables would read past their
// ends.
constexpr std::int32_t kLastEquipmentPose = 19;
constexpr std::int32_t kFirstAttackPose = 12;
// Body, shield, weapon, head: used when the draw order table has no entry for the pose.
constexpr std::string_view kDefaultOrder = "bswh";

// The classic hands of the equipment poses 0..19: spears hold theirs elsewhere than every other weapon.
constexpr std::array<PixelOffset, 20> kSpearHands = {{
    {10, -17}, {10, -17}, {10, -17}, {2, -17}, {5, -18}, {-1, -18}, {-10, -17}, {-10, -17}, {-10, -17}, {-6, -20},
    {-8, -20}, {-2, -20}, {9, -21},  {8, -30}, {3, -16}, {18, -16}, {-7, -20},  {-6, -11},  {3, -16},   {-18, -16},
}};
constexpr std::array<PixelOffset, 20> kOtherHands = {{
    {12, -15},  {12, -15}, {12, -15}, {4, -16}, {8, -17},  {1, -17},  {-12, -15}, {-12, -15}, {-12, -15}, {-8, -17},
    {-10, -17}, {-4, -17}, {12, -18}, {0, -32}, {-5, -23}, {16, -16}, {-13, -24}, {-8, -11},  {6, -22},   {-16, -16},
}};

// The mantle of the preview while one runs, else of the character's mantle look; with the preview held idle its
// still part of the pose, else the idle row of the facing at half the clock.
MantleFrame SelectClassicMantle(WorldState& world, const ClassicCharacter& c, std::int32_t body_pose, std::int32_t dir,
                                std::int32_t& colour) {
    WorldView& view = *world.view;
    const bool preview = view.mantle_preview >= 0;
    const std::int32_t look = preview ? kFirstHdMantleLook + view.mantle_preview : c.mantle;
    // Set before the range check, so the caller gets a colour even when no mantle is found; it
    // then goes unused, because MantleAnchor gives -1 without a model.
    colour = preview ? view.mantle_preview_colour : c.mantle_colour;
    if (look < kFirstHdMantleLook || look > kLastHdMantleLook) return {};
    // The unarmed idle row of the facing is asked for whatever the weapon: direction 2 asks for
    // row 57.
    MantleFrame mantle = SelectMantleFrame(view, look, body_pose, kIdleRow + dir, world.clock_ms, 0);
    if (mantle.model != nullptr && preview && view.mantle_preview_idle) {
        // Row -1 and time 0 hold the picture still, since neither an idle row nor the clock is
        // passed on. The clamp keeps the pose within 0..103.
        mantle.frame = PickHdModelFrame(*mantle.model, std::clamp(body_pose, 0, kLastClassicPose), -1, 0, 0);
    }
    return mantle;
}

// The mantle's place in the order: before the letter at 0..3, 4 after every letter, -1 nowhere.
std::int32_t MantleAnchor(const MantleFrame& mantle) {
    // Here the frame's x is a place in the layer order, not a screen position. The test is written
    // as a negated range so that NaN fails it too, and it keeps the cast below within range.
    // Truncation turns 2.7 into 2 and -0.5 into 0.
    const float x = mantle.frame.x;
    if (mantle.model == nullptr || !(x > -1.0f && x < static_cast<float>(kLastMantleAnchor + 1))) return -1;
    return static_cast<std::int32_t>(x);
}

void DrawShieldLayer(const ClassicLayers& layers) {
    const ClassicCharacter& c = *layers.character;
    WorldView& view = *layers.target.world->view;
    const CharacterPartSlot& slot = GetCharacterPart(view, CharacterPart::Shield);
    if (!layers.equipment_shown || !HasLook(slot.table, c.shield)) return;
    // Counted with head_pose, not body_pose: shield frames do not have the weapon's pose base
    // added. The sum can still run past the bank, hence the check that follows.
    const std::uint64_t frame =
        slot.table.first_frames[static_cast<std::size_t>(c.shield)] + static_cast<std::uint64_t>(layers.head_pose);
    if (frame >= GetBankFrameCount(slot.bank)) return;
    DrawClassicLayer(layers, slot.bank, view.textures.shield, frame, LookPalette(slot.table, c.shield),
                     c.shield_colour);
}

ClassicLayers WorkOutLayers(WorldState& world, SDL_Renderer* renderer, const ClassicCharacter& c) {
    ClassicLayers layers;
    // Only borrowed: the caller's character must outlive the layers.
    layers.character = &c;
    const WeaponLook weapon = DecodeWeaponValue(c.weapon);
    layers.weapon_kind = static_cast<std::int32_t>(weapon.kind);
    layers.weapon_number = weapon.number;
    // Mask and clamp come before the pose is chosen, because SelectCharacterPose uses both as
    // given. Together they keep the facing part in 0..11; a direction of 5 counts as 1.
    layers.dir = c.direction & 3;
    const std::int32_t step = std::clamp(c.walk_step, 0, 2);
    const CharacterPose pose = SelectCharacterPose(layers.weapon_kind, c.state, layers.dir, step, {}, 0);
    layers.body_pose = pose.body_pose;
    layers.head_pose = pose.head_pose;
    layers.equipment_shown = pose.equipment_shown;
    const bool half = c.state == 2 || c.state == 5;
    layers.target = {&world, renderer, c.x, c.y, 1.0f, half ? kHalfAlpha : std::uint8_t{255}, nullptr};
    return layers;
}

}  // namespace

std::uint16_t EncodeOwnWeapon(WeaponKind kind, std::int32_t number) {
    if (kind == WeaponKind::None || number < 0) return kNoWeapon;
    // Widened to 64 bits so that adding a kind's offset to a very large number cannot overflow
    // before the limit is tested. Bow 12 becomes 20012, while fan 40000 would be 70000 and so
    // gives none.
    std::int64_t value = number;
    if (kind == WeaponKind::Spear) value += 10000;
    if (kind == WeaponKind::Bow) value += 20000;
    if (kind == WeaponKind::Fan) value += 30000;
    return value > 0xFFFF ? kNoWeapon : static_cast<std::uint16_t>(value);
}

PixelOffset GetCostumeHandOffset(const CostumeHandMap& hands, std::int32_t look, std::int32_t pose,
                                 std::int32_t equipment_pose, bool spear, bool attack_frame) {
    // All ranges are tested before any use: look is narrowed to 16 bits for the search, where a
    // larger value would wrap onto another costume, and both poses become array indexes.
    if (look < 0 || look > 0xFFFF || pose < 0 || pose > kLastClassicPose || equipment_pose < 0 ||
        equipment_pose > kLastEquipmentPose) {
        return {};
    }
    const auto found = hands.find(static_cast<std::uint16_t>(look));
    if (found == hands.end()) return {};
    const std::array<PixelOffset, 20>& table = spear || attack_frame ? kSpearHands : kOtherHands;
    // Division truncates toward zero: 12 and 13 give 13, 10 and 11 give 11, 0 gives 1.
    const std::int32_t e =
        attack_frame ? ((equipment_pose - kFirstAttackPose) / 2) * 2 + kFirstAttackPose + 1 : equipment_pose;
    const PixelOffset costume = found->second[static_cast<std::size_t>(pose)];
    const PixelOffset hand = table[static_cast<std::size_t>(e)];
    // The difference moves a weapon drawn for the classic hand onto the costume's hand. With a
    // costume point of (5, -20) and a sword at equipment pose 0, whose hand is (12, -15), the
    // weapon moves by (-7, -5).
    return {costume.x - hand.x, costume.y - hand.y};
}

void DrawClassicLayer(const ClassicLayers& layers, const SpriteBank& bank, SpriteTextureCache& cache,
                      std::uint64_t frame, std::uint64_t palette, std::int32_t colour, std::int32_t dx,
                      std::int32_t dy) {
    // A colour of 0 or below is the undyed frame.
    DrawClassicSpriteScaled(layers.target, bank, cache, frame, palette, std::max(colour, 0),
                            {static_cast<float>(dx), static_cast<float>(dy)});
}

void DrawClassicHeadLayer(const ClassicLayers& layers) {
    const ClassicCharacter& c = *layers.character;
    const HdLayerTarget& target = layers.target;
    WorldView& view = *target.world->view;
    // Tried first, because a composed picture stands for head and crown together: when there is
    // one, neither the Head frame nor an HD crown is drawn after it.
    const PlacedTexture crowned = ComposeCrownHead(view, target.renderer, c.crown, c.crown_colour, c.face,
                                                   c.hair_colour, layers.body_pose, -1, c.direction);
    if (crowned.texture != nullptr) {
        DrawPlacedTextureScaled(target, crowned, {});
        return;
    }
    const CharacterPartSlot& heads = GetCharacterPart(view, CharacterPart::Head);
    // A missing head frame does not end the function, so an HD crown can still be drawn without
    // it.
    if (layers.head_valid) {
        DrawClassicLayer(layers, heads.bank, view.textures.head, layers.head_frame, LookPalette(heads.table, c.face),
                         c.hair_colour);
    }
    if (!IsCrownBankLoaded(view) || c.crown < kFirstHdCrownLook || c.crown > kLastHdCrownLook) return;
    // Models are numbered from 0 within the package, so crown 1003 is model 3.
    HdModel* model = GetHdLookModel(view.crown_bank, kCrownCategory, c.crown - kFirstHdCrownLook);
    if (model == nullptr) return;
    // While walking, -1 asks for the pose's own part. Standing picks the idle row by weapon and
    // facing: armed at direction 2 gives row 61.
    const std::int32_t row =
        c.walk_step != 0 ? -1 : (layers.weapon_kind == kWeaponNone ? kIdleRow : kArmedIdleRow) + layers.dir;
    const HdFrame frame = PickHdModelFrame(*model, layers.body_pose, row, target.world->clock_ms, 0);
    DrawHdModelFrame(target, view.crown_bank, *model, frame, c.crown_colour);
}

void DrawClassicWeaponLayer(const ClassicLayers& layers) {
    if (!layers.equipment_shown || layers.weapon_kind == kWeaponNone) return;
    const ClassicCharacter& c = *layers.character;
    WorldState& world = *layers.target.world;
    WorldView& view = *world.view;
    // body_pose has already had the bow shift here, so an adapted bow body looks up its costume
    // point at the sword poses it is drawn with, 12..23. The final false picks the hand of a
    // standing or walking pose, not of a swing.
    const PixelOffset hand = c.state == kStateRiding
                                 ? PixelOffset{}
                                 : GetCostumeHandOffset(view.costume_hands, c.armour_look, layers.body_pose,
                                                        layers.head_pose, layers.weapon_kind == kWeaponSpear, false);
    if (c.walk_step == 0) {
        // Moves the weapon into its kind's range of the motion table: spear 7 is definition 10007.
        // The sum is 64 bits wide, so a large number fails the bounds test instead of overflowing.
        const std::int64_t number = std::int64_t{layers.weapon_number} + WeaponMotionStart(layers.weapon_kind);
        const DnaTable& motions = view.weapon_motion_table;
        if (number >= 0 && static_cast<std::uint64_t>(number) < GetDnaDefinitionCount(motions)) {
            const DnaDefinition& definition = motions.definitions[static_cast<std::size_t>(number)];
            const auto block = static_cast<std::size_t>(layers.dir);
            // Blocks are indexed by facing. A missing or empty one falls through to the still
            // frame below, and the step found is used without a null check, so the test for an
            // empty block has to stay.
            if (block < definition.blocks.size() && !definition.blocks[block].empty()) {
                const DnaFrame* step = FindDnaBlockStep(definition.blocks[block], world.clock_ms);
                DrawClassicLayer(layers, view.weapon_motion_bank, view.textures.weapon_motion,
                                 std::uint64_t{definition.frame_base} + step->frame, definition.palette,
                                 c.weapon_colour, hand.x, hand.y);
                // Without this return the still weapon would be drawn over its own animation.
                return;
            }
        }
    }
    const CharacterPartSlot* slot = WeaponSlot(view, layers.weapon_kind);
    // A kind without a slot leaves here, so WeaponCache's fallback to the sword is not reached for
    // it.
    if (slot == nullptr || !HasLook(slot->table, layers.weapon_number)) return;
    // Weapon frames follow head_pose: a sword at direction 2, step 1 has body pose 19 but takes
    // the seventh frame after its look's first.
    const std::uint64_t frame = slot->table.first_frames[static_cast<std::size_t>(layers.weapon_number)] +
                                static_cast<std::uint64_t>(layers.head_pose);
    if (frame >= GetBankFrameCount(slot->bank)) return;
    DrawClassicLayer(layers, slot->bank, WeaponCache(view.textures, layers.weapon_kind), frame,
                     LookPalette(slot->table, layers.weapon_number), c.weapon_colour, hand.x, hand.y);
}

void DrawClassicMantleLayer(const ClassicLayers& layers) {
    DrawHdMantleLayer(layers.target, layers.mantle, layers.mantle_colour);
}

void DrawClassicCharacter(WorldState& world, SDL_Renderer* renderer, const ClassicCharacter& c) {
    if (renderer == nullptr) return;
    WorldView& view = *world.view;
    ClassicLayers layers = WorkOutLayers(world, renderer, c);
    const bool riding = c.state == kStateRiding;

    // A mantle preview is handled only by SelectClassicMantle below, so the HD drawing, which gets
    // the character's own mantle, is passed over while one runs.
    if (view.mantle_preview < 0 && !riding) {
        IndexedCharacter hd;
        hd.armour_look = c.armour_look;
        hd.armour_colour = c.armour_colour;
        hd.face = c.face;
        hd.hair_colour = c.hair_colour;
        hd.weapon_kind = layers.weapon_kind;
        hd.weapon_number = layers.weapon_number;
        hd.weapon_colour = c.weapon_colour;
        hd.shield = c.shield;
        hd.shield_colour = c.shield_colour;
        hd.crown = c.crown;
        hd.crown_colour = c.crown_colour;
        // Still the unshifted pose: a bow bearer is handed over with 52..63, and the shift below
        // applies to the classic banks only.
        hd.body_pose = layers.body_pose;
        hd.head_pose = layers.head_pose;
        hd.equipment_shown = layers.equipment_shown;
        hd.direction = c.direction;
        hd.moving = c.walk_step != 0;
        hd.x = c.x;
        hd.y = c.y;
        hd.alpha = layers.target.alpha;
        hd.salon_face = c.salon_face;
        hd.salon_hair = c.salon_hair;
        hd.mantle = c.mantle;
        hd.mantle_colour = c.mantle_colour;
        // True means the character has been drawn; going on would paint the classic layers over
        // it.
        if (DrawIndexedCharacter(world, renderer, hd)) return;
    }

    // Bow pose 55 becomes 15. Riding is excluded because its poses 80..91 do not depend on the
    // weapon, and the shift would turn them into 40..51. Everything below reads the shifted pose,
    // so this has to come before the frames, the layer order and the mantle are worked out.
    if (layers.weapon_kind == kWeaponBow && !riding && HasAdaptedBowBody(view, c.armour_look)) {
        layers.body_pose -= kBowBodyShift;
    }
    const CharacterPartSlot& body = GetCharacterPart(view, CharacterPart::Body);
    const CharacterPartSlot& heads = GetCharacterPart(view, CharacterPart::Head);
    if (HasLook(body.table, c.armour_look)) {
        layers.body_frame = body.table.first_frames[static_cast<std::size_t>(c.armour_look)] +
                            static_cast<std::uint64_t>(layers.body_pose);
        // Kept as a flag instead of returning, so that the head, weapon and other layers are still
        // drawn when the body frame is missing.
        layers.body_valid = layers.body_frame < GetBankFrameCount(body.bank);
    }
    if (HasLook(heads.table, c.face)) {
        // The head is counted from body_pose, unlike the shield and weapon, so it too follows the
        // bow shift.
        layers.head_frame =
            heads.table.first_frames[static_cast<std::size_t>(c.face)] + static_cast<std::uint64_t>(layers.body_pose);
        layers.head_valid = layers.head_frame < GetBankFrameCount(heads.bank);
    }

    // Only a view of the letters: the text it points to must stay unchanged until the loop ends.
    std::string_view order = kDefaultOrder;
    if (static_cast<std::size_t>(layers.body_pose) < view.draw_order.size()) {
        order = view.draw_order[static_cast<std::size_t>(layers.body_pose)];
    }
    const bool head_first = !riding && HeadGoesFirst(view, c.armour_look);
    // Painted before everything else, so the other layers cover it; the 'h' in the order is then
    // skipped to avoid a second head.
    if (head_first) DrawClassicHeadLayer(layers);

    layers.mantle = SelectClassicMantle(world, c, layers.body_pose, layers.dir, layers.mantle_colour);
    const std::int32_t anchor = MantleAnchor(layers.mantle);
    // A mantle brings its own order, which replaces the pose's entirely, and its anchor counts
    // places in that order.
    if (layers.mantle.model != nullptr) order = layers.mantle.frame.layer_order;

    for (std::size_t i = 0; i < order.size(); ++i) {
        // Comes before the switch so that the mantle lies under the letter at its anchor: with
        // "bswh" and anchor 2 the result is body, shield, mantle, weapon, head. The place counts
        // even if that letter's layer draws nothing.
        if (static_cast<std::int32_t>(i) == anchor && anchor < kLastMantleAnchor) DrawClassicMantleLayer(layers);
        switch (order[i]) {
            case 'b':
                if (layers.body_valid) {
                    DrawClassicLayer(layers, body.bank, view.textures.body, layers.body_frame,
                                     LookPalette(body.table, c.armour_look), c.armour_colour);
                }
                break;
            case 'h':
                if (!head_first) DrawClassicHeadLayer(layers);
                break;
            case 's':
                DrawShieldLayer(layers);
                break;
            case 'w':
                DrawClassicWeaponLayer(layers);
                break;
            default:
                break;
        }
    }
    // Anchor 4 lies after the last letter, so the loop leaves it out and the mantle goes on top
    // here, however short the order is.
    if (anchor == kLastMantleAnchor) DrawClassicMantleLayer(layers);
}

void DrawOwnClassicCharacter(WorldState& world, SDL_Renderer* renderer, std::int32_t x, std::int32_t y,
                             std::int32_t direction, std::int32_t walk_step) {
    const CharacterLook& look = world.local.appearance;
    ClassicCharacter c;
    c.armour_look = look.armour;
    c.armour_colour = look.armour_colour;
    c.face = look.face;
    c.hair_colour = look.hair_colour;
    c.state = look.state;
    // Packed into the 16-bit look value because WorkOutLayers decodes the weapon from that form;
    // the own character thus takes the same path as any other.
    c.weapon = EncodeOwnWeapon(look.weapon_kind, look.weapon_number);
    c.weapon_colour = look.weapon_colour;
    c.shield = look.shield;
    c.shield_colour = look.shield_colour;
    c.x = x;
    c.y = y;
    c.direction = direction;
    c.walk_step = walk_step;
    c.crown = look.crown_look;
    c.crown_colour = look.crown_colour;
    const auto [salon_face, salon_hair] = GetSalonLook(world, 0);
    // The classic layers ignore both salon values; they matter only if the HD drawing accepts the
    // character.
    c.salon_face = salon_face;
    c.salon_hair = salon_hair;
    c.mantle = look.mantle_look;
    c.mantle_colour = look.mantle_colour;
    DrawClassicCharacter(world, renderer, c);
}
