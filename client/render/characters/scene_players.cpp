/*
 * Turns the world's character records into drawing calls. Both entry points write the salon and
 * mantle looks into the shared context, gather one record into a ScenePlayer and pass it to a
 * single decision step, which picks creature, mounted rider or plain character from its state. The
 * looks are written first because the context is reused and would otherwise still hold the last
 * character's. Mounted riders are layered back to front: the mount, the rider, then parts of the
 * mount again. The creature interpolation stands apart and keeps no state.
 */
#include "client/render/characters/scene_players.h"

#include <algorithm>
#include <cmath>

#include "client/data/characters/mount_config.h"
#include "client/data/sprites/dna_table.h"
#include "client/data/world/world_mounts.h"
#include "client/data/world/world_view.h"
#include "client/render/characters/character_pose.h"
#include "client/render/characters/mount_sprites.h"
#include "client/render/characters/vehicle_rides.h"
#include "client/render/textures/hd_frame_textures.h"
#include "client/render/textures/sprite_draw.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/look_overrides.h"

namespace {

constexpr std::uint16_t kHdDefaultMount = 0;
constexpr std::int32_t kHdBodyCategory = 0;
constexpr std::uint8_t kFacingDown = 2;

// A character as the scene has it this frame, whichever of the two sources it came from.
struct ScenePlayer {
    SceneCharacter body;           // anchor, look, equipment, facing, walking, action, is_local, pose override
    std::uint16_t mount_look = 0;  // the disguise or the mount
    std::uint8_t mount_dye = 0;
    bool mount_extension = false;
    std::uint64_t elapsed = 0;  // ms into the step, for a disguise
};

// Copies what the appearance record holds and the given anchor. Facing, walk frame, action,
// moving, is_local and the pose override keep their defaults, so the caller has to fill in those
// it knows.
SceneCharacter FromLook(const CharacterLook& look, std::int32_t x, std::int32_t y) {
    SceneCharacter c;
    c.armour_look = look.armour;
    c.armour_colour = look.armour_colour;
    c.face = look.face;
    c.hair_colour = look.hair_colour;
    c.state = look.state;
    c.weapon_kind = static_cast<std::int32_t>(look.weapon_kind);
    c.weapon_number = look.weapon_number;
    c.weapon_colour = look.weapon_colour;
    c.shield = look.shield;
    c.shield_colour = look.shield_colour;
    c.crown = look.crown_look;
    c.crown_colour = look.crown_colour;
    c.x = x;
    c.y = y;
    return c;
}

// Needs both the active HD profile and a model for this very armour; one without the other leaves
// the rider to the plain path at the end of DrawScenePlayer.
bool HasHdBody(WorldView& view, std::int32_t armour) {
    return view.hd_profile_active && GetHdLookModel(view.hd_bank, kHdBodyCategory, armour) != nullptr;
}

// The branches are tried in order and the first match ends the call. A riding character with
// neither an extension mount nor an HD body matches none of them and reaches the last line with
// its state still riding and its riding flag false.
void DrawScenePlayer(CharacterDrawContext& context, const ScenePlayer& player) {
    const SceneCharacter& c = player.body;
    WorldView& view = *context.sprites.world->view;
    const std::uint16_t look = player.mount_look;
    const std::uint8_t dye = player.mount_dye;
    const bool facing_down = (c.facing & 3) == kFacingDown;
    // Tested before the riding cases because mount_look means a creature look here and a mount
    // look there; the state tells which.
    if (c.state == kStateDisguised) {
        DrawDisguise(context, look, dye, c.x, c.y, c.facing, c.moving, player.elapsed, c.action);
        return;
    }
    if (c.state == kStateRiding && !player.mount_extension && HasHdBody(view, c.armour_look)) {
        DrawMountSprite(context, kHdDefaultMount, 0, c.x, c.y, c.facing, c.moving);
        SceneCharacter rider = c;
        rider.riding = true;
        // A preview pose belongs to a standing body, so it is cleared for a rider on a separately
        // drawn mount.
        rider.pose_override = -1;
        DrawCharacterSprite(context, rider);
        // Facing the viewer, the mount's front hides part of the rider, so the same picture is
        // drawn again over it. In the other facings the rider stays on top.
        if (facing_down) DrawMountSprite(context, kHdDefaultMount, 0, c.x, c.y, c.facing, c.moving);
        return;
    }
    if (c.state == kStateRiding && player.mount_extension) {
        // Each vehicle places its own rider, so it gets the unchanged character and the mount's
        // anchor. The last branch serves the mounts with a plain seat.
        if (IsSkateMountLook(view, look)) {
            DrawSkateRide(context, look, dye, c.x, c.y, c.facing, c.moving, c);
        } else if (IsBajajMountLook(view, look)) {
            DrawBajajRide(context, look, dye, c.x, c.y, c.facing, c.moving, c);
        } else if (IsUfoMountLook(view, look)) {
            DrawUfoRide(context, look, dye, c.x, c.y, c.facing, c.moving, c);
        } else {
            // The returned seat is a finished screen point, not a distance to add to the anchor:
            // it replaces the rider's x and y. The mount's later draws still use the original
            // anchor.
            const PixelOffset seat = DrawMountSprite(context, look, dye, c.x, c.y, c.facing, c.moving);
            SceneCharacter rider = c;
            rider.x = seat.x;
            rider.y = seat.y;
            rider.riding = true;
            rider.pose_override = -1;
            DrawCharacterSprite(context, rider);
            if (facing_down) DrawMountSprite(context, look, dye, c.x, c.y, c.facing, c.moving);
            // Comes last in each facing, so the foreground also covers the repeated mount picture.
            DrawMountForeground(context, look, dye, c.x, c.y, c.facing, c.moving);
        }
        return;
    }
    DrawCharacterSprite(context, c);
}

// Writes all four fields on each call, so a character without a salon look or mantle cannot
// inherit them from the one drawn before. The local player is looked up under id 0.
void WriteSalonAndMantle(CharacterDrawContext& context, std::uint32_t id) {
    const WorldState& world = *context.sprites.world;
    const auto [face, hair] = GetSalonLook(world, id);
    const auto [mantle, colour] = GetMantleLook(world, id);
    context.salon_face = face;
    context.salon_hair = hair;
    context.mantle_look = mantle;
    context.mantle_colour = colour;
}

bool Ready(const CharacterDrawContext& context) {
    return context.sprites.world != nullptr && context.sprites.renderer != nullptr;
}

}  // namespace

