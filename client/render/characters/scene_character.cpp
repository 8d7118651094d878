/*
 * Draws one character of the scene, trying several ways in a fixed order. DrawCharacterSprite
 * deals with hidden characters and ghosts, then fills a SceneLayers record with action timing,
 * poses, costume and frame numbers for the layer functions to read. The indexed HD drawing is
 * tried as soon as the pose is known, the RGBA package once costume and frames are settled, and
 * either one ends the call by returning true. Otherwise body, head, shield, weapon and mantle are
 * drawn one by one, led by a string of letters. The drawing steps share the renderer, the texture
 * caches and an optional hit box.
 */
#include "client/render/characters/scene_character.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "client/data/sprites/dna_table.h"
#include "client/data/sprites/epf_frame.h"
#include "client/data/world/world_hd_assets.h"
#include "client/data/world/world_view.h"
#include "client/render/characters/character_parts.h"
#include "client/render/characters/character_pose.h"
#include "client/render/characters/classic_character.h"
#include "client/render/characters/crown_heads.h"
#include "client/render/characters/hd_layer_draw.h"
#include "client/render/characters/indexed_character.h"
#include "client/render/characters/mounted_rider.h"
#include "client/render/textures/hd_frame_textures.h"
#include "client/session/world/entity_records.h"
#include "common/nearest.h"
#include "common/terminal_text.h"

