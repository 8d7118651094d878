/*
 * Paints a title scene and a matching icon by calculation alone, into RGBA buffers that the caller
 * owns. Canvas clips and blends every scene pixel, and the drawing functions lay their shapes over
 * one another from back to front: sky, sun, hills, castle, lake, shore and, in the full picture,
 * ground and panel. Positions are mostly shares of the width and height, so the scene scales with
 * the buffer. Since each layer covers what lies below it, the order of the calls is part of the
 * picture.
 */
#include "common/title_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Channels run from 0 to 255 and stay fractional until Canvas::Set rounds them.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    // Callers rely on this clamp: their gradients may run below 0 or above 1 and then hold the end
    // colour.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Small integer hash for the stars and the parchment grain, so that every run draws the same picture.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y) {
    // Unsigned arithmetic wraps by definition, so the result is the same on every platform.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Borrows a buffer of width * height * 4 bytes, stored row by row from the top; it neither
// allocates nor frees it.
class Canvas {
public:
    Canvas(std::uint8_t* rgba, int width, int height) : rgba_(rgba), width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }

    void Set(int x, int y, Rgb c, float alpha = 1.0f) {
        // Clipping here lets the shapes run over the edges of the picture without checks of their
        // own.
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0.0f) return;
        std::uint8_t* p =
            rgba_ + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
        alpha = std::min(alpha, 1.0f);
        const float channel[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) {
            float v = static_cast<float>(p[i]) + (channel[i] - static_cast<float>(p[i])) * alpha;
            // Adding 0.5 after the clamp rounds to the nearest value; the largest sum, 255.5,
            // still truncates to 255.
            p[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
        }
        // A touched pixel becomes fully opaque; alpha sets only how strongly the new colour covers
        // the old.
        p[3] = 255;
    }

    // The right and bottom limits are excluded, so a rectangle from 3 to 5 is two pixels wide.
    void FillRect(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) Set(x, y, c);
        }
    }

private:
    std::uint8_t* rgba_;
    int width_;
    int height_;
};

const Rgb kSkyTop{18, 22, 58};
const Rgb kSkyMiddle{86, 48, 104};
const Rgb kSkyLow{214, 110, 82};
const Rgb kHorizonGlow{250, 186, 104};
const Rgb kSun{255, 236, 170};
const Rgb kParchment{245, 222, 170};
const Rgb kParchmentDark{226, 196, 138};
const Rgb kFrameBrown{113, 53, 20};
const Rgb kFrameGold{234, 185, 74};

// Horizon line of the scene as a share of the height: the hills sit in the upper half, so that a window which
// covers the lower half with its panel still shows them.
constexpr float kHorizon = 0.40f;

void DrawSky(Canvas& c, int height_limit) {
    const float h = static_cast<float>(c.height());
    for (int y = 0; y < height_limit; ++y) {
        // t reaches 1 at the horizon. In a picture 1000 high that is row 400, and the colour bands
        // meet near rows 220 and 340; rows below the horizon keep the glow colour.
        float t = static_cast<float>(y) / (h * kHorizon);
        Rgb row = t < 0.55f   ? Mix(kSkyTop, kSkyMiddle, t / 0.55f)
                  : t < 0.85f ? Mix(kSkyMiddle, kSkyLow, (t - 0.55f) / 0.30f)
                              : Mix(kSkyLow, kHorizonGlow, (t - 0.85f) / 0.15f);
        for (int x = 0; x < c.width(); ++x) c.Set(x, y, row);
    }
    // Stars fade out towards the horizon.
    const int star_limit = static_cast<int>(h * kHorizon * 0.6f);
    for (int y = 0; y < std::min(star_limit, height_limit); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            std::uint32_t r = Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            // About one pixel in 1400 becomes a star.
            if (r % 1400 != 0) continue;
            float fade = 1.0f - static_cast<float>(y) / static_cast<float>(star_limit);
            // The brightness comes from higher bits, because r % 100 is 0 for every star: 1400 is
            // a multiple of 100.
            c.Set(x, y, {255, 250, 235}, 0.35f + 0.65f * fade * static_cast<float>((r >> 12) % 100) / 100.0f);
        }
    }
}

