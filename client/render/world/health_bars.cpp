/*
 * Turns the world's health bar records and entity boxes into screen rectangles and draws them with
 * SDL. GetHealthBarRect alone decides whether and where a bar stands, and both the collecting and
 * the drawing of bars go through it, so overlays keep clear of exactly what is drawn. The target
 * outline takes its box and its colours from two separate helpers. The world is only read here,
 * but both drawing functions end by switching clipping off, so a caller's own clip has to be set
 * again afterwards.
 */
#include "client/render/world/health_bars.h"

#include <array>

#include "client/render/textures/draw_rect.h"
#include "client/render/world/scene_geometry.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/view_geometry.h"
#include "client/ui/state/map_view_area.h"

namespace {

constexpr int kBarWidth = 24;
constexpr int kBarHeight = 6;
// The bar's width less one frame column on each side.
constexpr int kFillWidth = 22;

using RingColours = std::array<SDL_Color, 4>;
// Entries run from the outermost ring to the innermost; the third and brightest falls on the edge
// of the box itself.
constexpr RingColours kRed{{{122, 12, 8, 235}, {214, 34, 24, 235}, {255, 112, 72, 240}, {168, 16, 12, 235}}};
constexpr RingColours kBlue{{{28, 56, 168, 230}, {48, 104, 232, 230}, {96, 168, 255, 230}, {24, 64, 184, 230}}};
constexpr RingColours kGreen{{{16, 110, 34, 255}, {36, 220, 70, 255}, {156, 255, 174, 255}, {20, 166, 46, 255}}};
constexpr RingColours kPurple{{{152, 24, 214, 255}, {208, 64, 255, 255}, {242, 156, 255, 255}, {184, 36, 238, 255}}};

SDL_Color FillColour(std::uint8_t percent) {
    if (percent < 32) return {196, 28, 28, 255};
    if (percent < 55) return {224, 184, 36, 255};
    return {36, 184, 52, 255};
}

void DrawBar(SDL_Renderer* renderer, const SDL_Rect& bar, std::uint8_t percent) {
    const int x = bar.x;
    const int y = bar.y;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 235);
    SDL_RenderDrawLine(renderer, x + 1, y, x + 22, y);
    SDL_RenderDrawLine(renderer, x, y + 1, x, y + 4);
    SDL_RenderDrawLine(renderer, x + 23, y + 1, x + 23, y + 4);
    SDL_RenderDrawLine(renderer, x + 1, y + 5, x + 22, y + 5);
    // The inside is darkened first, so the part the fill leaves free shows as empty.
    const SDL_Rect inside{x + 1, y + 1, kFillWidth, 4};
    SDL_RenderFillRect(renderer, &inside);
    // Rounds down: 50 percent gives 11 pixels, 5 gives 1, and 4 or less gives 0 and no fill.
    const int width = percent * kFillWidth / 100;
    if (width > 0) FillRect(renderer, {x + 1, y + 1, width, 4}, FillColour(percent));
}

// The order of the tests is the priority when several flags are set. The result refers to a
// constant of this file, so it stays valid.
const RingColours& OutlineColours(const WorldState& world, std::uint32_t id, std::uint32_t own_id,
                                  const TargetOutlineFlags& flags) {
    if (flags.mouse_picked) return GetEntityKind(world, id, own_id) == EntityKind::Character ? kBlue : kRed;
    if (flags.selected) return kRed;
    if (flags.arrow_mode) return kPurple;
    if (flags.prompt_open) return kGreen;
    return kBlue;
}

bool HasBarArea(const ScreenRect& box) {
    return box.w > 0 && box.h > 0;
}

// Tries the own character's box, then the box stored under the id, then the entity's cell. An
// empty box counts as none and falls through to the next source; false means not even a cell was
// found.
bool OutlineBox(const WorldState& world, std::uint32_t id, std::uint32_t own_id, SDL_Rect& box) {
    if (id == own_id && HasBarArea(world.local_hit_box)) {
        const ScreenRect& own = world.local_hit_box;
        box = {own.x, own.y, own.w, own.h};
        return true;
    }
    const auto found = world.entity_hit_boxes.find(id);
    if (found != world.entity_hit_boxes.end() && HasBarArea(found->second)) {
        const ScreenRect& entity = found->second;
        box = {entity.x, entity.y, entity.w, entity.h};
        return true;
    }
    std::int32_t cell_x = 0;
    std::int32_t cell_y = 0;
    if (!GetEntityCell(world, id, own_id, cell_x, cell_y)) return false;
    const auto [x, y] = CellToScreen(world, static_cast<float>(cell_x), static_cast<float>(cell_y));
    // Centred on the point of the cell: (100, 80) gives a box from (88, 68).
    box = {x - 12, y - 12, 24, 24};
    return true;
}

}  // namespace

bool GetHealthBarRect(const WorldState& world, std::uint32_t id, std::uint32_t own_id, SDL_Rect& rect) {
    rect = {};
    SDL_Rect box{};
    if (!GetEntityHitBox(world, id, own_id, box)) return false;
    const auto bar = world.health_bars.find(id);
    // A bar ends at the very millisecond of its expiry: with expiry 1500 it shows at 1499 and not
    // at 1500.
    if (bar == world.health_bars.end() || bar->second.expiry_ms <= world.clock_ms) return false;
    const SDL_Point at = GetEntityScreenPosition(world, id);
    const SDL_Point seat = GetMountSeatOffset(world, id, own_id);
    // Half the bar's width centres it: position (200, 150) with seat offset (0, -10) gives (188,
    // 90).
    rect = {at.x + seat.x - 12, at.y + seat.y - 50, kBarWidth, kBarHeight};
    return true;
}

std::vector<SDL_Rect> CollectHealthBarRects(const WorldState& world, std::uint32_t own_id) {
    std::vector<SDL_Rect> rects;
    for (const auto& [id, bar] : world.health_bars) {
        SDL_Rect rect{};
        // Testing the expiry first spares ended bars the box and bar lookups.
        if (bar.expiry_ms > world.clock_ms && GetHealthBarRect(world, id, own_id, rect)) rects.push_back(rect);
    }
    return rects;
}

void DrawHealthBars(const WorldState& world, SDL_Renderer* renderer, std::uint32_t own_id) {
    if (renderer == nullptr) return;
    SDL_RenderSetClipRect(renderer, &kMapViewRect);
    // The frame's alpha of 235 takes effect only with blending on.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const auto& [id, bar] : world.health_bars) {
        SDL_Rect rect{};
        if (bar.expiry_ms > world.clock_ms && GetHealthBarRect(world, id, own_id, rect)) {
            DrawBar(renderer, rect, bar.percent);
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

void DrawTargetOutline(const WorldState& world, SDL_Renderer* renderer, std::uint32_t id, std::uint32_t own_id,
                       const TargetOutlineFlags& flags) {
    if (renderer == nullptr || id == 0) return;
    SDL_Rect box{};
    if (!OutlineBox(world, id, own_id, box)) return;
    const RingColours& colours = OutlineColours(world, id, own_id, flags);
    SDL_RenderSetClipRect(renderer, &kMapViewRect);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (int ring = 0; ring < 4; ++ring) {
        // Insets run from -2 to 1, so two rings lie outside the box: a 24 x 24 box gets rings of
        // 28, 26, 24 and 22 pixels.
        const int inset = ring - 2;
        const SDL_Rect outline{box.x + inset, box.y + inset, box.w - 2 * inset, box.h - 2 * inset};
        if (outline.w > 0 && outline.h > 0) OutlineRect(renderer, outline, colours[static_cast<std::size_t>(ring)]);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}
