/*
 * Builds the RGBA pixels behind the installer window. One function draws the title picture at its
 * own size; the other stretches a picture over the whole window, then redraws a band from near its
 * bottom as a grid of nine cells on the panel's edges. Both stretches share one nearest-pixel
 * routine, and a later one overwrites what an earlier one put there.
 */
#include "installer/window_background.h"

#include "common/title_picture.h"

namespace {

struct Box {
    // x1 and y1 lie just outside the box, so boxes that share an edge neither overlap nor leave a
    // gap.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Copies the source box onto the destination box, each destination pixel taking the source pixel its position
// maps to (the colour-on-colour stretch of the original window).
void StretchNearest(const RgbaPicture& source, Box from, RgbaPicture& target, Box to) {
    const int dw = to.x1 - to.x0, dh = to.y1 - to.y0;
    const int sw = from.x1 - from.x0, sh = from.y1 - from.y0;
    // Also keeps the divisions below from dividing by zero; a tiny picture can give empty source
    // cells.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    for (int y = to.y0; y < to.y1; ++y) {
        // Only the target is clipped; the source box must lie inside its picture.
        if (y < 0 || y >= target.height) continue;
        // Rounds down: with sh 3 and dh 6, offset 5 gives row 2, so the result stays below
        // from.y1.
        const int sy = from.y0 + static_cast<int>(static_cast<long long>(y - to.y0) * sh / dh);
        for (int x = to.x0; x < to.x1; ++x) {
            if (x < 0 || x >= target.width) continue;
            const int sx = from.x0 + static_cast<int>(static_cast<long long>(x - to.x0) * sw / dw);
            const std::uint8_t* s =
                &source.pixels[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.width) +
                                static_cast<std::size_t>(sx)) *
                               4];
            std::uint8_t* d = &target.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width) +
                                              static_cast<std::size_t>(x)) *
                                             4];
            d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        }
    }
}

}  // namespace

RgbaPicture MakeTitlePicture() {
    RgbaPicture picture;
    picture.width = kTitlePictureWidth;
    picture.height = kTitlePictureHeight;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4);
    DrawTitlePicture(picture.pixels.data(), picture.width, picture.height);
    return picture;
}

RgbaPicture ComposeInstallerBackground(const RgbaPicture& picture, int width, int height) {
    RgbaPicture out;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    // Without a picture the window keeps its plain fill colour.
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
        out.pixels[i] = 245, out.pixels[i + 1] = 222, out.pixels[i + 2] = 170, out.pixels[i + 3] = 255;
    }
    const int w = picture.width, h = picture.height;
    // Too few pixels for the stated size would let the stretch read past the buffer.
    if (w <= 0 || h <= 0 || picture.pixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
        return out;
    }
    StretchNearest(picture, {0, 0, w, h}, out, {0, 0, width, height});
    // Cell edges in thousandths, rounded down: a width of 640 gives 12, 21, 618 and 627.
    const int source_columns[4] = {w * 20 / 1000, w * 33 / 1000, w * 967 / 1000, w * 980 / 1000};
    const int source_rows[4] = {h * 895 / 1000, h * 912 / 1000, h * 962 / 1000, h * 979 / 1000};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            StretchNearest(
                picture, {source_columns[column], source_rows[row], source_columns[column + 1], source_rows[row + 1]},
                out, {kPanelColumns[column], kPanelRows[row], kPanelColumns[column + 1], kPanelRows[row + 1]});
        }
    }
    return out;
}