namespace {

constexpr std::uint8_t kSpiritState = 1;
constexpr std::uint8_t kHalfState = 5;
constexpr std::uint8_t kSceneHalfAlpha = 128;
constexpr std::uint8_t kBowShot = 3;
constexpr std::int32_t kSceneBowBodyShift = 40;  // bow poses 52..63 show the sword poses 12..23 of an adapted body
constexpr std::int32_t kFirstBowBodyPose = 64;
constexpr std::int32_t kLastBowBodyPose = 71;
constexpr std::int32_t kSceneEmotesPerFace = 20;
constexpr std::int32_t kSceneCrownCategory = 2;
constexpr std::int32_t kPackageHeadEmotes = 104;  // HEAD frames 104..123 are the emotes
constexpr std::uint64_t kGhostFrameMs = 110;
constexpr std::int32_t kGhostWidth = 34;
constexpr std::int32_t kGhostHeight = 46;
// Letters are drawn from left to right, later ones on top: body, shield, weapon, head. Used for a
// pose that has no entry in the view's draw_order.
constexpr std::string_view kSceneDefaultOrder = "bswh";

bool InBowBodyPoses(std::int32_t pose) {
    return pose >= kFirstBowBodyPose && pose <= kLastBowBodyPose;
}

SpriteDrawContext& Sprites(const SceneLayers& layers) {
    return layers.context->sprites;
}

WorldView& View(const SceneLayers& layers) {
    return *layers.context->sprites.world->view;
}

std::uint64_t Clock(const SceneLayers& layers) {
    return layers.context->sprites.world->clock_ms;
}

HdLayerTarget LayerTarget(const SceneLayers& layers) {
    const SpriteDrawContext& s = Sprites(layers);
    const SceneCharacter& c = *layers.character;
    return {s.world, s.renderer, c.x, c.y, c.scale, layers.alpha, s.hit_box};
}

SDL_Rect DrawLayerFrame(const SceneLayers& layers, const SpriteBank& bank, SpriteTextureCache& cache,
                        std::uint64_t frame, std::uint64_t palette, std::int32_t dye, std::int32_t dx = 0,
                        std::int32_t dy = 0) {
    const SceneCharacter& c = *layers.character;
    return DrawSpriteFrame(Sprites(layers), bank, cache, frame, palette, static_cast<std::uint8_t>(dye), c.x + dx,
                           c.y + dy, layers.alpha, c.scale);
}

// A picture with its own placement, scaled about the anchor to whole pixels, never below 1 x 1.
void CopyPlaced(const SceneLayers& layers, SDL_Texture* texture, const FramePlacement& placement) {
    const SceneCharacter& c = *layers.character;
    const double s = c.scale;
    // Corner and size are scaled and rounded separately; a one-pixel width at scale 0.25 rounds to
    // 0 and is raised to 1, so a tiny picture does not vanish.
    const SDL_Rect to{c.x + Nearest(placement.left * s), c.y + Nearest(placement.top * s),
                      std::max(1, Nearest(placement.width * s)), std::max(1, Nearest(placement.height * s))};
    SpriteDrawContext& sprites = Sprites(layers);
    // The alpha is a property of the texture, which the rider cache hands out again, so it is put
    // back to 255 after the copy.
    SDL_SetTextureAlphaMod(texture, layers.alpha);
    SDL_RenderCopy(sprites.renderer, texture, nullptr, &to);
    SDL_SetTextureAlphaMod(texture, 255);
    if (sprites.hit_box != nullptr) *sprites.hit_box = UniteHitBox(*sprites.hit_box, to);
}

// The step of a DNA block: spread over the action's period while it runs, else on the world clock.
const DnaFrame* ActionBlockStep(const SceneLayers& layers, const std::vector<DnaFrame>& block, std::uint64_t length) {
    // elapsed < period while running, and a block is at most 4096 steps of 65535 ms: the product fits.
    const std::uint64_t t =
        layers.action_running ? length * layers.elapsed / std::max<std::uint64_t>(layers.period, 1) : Clock(layers);
    return FindDnaBlockStep(block, t);
}

// The non-empty block `row` of the look's definition in `table`; none otherwise.
const DnaDefinition* CostumeDefinition(const DnaTable& table, std::int32_t look, std::int32_t row) {
    // A row of -1, which stands for no costume animation, is refused here, so callers pass
    // costume_row unchecked. The definition is returned rather than the block because callers also
    // need its frame_base and palette.
    if (look < 0 || row < 0 || static_cast<std::uint64_t>(look) >= GetDnaDefinitionCount(table)) return nullptr;
    const DnaDefinition& definition = table.definitions[static_cast<std::size_t>(look)];
    const auto at = static_cast<std::size_t>(row);
    return at < definition.blocks.size() && !definition.blocks[at].empty() ? &definition : nullptr;
}

void WorkOutAction(const SceneCharacter& c, std::uint64_t clock, SceneLayers& layers) {
    const CharacterAction none{};
    // While the character moves, a default action takes the place of its own, so its own action
    // sets neither the timing nor the emote.
    const CharacterAction& action = c.moving ? none : c.action;
    const std::uint64_t duration = action.duration_ms;
    layers.period = GetActionStepCount(action.code) * duration;
    layers.elapsed = clock >= action.start_ms ? clock - action.start_ms : 0;
    // The end of the period is excluded: at elapsed == period the action is over and the type
    // falls back to 0. A start still ahead of the clock also counts as not running.
    layers.action_running = duration != 0 && clock >= action.start_ms && layers.elapsed < layers.period;
    layers.active_type = layers.action_running ? action.code : 0;
    const std::int32_t type = layers.active_type;
    if (type >= 11 && type <= 21) {
        layers.emote = type - 11;
    } else if (type == 22) {
        // Steps through emotes 11..14, one per duration, and stays on the last: 250 ms at 100 ms
        // each gives 11 + 2 = 13. A non-zero type implies a running action and hence a non-zero
        // duration, so the division cannot be by zero.
        layers.emote = 11 + static_cast<std::int32_t>(std::min<std::uint64_t>(layers.elapsed / duration, 3));
    } else if (type == 23) {
        layers.emote = 15;
    } else if (type == 24) {
        layers.emote = 16 + layers.facing;
    } else {
        layers.emote = -1;
    }
}

// The animation block of armour costumes and costume effects; a bow shot shows its equipment instead.
void WorkOutCostumeRow(SceneLayers& layers) {
    const SceneCharacter& c = *layers.character;
    const std::int32_t f = layers.facing;
    const CharacterPartSlot& bows = GetCharacterPart(View(layers), CharacterPart::Bow);
    layers.costume_row = -1;
    // Returning with the row still at -1 leaves out both the armour costume and its effect for the
    // shot. head_pose, the frame used by the shield and weapon layers, becomes 16 for facing 2.
    if (c.weapon_kind == kWeaponBow && GetBankFrameCount(bows.bank) > 0 && layers.active_type == kBowShot) {
        layers.equipment_shown = true;
        layers.head_pose = 12 + 2 * f;
        return;
    }
    switch (layers.active_type) {
        case 6:
            layers.costume_row = 63 + f;
            break;
        case 20:
        case 22:
            layers.costume_row = layers.active_type + 27;
            break;
        case 24:
            layers.costume_row = 51 + f;
            break;
        case 9:
            layers.costume_row = 33 + f;
            break;
        case 10:
            layers.costume_row = 37;
            break;
        case 0:
            // Standing still gives rows 55..58 unarmed and 59..62 armed. Moving leaves -1, so no
            // costume animation is drawn.
            if (!c.moving) layers.costume_row = (c.weapon_kind == kWeaponNone ? 55 : 59) + f;
            break;
        default:
            break;
    }
}

void WorkOutArmourCostume(SceneLayers& layers) {
    const SceneCharacter& c = *layers.character;
    WorldView& view = View(layers);
    const DnaTable& table = view.armor_table.animations;
    if (c.state == kStateRiding || c.pose_override >= 0) return;
    const DnaDefinition* definition = CostumeDefinition(table, c.armour_look, layers.costume_row);
    if (definition == nullptr) return;
    const std::vector<DnaFrame>& block = definition->blocks[static_cast<std::size_t>(layers.costume_row)];
    const std::uint64_t sum =
        GetDnaAnimationLength(table, std::uint64_t(c.armour_look), std::uint64_t(layers.costume_row));
    const DnaFrame* step = ActionBlockStep(layers, block, sum);
    const std::uint64_t frame = std::uint64_t{definition->frame_base} + step->frame;
    const std::vector<ArmorHeadAttachment>& index = view.armor_table.head_attachments;
    // The frame must exist in the bank and in the attachment list; missing from either one, it
    // returns before anything is changed, so the ordinary body is drawn.
    if (frame >= GetBankFrameCount(view.armor_bank) || frame >= index.size()) return;
    layers.costume = true;
    layers.costume_frame = frame;
    layers.costume_palette = definition->palette;
    // The attachment replaces the pose and emote chosen so far: head_pose goes into body_pose and
    // equipment_pose into emote. WorkOutFrames reads both and must therefore run later.
    layers.body_pose = index[static_cast<std::size_t>(frame)].head_pose;
    layers.emote = index[static_cast<std::size_t>(frame)].equipment_pose;
}

void WorkOutFrames(SceneLayers& layers) {
    const SceneCharacter& c = *layers.character;
    WorldView& view = View(layers);
    layers.head_frame_pose = layers.body_pose;
    if (layers.native_bow && !layers.costume && InBowBodyPoses(layers.body_pose)) {
        // The bow poses share a head pose in pairs: 64 and 65 take 45, 66 and 67 take 47, up to 70
        // and 71 with 51. body_pose itself stays, as the body layer needs it to find the bow
        // frame.
        layers.head_frame_pose = 45 + 2 * ((layers.body_pose - kFirstBowBodyPose) / 2);
    }
    const CharacterPartSlot& body = GetCharacterPart(view, CharacterPart::Body);
    const CharacterPartSlot& heads = GetCharacterPart(view, CharacterPart::Head);
    const auto body_pose = static_cast<std::uint64_t>(layers.body_pose);
    const auto head_pose = static_cast<std::uint64_t>(layers.head_frame_pose);
    // The pose number itself serves as the frame when the look is not in the table or its own
    // frame lies past the bank; a look with first frame 1000 in pose 3 uses 1003.
    layers.body_frame = body_pose;
    if (HasLook(body.table, c.armour_look)) {
        const std::uint64_t frame = body.table.first_frames[static_cast<std::size_t>(c.armour_look)] + body_pose;
        if (frame < GetBankFrameCount(body.bank)) layers.body_frame = frame;
    }
    layers.head_frame = head_pose;
    if (HasLook(heads.table, c.face)) {
        const std::uint64_t frame = heads.table.first_frames[static_cast<std::size_t>(c.face)] + head_pose;
        if (frame < GetBankFrameCount(heads.bank)) layers.head_frame = frame;
    }
    layers.has_emote_frame = layers.emote >= 0;
    if (layers.has_emote_frame) {
        // Each face owns twenty emote frames in a row: face 2 with emote 5 gives 45. A negative
        // face counts as 0. The range is checked later, in DrawSceneHeadLayer, which falls back to
        // head_frame.
        layers.emote_frame = static_cast<std::uint64_t>(std::max(c.face, 0)) * kSceneEmotesPerFace +
                             static_cast<std::uint64_t>(layers.emote);
    }
}

bool IsPlainLook(const SceneCharacter& c) {
    // A package brings body and head frames that are drawn undyed, so a look with dye, equipment,
    // a crown, another face or a mount could not be shown faithfully by it. armour_look is left to
    // the caller to match.
    return c.face == 0 && c.armour_colour == 0 && c.hair_colour == 0 && c.weapon_kind == kWeaponNone && c.shield < 0 &&
           c.crown < 0 && c.state != kStateRiding;
}

// The registered package of a plain look, loaded on first use; a package that fails is marked and reported once,
// and the look is drawn classically for the rest of the run.
HdRgbaPackage* FindRegisteredPackage(WorldView& view, const SceneCharacter& c) {
    // The registry key has 16 bits; without the upper bound, look 65536 would be cast to 0 and
    // pick another look's package.
    if (!IsPlainLook(c) || c.armour_look < 0 || c.armour_look > 0xFFFF) return nullptr;
    const auto found = view.hd_look_registry.find(static_cast<std::uint16_t>(c.armour_look));
    if (found == view.hd_look_registry.end()) return nullptr;
    HdLookRegistryEntry& entry = found->second;
    if (entry.failed) return nullptr;
    // Empty body frames mean the package has not been loaded yet. The failed flag is tested first,
    // so a broken file is not read again on each draw.
    if (entry.package.body_frames.empty()) {
        std::string error;
        if (!LoadHdRgbaPackage(entry.package_path, entry.package, error)) {
            entry.failed = true;
            PrintTerminalLine(stderr,
                              "HD package failed; using Classic: " + entry.package_path.string() + ": " + error);
            return nullptr;
        }
    }
    return entry.package.body_frames.empty() ? nullptr : &entry.package;
}

HdRgbaPackage* FindPreviewPackage(WorldView& view, const SceneCharacter& c) {
    if (!c.is_local || view.hd_preview.package.body_frames.empty()) return nullptr;
    if (view.hd_online_preview && c.state == kStateRiding) return nullptr;
    // A mapped body of 0 or more limits the preview to that look in its plain form; a negative one
    // puts it over whatever the local character wears.
    if (view.hd_mapped_body >= 0 && !(view.hd_mapped_body == c.armour_look && IsPlainLook(c))) return nullptr;
    return &view.hd_preview.package;
}

// True when a package drew the character (or held it back with a pose it has no frame for).
bool DrawRgbaPackage(CharacterDrawContext& context, const SceneLayers& layers) {
    const SceneCharacter& c = *layers.character;
    WorldView& view = *context.sprites.world->view;
    if (!view.hd_profile_active) return false;
    HdRgbaPackage* package = FindRegisteredPackage(view, c);
    const bool registered = package != nullptr;
    if (package == nullptr) package = FindPreviewPackage(view, c);
    if (package == nullptr) return false;
    const std::int32_t forced = view.hd_preview.pose;
    const std::int32_t pose = forced >= 0 ? forced : layers.body_pose;
    // Registered packages, and riders with c.riding set, are drawn at half size whatever the
    // preview scale says; c.scale then applies on top, so 0.5 at scale 2 gives 1.
    float s = registered || (c.state == kStateRiding && c.riding) ? 0.5f : view.hd_preview.scale;
    s *= c.scale;
    if (pose < 0 || pose > kLastClassicPose || static_cast<std::size_t>(pose) >= package->body_frames.size()) {
        return true;
    }
    // Emote 7 reads head frame 111. A head index past the package's frames leaves the head out and
    // draws the body alone.
    const std::int32_t head = forced < 0 && layers.emote >= 0 ? layers.emote + kPackageHeadEmotes : pose;
    HdRgbaFrame& body = package->body_frames[static_cast<std::size_t>(pose)];
    HdRgbaFrame* head_frame = static_cast<std::size_t>(head) < package->head_frames.size()
                                  ? &package->head_frames[std::size_t(head)]
                                  : nullptr;
    const bool head_first = static_cast<std::size_t>(head) < package->pose_order.size() &&
                            package->pose_order[static_cast<std::size_t>(head)] != 0;
    if (head_first && head_frame != nullptr) DrawRgbaPackageFrame(context, *head_frame, c.x, c.y, s, layers.alpha);
    DrawRgbaPackageFrame(context, body, c.x, c.y, s, layers.alpha);
    if (!head_first && head_frame != nullptr) DrawRgbaPackageFrame(context, *head_frame, c.x, c.y, s, layers.alpha);
    return true;
}

bool HasGhostPicture(const WorldView& view) {
    return !view.ghost.pixels.empty() || view.ghost_surface != nullptr;
}

SDL_Texture* GhostTexture(WorldView& view, SDL_Renderer* renderer) {
    SDL_Texture*& texture = view.textures.ghost;
    if (texture != nullptr) return texture;
    const GhostPicture& ghost = view.ghost;
    if (!ghost.pixels.empty()) {
        const std::uint64_t size = std::uint64_t{ghost.width} * ghost.height * 4;
        // The pixels must be four bytes each for the full size, so 136 x 46 needs 25024 bytes; a
        // shorter buffer would be read past its end by the upload.
        if (size != ghost.pixels.size() || ghost.width == 0) return nullptr;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    static_cast<int>(ghost.width), static_cast<int>(ghost.height));
        if (texture != nullptr &&
            SDL_UpdateTexture(texture, nullptr, ghost.pixels.data(), static_cast<int>(ghost.width * 4)) != 0) {
            DestroyTexture(texture);
        }
    } else if (view.ghost_surface != nullptr) {
        texture = SDL_CreateTextureFromSurface(renderer, view.ghost_surface);
    }
    if (texture == nullptr) return nullptr;
    if (SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND) != 0 ||
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear) != 0) {
        DestroyTexture(texture);
    }
    return texture;
}

