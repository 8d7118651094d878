// A palette-index picture being drawn for the sample data: rectangles, ellipses, lines, outlines and lettering,
// and its conversion into an EPF frame, whole or cropped to what it shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "tools/datakit/epf_writer.h"
#include "tools/datakit/text_stamp.h"
#include "tools/make-sample-data/sample_pictures.h"

// An index picture being drawn; 0 is transparent.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}

    void Set(int x, int y, std::uint8_t index) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y * width + x)] = index;
    }
    void Rect(int x, int y, int w, int h, std::uint8_t index) {
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) Set(i, j, index);
        }
    }
    void Ellipse(int cx, int cy, int rx, int ry, std::uint8_t index) {
        for (int j = -ry; j <= ry; ++j) {
            for (int i = -rx; i <= rx; ++i) {
                if (rx > 0 && ry > 0 &&
                    std::int64_t{i} * i * ry * ry + std::int64_t{j} * j * rx * rx <= std::int64_t{rx} * rx * ry * ry)
                    Set(cx + i, cy + j, index);
            }
        }
    }
    // A one-pixel frame along the rectangle's inside edge.
    void Frame(int x, int y, int w, int h, std::uint8_t index) {
        Rect(x, y, w, 1, index), Rect(x, y + h - 1, w, 1, index);
        Rect(x, y, 1, h, index), Rect(x + w - 1, y, 1, h, index);
    }
    // One line of monochrome lettering with its top at y, left at x (or centred on x), optionally with a shadow one
    // pixel down and right. Returns its width.
    int Text(std::string_view text, int x, int y, int pixel_height, std::uint8_t index, bool centred = false,
             int shadow = -1, StampFace face = StampFace::Regular);
    void Line(int x0, int y0, int x1, int y1, std::uint8_t index, int thickness = 1) {
        const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
        for (int s = 0; s <= steps; ++s) {
            const int x = x0 + (x1 - x0) * s / steps;
            const int y = y0 + (y1 - y0) * s / steps;
            Rect(x - thickness / 2, y - thickness / 2, thickness, thickness, index);
        }
    }
    // Rings the drawn shape in the outline colour, as the game's sprites are. Runs once for each of about a
    // hundred thousand frames, so it reads the neighbours directly.
    void Outline(std::uint8_t ring = kOutline) {
        const std::vector<std::uint8_t> shape = pixels;
        const auto at = [&](int x, int y) { return shape[static_cast<std::size_t>(y * width + x)] != 0; };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (at(x, y)) continue;
                if ((x > 0 && at(x - 1, y)) || (x + 1 < width && at(x + 1, y)) || (y > 0 && at(x, y - 1)) ||
                    (y + 1 < height && at(x, y + 1))) {
                    pixels[static_cast<std::size_t>(y * width + x)] = ring;
                }
            }
        }
    }
};

// The whole canvas as a frame that covers the file's canvas.
EpfFrameSpec WholeCanvas(const Canvas& canvas);

// The drawn part only, its offsets counted from the canvas point (origin_x, origin_y); a frame that shows nothing
// keeps one transparent pixel.
EpfFrameSpec Cropped(const Canvas& canvas, int origin_x = 0, int origin_y = 0);

// The whole canvas as a frame of its own size, for files whose frames differ in size (canvas 0 x 0).
EpfFrameSpec OwnSize(const Canvas& canvas);
