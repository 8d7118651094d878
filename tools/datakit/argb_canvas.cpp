/*
 * Draws shapes and text into an ARGB picture held in memory. After the constructor's fill, every
 * change goes through Blend, which clips to the picture and mixes with what is there, so the shape
 * methods may be given coordinates outside it. Gradients and outlines are built from FillRect,
 * while text turns glyph coverage into blend weights. Since drawing mixes with earlier pixels, the
 * order of calls matters.
 */
#include "tools/datakit/argb_canvas.h"

#include <algorithm>

namespace {

std::uint32_t Channel(std::uint32_t colour, int shift) {
    return (colour >> shift) & 0xFF;
}

}  // namespace

ArgbCanvas::ArgbCanvas(std::uint32_t width, std::uint32_t height, std::uint32_t fill) {
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t{width} * height, fill);
}

void ArgbCanvas::Blend(std::int32_t x, std::int32_t y, std::uint32_t colour, std::uint32_t coverage) {
    if (x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= image.width ||
        static_cast<std::uint32_t>(y) >= image.height) {
        return;
    }
    std::uint32_t& pixel = image.pixels[static_cast<std::size_t>(y) * image.width + static_cast<std::uint32_t>(x)];
    // Coverage scales the colour's own alpha: alpha 128 at coverage 128 gives 128 * 128 / 255 =
    // 64.
    const std::uint32_t a = Channel(colour, 24) * std::min<std::uint32_t>(coverage, 255) / 255;
    if (a == 0) return;
    const std::uint32_t under_alpha = Channel(pixel, 24);
    const std::uint32_t out_alpha = a + under_alpha * (255 - a) / 255;
    std::uint32_t out = out_alpha << 24;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t over = Channel(colour, shift);
        const std::uint32_t under = Channel(pixel, shift);
        // Weights each colour by its alpha and divides by the resulting alpha, as the stored
        // channels are not premultiplied. Channel 200 at alpha 128 over an opaque 100 gives (25600
        // + 12700) / 255 = 150.
        const std::uint32_t mixed = out_alpha == 0 ? 0 : (over * a + under * under_alpha * (255 - a) / 255) / out_alpha;
        out |= std::min<std::uint32_t>(mixed, 255) << shift;
    }
    pixel = out;
}

void ArgbCanvas::FillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour) {
    for (std::int32_t j = y; j < y + h; ++j) {
        for (std::int32_t i = x; i < x + w; ++i) Blend(i, j, colour);
    }
}

void ArgbCanvas::FillGradient(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t top,
                              std::uint32_t bottom) {
    for (std::int32_t j = 0; j < h; ++j) {
        std::uint32_t colour = 0;
        for (int shift : {24, 16, 8, 0}) {
            const auto from = static_cast<std::int32_t>(Channel(top, shift));
            const auto to = static_cast<std::int32_t>(Channel(bottom, shift));
            // Dividing by h - 1 makes the last row reach the bottom colour exactly: 0 to 100 over
            // five rows gives 0, 25, 50, 75, 100. A single row takes the top colour, which also
            // avoids a division by zero. The values are signed because a channel may fall.
            const std::int32_t value = h > 1 ? from + (to - from) * j / (h - 1) : from;
            colour |= static_cast<std::uint32_t>(value) << shift;
        }
        FillRect(x, y + j, w, 1, colour);
    }
}

void ArgbCanvas::Outline(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour,
                         std::int32_t thickness) {
    for (std::int32_t t = 0; t < thickness; ++t) {
        FillRect(x + t, y + t, w - 2 * t, 1, colour);
        FillRect(x + t, y + h - 1 - t, w - 2 * t, 1, colour);
        // The sides leave out the rows of the top and bottom runs, so a translucent colour is not
        // blended twice at the corners.
        FillRect(x + t, y + t + 1, 1, h - 2 * t - 2, colour);
        FillRect(x + w - 1 - t, y + t + 1, 1, h - 2 * t - 2, colour);
    }
}

void ArgbCanvas::FillEllipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry, std::uint32_t colour) {
    if (rx <= 0 || ry <= 0) return;
    for (std::int32_t j = -ry; j <= ry; ++j) {
        for (std::int32_t i = -rx; i <= rx; ++i) {
            // The ellipse equation multiplied out, in 64 bits, to avoid fractions. With rx 4 and
            // ry 2 the limit is 64: the point (2, 1) gives 32 and is inside, (4, 1) gives 80 and
            // is outside.
            if (std::int64_t{i} * i * ry * ry + std::int64_t{j} * j * rx * rx <= std::int64_t{rx} * rx * ry * ry) {
                Blend(cx + i, cy + j, colour);
            }
        }
    }
}

std::int32_t ArgbCanvas::Text(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t pixel_height,
                              std::uint32_t colour, TextAlign align, StampFace face) {
    const StampText line = StampLine(text, pixel_height, face, false);
    // The line has to be stamped first, since centre and right alignment depend on its measured
    // width.
    const std::int32_t left = align == TextAlign::Left     ? x
                              : align == TextAlign::Centre ? x - line.width / 2
                                                           : x - line.width;
    for (std::int32_t j = 0; j < line.height; ++j) {
        for (std::int32_t i = 0; i < line.width; ++i) {
            const std::uint8_t coverage = line.coverage[static_cast<std::size_t>(j * line.width + i)];
            if (coverage != 0) Blend(left + i, y + j, colour, coverage);
        }
    }
    return line.width;
}
