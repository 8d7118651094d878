/*
 * Puts single layers on the screen: each draw call gets a texture, works out its float rectangle
 * from the target's origin and scale, copies it with the target's alpha and then grows the
 * target's bounds. A layer without a texture returns before the last two steps, so the bounds
 * cover just what was drawn. Textures are shared through caches, so their alpha is put back after
 * each copy.
 */
#include "client/render/characters/hd_layer_draw.h"

#include <cmath>

#include "client/data/sprites/epf_frame.h"
#include "client/data/world/world_view.h"
#include "client/render/textures/doubled_pictures.h"
#include "client/render/textures/hd_frame_textures.h"
#include "client/render/textures/sprite_draw.h"
#include "client/render/textures/sprite_textures.h"
#include "common/nearest.h"

namespace {

// The alpha belongs to the texture, not to the copy; left changed, it would fade the next user of
// the same cached texture.
void CopyLayer(const HdLayerTarget& target, SDL_Texture* texture, const SDL_FRect& to) {
    SDL_SetTextureAlphaMod(texture, target.alpha);
    SDL_RenderCopyF(target.renderer, texture, nullptr, &to);
    SDL_SetTextureAlphaMod(texture, 255);
}

// A model frame's texture entry at half the scale, moved by `offset` at the full scale.
SDL_FRect HdFrameRect(const HdLayerTarget& target, const HdFrameTexture& entry, HdPoint offset) {
    const float s = target.scale / 2.0f;
    return {static_cast<float>(target.x) + static_cast<float>(entry.x) * s + offset.x * target.scale,
            static_cast<float>(target.y) + static_cast<float>(entry.y) * s + offset.y * target.scale,
            static_cast<float>(entry.width) * s, static_cast<float>(entry.height) * s};
}

// A classic placement at the full scale, moved by `offset` before scaling.
SDL_FRect ClassicRect(const HdLayerTarget& target, const FramePlacement& placement, HdPoint offset) {
    return {static_cast<float>(target.x) + (static_cast<float>(placement.left) + offset.x) * target.scale,
            static_cast<float>(target.y) + (static_cast<float>(placement.top) + offset.y) * target.scale,
            static_cast<float>(placement.width) * target.scale, static_cast<float>(placement.height) * target.scale};
}

void UniteBounds(ScreenRect* bounds, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (bounds != nullptr) *bounds = UniteHitBox(*bounds, SDL_Rect{x, y, w, h});
}

}  // namespace

void AccumulateDrawBounds(ScreenRect* bounds, const SDL_FRect& drawn) {
    if (bounds == nullptr) return;
    const std::int32_t left = Nearest(std::floor(drawn.x));
    const std::int32_t top = Nearest(std::floor(drawn.y));
    // The far edge is rounded, not the width: x 10.75 with width 5.5 ends at 16.25, so the bounds
    // run from 10 to 17. The sum is made in double to avoid float rounding.
    const std::int32_t right = Nearest(std::ceil(double{drawn.x} + drawn.w));
    const std::int32_t bottom = Nearest(std::ceil(double{drawn.y} + drawn.h));
    // Subtracting in double keeps edges far apart from overflowing 32 bits.
    UniteBounds(bounds, left, top, Nearest(static_cast<double>(right) - left),
                Nearest(static_cast<double>(bottom) - top));
}

void DrawHdModelFrame(const HdLayerTarget& target, HdCharacterBank& bank, HdModel& model, const HdFrame& frame,
                      std::int32_t colour, HdPoint offset) {
    // The cast keeps the low byte of the colour, so 256 would count as 0.
    const HdFrameTexture* entry = GetHdFrameTexture(bank, target.renderer, model, frame,
                                                    static_cast<std::uint8_t>(colour), target.world->clock_ms, 0);
    if (entry == nullptr) return;
    const SDL_FRect to = HdFrameRect(target, *entry, offset);
    CopyLayer(target, entry->texture, to);
    AccumulateDrawBounds(target.bounds, to);
}

void DrawClassicSpriteScaled(const HdLayerTarget& target, const SpriteBank& bank, SpriteTextureCache& cache,
                             std::uint64_t frame, std::uint64_t palette, std::int32_t colour, HdPoint offset) {
    if (frame >= GetBankFrameCount(bank)) return;
    // Receives the cache key of the texture, which then finds its placement; the texture must
    // therefore be fetched first.
    std::uint64_t key = 0;
    SDL_Texture* texture = GetSpriteFrameTexture(*target.world, target.renderer, bank, cache, frame, palette,
                                                 ColorCodeToPaletteIndex(static_cast<std::uint32_t>(colour)), key);
    if (texture == nullptr) return;
    const auto placed = cache.placements.find(key);
    if (placed == cache.placements.end()) return;
    const SDL_FRect to = ClassicRect(target, placed->second, offset);
    const std::uint32_t shift = ColorCodeToPaletteIndex(static_cast<std::uint32_t>(colour));
    SDL_SetTextureAlphaMod(texture, target.alpha);
    // The two callbacks put off fetching the doubled texture and the plain picture until
    // CopyWholePicture asks for them. They capture locals by reference, so they must not outlive
    // this call.
    CopyWholePicture(
        target.renderer, texture, to,
        [&] {
            return GetDoubledSpriteFrameTexture(*target.world, target.renderer, bank, cache, frame, palette, shift);
        },
        [&] { return GetSpriteFramePicture(*target.world, bank, cache, frame, palette, shift); });
    SDL_SetTextureAlphaMod(texture, 255);
    AccumulateDrawBounds(target.bounds, to);
}

// The picture brings its own placement, so no cache is searched, and the texture stays with its
// owner.
void DrawPlacedTextureScaled(const HdLayerTarget& target, const PlacedTexture& picture, HdPoint offset) {
    if (picture.texture == nullptr) return;
    const SDL_FRect to = ClassicRect(target, picture.placement, offset);
    CopyLayer(target, picture.texture, to);
    AccumulateDrawBounds(target.bounds, to);
}

void DrawHdMantleLayer(const HdLayerTarget& target, const MantleFrame& mantle, std::int32_t colour) {
    if (mantle.model == nullptr) return;
    const HdFrameTexture* entry =
        GetHdFrameTexture(target.world->view->mantle_bank, target.renderer, *mantle.model, mantle.frame,
                          static_cast<std::uint8_t>(colour), target.world->clock_ms, 0);
    if (entry == nullptr) return;
    // No offset is added: the mantle is placed by its own frame position from the character's
    // origin.
    const SDL_FRect to = HdFrameRect(target, *entry, {});
    CopyLayer(target, entry->texture, to);
    // Here x 10.75 with width 5.5 gives bounds from 10 to 16, where AccumulateDrawBounds would
    // reach 17.
    UniteBounds(target.bounds, Nearest(std::floor(to.x)), Nearest(std::floor(to.y)), Nearest(std::ceil(to.w)),
                Nearest(std::ceil(to.h)));
}
