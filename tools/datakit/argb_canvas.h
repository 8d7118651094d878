// A true-colour picture being drawn by the data kit: filled and shaded rectangles, outlines and lettering blended
// over what is there. The page pictures of the login screens are drawn on it.
#pragma once

#include <cstdint>
#include <string_view>

#include "client/data/sprites/argb_image.h"
#include "tools/datakit/text_stamp.h"

// Colours are ARGB: alpha in the top byte.
constexpr std::uint32_t Argb(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha = 255) {
    return alpha << 24 | red << 16 | green << 8 | blue;
}

enum class TextAlign { Left, Centre, Right };

struct ArgbCanvas {
    ArgbImage image;

    ArgbCanvas(std::uint32_t width, std::uint32_t height, std::uint32_t fill = 0);

    // Source-over blending; the picture's alpha grows towards the drawn colour's.
    void Blend(std::int32_t x, std::int32_t y, std::uint32_t colour, std::uint32_t coverage = 255);
    void FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour);
    // Top colour at the first row to bottom colour at the last.
    void FillGradient(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t top,
                      std::uint32_t bottom);
    void Outline(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour,
                 std::int32_t thickness = 1);
    void FillEllipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry, std::uint32_t colour);
    // One line with its top at y; x is its left edge, centre or right edge by `align`. Returns its width.
    std::int32_t Text(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t pixel_height,
                      std::uint32_t colour, TextAlign align = TextAlign::Left, StampFace face = StampFace::Regular);
};