void DrawLocalPlayer(SceneCharacterContext& context) {
    CharacterDrawContext& characters = context.characters;
    if (!Ready(characters)) return;
    const WorldState& world = *characters.sprites.world;
    const LocalCharacter& local = world.local;
    WriteSalonAndMantle(characters, 0);
    ScenePlayer player;
    player.body = FromLook(local.appearance, context.local_x, context.local_y);
    player.body.facing = local.facing;
    player.body.walk_frame = local.walk_frame;
    player.body.moving = local.step_running;
    player.body.action = local.action;
    player.body.is_local = true;
    // Taken from the view for the local player alone; other characters keep -1.
    player.body.pose_override = world.view->local_pose_override;
    player.mount_look = local.appearance.disguise_look;
    player.mount_dye = local.appearance.disguise_colour;
    player.mount_extension = local.appearance.mount_active;
    // Turns the share of the step already walked into milliseconds: a 400 ms step at progress 0.25
    // gives 100. The clamp keeps the result within the step and the conversion to unsigned away
    // from negative values.
    const double progress = std::clamp(static_cast<double>(local.step_progress), 0.0, 1.0);
    player.elapsed = static_cast<std::uint64_t>(static_cast<double>(GetLocalStepMs(world)) * progress);
    DrawScenePlayer(characters, player);
}

void DrawOtherCharacter(SceneCharacterContext& context, const CharacterEntity& character, std::int32_t x,
                        std::int32_t y, std::int32_t facing, std::int32_t walk_frame, bool moving,
                        std::uint64_t elapsed) {
    CharacterDrawContext& characters = context.characters;
    if (!Ready(characters)) return;
    WriteSalonAndMantle(characters, character.id);
    ScenePlayer player;
    player.body = FromLook(character.appearance, x, y);
    player.body.facing = facing;
    player.body.walk_frame = walk_frame;
    player.body.moving = moving;
    player.body.action = character.action;
    player.mount_look = character.appearance.disguise_look;
    player.mount_dye = character.appearance.disguise_colour;
    player.mount_extension = character.appearance.mount_active;
    player.elapsed = elapsed;
    DrawScenePlayer(characters, player);
}

