/*
 * Stamps lettering onto an index canvas and turns finished canvases into frame specs for the EPF
 * writer. The three conversions differ in the bounds they record: the spec's defaults, the box
 * around the drawn pixels, or the canvas size counted from zero. Cropping is the one that inspects
 * the pixels, with index 0 as empty.
 */
#include "tools/make-sample-data/index_canvas.h"

int Canvas::Text(std::string_view text, int x, int y, int pixel_height, std::uint8_t index, bool centred, int shadow,
                 StampFace face) {
    const StampText line = StampLine(text, pixel_height, face, true);
    const int left = centred ? x - line.width / 2 : x;
    // The shadow goes first so that the lettering of the second pass covers it where they overlap;
    // a negative shadow skips the first pass.
    for (int pass = shadow >= 0 ? 0 : 1; pass < 2; ++pass) {
        const int d = pass == 0 ? 1 : 0;
        const auto colour = static_cast<std::uint8_t>(pass == 0 ? shadow : index);
        for (int j = 0; j < line.height; ++j) {
            for (int i = 0; i < line.width; ++i) {
                if (line.coverage[static_cast<std::size_t>(j * line.width + i)] != 0)
                    Set(left + i + d, y + j + d, colour);
            }
        }
    }
    return line.width;
}

EpfFrameSpec WholeCanvas(const Canvas& canvas) {
    EpfFrameSpec spec;
    spec.indices = canvas.pixels;
    return spec;
}

EpfFrameSpec Cropped(const Canvas& canvas, int origin_x, int origin_y) {
    // Right and bottom are exclusive: a single pixel at (5, 7) gives 5 to 6 and 7 to 8.
    int left = canvas.width, top = canvas.height, right = 0, bottom = 0;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (canvas.pixels[static_cast<std::size_t>(y * canvas.width + x)] == 0) continue;
            left = std::min(left, x), right = std::max(right, x + 1);
            top = std::min(top, y), bottom = std::max(bottom, y + 1);
        }
    }
    // With nothing drawn, left is still the width and right still 0.
    if (left >= right) left = top = 0, right = bottom = 1;
    EpfFrameSpec spec;
    spec.left = static_cast<std::int16_t>(left - origin_x);
    spec.top = static_cast<std::int16_t>(top - origin_y);
    spec.right = static_cast<std::int16_t>(right - origin_x);
    spec.bottom = static_cast<std::int16_t>(bottom - origin_y);
    for (int y = top; y < bottom; ++y) {
        const auto row = canvas.pixels.begin() + y * canvas.width;
        spec.indices.insert(spec.indices.end(), row + left, row + right);
    }
    return spec;
}

EpfFrameSpec OwnSize(const Canvas& canvas) {
    EpfFrameSpec spec;
    spec.right = static_cast<std::int16_t>(canvas.width);
    spec.bottom = static_cast<std::int16_t>(canvas.height);
    spec.indices = canvas.pixels;
    return spec;
}
