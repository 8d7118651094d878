/*
 * Builds a summed-area table of covered screen pixels and uses it to tell, at the same small cost
 * for a rectangle of any size, whether drawing there can be left out. FindHiddenArea fills the
 * table, IsWhollyHidden reads four of its corners, and both FindUnhiddenParts and IsCopyHidden
 * rest on that test. A HiddenCopiesScope keeps a pointer to the area in a thread-local record
 * while it lives, so draw code can ask without being handed the area.
 */
#include "client/render/textures/hidden_copies.h"

#include <algorithm>
#include <utility>

namespace {

struct ActiveScope {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    float scale = 1.0f;
    // Null means that no scope is open, which IsCopyHidden tests before it reads anything else
    // here.
    const HiddenArea* area = nullptr;
    std::vector<SDL_Rect> shown;
};

// Drawing happens on one thread; a scope on another thread never answers for this one.
thread_local ActiveScope active;

bool Inside(int x, int y, const SDL_Rect& rect) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h;
}

}  // namespace

HiddenArea FindHiddenArea(const ArgbImage& cover, int left, int top, int width, int height, const SDL_Rect& shown) {
    HiddenArea area;
    // The size test keeps the pixel index below in bounds. A refused cover gives an area of 0 x 0
    // with no sums, for which IsWhollyHidden is false everywhere.
    if (width <= 0 || height <= 0 || cover.pixels.size() != std::size_t{cover.width} * cover.height) return area;
    area.width = width;
    area.height = height;
    const auto stride = static_cast<std::size_t>(width) + 1;
    area.sums.assign(stride * (static_cast<std::size_t>(height) + 1), 0);
    const auto cover_width = static_cast<std::int64_t>(cover.width);
    const auto cover_height = static_cast<std::int64_t>(cover.height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t row = 0;
        for (int x = 0; x < width; ++x) {
            const std::int64_t cx = std::int64_t{x} - left;
            const std::int64_t cy = std::int64_t{y} - top;
            const bool opaque = cx >= 0 && cy >= 0 && cx < cover_width && cy < cover_height &&
                                cover.pixels[static_cast<std::size_t>(cy * cover_width + cx)] >> 24 == 0xFF;
            if (opaque && !Inside(x, y, shown)) ++row;
            // The entry above plus this row's count so far. Row 0 and column 0 stay zero, so no
            // edge needs a special case.
            area.sums[(y + 1) * stride + x + 1] = area.sums[y * stride + x + 1] + row;
        }
    }
    return area;
}

bool IsWhollyHidden(const HiddenArea& area, const SDL_Rect& rect) {
    // The width is subtracted from the area's side instead of added to rect.x, so a huge
    // coordinate cannot overflow.
    if (rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 || rect.x > area.width - rect.w ||
        rect.y > area.height - rect.h || area.sums.empty()) {
        return false;
    }
    const auto stride = static_cast<std::size_t>(area.width) + 1;
    const auto at = [&](int x, int y) { return area.sums[static_cast<std::size_t>(y) * stride + x]; };
    // The corner above and left is taken off twice and so added back: on a fully hidden 2 x 2
    // screen, the pixel at (1, 1) gives 4 - 2 - 2 + 1 = 1.
    const std::uint32_t hidden = at(rect.x + rect.w, rect.y + rect.h) - at(rect.x, rect.y + rect.h) -
                                 at(rect.x + rect.w, rect.y) + at(rect.x, rect.y);
    return hidden == static_cast<std::uint32_t>(rect.w) * static_cast<std::uint32_t>(rect.h);
}

std::vector<SDL_Rect> FindUnhiddenParts(const HiddenArea& area, const SDL_Rect& rect, int strip) {
    std::vector<SDL_Rect> parts;
    if (rect.w <= 0 || rect.h <= 0) return parts;
    // A strip of 0 would never move `top` on.
    strip = std::max(strip, 1);
    for (int top = rect.y; top - rect.y < rect.h; top += strip) {
        const int rows = std::min(strip, rect.h - (top - rect.y));
        for (int x = rect.x; x - rect.x < rect.w;) {
            if (IsWhollyHidden(area, {x, top, 1, rows})) {
                ++x;
                continue;
            }
            const int start = x;
            while (x - rect.x < rect.w && !IsWhollyHidden(area, {x, top, 1, rows})) ++x;
            parts.push_back({start, top, x - start, rows});
        }
    }
    return parts;
}

HiddenCopiesScope::HiddenCopiesScope(SDL_Renderer* renderer, SDL_Texture* target, float scale, const HiddenArea& area,
                                     std::vector<SDL_Rect> shown) {
    active = {renderer, target, scale, &area, std::move(shown)};
}

HiddenCopiesScope::~HiddenCopiesScope() {
    active = {};
}

bool IsCopyHidden(SDL_Renderer* renderer, const SDL_Rect& place) {
    if (active.area == nullptr || renderer != active.renderer || SDL_GetRenderTarget(renderer) != active.target) {
        return false;
    }
    float scale_x = 0.0f;
    float scale_y = 0.0f;
    SDL_RenderGetScale(renderer, &scale_x, &scale_y);
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    // The area is measured from the target's corner, so a moved viewport would make `place` mean
    // other pixels.
    if (scale_x != active.scale || scale_y != active.scale || viewport.x != 0 || viewport.y != 0) return false;
    return IsWhollyHidden(*active.area, place) &&
           std::none_of(active.shown.begin(), active.shown.end(),
                        [&](const SDL_Rect& rect) { return SDL_HasIntersection(&rect, &place) == SDL_TRUE; });
}