void DrawDeathGhost(CharacterDrawContext& context, const SceneCharacter& c) {
    SpriteDrawContext& sprites = context.sprites;
    WorldView& view = *sprites.world->view;
    SDL_Texture* texture = GhostTexture(view, sprites.renderer);
    if (texture == nullptr) return;
    const bool rgba = !view.ghost.pixels.empty();
    const std::int32_t width =
        rgba || view.ghost.width != 0 ? static_cast<std::int32_t>(view.ghost.width) : view.ghost_surface->w;
    const std::int32_t height =
        rgba || view.ghost.height != 0 ? static_cast<std::int32_t>(view.ghost.height) : view.ghost_surface->h;
    // The picture is a strip of kGhostFrames frames side by side. The step comes from the world
    // clock, 250 ms giving step 2 before the wrap, so ghosts on screen move in time with each
    // other.
    const std::int32_t fw = width / static_cast<std::int32_t>(kGhostFrames);
    const auto frame = static_cast<std::int32_t>((sprites.world->clock_ms / kGhostFrameMs) % kGhostFrames);
    const SDL_Rect from{frame * fw, 0, fw, height};
    // Both forms stand on the anchor, centred across it. The pixel form is fitted into 34 x 46, so
    // an anchor at (100, 200) puts its corner at (83, 154); the surface form keeps the size of its
    // frame.
    const SDL_Rect to = rgba ? SDL_Rect{c.x - kGhostWidth / 2, c.y - kGhostHeight, kGhostWidth, kGhostHeight}
                             : SDL_Rect{c.x - fw / 2, c.y - height, fw, height};
    SDL_RenderCopy(sprites.renderer, texture, &from, &to);
    if (sprites.hit_box != nullptr) *sprites.hit_box = UniteHitBox(*sprites.hit_box, to);
}

