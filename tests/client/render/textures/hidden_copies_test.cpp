// Hidden copies: only a copy wholly on opaque cover pixels outside the shown rectangles is left out, and only in its
// scope's renderer, target and scale.
#include "client/render/textures/hidden_copies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/software_renderer.h"

namespace {

// A 12 x 8 cover at (2, 1) on a 16 x 10 screen: opaque but for a clear pixel at cover (5, 2) and a half-clear one at
// cover (9, 6).
HiddenArea SampleArea(const SDL_Rect& shown) {
    ArgbImage cover;
    cover.width = 12;
    cover.height = 8;
    cover.pixels.assign(96, 0xFF102030u);
    cover.pixels[2 * 12 + 5] = 0x00102030u;
    cover.pixels[6 * 12 + 9] = 0x80102030u;
    return FindHiddenArea(cover, 2, 1, 16, 10, shown);
}

TEST(HiddenCopies, OnlyRectanglesWhollyOnOpaqueCoverOutsideTheShownPartAreHidden) {
    const HiddenArea area = SampleArea({10, 0, 4, 3});
    const struct {
        SDL_Rect rect;
        bool hidden;
    } cases[] = {
        {{2, 1, 5, 2}, true},                           // the cover's top left
        {{2, 1, 6, 3}, false},                          // takes the clear pixel at (7, 3)
        {{8, 4, 4, 4}, false},                          // takes the half-clear pixel at (11, 7)
        {{1, 1, 2, 2}, false},                          // reaches left of the cover
        {{9, 2, 2, 2}, false},                          // reaches into the shown part
        {{2, 3, 4, 6}, true},                           // down to the cover's last row
        {{2, 3, 4, 7}, false},                          // one row past it
        {{12, 4, 2, 5}, true}, {{14, 4, 3, 2}, false},  // past the screen's right edge
        {{3, 3, 0, 2}, false},                          // empty
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWhollyHidden(area, c.rect), c.hidden)
            << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h;
    }
}

// The parts must hold every pixel of the rectangle that is not hidden, stay inside it, and leave out the strips
// that are wholly hidden.
TEST(HiddenCopies, TheUnhiddenPartsHoldEveryPixelNotHiddenAndNoWhollyHiddenStrip) {
    const HiddenArea area = SampleArea({10, 0, 4, 3});
    const struct {
        SDL_Rect rect;
        int strip;
        std::size_t parts;
    } cases[] = {
        {{0, 0, 16, 10}, 3, 8},  // the whole screen, rows 0-2, 3-5, 6-8 and 9
        {{2, 4, 12, 2}, 2, 0},   // wholly on opaque cover
        {{2, 3, 12, 5}, 1, 2},   // the clear pixel's row and the half-clear pixel's
        {{1, 2, 14, 7}, 4, 6},   // a column each side of the cover, the shown part, the clear pixels
        {{3, 3, 0, 2}, 2, 0},    // empty
    };
    for (const auto& c : cases) {
        const std::vector<SDL_Rect> parts = FindUnhiddenParts(area, c.rect, c.strip);
        EXPECT_EQ(parts.size(), c.parts) << c.rect.x << "," << c.rect.y;
        for (int y = c.rect.y; y < c.rect.y + c.rect.h; ++y) {
            for (int x = c.rect.x; x < c.rect.x + c.rect.w; ++x) {
                const SDL_Point pixel{x, y};
                const bool held = std::any_of(parts.begin(), parts.end(),
                                              [&](const SDL_Rect& part) { return SDL_PointInRect(&pixel, &part); });
                EXPECT_EQ(held || IsWhollyHidden(area, {x, y, 1, 1}), true) << x << "," << y;
            }
        }
        for (const SDL_Rect& part : parts) {
            SDL_Rect inside;
            EXPECT_TRUE(SDL_IntersectRect(&part, &c.rect, &inside) && SDL_RectEquals(&inside, &part));
            EXPECT_FALSE(IsWhollyHidden(area, part));
        }
    }
}

TEST(HiddenCopies, OnlyTheScopesRendererTargetAndScaleLeaveCopiesOut) {
    SoftwareRenderer screen(64, 64);
    SDL_Renderer* renderer = screen.renderer;
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 32, 20);
    SDL_Texture* other = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 32, 20);
    const HiddenArea area = SampleArea({0, 0, 0, 0});
    const SDL_Rect place{2, 1, 3, 2};
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetScale(renderer, 2.0f, 2.0f);
    EXPECT_FALSE(IsCopyHidden(renderer, place));  // no scope
    {
        HiddenCopiesScope scope(renderer, target, 2.0f, area, {{10, 5, 1, 1}});
        EXPECT_TRUE(IsCopyHidden(renderer, place));
        EXPECT_TRUE(IsCopyHidden(renderer, {9, 4, 1, 2}));
        EXPECT_FALSE(IsCopyHidden(renderer, {9, 4, 2, 2}));  // meets a shown rectangle
        SDL_RenderSetScale(renderer, 1.0f, 1.0f);
        EXPECT_FALSE(IsCopyHidden(renderer, place));
        SDL_SetRenderTarget(renderer, other);
        SDL_RenderSetScale(renderer, 2.0f, 2.0f);
        EXPECT_FALSE(IsCopyHidden(renderer, place));
        SDL_SetRenderTarget(renderer, target);
        SDL_RenderSetScale(renderer, 2.0f, 2.0f);
        EXPECT_TRUE(IsCopyHidden(renderer, place));
    }
    EXPECT_FALSE(IsCopyHidden(renderer, place));  // the scope ended
    SDL_DestroyTexture(other);
    SDL_DestroyTexture(target);
}

}  // namespace