void DrawSun(Canvas& c, float cx, float cy, float radius) {
    const int glow = static_cast<int>(radius * 3.5f);
    for (int y = static_cast<int>(cy) - glow; y <= static_cast<int>(cy) + glow; ++y) {
        for (int x = static_cast<int>(cx) - glow; x <= static_cast<int>(cx) + glow; ++x) {
            // Distances are measured from pixel centres, hence the half.
            float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            if (d <= radius + 1.0f) {
                c.Set(x, y, kSun, std::clamp(radius + 0.5f - d, 0.0f, 1.0f));
            }
            // The disc and the glow overlap by a pixel on either side of the rim, so the soft edge
            // of the disc blends into the glow without a dark ring.
            if (d > radius - 1.0f) {
                // The glow weakens from the rim to nothing at 3.5 radii; squaring g makes it drop
                // quickly at first and fade out gently.
                float g = 1.0f - (d - radius) / (static_cast<float>(glow) - radius);
                if (g > 0.0f) c.Set(x, y, kHorizonGlow, 0.45f * g * g);
            }
        }
    }
}

// One range of hills: the height of each column is a sum of waves; the edge pixel is blended by its share.
void DrawHills(Canvas& c, float base, float amplitude, const float (&waves)[3][3], Rgb top, Rgb bottom, int bottom_y) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    for (int x = 0; x < c.width(); ++x) {
        float u = static_cast<float>(x) / w;
        float offset = 0.0f;
        // Each wave holds its strength, its angular frequency across the full width and its phase.
        for (const auto& wave : waves) offset += wave[0] * std::sin(u * wave[1] + wave[2]);
        // Rows count downwards, so a positive offset raises the hill. The base and amplitude are
        // shares of the height.
        float edge = (base - amplitude * offset) * h;
        int first = std::max(static_cast<int>(std::floor(edge)), 0);
        for (int y = first; y < bottom_y; ++y) {
            // An edge at 10.3 gives row 10 a share of 0.7. With an edge above the picture the
            // share exceeds 1, and Set cuts it back.
            float share = y == first ? 1.0f - (edge - static_cast<float>(first)) : 1.0f;
            float t = (static_cast<float>(y) - edge) / (static_cast<float>(bottom_y) - edge + 1.0f);
            c.Set(x, y, Mix(top, bottom, t), share);
        }
    }
}

void DrawCastle(Canvas& c, float cx, float ground, float scale, Rgb color) {
    const float h = static_cast<float>(c.height());
    // x0 and x1 are in castle units from the centre cx, but top is already a pixel row.
    auto block = [&](float x0, float x1, float top) {
        c.FillRect(static_cast<int>(cx + x0 * scale), static_cast<int>(top), static_cast<int>(cx + x1 * scale),
                   static_cast<int>(ground + 2.0f), color);
    };
    const float unit = scale;
    block(-3.0f, 3.0f, ground - 4.0f * unit);   // wall
    block(-3.6f, -2.2f, ground - 7.0f * unit);  // left tower
    block(2.2f, 3.6f, ground - 7.0f * unit);    // right tower
    block(-0.9f, 0.9f, ground - 9.5f * unit);   // keep
    // Battlements and the keep's pointed roof.
    for (float x = -3.6f; x < 3.6f; x += 0.7f) {
        float top = (x > -2.2f && x < 2.2f) ? ground - 4.6f * unit : ground - 7.6f * unit;
        if (x > -0.9f && x < 0.9f) continue;
        block(x, x + 0.35f, top);
    }
    for (int y = 0; y < static_cast<int>(2.5f * unit); ++y) {
        // The roof widens from a point at its tip to 1.1 units on either side, a little beyond the
        // keep's 0.9, and its last row ends just above the keep.
        float half = 1.1f * unit * (static_cast<float>(y) / (2.5f * unit));
        int row = static_cast<int>(ground - 9.5f * unit) - static_cast<int>(2.5f * unit) + y;
        c.FillRect(static_cast<int>(cx - half), row, static_cast<int>(cx + half) + 1, row + 1, color);
    }
    (void)h;
}