bool DrawIndexed(CharacterDrawContext& context, const SceneLayers& layers) {
    const SceneCharacter& c = *layers.character;
    // The riding state with c.riding unset is left to the drawing steps that follow.
    if (c.state == kStateRiding && !c.riding) return false;
    WorldState& world = *context.sprites.world;
    IndexedCharacter hd;
    hd.armour_look = c.armour_look;
    hd.armour_colour = c.armour_colour;
    hd.face = c.face;
    hd.hair_colour = c.hair_colour;
    hd.weapon_kind = c.weapon_kind;
    hd.weapon_number = c.weapon_number;
    hd.weapon_colour = c.weapon_colour;
    hd.shield = c.shield;
    hd.shield_colour = c.shield_colour;
    hd.crown = c.crown;
    hd.crown_colour = c.crown_colour;
    // This runs before the bow shift and the costume lookup in DrawCharacterSprite, so the pose is
    // the one selected or overridden there, unless the preview forces its own.
    hd.body_pose = world.view->hd_preview.pose >= 0 ? world.view->hd_preview.pose : layers.body_pose;
    hd.head_pose = layers.head_pose;
    hd.equipment_shown = layers.equipment_shown;
    hd.direction = c.facing;
    hd.moving = c.moving;
    hd.action_type = layers.active_type;
    hd.action_time_ms = layers.elapsed;
    hd.action_duration_ms = layers.period;
    hd.emote = layers.emote;
    hd.x = c.x;
    hd.y = c.y;
    hd.alpha = layers.alpha;
    hd.bounds = context.sprites.hit_box;
    hd.scale = c.scale;
    hd.salon_face = context.salon_face;
    hd.salon_hair = context.salon_hair;
    hd.mantle = context.mantle_look;
    hd.mantle_colour = context.mantle_colour;
    return DrawIndexedCharacter(world, context.sprites.renderer, hd);
}

