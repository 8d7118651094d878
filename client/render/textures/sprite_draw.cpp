/*
 * Draws one frame of a sprite bank: DrawSpriteFrame picks the HD mount model or the classic bank,
 * turns the choice into one FramePicture, scales that around the origin and copies it. Either way
 * the texture belongs to a cache, so the alpha set for one draw is reset after it. The hit box in
 * the context is widened after the copy, which lets a caller collect one box over several calls.
 */
#include "client/render/textures/sprite_draw.h"

#include <algorithm>

#include "client/data/sprites/epf_frame.h"
#include "client/data/world/world_view.h"
#include "client/render/textures/doubled_pictures.h"
#include "client/render/textures/hd_frame_textures.h"
#include "client/render/textures/sprite_textures.h"
#include "common/nearest.h"

namespace {

// Where a texture lies relative to the frame origin, at its own size.
struct FramePicture {
    SDL_Texture* texture = nullptr;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

bool InUfoSequences(const UfoMountConfig& ufo, std::uint64_t frame) {
    for (std::uint64_t first :
         {ufo.body_first_frame, ufo.front_first_frame, ufo.dome_first_frame, ufo.effect_first_frame}) {
        // Tested in this order because the subtraction is unsigned: a frame below `first` would
        // wrap to a huge number.
        if (frame >= first && frame - first < kUfoSequenceFrames) return true;
    }
    return false;
}

// The HD package's mount model when it draws this frame in place of the classic one; none otherwise.
HdModel* ChooseHdMountModel(WorldView& view, const SpriteBank& bank, std::uint64_t frame, std::uint64_t palette) {
    // The bank is recognised by its address, so a copy of the mount bank is drawn from its own
    // frames.
    if (!view.hd_profile_active || &bank != &view.mount_bank) return nullptr;
    HdModel* model = GetHdMountModel(view.hd_bank);
    if (model == nullptr || view.fixed_colour_mounts.palettes.contains(palette)) return nullptr;
    if (view.ufo.effect_configured && InUfoSequences(view.ufo, frame)) return nullptr;
    return frame < GetBankFrameCount(model->sprites) ? model : nullptr;
}

bool FindHdMountPicture(WorldState& world, SDL_Renderer* renderer, HdModel& model, std::uint64_t frame,
                        std::uint64_t palette, std::uint8_t dye, FramePicture& out) {
    HdFrame step;
    step.frame = static_cast<std::uint32_t>(frame);
    const HdFrameTexture* entry =
        GetHdFrameTexture(world.view->hd_bank, renderer, model, step, dye, world.clock_ms, palette);
    if (entry == nullptr) return false;
    out = {entry->texture, entry->x, entry->y, entry->width, entry->height};
    return true;
}

bool FindClassicPicture(WorldState& world, SDL_Renderer* renderer, const SpriteBank& bank, SpriteTextureCache& cache,
                        std::uint64_t frame, std::uint64_t palette, std::uint8_t dye, FramePicture& out) {
    std::uint64_t key = 0;
    SDL_Texture* texture =
        GetSpriteFrameTexture(world, renderer, bank, cache, frame, palette, ColorCodeToPaletteIndex(dye), key);
    if (texture == nullptr) return false;
    const auto placed = cache.placements.find(key);
    if (placed == cache.placements.end()) return false;
    const FramePlacement& p = placed->second;
    out = {texture, p.left, p.top, p.width, p.height};
    return true;
}

}  // namespace

ScreenRect UniteHitBox(const ScreenRect& box, const SDL_Rect& drawn) {
    // An empty box is replaced, since uniting with it would stretch the result to its position,
    // such as (0, 0).
    if (box.w <= 0 || box.h <= 0) return {drawn.x, drawn.y, drawn.w, drawn.h};
    const std::int64_t left = std::min(box.x, drawn.x);
    const std::int64_t top = std::min(box.y, drawn.y);
    // The far edges are summed in 64 bits because x + w can pass INT32_MAX. A box {10, 10, 20, 20}
    // and a drawn {0, 15, 15, 30} give edges 0, 10, 30 and 45, so {0, 10, 30, 35}.
    const std::int64_t right = std::max(std::int64_t{box.x} + box.w, std::int64_t{drawn.x} + drawn.w);
    const std::int64_t bottom = std::max(std::int64_t{box.y} + box.h, std::int64_t{drawn.y} + drawn.h);
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
            static_cast<std::int32_t>(std::min<std::int64_t>(right - left, INT32_MAX)),
            static_cast<std::int32_t>(std::min<std::int64_t>(bottom - top, INT32_MAX))};
}

SDL_Rect DrawSpriteFrame(SpriteDrawContext& context, const SpriteBank& bank, SpriteTextureCache& cache,
                         std::uint64_t frame, std::uint64_t palette, std::uint8_t dye, std::int32_t x, std::int32_t y,
                         std::uint8_t alpha, float scale) {
    if (context.world == nullptr || context.renderer == nullptr) return {};
    WorldState& world = *context.world;
    FramePicture picture;
    HdModel* hd_mounts = ChooseHdMountModel(*world.view, bank, frame, palette);
    // The choice is final: when the HD texture cannot be had, nothing is drawn and the classic
    // frame is not tried.
    const bool found = hd_mounts != nullptr
                           ? FindHdMountPicture(world, context.renderer, *hd_mounts, frame, palette, dye, picture)
                           : FindClassicPicture(world, context.renderer, bank, cache, frame, palette, dye, picture);
    if (!found) return {};
    const double factor = scale;
    // Offsets scale along with the size, so the parts of one entity stay aligned: left -10 and
    // width 20 at scale 1.5 start at x - 15 and are 30 wide.
    const SDL_Rect target{x + Nearest(picture.left * factor), y + Nearest(picture.top * factor),
                          std::max(1, Nearest(picture.width * factor)), std::max(1, Nearest(picture.height * factor))};
    SDL_SetTextureAlphaMod(picture.texture, alpha);
    const std::uint32_t shift = ColorCodeToPaletteIndex(dye);
    if (hd_mounts != nullptr) {
        SDL_RenderCopy(context.renderer, picture.texture, nullptr, &target);
    } else {
        // The lambdas put off the decoding: a doubled texture or the frame's pixels are fetched
        // only if CopyWholePicture calls for them.
        CopyWholePicture(
            context.renderer, picture.texture, target,
            [&] { return GetDoubledSpriteFrameTexture(world, context.renderer, bank, cache, frame, palette, shift); },
            [&] { return GetSpriteFramePicture(world, bank, cache, frame, palette, shift); });
    }
    // The texture is shared through the cache, and DrawSpriteCentered copies it without setting an
    // alpha of its own, so a value left here would show there.
    SDL_SetTextureAlphaMod(picture.texture, 255);
    if (context.hit_box != nullptr) *context.hit_box = UniteHitBox(*context.hit_box, target);
    return target;
}