void DrawLandscape(Canvas& c, int bottom_y) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    DrawSky(c, bottom_y);
    // At height 1000 the sun's centre is at row 336, close to the base line of the far hills at
    // 344, so the hills drawn next hide much of its lower half.
    DrawSun(c, w * 0.5f, h * kHorizon * 0.84f, h * 0.055f);
    const float far[3][3] = {{0.6f, 7.0f, 0.3f}, {0.3f, 17.0f, 1.1f}, {0.1f, 41.0f, 2.0f}};
    const float mid[3][3] = {{0.7f, 4.5f, 2.2f}, {0.25f, 13.0f, 0.4f}, {0.08f, 37.0f, 1.3f}};
    const float near[3][3] = {{0.8f, 3.2f, 4.0f}, {0.2f, 9.0f, 2.6f}, {0.05f, 29.0f, 0.7f}};
    DrawHills(c, kHorizon * 0.86f, 0.06f, far, {104, 70, 128}, {150, 96, 120}, bottom_y);
    DrawHills(c, kHorizon * 0.98f, 0.05f, mid, {62, 40, 86}, {86, 52, 84}, bottom_y);
    // The ground height repeats the edge formula of DrawHills for the middle range at 0.74 of the
    // width. Whoever changes the values in mid, the base 0.98 or the amplitude 0.05 must change
    // them here too, or the castle floats or sinks.
    DrawCastle(
        c, w * 0.74f,
        h * (kHorizon * 0.98f - 0.05f * (0.7f * std::sin(0.74f * 4.5f + 2.2f) + 0.25f * std::sin(0.74f * 13.0f + 0.4f) +
                                         0.08f * std::sin(0.74f * 37.0f + 1.3f))),
        h * 0.0085f, {44, 28, 64});
    DrawHills(c, kHorizon * 1.12f, 0.05f, near, {36, 26, 54}, {24, 18, 36}, bottom_y);
    // A lake below the hills catches the sun's light.
    const int lake_top = static_cast<int>(h * kHorizon * 1.32f);
    const int lake_bottom = static_cast<int>(h * 0.80f);
    for (int y = lake_top; y < std::min(lake_bottom, bottom_y); ++y) {
        float t = static_cast<float>(y - lake_top) / static_cast<float>(lake_bottom - lake_top);
        Rgb water = Mix({120, 66, 96}, {30, 24, 56}, t);
        for (int x = 0; x < c.width(); ++x) {
            float dx = std::fabs(static_cast<float>(x) / w - 0.5f);
            // Dividing x by 6 and y by 3 gives blocks of 6 by 3 pixels one common value, which
            // reads as ripples rather than noise.
            float shimmer =
                static_cast<float>(Hash(static_cast<std::uint32_t>(x / 6), static_cast<std::uint32_t>(y / 3)) % 100) /
                100.0f;
            // The reflection is centred below the sun. Its half-width grows from 0.05 of the
            // picture's width at the far shore towards 0.15 at the near one, while its strength
            // falls to nothing.
            float light = std::max(0.0f, 1.0f - dx / (0.05f + 0.10f * t)) * (1.0f - t) * (0.5f + 0.5f * shimmer);
            c.Set(x, y, Mix(water, kHorizonGlow, light));
        }
    }
    const float shore[3][3] = {{0.5f, 5.0f, 1.0f}, {0.3f, 11.0f, 3.0f}, {0.1f, 23.0f, 0.2f}};
    DrawHills(c, 0.83f, 0.03f, shore, {28, 20, 40}, {16, 12, 26}, bottom_y);
}

// The framed parchment panel at its fixed shares of the picture.
void DrawPanel(Canvas& c) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    const int x0 = static_cast<int>(w * 0.020f), x1 = static_cast<int>(w * 0.980f);
    const int y0 = static_cast<int>(h * 0.895f), y1 = static_cast<int>(h * 0.979f);
    // The border is at least 2 pixels thick, also in tiny pictures. At 800 by 600, 10.4 and 10.2
    // both become 10.
    const int bx = std::max(static_cast<int>(w * 0.013f), 2), by = std::max(static_cast<int>(h * 0.017f), 2);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            bool border = x < x0 + bx || x >= x1 - bx || y < y0 + by || y >= y1 - by;
            if (border) {
                c.Set(x, y, kFrameBrown);
                continue;
            }
            float grain =
                static_cast<float>(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) % 100) / 100.0f;
            c.Set(x, y, Mix(kParchment, kParchmentDark, 0.25f * grain));
        }
    }
    // Two gold lines: along the outer edge and along the inner edge of the border band.
    auto frame = [&](int left, int top, int right, int bottom) {
        c.FillRect(left, top, right, top + 1, kFrameGold);
        c.FillRect(left, bottom - 1, right, bottom, kFrameGold);
        c.FillRect(left, top, left + 1, bottom, kFrameGold);
        c.FillRect(right - 1, top, right, bottom, kFrameGold);
    };
    frame(x0 + 1, y0 + 1, x1 - 1, y1 - 1);
    // This line runs on the second pixel from the inner edge of the band, so one brown pixel
    // remains between it and the parchment.
    frame(x0 + bx - 2, y0 + by - 2, x1 - bx + 2, y1 - by + 2);
    // A gold stud in each corner of the band.
    const int studs[4][2] = {
        {x0 + bx / 2, y0 + by / 2}, {x1 - bx / 2, y0 + by / 2}, {x0 + bx / 2, y1 - by / 2}, {x1 - bx / 2, y1 - by / 2}};
    const int r = std::max(std::min(bx, by) / 4, 1);
    for (const auto& s : studs) {
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                // Summing the two distances gives a diamond: radius 2 covers 13 pixels.
                if (std::abs(dx) + std::abs(dy) <= r) c.Set(s[0] + dx, s[1] + dy, kFrameGold);
            }
        }
    }
}

}  // namespace