// Chooses a block, then a time inside it, then the frame. Blocks come in fours, one for each
// facing: standing from 1, walking from 5, action 25 from 9, other actions from 13 and action 6
// from 17. Block 0 is the fallback.
void DrawDisguise(CharacterDrawContext& context, std::uint16_t look, std::uint8_t dye, std::int32_t x, std::int32_t y,
                  std::int32_t facing, bool moving, std::uint64_t elapsed, const CharacterAction& action) {
    if (!Ready(context)) return;
    WorldView& view = *context.sprites.world->view;
    const std::uint64_t clock = context.sprites.world->clock_ms;
    if (look >= GetDnaDefinitionCount(view.creature_table)) return;
    const DnaDefinition& definition = view.creature_table.definitions[look];
    if (definition.blocks.empty()) return;
    const auto f = static_cast<std::uint64_t>(facing & 3);
    const std::uint64_t blocks = definition.blocks.size();
    // Walking with facing 2, for instance, gives block 5 + 2 = 7.
    std::uint64_t block = (moving ? 5 : 1) + f;
    std::uint64_t t = moving ? elapsed : clock;

    const std::uint64_t period = std::uint64_t{GetActionStepCount(action.code)} * action.duration_ms;
    // The start is compared before the subtraction because unsigned times would wrap. An action
    // with no steps has period 0 and so does not count as running.
    if (action.code != 0 && action.duration_ms != 0 && clock >= action.start_ms && clock - action.start_ms < period) {
        const std::uint64_t e = clock - action.start_ms;
        // Each size test asks for the whole group of four: 13 blocks are needed to reach 9 + 3 =
        // 12. Action 6 with 17 to 20 blocks uses the general group at 13, and a creature with too
        // few blocks keeps its standing or walking block.
        if (action.code == 25 && blocks >= 13) {
            block = 9 + f;
        } else if (action.code == 6 && blocks >= 21) {
            block = 17 + f;
        } else if (blocks >= 17) {
            block = 13 + f;
        }
        t = e;
        // Stretches or squeezes one pass of the block over the whole action: 300 ms into a 900 ms
        // action, a 600 ms block stands at 600 x 300 / 900 = 200 ms. A block without length keeps
        // the plain action time.
        const std::uint64_t length = GetDnaAnimationLength(view.creature_table, look, block);
        // e < period and a block is at most 4096 steps of 65535 ms: the product fits.
        if (length != 0) t = length * e / period;
    }
    // A missing or empty block falls back to block 0; if that has no step either, nothing is
    // drawn.
    const std::vector<DnaFrame>* steps = &definition.blocks[0];
    if (block < blocks && !definition.blocks[block].empty()) steps = &definition.blocks[block];
    const DnaFrame* step = FindDnaBlockStep(*steps, t);
    if (step == nullptr) return;
    const std::uint64_t frame = std::uint64_t{definition.frame_base} + step->frame;
    if (frame >= GetBankFrameCount(view.creature_bank)) return;
    // The step's flag is taken off full opacity: flag 0 is opaque, flag 100 gives alpha 155.
    DrawSpriteFrame(context.sprites, view.creature_bank, view.textures.creatures, frame, definition.palette, dye, x, y,
                    static_cast<std::uint8_t>(255 - step->flag), 1.0f);
}

std::pair<float, float> InterpolateCreatureCell(const WorldState& world, const CreatureEntity& creature) {
    const std::uint64_t clock = world.clock_ms;
    const bool stepped = creature.x != creature.previous_x || creature.y != creature.previous_y;
    if (!stepped || clock >= creature.move_start_ms + kCreatureStepMs) {
        return {static_cast<float>(creature.x), static_cast<float>(creature.y)};
    }
    // 100 ms into a step from cell 10 to cell 11, u is 0.25 and the position 10.25. The sum is
    // done in double and narrowed to float at the end.
    const double u = std::clamp(static_cast<double>(clock - creature.move_start_ms) / kCreatureStepMs, 0.0, 1.0);
    const auto between = [u](std::int32_t from, std::int32_t to) { return static_cast<float>(from + (to - from) * u); };
    return {between(creature.previous_x, creature.x), between(creature.previous_y, creature.y)};
}