// Behind everything, and not part of the character's box for picking.
void DrawCostumeEffectLayer(const SceneLayers& layers) {
    const SceneCharacter& c = *layers.character;
    if (c.state == kStateRiding || c.pose_override >= 0) return;
    WorldView& view = View(layers);
    const DnaTable& table = view.costume_effect_table;
    // Uses the same row as the armour costume but its own table, so an effect can appear even
    // where WorkOutArmourCostume found no costume.
    const DnaDefinition* definition = CostumeDefinition(table, c.armour_look, layers.costume_row);
    if (definition == nullptr) return;
    const std::uint64_t length =
        GetDnaAnimationLength(table, std::uint64_t(c.armour_look), std::uint64_t(layers.costume_row));
    const DnaFrame* step =
        ActionBlockStep(layers, definition->blocks[static_cast<std::size_t>(layers.costume_row)], length);
    const std::uint64_t frame = std::uint64_t{definition->frame_base} + step->frame;
    if (frame >= GetBankFrameCount(view.costume_effect_bank)) return;
    SpriteDrawContext& sprites = Sprites(layers);
    ScreenRect* box = sprites.hit_box;
    // The layer draws through the shared context, so the box is unhooked for this one call and
    // must be put back, or later layers would stop adding to it.
    sprites.hit_box = nullptr;
    DrawLayerFrame(layers, view.costume_effect_bank, view.textures.costume_effects, frame, definition->palette, 0);
    sprites.hit_box = box;
}

}  // namespace

