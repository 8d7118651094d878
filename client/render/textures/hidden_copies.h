// Copies that no one sees. While the HD pass draws the interface over the HD world, the logical pass draws the
// interface again over the HD world's bands and then takes the frame picture first: wherever the frame picture is
// opaque outside the map view, what the HD pass drew there is covered, and the presentation shows the HD world only
// in the map view and the portrait windows. A copy of the HD pass that lands wholly on such pixels changes nothing
// shown, and is left out.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "client/data/sprites/argb_image.h"

// Which pixels of a screen are hidden, as running counts: `sums` holds (width + 1) x (height + 1) entries, the count
// of hidden pixels above and left of each corner.
struct HiddenArea {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> sums;
};

// The pixels of a width x height screen where `cover` (placed with its top-left corner at left, top) is opaque,
// outside `shown`.
HiddenArea FindHiddenArea(const ArgbImage& cover, int left, int top, int width, int height, const SDL_Rect& shown);

// Whether every pixel of `rect` is hidden (false for an empty rectangle or one reaching past the screen).
bool IsWhollyHidden(const HiddenArea& area, const SDL_Rect& rect);

// Rectangles inside `rect` that hold every pixel of it that is not hidden (pixels past the screen count as not
// hidden): the rows are taken `strip` at a time, and in each strip the runs of columns with a pixel not hidden.
std::vector<SDL_Rect> FindUnhiddenParts(const HiddenArea& area, const SDL_Rect& rect, int strip);

// While it lives, IsCopyHidden answers for copies into `target` of `renderer` drawn at `scale` (the area's pixels
// are the renderer's units at that scale): hidden where `area` is, except in the `shown` rectangles. Scopes do not
// nest; the area must outlive the scope.
class HiddenCopiesScope {
public:
    HiddenCopiesScope(SDL_Renderer* renderer, SDL_Texture* target, float scale, const HiddenArea& area,
                      std::vector<SDL_Rect> shown);
    ~HiddenCopiesScope();
    HiddenCopiesScope(const HiddenCopiesScope&) = delete;
    HiddenCopiesScope& operator=(const HiddenCopiesScope&) = delete;
};

// True when a copy to `place` (in the renderer's units) would land wholly on hidden pixels of the scope's target.
// False outside a scope, for another renderer, target or scale, and wherever the copy may show.
bool IsCopyHidden(SDL_Renderer* renderer, const SDL_Rect& place);