// The buffer must hold width * height * 4 bytes. A null buffer or an empty size draws nothing.
void DrawTitlePicture(std::uint8_t* rgba, int width, int height) {
    if (rgba == nullptr || width < 1 || height < 1) return;
    Canvas c(rgba, width, height);
    c.FillRect(0, 0, width, height, {0, 0, 0});
    DrawLandscape(c, height);
    // Below the lake the ground darkens into the panel's surroundings.
    const int ground = static_cast<int>(static_cast<float>(height) * 0.86f);
    // This overpaints the landscape from 0.86 of the height down, so it has to come after the
    // landscape and before the panel.
    for (int y = ground; y < height; ++y) {
        float t = static_cast<float>(y - ground) / static_cast<float>(std::max(height - ground, 1));
        for (int x = 0; x < width; ++x) c.Set(x, y, Mix({16, 12, 26}, {8, 6, 14}, t));
    }
    DrawPanel(c);
}

// Draws a square icon into size * size * 4 bytes: a cut-out of the landscape with rounded corners
// and a gold and brown rim.
void DrawTitleIcon(std::uint8_t* rgba, int size) {
    if (rgba == nullptr || size < 1) return;
    Canvas c(rgba, size, size);
    // The scene drawn square, cropped to the sky, sun and hills.
    std::vector<std::uint8_t> scene(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4 * 2);
    const int scene_height = size * 2;
    Canvas s(scene.data(), size, scene_height);
    s.FillRect(0, 0, size, scene_height, {0, 0, 0});
    DrawLandscape(s, scene_height);
    // For size 64 the scene is 128 rows high and the crop starts at row 23. The sun's centre, at
    // row 43, then lands 20 rows below the top of the icon.
    const int crop = static_cast<int>(static_cast<float>(scene_height) * kHorizon * 0.45f);
    const float radius = static_cast<float>(size) * 0.18f;
    const float border = std::max(static_cast<float>(size) * 0.05f, 1.0f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance outside the rounded square (negative inside).
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // qx and qy tell how far the pixel lies beyond the centre of the nearest corner's
            // circle, and are 0 between the centres. Along a straight side one of them is 0 and
            // the distance is simply that to the side; in a corner hypot rounds it.
            float qx =
                std::max(std::fabs(px - static_cast<float>(size) / 2) - (static_cast<float>(size) / 2 - radius), 0.0f);
            float qy =
                std::max(std::fabs(py - static_cast<float>(size) / 2) - (static_cast<float>(size) / 2 - radius), 0.0f);
            float outside = std::hypot(qx, qy) - radius;
            std::uint8_t* p =
                rgba + (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4;
            // A pixel centre right on the outline gets half coverage, which smooths the edge.
            float coverage = std::clamp(0.5f - outside, 0.0f, 1.0f);
            const std::uint8_t* q = scene.data() + (static_cast<std::size_t>(std::min(y + crop, scene_height - 1)) *
                                                        static_cast<std::size_t>(size) +
                                                    static_cast<std::size_t>(x)) *
                                                       4;
            Rgb color{static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2])};
            if (outside > -border)
                color = Mix(kFrameGold, kFrameBrown, std::clamp((outside + border) / border * 1.6f - 0.6f, 0.0f, 1.0f));
            p[0] = static_cast<std::uint8_t>(color.r + 0.5f);
            p[1] = static_cast<std::uint8_t>(color.g + 0.5f);
            p[2] = static_cast<std::uint8_t>(color.b + 0.5f);
            // The coverage goes into alpha alone and the colour is not multiplied by it. Set could
            // not be used here, since it makes pixels opaque.
            p[3] = static_cast<std::uint8_t>(coverage * 255.0f + 0.5f);
        }
    }
}