void DrawRgbaPackageFrame(CharacterDrawContext& context, HdRgbaFrame& frame, std::int32_t x, std::int32_t y,
                          float scale, std::uint8_t alpha) {
    SDL_Renderer* renderer = context.sprites.renderer;
    if (renderer == nullptr || frame.width <= 0 || frame.height <= 0) return;
    if (frame.texture == nullptr) {
        const std::uint64_t size = std::uint64_t(frame.width) * std::uint64_t(frame.height) * 4;
        if (frame.pixels.size() != size) return;
        frame.texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, frame.width, frame.height);
        if (frame.texture == nullptr) return;
        if (SDL_UpdateTexture(frame.texture, nullptr, frame.pixels.data(), frame.width * 4) != 0 ||
            SDL_SetTextureBlendMode(frame.texture, SDL_BLENDMODE_BLEND) != 0 ||
            SDL_SetTextureScaleMode(frame.texture, SDL_ScaleModeNearest) != 0) {
            DestroyTexture(frame.texture);
            return;
        }
    }
    const SDL_FRect to{static_cast<float>(x) + static_cast<float>(frame.x) * scale,
                       static_cast<float>(y) + static_cast<float>(frame.y) * scale,
                       static_cast<float>(frame.width) * scale, static_cast<float>(frame.height) * scale};
    // The texture belongs to the package frame and may serve several characters in one pass, so
    // the alpha is reset after use.
    SDL_SetTextureAlphaMod(frame.texture, alpha);
    SDL_RenderCopyF(renderer, frame.texture, nullptr, &to);
    SDL_SetTextureAlphaMod(frame.texture, 255);
    AccumulateDrawBounds(context.sprites.hit_box, to);
}

void DrawSceneBodyLayer(const SceneLayers& layers) {
    const SceneCharacter& c = *layers.character;
    WorldView& view = View(layers);
    // The costume comes first because it replaces the body picture whole; the bow body, the rider
    // and the ordinary frame follow in that order, and at most one of them is drawn.
    if (layers.costume) {
        DrawLayerFrame(layers, view.armor_bank, view.textures.armour_costumes, layers.costume_frame,
                       layers.costume_palette, c.armour_colour);
        return;
    }
    if (layers.native_bow && InBowBodyPoses(layers.body_pose)) {
        // The look is not range-checked here: native_bow is set only after HasAdaptedBowBody
        // accepted it. Pose 66 reads the look's first frame + 2.
        const std::uint64_t frame = view.bow_body_table.first_frames[static_cast<std::size_t>(c.armour_look)] +
                                    static_cast<std::uint64_t>(layers.body_pose - kFirstBowBodyPose);
        DrawLayerFrame(layers, view.bow_body_bank, view.textures.bow_bodies, frame,
                       LookPalette(view.bow_body_table, c.armour_look), c.armour_colour);
        return;
    }
    if (c.state == kStateRiding && c.riding) {
        std::uint64_t key = 0;
        SpriteDrawContext& sprites = Sprites(layers);
        SDL_Texture* texture = GetMountedRiderTexture(
            *sprites.world, sprites.renderer, c.armour_look, static_cast<std::uint32_t>(layers.body_pose),
            ColorCodeToPaletteIndex(static_cast<std::uint32_t>(c.armour_colour)), key);
        // Without a rider picture the body is left out; the ordinary BODY frame is not used in its
        // place.
        if (texture == nullptr) return;
        const auto placed = view.textures.mounted_rider.placements.find(key);
        if (placed != view.textures.mounted_rider.placements.end()) CopyPlaced(layers, texture, placed->second);
        return;
    }
    const CharacterPartSlot& body = GetCharacterPart(view, CharacterPart::Body);
    DrawLayerFrame(layers, body.bank, view.textures.body, layers.body_frame, LookPalette(body.table, c.armour_look),
                   c.armour_colour);
}

void DrawSceneHeadLayer(const SceneLayers& layers) {
    const SceneCharacter& c = *layers.character;
    WorldView& view = View(layers);
    SpriteDrawContext& sprites = Sprites(layers);
    const PlacedTexture crowned = ComposeCrownHead(view, sprites.renderer, c.crown, c.crown_colour, c.face,
                                                   c.hair_colour, layers.head_frame_pose, layers.emote, c.facing);
    // A composed crown head takes the place of the plain head, the emote frame and the HD crown
    // below.
    if (crowned.texture != nullptr) {
        CopyPlaced(layers, crowned.texture, crowned.placement);
        return;
    }
    const CharacterPartSlot& heads = GetCharacterPart(view, CharacterPart::Head);
    const std::uint64_t palette = LookPalette(heads.table, c.face);
    if (layers.has_emote_frame && layers.emote_frame < GetBankFrameCount(view.emote_bank)) {
        DrawLayerFrame(layers, view.emote_bank, view.textures.extension_head, layers.emote_frame, palette,
                       c.hair_colour);
    } else {
        DrawLayerFrame(layers, heads.bank, view.textures.head, layers.head_frame, palette, c.hair_colour);
    }
    if (!IsCrownBankLoaded(view) || c.crown < kFirstHdCrownLook || c.crown > kLastHdCrownLook) return;
    HdModel* model = GetHdLookModel(view.crown_bank, kSceneCrownCategory, c.crown - kFirstHdCrownLook);
    if (model == nullptr) return;
    std::int32_t row = 0;
    // Rows run parallel to the emotes: 0..10 give 38..48, 11..14 share 49, 15 gives 50 and the
    // rest depend on facing. Action 20, which is emote 9, thus lands on 47, the row
    // WorkOutCostumeRow picks for it.
    if (layers.emote < 0) {
        row = GetHdActionRow(c.facing, c.moving, c.weapon_kind != kWeaponNone, layers.active_type);
    } else if (layers.emote <= 10) {
        row = 38 + layers.emote;
    } else if (layers.emote <= 14) {
        row = 49;
    } else if (layers.emote == 15) {
        row = 50;
    } else {
        row = 51 + c.facing;
    }
    const HdFrame frame =
        PickHdModelFrame(*model, layers.body_pose, row, layers.action_running ? layers.elapsed : Clock(layers),
                         layers.action_running ? layers.period : 0);
    DrawHdModelFrame(LayerTarget(layers), view.crown_bank, *model, frame, c.crown_colour);
}

