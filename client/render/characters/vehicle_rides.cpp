/*
 * Draws the three vehicles with their riders, layer by layer from back to front: trail or exhaust,
 * body, rider, then the pieces that cover the rider. Animation is timed by the world clock, so
 * nothing is stored between frames. For the two closed vehicles the body's frame index k also
 * selects the matching front and dome pictures, and without it the whole ride is skipped. Their
 * riders are cut to a cabin or cockpit rectangle and, like the trails, leave the hit box alone;
 * the skater is drawn uncut and counts.
 */
#include "client/render/characters/vehicle_rides.h"

#include <array>
#include <cmath>
#include <numbers>

#include "client/data/sprites/dna_table.h"
#include "client/data/world/world_view.h"
#include "client/render/characters/mount_sprites.h"
#include "client/render/textures/restore_clip_rect.h"
#include "client/render/textures/sprite_draw.h"
#include "client/session/world/entity_records.h"
#include "common/nearest.h"

namespace {

constexpr float kVehicleScale = 0.5f;  // vehicle frames are stored at twice the scene's resolution
// First of four blocks, one for each facing; the facing is added to it, and likewise to the
// walking block below.
constexpr std::uint64_t kVehicleStandingBlock = 1;
constexpr std::uint64_t kVehicleWalkingBlock = 5;
constexpr std::uint64_t kSkateStepMs = 120;
constexpr std::uint64_t kTrailCycleMs = 120;
constexpr std::uint64_t kExhaustCycleMs = 160;
constexpr std::uint64_t kUfoEffectStepMs = 80;
constexpr std::uint64_t kUfoLightStepMs = 140;
// Pulse of the ground glow and lights, separate from the hover below. With 2000 and 2400 ms the
// two come back into step every 12 seconds.
constexpr std::uint64_t kUfoBobCycleMs = 2000;
constexpr std::uint64_t kUfoHoverCycleMs = 2400;
constexpr std::int32_t kSkatePoseBase = 96;
constexpr std::uint8_t kDomeAlpha = 42;
constexpr std::uint8_t kUfoEffectAlpha = 230;

// A unit step on the screen, where y grows downwards.
struct Direction {
    double x = 0;
    double y = 0;
};

// Pointing behind the vehicle, by facing.
constexpr std::array<Direction, 4> kBehind{{{0, 1}, {-1, 0}, {0, -1}, {1, 0}}};

// Pixels from the vehicle's centre x and its hovering, tilted height.
struct Offset {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

constexpr std::array<Offset, 3> kUfoEffectOffsets{{{-27, -10}, {0, -5}, {27, -10}}};
constexpr std::array<Offset, 5> kUfoLights{{{-23, -10}, {-14, -8}, {0, -6}, {14, -8}, {23, -10}}};

// A trail or exhaust puff fades over its three lengths.
std::uint8_t PuffAlpha(double length) {
    // The callers pass a puff number 0 to 2 plus a phase below 1, so length stays under 3 and the
    // result never turns negative: 0 gives 210, 1.5 gives 105, and close to 3 it reaches 0.
    return static_cast<std::uint8_t>(std::trunc((1.0 - length / 3.0) * 210.0));
}

// The sprite context with the hit box switched off: what is drawn with it does not count for picking.
SpriteDrawContext WithoutHitBox(const SpriteDrawContext& sprites) {
    // Works on a copy, so the caller's hit box stays in place for the body and front drawn later.
    SpriteDrawContext off = sprites;
    off.hit_box = nullptr;
    return off;
}

// The step of the vehicle's body animation as an index k into its body frames: standing block 1 + f, moving
// 5 + f, falling back to block 0, on the world clock. False when the look has no definition or blocks, block 0 is
// empty too, or the frame lies outside the vehicle's `count` body frames.
bool FindVehicleBodyFrame(const WorldView& view, std::uint16_t look, std::int32_t f, bool moving, std::uint64_t clock,
                          std::uint64_t body_first, std::uint64_t count, std::uint64_t& k, std::uint16_t& palette) {
    if (look >= GetDnaDefinitionCount(view.mount_table)) return false;
    const DnaDefinition& definition = view.mount_table.definitions[look];
    if (definition.blocks.empty()) return false;
    const std::uint64_t block = (moving ? kVehicleWalkingBlock : kVehicleStandingBlock) + static_cast<std::uint64_t>(f);
    const std::vector<DnaFrame>* steps = &definition.blocks[0];
    if (block < definition.blocks.size() && !definition.blocks[block].empty()) steps = &definition.blocks[block];
    const DnaFrame* step = FindDnaBlockStep(*steps, clock);
    if (step == nullptr) return false;
    const std::uint64_t frame = std::uint64_t{definition.frame_base} + step->frame;
    // The first test must precede the subtraction, which would wrap for a frame below body_first.
    if (frame < body_first || frame - body_first >= count) return false;
    // Relative, so that it fits the other sequences too: with body_first 200, frame 207 gives k =
    // 7, and the front piece is its own first frame + 7. Both results are written on success only.
    k = frame - body_first;
    palette = definition.palette;
    return true;
}

// The rider inside `area` (cabin or cockpit), itself within the caller's clip; an area outside it skips the
// rider. The rider does not count for picking.
void DrawClippedRider(CharacterDrawContext& context, SDL_Rect area, const SceneCharacter& rider) {
    SDL_Renderer* renderer = context.sprites.renderer;
    if (!NarrowToClip(renderer, area)) return;
    // Must be created before the new clip is set, since it holds the clip to put back. It does so
    // on leaving the function, after the rider is drawn.
    const RestoreClipRect restore(renderer);
    SDL_RenderSetClipRect(renderer, &area);
    CharacterDrawContext unpicked = context;
    unpicked.sprites.hit_box = nullptr;
    DrawCharacterSprite(unpicked, rider);
}

// The rider as a vehicle carries it: no weapon or shield, standing still on the vehicle.
SceneCharacter UnarmedRider(const SceneCharacter& rider, std::int32_t x, std::int32_t y, std::int32_t facing) {
    // State, walk frame, action, riding and scale are carried over unchanged; each caller
    // overrides the ones its vehicle needs.
    SceneCharacter c = rider;
    c.x = x;
    c.y = y;
    c.facing = facing;
    c.weapon_kind = 0;
    c.weapon_number = -1;
    c.weapon_colour = 0;
    c.shield = -1;
    c.shield_colour = 0;
    c.moving = false;
    c.pose_override = -1;
    return c;
}

bool VehicleReady(const CharacterDrawContext& context) {
    return context.sprites.world != nullptr && context.sprites.renderer != nullptr;
}

}  // namespace

// Swings between -16 and -12, upwards being negative: at 600 ms the sine is 1 and gives 2 - 14 =
// -12, at 1800 ms it gives -16.
std::int32_t GetUfoBobOffset(const WorldState& world) {
    const double turn = static_cast<double>(world.clock_ms % kUfoHoverCycleMs) / kUfoHoverCycleMs;
    return Nearest(2.0 * std::sin(2.0 * std::numbers::pi * turn)) - 14;
}

// Fills row by row with horizontal lines, using the renderer's current blend mode. It leaves the
// draw colour changed, so a caller that needs the old one has to save it.
void FillEllipse(SDL_Renderer* renderer, std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry,
                 std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    for (std::int32_t dy = -ry; dy <= ry; ++dy) {
        // A zero height would divide by zero; it becomes one full-width row instead.
        const double v = ry == 0 ? 0.0 : static_cast<double>(dy) / ry;
        // Half the row's width from the circle equation: with rx 29, ry 5 and dy 3, v is 0.6, the
        // root 0.8 and half 23. The top and bottom rows shrink to a single point.
        const std::int32_t half = Nearest(rx * std::sqrt(std::max(1.0 - v * v, 0.0)));
        SDL_RenderDrawLine(renderer, x - half, y + dy, x + half, y + dy);
    }
}

void DrawSkateRide(CharacterDrawContext& context, std::uint16_t look, std::uint8_t dye, std::int32_t x, std::int32_t y,
                   std::int32_t facing, bool moving, const SceneCharacter& rider) {
    if (!VehicleReady(context)) return;
    WorldView& view = *context.sprites.world->view;
    const std::uint64_t clock = context.sprites.world->clock_ms;
    const std::int32_t f = facing & 3;
    // The skate borrows its trail picture and palette from the UFO's configuration, so without
    // that it rides with no trail.
    if (moving && view.ufo.configured) {
        SpriteDrawContext unpicked = WithoutHitBox(context.sprites);
        const double phase = static_cast<double>(clock % kTrailCycleMs) / kTrailCycleMs;
        const Direction d = kBehind[static_cast<std::size_t>(f)];
        // Within one cycle each puff travels exactly to where the next one started, and the last
        // has faded out by then, so the restart of the phase does not show.
        for (int i = 0; i < 3; ++i) {
            const double length = i + phase;
            // From 13 pixels behind the anchor for a new puff to nearly 43 for a spent one. At
            // length 1.5 it is 28, with alpha 105 and a scale of 0.54 x 0.5 = 0.27.
            const double m = 10.0 * length + 13.0;
            DrawSpriteFrame(unpicked, view.mount_bank, view.textures.mounts, view.ufo.trail_frame,
                            view.ufo.trail_palette, 0, x + Nearest(d.x * m), y - 2 + Nearest(d.y * m),
                            PuffAlpha(length), static_cast<float>((0.72 - 0.12 * length) * kVehicleScale));
        }
    }
    DrawMountSprite(context, look, dye, x, y, facing, moving);

    // Three poses for each facing, the first of them for standing.
    std::int32_t pose = 3 * f;
    if (moving) {
        // The gliding pose comes back between the two steps: facing down it runs 98, 8, 98, 7,
        // each for 120 ms, 480 ms in all.
        const std::array<std::int32_t, 4> cycle{kSkatePoseBase + f, 3 * f + 2, kSkatePoseBase + f, 3 * f + 1};
        pose = cycle[(clock / kSkateStepMs) % 4];
    }
    SceneCharacter skater = UnarmedRider(rider, x, y + view.skate.foot_offsets[static_cast<std::size_t>(f)], facing);
    // The skater stands upright like a character on foot, so the riding state gives way to the
    // plain one and the pose override alone carries the movement. A running action is dropped
    // here, while the other two vehicles keep it.
    skater.state = 0;
    skater.walk_frame = 0;
    skater.action = CharacterAction{};
    skater.riding = false;
    skater.scale = 1.0f;
    skater.pose_override = pose;
    DrawCharacterSprite(context, skater);
}

void DrawBajajRide(CharacterDrawContext& context, std::uint16_t look, std::uint8_t dye, std::int32_t x, std::int32_t y,
                   std::int32_t facing, bool moving, const SceneCharacter& rider) {
    if (!VehicleReady(context)) return;
    WorldView& view = *context.sprites.world->view;
    const BajajMountConfig& bajaj = view.bajaj;
    const std::uint64_t clock = context.sprites.world->clock_ms;
    const std::int32_t f = facing & 3;
    const auto side = static_cast<std::size_t>(f);
    std::uint64_t k = 0;
    std::uint16_t palette = 0;
    // Asked before anything is drawn: without a body frame there is no k for the front piece, and
    // neither exhaust nor rider appears.
    if (!FindVehicleBodyFrame(view, look, f, moving, clock, bajaj.body_first_frame, kBajajSequenceFrames, k, palette)) {
        return;
    }
    if (moving) {
        SpriteDrawContext unpicked = WithoutHitBox(context.sprites);
        const double phase = static_cast<double>(clock % kExhaustCycleMs) / kExhaustCycleMs;
        const Direction d = kBehind[side];
        for (int i = 0; i < 3; ++i) {
            // The puffs grow as they fade, and drift up 2 pixels for each length. Facing right at
            // length 1.5, one sits 12 pixels left of the exhaust and 3 above it, at a scale of
            // 0.94 x 0.5 = 0.47.
            const double length = i + phase;
            DrawSpriteFrame(unpicked, view.mount_bank, view.textures.mounts, bajaj.exhaust_frame, bajaj.palette, 0,
                            x + bajaj.exhausts[side].x + Nearest(8.0 * length * d.x),
                            y + bajaj.exhausts[side].y + Nearest(6.0 * length * d.y - 2.0 * length), PuffAlpha(length),
                            static_cast<float>((0.16 * length + 0.7) * kVehicleScale));
        }
    }
    DrawMountSprite(context, look, dye, x, y, facing, moving);

    // Cabin, seat and exhaust are all chosen by facing and measured from the vehicle's anchor, not
    // from each other.
    const MountRect& cabin = bajaj.cabins[side];
    SceneCharacter seated = UnarmedRider(rider, x + bajaj.seats[side].x, y + bajaj.seats[side].y, facing);
    // Set outright, so the passenger sits whatever state the caller handed in.
    seated.state = kStateRiding;
    seated.riding = true;
    seated.scale = bajaj.scale;
    DrawClippedRider(context, {x + cabin.x, y + cabin.y, cabin.width, cabin.height}, seated);

    // Covers the rider with the near side of the vehicle, from the same step as the body and in
    // the same palette and dye. It uses the full context and so counts for picking.
    DrawSpriteFrame(context.sprites, view.mount_bank, view.textures.mounts, bajaj.front_first_frame + k, palette, dye,
                    x, y, 255, kVehicleScale);
}

void DrawUfoRide(CharacterDrawContext& context, std::uint16_t look, std::uint8_t dye, std::int32_t x, std::int32_t y,
                 std::int32_t facing, bool moving, const SceneCharacter& rider) {
    if (!VehicleReady(context)) return;
    WorldView& view = *context.sprites.world->view;
    const UfoMountConfig& ufo = view.ufo;
    const WorldState& world = *context.sprites.world;
    const std::uint64_t clock = world.clock_ms;
    const std::int32_t f = facing & 3;
    const auto side = static_cast<std::size_t>(f);
    // Has to come before the body and front are drawn, as both take this dye.
    if (view.fixed_colour_mounts.looks.contains(look)) dye = 0;
    std::uint64_t k = 0;
    std::uint16_t palette = 0;
    if (!FindVehicleBodyFrame(view, look, f, moving, clock, ufo.body_first_frame, kUfoSequenceFrames, k, palette)) {
        return;
    }
    // A one-pixel nudge that follows the body frame: k = 7 leaves 1 and gives -1. Effects, pilot,
    // cockpit clip and lights all take it, while the body, dome and front pictures are placed
    // without it.
    const std::int32_t tilt = k % 3 == 0 ? 0 : k % 3 == 1 ? -1 : 1;
    const double turn = static_cast<double>(clock % kUfoBobCycleMs) / kUfoBobCycleMs;
    // A strength for glow and lights, not a height: 26 at 500 ms and 10 at 1500 ms.
    const std::int32_t bob = Nearest(std::sin(2.0 * std::numbers::pi * turn) * 8.0 + 18.0);

    SDL_Renderer* renderer = context.sprites.renderer;
    // The fills below change the renderer's colour and blend mode, so both are kept here and put
    // back at the end. The early return above happens before anything is changed.
    SDL_Color saved{};
    SDL_BlendMode saved_mode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawColor(renderer, &saved.r, &saved.g, &saved.b, &saved.a);
    SDL_GetRenderDrawBlendMode(renderer, &saved_mode);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const auto level = [](std::int32_t value) { return static_cast<std::uint8_t>(value); };  // bob stays in 10..26
    // The dark shadow and three ever smaller glows lie at y, not at the hover height, so they stay
    // on the ground while the craft moves above them. At bob 26 the glows have alpha 26, 41 and 38
    // standing, but 13, 26 and 38 moving. They do not touch the hit box.
    FillEllipse(renderer, x, y, 29, 5, 0, 0, 12, 45);
    FillEllipse(renderer, x, y, 33, 6, 45, 150, 255, level(moving ? bob / 2 : bob));
    FillEllipse(renderer, x, y, 25, 4, 65, 190, 255, level(moving ? bob : bob + 15));
    FillEllipse(renderer, x, y, 15, 2, 130, 225, 255, level(bob + 12));

    const std::int32_t hover = y + GetUfoBobOffset(world);
    if (moving) {
        SpriteDrawContext unpicked = WithoutHitBox(context.sprites);
        if (ufo.effect_configured) {
            for (std::uint64_t i = 0; i < kUfoEffectOffsets.size(); ++i) {
                const Offset at = kUfoEffectOffsets[i];
                // Three frames for each facing, with the three flames one frame apart. Facing
                // right at 160 ms they show first + 5, first + 3 and first + 4.
                const std::uint64_t frame = ufo.effect_first_frame + 3 * side + (clock / kUfoEffectStepMs + i) % 3;
                DrawSpriteFrame(unpicked, view.mount_bank, view.textures.mounts, frame, ufo.effect_palette, 0, x + at.x,
                                hover + tilt + at.y, kUfoEffectAlpha, kVehicleScale);
            }
        } else {
            const double phase = static_cast<double>(clock % kTrailCycleMs) / kTrailCycleMs;
            const Direction d = kBehind[side];
            for (int i = 0; i < 3; ++i) {
                const double length = i + phase;
                const double s = 12.0 * length + 10.0;
                // The puffs start outside the hull: 34 pixels further out sideways, 12 when facing
                // up and 28 when facing down. A new puff is thus at hover + 6 facing up and at
                // hover - 54 facing down.
                DrawSpriteFrame(unpicked, view.mount_bank, view.textures.mounts, ufo.trail_frame, palette, 0,
                                x + Nearest((s + 34.0) * d.x), hover - 16 + Nearest(((f == 2 ? 28 : 12) + s) * d.y),
                                PuffAlpha(length), static_cast<float>((0.95 - 0.16 * length) * kVehicleScale));
            }
        }
    }
    DrawMountSprite(context, look, dye, x, hover, facing, moving);

    // Unlike the other two riders, the pilot keeps weapon and shield and the moving flag.
    SceneCharacter pilot = rider;
    pilot.x = x;
    pilot.y = hover + tilt + ufo.seat_heights[side];
    pilot.facing = facing;
    pilot.riding = true;
    pilot.scale = ufo.scale;
    pilot.pose_override = -1;
    pilot.moving = moving;
    // The clip takes the same hover and tilt as the pilot, so the cockpit edge cuts the body at
    // the same place throughout the bob.
    DrawClippedRider(context, {x + ufo.cockpit.x, hover + tilt + ufo.cockpit.y, ufo.cockpit.width, ufo.cockpit.height},
                     pilot);

    // The dome goes over the pilot, faint enough at alpha 42 to see through, and takes no dye. The
    // solid front follows and covers both.
    DrawSpriteFrame(context.sprites, view.mount_bank, view.textures.mounts, ufo.dome_first_frame + k, palette, 0, x,
                    hover, kDomeAlpha, kVehicleScale);
    DrawSpriteFrame(context.sprites, view.mount_bank, view.textures.mounts, ufo.front_first_frame + k, palette, dye, x,
                    hover, 255, kVehicleScale);

    // Set again because the sprites drawn since then may have left another mode.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // While moving a single light runs along the row, 140 ms each and 700 ms for a sweep; at 300
    // ms it is the third. Standing, all five are lit and pulse with bob.
    const std::uint64_t lit = (clock / kUfoLightStepMs) % kUfoLights.size();
    for (std::uint64_t i = 0; i < kUfoLights.size(); ++i) {
        if (moving && i != lit) continue;
        const Offset at = kUfoLights[i];
        const SDL_Rect glow{x - 3 + at.x, hover + tilt - 2 + at.y, 6, 4};
        SDL_SetRenderDrawColor(renderer, 70, 185, 255, level(moving ? 95 : bob + 35));
        SDL_RenderFillRect(renderer, &glow);
        // The bright 2 x 2 core sits in the middle of the 6 x 4 glow. Standing, its alpha runs
        // from 140 to 188 and the glow's from 45 to 61, so both fit a byte.
        const SDL_Rect spark{glow.x + 2, glow.y + 1, 2, 2};
        SDL_SetRenderDrawColor(renderer, 218, 249, 255, level(moving ? 240 : 3 * bob + 110));
        SDL_RenderFillRect(renderer, &spark);
    }
    SDL_SetRenderDrawBlendMode(renderer, saved_mode);
    SDL_SetRenderDrawColor(renderer, saved.r, saved.g, saved.b, saved.a);
}
