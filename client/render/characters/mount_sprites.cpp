/*
 * Draws a mount from its animation table and tells the caller where the rider sits.
 * DrawMountSprite chooses a block by movement and facing, finds the step for the time and returns
 * the seat point, or the plain anchor when it has to give up early. DrawMountForeground calls it
 * again with the same arguments under a narrowed clip, so both passes show the same picture as
 * long as the world clock has not moved between them.
 */
#include "client/render/characters/mount_sprites.h"

#include "client/data/sprites/dna_table.h"
#include "client/data/world/world_view.h"
#include "client/render/textures/restore_clip_rect.h"
#include "client/render/textures/sprite_draw.h"

namespace {

constexpr std::uint16_t kFirstStepLook = 0;
constexpr std::uint16_t kSecondStepLook = 58;
constexpr std::uint64_t kStandingBlock = 1;
constexpr std::uint64_t kWalkingBlock = 5;
constexpr std::int32_t kBandHalfWidth = 128;
constexpr std::int32_t kBandHeight = 128;
constexpr float kMountScale = 0.5f;  // mount frames are stored at twice the scene's resolution

}  // namespace

PixelOffset DrawMountSprite(CharacterDrawContext& context, std::uint16_t look, std::uint8_t dye, std::int32_t x,
                            std::int32_t y, std::int32_t facing, bool moving) {
    const PixelOffset anchor{x, y};
    SpriteDrawContext& sprites = context.sprites;
    if (sprites.world == nullptr || sprites.renderer == nullptr) return anchor;
    WorldView& view = *sprites.world->view;
    const DnaTable& table = view.mount_table;
    if (look >= GetDnaDefinitionCount(table)) return anchor;
    if (view.fixed_colour_mounts.looks.contains(look)) dye = 0;
    const std::int32_t f = facing & 3;
    const std::uint64_t block = (moving ? kWalkingBlock : kStandingBlock) + static_cast<std::uint64_t>(f);
    const auto seat = view.mount_seats.find(look);
    const bool seated = seat != view.mount_seats.end();
    std::uint64_t t = sprites.world->clock_ms;
    // For these two looks without a seat entry the whole walking animation is squeezed into one
    // mounted step: with a length of 400, a clock of 200 gives 40 * 400 / 160 = 100.
    if (moving && !seated && (look == kFirstStepLook || look == kSecondStepLook)) {
        t = (t % kMountedStepMs) * GetDnaAnimationLength(table, look, block) / kMountedStepMs;
    }
    const DnaDefinition& definition = table.definitions[look];
    if (definition.blocks.empty()) return anchor;
    const std::vector<DnaFrame>* steps = &definition.blocks[0];
    // The index is tested before the block is read, and an empty block leaves the fallback to
    // block 0 in place.
    if (block < definition.blocks.size() && !definition.blocks[block].empty()) steps = &definition.blocks[block];
    if (steps->empty()) return anchor;
    const DnaFrame* step = FindDnaBlockStep(*steps, t);
    const std::uint64_t frame = std::uint64_t{definition.frame_base} + step->frame;
    if (frame >= GetBankFrameCount(view.mount_bank)) return anchor;
    // The step's flag is taken away from full opacity, so 0 draws the mount solid and larger
    // values make it fainter.
    DrawSpriteFrame(sprites, view.mount_bank, view.textures.mounts, frame, definition.palette, dye, x, y,
                    static_cast<std::uint8_t>(255 - step->flag), kMountScale);
    if (!seated) return anchor;
    const PixelOffset offset = seat->second[static_cast<std::size_t>(f)];
    return {x + offset.x, y + offset.y};
}

void DrawMountForeground(CharacterDrawContext& context, std::uint16_t look, std::uint8_t dye, std::int32_t x,
                         std::int32_t y, std::int32_t facing, bool moving) {
    SDL_Renderer* renderer = context.sprites.renderer;
    if (renderer == nullptr || context.sprites.world == nullptr) return;
    const PonyForeground& pony = context.sprites.world->view->pony_foreground;
    if (pony.look != look || (facing & 3) != 0) return;
    SDL_Rect band{x - kBandHalfWidth, y + pony.offset, 2 * kBandHalfWidth, kBandHeight};
    // Gives up when nothing of the band is left inside the current clip.
    if (!NarrowToClip(renderer, band)) return;
    // Must be created before the clip is changed, since it remembers the caller's clip and puts it
    // back on leaving the function.
    const RestoreClipRect restore(renderer);
    SDL_RenderSetClipRect(renderer, &band);
    DrawMountSprite(context, look, dye, x, y, facing, moving);
}