void DrawSceneShieldLayer(const SceneLayers& layers) {
    const SceneCharacter& c = *layers.character;
    WorldView& view = View(layers);
    const CharacterPartSlot& slot = GetCharacterPart(view, CharacterPart::Shield);
    if (!layers.equipment_shown || c.shield < 0 || GetBankFrameCount(slot.bank) == 0) return;
    // With a bow, poses 64..71 show no shield, even when equipment is shown.
    if (c.weapon_kind == kWeaponBow && InBowBodyPoses(layers.body_pose)) return;
    // Despite its name, head_pose numbers the equipment frame: with the shield's first frame at
    // 200 and head_pose 12, frame 212 is drawn, or frame 12 if the look is missing or 212 lies
    // past the bank.
    std::uint64_t frame = static_cast<std::uint64_t>(layers.head_pose);
    if (HasLook(slot.table, c.shield)) {
        const std::uint64_t own = slot.table.first_frames[static_cast<std::size_t>(c.shield)] + frame;
        if (own < GetBankFrameCount(slot.bank)) frame = own;
    }
    DrawLayerFrame(layers, slot.bank, view.textures.shield, frame, LookPalette(slot.table, c.shield), c.shield_colour);
}

void DrawSceneWeaponLayer(const SceneLayers& layers) {
    const SceneCharacter& c = *layers.character;
    WorldView& view = View(layers);
    const CharacterPartSlot* slot = WeaponSlot(view, c.weapon_kind);
    if (!layers.equipment_shown || slot == nullptr || GetBankFrameCount(slot->bank) == 0) return;
    const PixelOffset hand =
        c.state == kStateRiding
            ? PixelOffset{}
            : GetCostumeHandOffset(view.costume_hands, c.armour_look, layers.head_frame_pose, layers.head_pose,
                                   c.weapon_kind == kWeaponSpear, layers.native_bow && layers.head_pose >= 12);
    // An animated weapon is shown just for a character at rest, and not while a
    // weapon_frame_offset override is set. It is picked by weapon number plus the start for its
    // kind, then by facing; when found, the function returns, otherwise the still frame below is
    // drawn.
    if (!c.moving && layers.active_type == 0 && view.weapon_frame_offset < 0) {
        const std::int64_t number = std::int64_t{c.weapon_number} + WeaponMotionStart(c.weapon_kind);
        const DnaTable& motions = view.weapon_motion_table;
        if (c.weapon_number >= 0 && static_cast<std::uint64_t>(number) < GetDnaDefinitionCount(motions)) {
            const DnaDefinition& definition = motions.definitions[static_cast<std::size_t>(number)];
            const auto block = static_cast<std::size_t>(layers.facing);
            if (block < definition.blocks.size() && !definition.blocks[block].empty()) {
                const DnaFrame* step = FindDnaBlockStep(definition.blocks[block], Clock(layers));
                DrawLayerFrame(layers, view.weapon_motion_bank, view.textures.weapon_motion,
                               std::uint64_t{definition.frame_base} + step->frame, definition.palette, c.weapon_colour,
                               hand.x, hand.y);
                return;
            }
        }
    }
    std::uint64_t frame = static_cast<std::uint64_t>(layers.head_pose);
    if (HasLook(slot->table, c.weapon_number)) {
        const std::uint64_t base = slot->table.first_frames[static_cast<std::size_t>(c.weapon_number)];
        if (base + frame < GetBankFrameCount(slot->bank)) frame = base + frame;
        // The override is taken without a range check, a first frame of 300 and offset 4 giving
        // 304, so the test after this block is needed.
        if (view.weapon_frame_offset >= 0) frame = base + static_cast<std::uint64_t>(view.weapon_frame_offset);
    }
    if (frame >= GetBankFrameCount(slot->bank)) return;
    PixelOffset grip{};
    if (layers.native_bow && layers.head_pose >= 12 && layers.head_pose <= 19) {
        grip = view.bow_grip_offsets[static_cast<std::size_t>(layers.head_pose - 12)];
    }
    DrawLayerFrame(layers, slot->bank, WeaponCache(view.textures, c.weapon_kind), frame,
                   LookPalette(slot->table, c.weapon_number), c.weapon_colour, hand.x + grip.x, hand.y + grip.y);
}

void DrawCharacterSprite(CharacterDrawContext& context, const SceneCharacter& c) {
    SpriteDrawContext& sprites = context.sprites;
    if (sprites.world == nullptr || sprites.renderer == nullptr) return;
    if (c.state == kStateHidden && !c.is_local) return;
    WorldState& world = *sprites.world;
    WorldView& view = *world.view;
    // Without a ghost picture a spirit goes on to be drawn as an ordinary character.
    if (c.state == kSpiritState && HasGhostPicture(view)) return DrawDeathGhost(context, c);

    SceneLayers layers;
    layers.context = &context;
    layers.character = &c;
    // Limits facing to 0..3, since it is added to row numbers and used to choose a block.
    layers.facing = c.facing & 3;
    layers.alpha = c.state == kStateHidden || c.state == kHalfState ? kSceneHalfAlpha : std::uint8_t{255};
    WorkOutAction(c, world.clock_ms, layers);
    CharacterAction shown{};
    // Left empty while moving, in step with WorkOutAction, so pose and timing agree on which
    // action counts.
    if (!c.moving) shown = c.action;
    const CharacterPose pose = SelectCharacterPose(c.weapon_kind, c.state, layers.facing,
                                                   std::clamp(c.walk_frame, 0, 2), shown, world.clock_ms);
    layers.body_pose = pose.body_pose;
    layers.head_pose = pose.head_pose;
    layers.equipment_shown = pose.equipment_shown;
    // Applied after the selection so that it wins; equipment is hidden because its frames follow
    // head_pose, which the override does not set.
    if (c.pose_override >= 0) {
        layers.body_pose = c.pose_override;
        layers.equipment_shown = false;
    }
    if (DrawIndexed(context, layers)) return;

    layers.native_bow =
        c.weapon_kind == kWeaponBow && c.state != kStateRiding && HasAdaptedBowBody(view, c.armour_look);
    // Pose 55 becomes 15. Done after DrawIndexed, which gets the unshifted pose, and before the
    // frame numbers are worked out from it.
    if (layers.native_bow && layers.body_pose >= 52 && layers.body_pose <= 63) layers.body_pose -= kSceneBowBodyShift;
    // The order matters: the row chosen first selects the costume, the costume may replace body
    // pose and emote, and the frame numbers are computed from those.
    WorkOutCostumeRow(layers);
    WorkOutArmourCostume(layers);
    WorkOutFrames(layers);
    if (DrawRgbaPackage(context, layers)) return;

    std::string_view order = kSceneDefaultOrder;
    if (layers.body_pose >= 0 && static_cast<std::size_t>(layers.body_pose) < view.draw_order.size()) {
        // Chosen by the final pose, so a costume's replaced pose also decides the order; a
        // negative pose or one past the list keeps the default.
        order = view.draw_order[static_cast<std::size_t>(layers.body_pose)];
    }
    const bool head_first = c.state != kStateRiding && HeadGoesFirst(view, c.armour_look);
    DrawCostumeEffectLayer(layers);
    // The head is drawn here or at the letter h, not at both; riders keep to the letter.
    if (head_first) DrawSceneHeadLayer(layers);
    const std::int32_t row = GetHdActionRow(c.facing, c.moving, c.weapon_kind != kWeaponNone, layers.active_type);
    layers.mantle = SelectMantleFrame(view, context.mantle_look, layers.body_pose, row,
                                      layers.action_running ? layers.elapsed : world.clock_ms,
                                      layers.action_running ? layers.period : 0);
    // The mantle's place is worked out for each draw in a separate string, so the view's
    // draw_order stays as it is.
    const std::string layered = InsertMantleLayer(order, layers.mantle);
    for (const char letter : layered) {
        switch (letter) {
            case 'b':
                DrawSceneBodyLayer(layers);
                break;
            case 'h':
                if (!head_first) DrawSceneHeadLayer(layers);
                break;
            case 'm':
                DrawHdMantleLayer(LayerTarget(layers), layers.mantle, context.mantle_colour);
                break;
            case 's':
                DrawSceneShieldLayer(layers);
                break;
            case 'w':
                DrawSceneWeaponLayer(layers);
                break;
            default:
                break;
        }
    }
}
