#include "tools/datakit/hd_sample.h"
#include "tools/datakit/hsv_color.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "client/data/hd/hd_character_bank.h"
#include "client/data/sprites/palette.h"
#include "tools/datakit/epf_writer.h"
#include "tools/datakit/hd_registry_writer.h"
#include "tools/datakit/hd_rgba_writer.h"
#include "tools/datakit/palette_writer.h"

namespace {

// Fixed colours below 48 are never moved by a dye; everything from 48 on comes in bands of 8 shades.
constexpr std::uint8_t kDark = 1;
constexpr std::uint8_t kWhite = 2;
constexpr std::uint8_t kMouth = 3;
constexpr std::uint8_t kSteel = 5;
constexpr std::uint8_t kLeather = 6;
constexpr std::uint8_t kSkin = 40;
constexpr std::uint8_t kSkinShade = 42;
constexpr std::uint8_t kCycleFirst = 200;
constexpr std::uint8_t kCycleLast = 207;
constexpr int kBandCount = 26;

std::uint8_t Band(int band, int shade) {
    return static_cast<std::uint8_t>(48 + (band % kBandCount) * 8 + shade);
}

Palette SamplePalette() {
    Palette palette;
    palette.colors[kDark] = {24, 20, 28, 255};
    palette.colors[kWhite] = {245, 245, 240, 255};
    palette.colors[kMouth] = {170, 40, 48, 255};
    palette.colors[kSteel] = {205, 210, 220, 255};
    palette.colors[kLeather] = {110, 70, 40, 255};
    palette.colors[kSkin] = {238, 196, 160, 255};
    palette.colors[41] = {226, 180, 142, 255};
    palette.colors[kSkinShade] = {205, 158, 120, 255};
    for (int band = 0; band < kBandCount; ++band) {
        for (int shade = 0; shade < 8; ++shade) {
            palette.colors[Band(band, shade)] = HsvColor(band * 360.0 / kBandCount, 0.65, 0.30 + 0.09 * shade);
        }
    }
    return palette;
}

// Palette indices on a patch of the frame's coordinates (origin at the character's feet, y up is negative).
struct Canvas {
    static constexpr int kLeft = -64, kTop = -160, kWidth = 128, kHeight = 176;
    std::vector<std::uint8_t> indices = std::vector<std::uint8_t>(kWidth * kHeight, 0);

    void Set(int x, int y, std::uint8_t v) {
        if (x < kLeft || x >= kLeft + kWidth || y < kTop || y >= kTop + kHeight) return;
        indices[static_cast<std::size_t>((y - kTop) * kWidth + (x - kLeft))] = v;
    }
    void Rect(int x0, int y0, int x1, int y1, std::uint8_t v) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) Set(x, y, v);
        }
    }
    // Fills the ellipse's pixels for which `keep` (x, y) holds.
    template <typename Keep>
    void Ellipse(int cx, int cy, int rx, int ry, std::uint8_t v, Keep keep) {
        for (int y = cy - ry; y <= cy + ry; ++y) {
            for (int x = cx - rx; x <= cx + rx; ++x) {
                const double dx = (x - cx) / (rx + 0.5), dy = (y - cy) / (ry + 0.5);
                if (dx * dx + dy * dy <= 1.0 && keep(x, y)) Set(x, y, v);
            }
        }
    }
    void Ellipse(int cx, int cy, int rx, int ry, std::uint8_t v) {
        Ellipse(cx, cy, rx, ry, v, [](int, int) { return true; });
    }

    // The smallest frame that holds every drawn pixel.
    EpfFrameSpec Crop() const {
        int min_x = kWidth, min_y = kHeight, max_x = -1, max_y = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!indices[static_cast<std::size_t>(y * kWidth + x)]) continue;
                min_x = std::min(min_x, x), max_x = std::max(max_x, x);
                min_y = std::min(min_y, y), max_y = std::max(max_y, y);
            }
        }
        if (max_x < 0) min_x = min_y = max_x = max_y = 0;
        EpfFrameSpec frame;
        frame.top = static_cast<std::int16_t>(min_y + kTop);
        frame.left = static_cast<std::int16_t>(min_x + kLeft);
        frame.bottom = static_cast<std::int16_t>(max_y + 1 + kTop);
        frame.right = static_cast<std::int16_t>(max_x + 1 + kLeft);
        for (int y = min_y; y <= max_y; ++y) {
            const auto row = indices.begin() + y * kWidth;
            frame.indices.insert(frame.indices.end(), row + min_x, row + max_x + 1);
        }
        return frame;
    }
};

constexpr std::array<int, 4> kHeadShift = {0, 3, 0, -3};  // up, right, down, left
constexpr int kHeadCentreY = -98;
constexpr std::array<const char*, 4> kLayerOrders = {"swbh", "bhsw", "bswh", "wbhs"};

struct Figure {
    int direction = 0;
    int step = 0;  // 0 standing, 1 and 2 the two walking steps
    std::uint32_t variant = 0;
    int HeadX() const { return kHeadShift[static_cast<std::size_t>(direction)]; }
    int HeadRadiusY() const { return 14 + static_cast<int>(variant % 3); }
    int HeadTop() const { return kHeadCentreY - HeadRadiusY() - 1; }  // the top of the hair
    bool Side() const { return direction == 1 || direction == 3; }
};

void DrawFace(Canvas& canvas, const Figure& f, bool expression) {
    const int hx = f.HeadX();
    canvas.Ellipse(hx, kHeadCentreY, 12, f.HeadRadiusY(), kSkin);
    if (f.direction == 0) return;
    const int eye_y = kHeadCentreY - 1;
    auto eye = [&](int x) {
        canvas.Rect(x, eye_y, x + 3, eye_y + 3, kWhite);
        canvas.Rect(x + 1, eye_y + 1, x + 3, eye_y + 3, kDark);
    };
    if (f.direction == 2) {
        eye(hx - 6);
        eye(hx + 3);
    } else {
        eye(f.direction == 1 ? hx + 5 : hx - 8);
    }
    const int mouth_x = f.direction == 2 ? hx - 3 : (f.direction == 1 ? hx + 4 : hx - 7);
    canvas.Rect(mouth_x, kHeadCentreY + 7, mouth_x + (f.direction == 2 ? 6 : 3), kHeadCentreY + (expression ? 11 : 8),
                kMouth);
}

void DrawHair(Canvas& canvas, const Figure& f, int band) {
    const int hx = f.HeadX();
    const int line = kHeadCentreY - 4;
    canvas.Ellipse(hx, kHeadCentreY, 13, f.HeadRadiusY() + 1, Band(band, 3), [&](int x, int y) {
        if (f.direction == 0) return true;                    // the back of the head
        if (f.direction == 1) return y < line || x < hx - 4;  // facing right: hair at the back, on the left
        if (f.direction == 3) return y < line || x > hx + 4;
        return y < line;
    });
    canvas.Ellipse(hx, f.HeadTop() + 4, 9, 3, Band(band, 5));  // a highlight
}

void DrawBody(Canvas& canvas, const Figure& f, bool costume) {
    const int shirt = 2 + static_cast<int>(f.variant % 10);
    const int trousers = 14 + static_cast<int>(f.variant % 5);
    const int half = f.Side() ? 10 : 16;
    // Legs: a walking step moves one leg forward (sideways in a side view, up in a front or back view).
    const int swing = f.step == 0 ? 0 : (f.step == 1 ? 5 : -5);
    if (f.Side()) {
        canvas.Rect(-6 + swing, -40, 2 + swing, 0, Band(trousers, 3));
        canvas.Rect(-2 - swing, -40, 6 - swing, 0, Band(trousers, 5));
        canvas.Rect(-6 + swing + (f.direction == 1 ? 2 : -2), -4, 2 + swing + (f.direction == 1 ? 4 : -4), 0, kDark);
    } else {
        canvas.Rect(-12, -40, -3, f.step == 1 ? -4 : 0, Band(trousers, 4));
        canvas.Rect(3, -40, 12, f.step == 2 ? -4 : 0, Band(trousers, 4));
        canvas.Rect(-13, f.step == 1 ? -8 : -4, -2, f.step == 1 ? -4 : 0, kDark);
        canvas.Rect(2, f.step == 2 ? -8 : -4, 13, f.step == 2 ? -4 : 0, kDark);
    }
    const int hem = costume ? -8 : -40;
    canvas.Rect(-half, -84, half, hem, Band(costume ? 12 : shirt, 4));
    canvas.Rect(-half, -84, -half + 4, hem, Band(costume ? 12 : shirt, 2));
    if (costume) canvas.Rect(-half - 2, hem - 6, half + 2, hem, Band(13, 6));
    // A belt in the eight cycling colours: it runs along when the palette animates.
    for (int x = -half; x < half; ++x) {
        canvas.Rect(x, -46, x + 1, -41, static_cast<std::uint8_t>(kCycleFirst + ((x + 64) % 8)));
    }
    if (f.Side()) {
        const int arm = f.step == 0 ? 0 : -swing;
        canvas.Rect(-3 + arm, -82, 4 + arm, -52, Band(costume ? 12 : shirt, 6));
        canvas.Rect(-3 + arm, -52, 4 + arm, -46, kSkinShade);
    } else {
        canvas.Rect(-half - 6, -82, -half, -50, Band(costume ? 12 : shirt, 3));
        canvas.Rect(half, -82, half + 6, -50, Band(costume ? 12 : shirt, 3));
        canvas.Rect(-half - 6, -50, -half, -45, kSkinShade);
        canvas.Rect(half, -50, half + 6, -45, kSkinShade);
    }
    canvas.Rect(-5 + f.HeadX() / 2, -86, 5 + f.HeadX() / 2, -82, kSkinShade);  // the neck
    DrawFace(canvas, f, false);
    DrawHair(canvas, f, 22 + static_cast<int>(f.variant % 4));
}

void DrawWeapon(Canvas& canvas, const Figure& f) {
    constexpr std::array<int, 4> kX = {18, 12, -20, -14};
    const int x = kX[static_cast<std::size_t>(f.direction)];
    canvas.Rect(x, -96, x + 3, -50, kSteel);
    canvas.Rect(x - 4, -50, x + 7, -47, kLeather);
    canvas.Rect(x, -47, x + 3, -38, kLeather);
}

void DrawShield(Canvas& canvas, const Figure& f) {
    constexpr std::array<int, 4> kX = {-30, -12, 14, -6};
    const int x = kX[static_cast<std::size_t>(f.direction)];
    const int band = 8 + static_cast<int>(f.variant % 6);
    canvas.Rect(x, -80, x + 16, -52, Band(band, 3));
    canvas.Rect(x + 2, -78, x + 14, -54, Band(band, 5));
    canvas.Rect(x + 6, -72, x + 10, -60, kSteel);
}

// A cape from the shoulders (y -76) to its hem, in the variant's colour: seen from the back its outside with two
// folds, from the front its darker lining flaring beside the figure, from a side trailing behind the back. Blown
// aside, the hem moves 4 pixels (6 behind a figure seen from the side). The trim along the hem is in the cycling
// colours, so that it runs where the palette animates; without, it is a band of the opposite hue.
struct MantleLook {
    int band = 0;
    int hem = -8;   // the lowest row but one
    int style = 0;  // 0 straight hem, 1 pointed, 2 notched
};

MantleLook MantleLookOf(std::uint32_t variant) {
    return {static_cast<int>(variant % kBandCount), -8 - 10 * static_cast<int>((variant / kBandCount) % 3),
            static_cast<int>((variant / (3 * kBandCount)) % 3)};
}

constexpr int kMantleTop = -76;

// How far the hem drops below its line at `offset` pixels from the cape's middle (or its trailing edge).
int HemDrop(int style, int offset) {
    if (style == 1) return std::max(0, 8 - std::abs(offset) / 3);
    if (style == 2) return (std::abs(offset) / 6) % 2 == 0 ? 4 : 0;
    return 0;
}

void DrawMantle(Canvas& canvas, int direction, bool blown, std::uint32_t variant, bool cycling) {
    const MantleLook look = MantleLookOf(variant);
    const bool side = direction == 1 || direction == 3;
    const int back = direction == 1 ? -1 : 1;  // the side a cape seen from the side trails to
    const int height = look.hem - kMantleTop;
    auto trim = [&](int x) {
        return cycling ? static_cast<std::uint8_t>(kCycleFirst + ((x + 64) / 2) % 8) : Band(look.band + 13, 6);
    };
    // Row by row: the cape's two ends, where the blown hem has moved them.
    auto ends = [&](int y) {
        const int depth = y - kMantleTop;
        const int shift = blown ? (side ? 6 : 4) * depth / height : 0;
        if (side) {  // from the shoulder (x 2 .. -12 facing right) back to (-4 .. -30) at the hem
            const int near = 2 - 6 * depth / height;
            const int far = -12 - 18 * depth / height - shift;
            return std::array<int, 2>{-back * far, -back * near};
        }
        const int half = 16 + 16 * depth / height;
        return std::array<int, 2>{-half + shift, half + shift};
    };
    for (int pass = 0; pass < 2; ++pass) {
        const int grow = pass == 0 ? 2 : 0;  // a dark edge first, then the cloth
        for (int y = kMantleTop - grow; y <= look.hem + 8 + grow; ++y) {
            const std::array<int, 2> e = ends(std::min(y, look.hem));
            const int left = std::min(e[0], e[1]) - grow, right = std::max(e[0], e[1]) + grow;
            // The hem drops from the middle of a cape seen from the back or the front, from the trailing end of
            // one seen from the side.
            const int middle = side ? (back > 0 ? std::max(e[0], e[1]) : std::min(e[0], e[1])) : (e[0] + e[1]) / 2;
            for (int x = left; x <= right; ++x) {
                const int bottom = look.hem + HemDrop(look.style, x - middle);
                if (y > bottom + grow) continue;
                std::uint8_t colour = kDark;
                if (pass == 1) {
                    const int inside = std::min(x - left, right - x);
                    if (y > bottom - 4) {
                        colour = trim(x);
                    } else if (y < kMantleTop + 6) {
                        colour = Band(look.band, 2);  // the collar
                    } else if (direction == 2) {
                        colour = inside < 3 ? Band(look.band, 4) : Band(look.band, 1);  // the lining
                    } else if (std::abs(x - (left + right) / 2) % 12 < 2 && !side) {
                        colour = Band(look.band, 3);  // a fold
                    } else {
                        colour = Band(look.band, inside < 3 ? 6 : 4);
                    }
                }
                canvas.Set(x, y, colour);
            }
        }
    }
}

EpfFrameSpec DrawFrame(const HdSampleModelOptions& options, const Figure& f) {
    Canvas canvas;
    switch (options.shape) {
        case HdSampleShape::Body:
            DrawBody(canvas, f, false);
            break;
        case HdSampleShape::Costume:
            DrawBody(canvas, f, true);
            break;
        case HdSampleShape::Face:
            DrawFace(canvas, f, false);
            break;
        case HdSampleShape::Expression:
            DrawFace(canvas, f, true);
            break;
        case HdSampleShape::Hair:
            DrawHair(canvas, f, static_cast<int>(f.variant));
            break;
        case HdSampleShape::Weapon:
            DrawWeapon(canvas, f);
            break;
        case HdSampleShape::Shield:
            DrawShield(canvas, f);
            break;
        case HdSampleShape::Mantle:
            DrawMantle(canvas, f.direction, f.step != 0, f.variant, options.cycling_palette);
            break;
    }
    return canvas.Crop();
}

bool IsFigure(HdSampleShape shape) {
    return shape == HdSampleShape::Body || shape == HdSampleShape::Costume;
}

// Equipment has the 20 parts of the head poses; bodies and everything worn on the head the 104 body poses.
bool HasEquipmentParts(HdSampleShape shape) {
    return shape == HdSampleShape::Weapon || shape == HdSampleShape::Shield;
}

struct PartPose {
    int direction = 2;
    int step = 0;  // the walking step a figure shows
};

// Which way a part faces: equipment poses are 3 x direction + step, then 12 + 2 x direction + swing step; body
// poses run in blocks of 3 (standing and walking), 2 (swings) or 1 (other actions) per direction.
PartPose PoseOf(std::uint32_t part, bool equipment) {
    const auto p = static_cast<int>(part);
    if (equipment) return p < 12 ? PartPose{p / 3, p % 3} : PartPose{((p - 12) / 2) % 4, 0};
    struct Block {
        int first, per_direction;
    };
    constexpr Block kBlocks[] = {{0, 3},  {12, 3}, {24, 2}, {32, 3}, {44, 2}, {52, 3},
                                 {64, 2}, {72, 1}, {76, 1}, {80, 3}, {96, 1}};
    for (const Block& block : kBlocks) {
        const int index = p - block.first;
        if (index < 0 || index >= 4 * block.per_direction) continue;
        return {index / block.per_direction, block.per_direction == 3 ? index % 3 : 0};
    }
    return {};  // 92..95 and 100..103 face down
}

// The rows of the HD actions that turn with the character; the others (action 10, the emotes, action 22 and the
// rows no action plays) face down.
int RowDirection(std::size_t row) {
    for (const std::size_t first : {28u, 33u, 51u, 55u, 59u}) {
        if (row >= first && row < first + 4) return static_cast<int>(row - first);
    }
    return 2;
}

bool IsIdleRow(std::size_t row) {
    return row >= 55 && row <= 62;
}

// A mantle's layer order per facing is the classic figure's (the sample's draw order table), and its anchor the
// place in it the mantle goes before: the head facing up, so that the cape covers the back; the body otherwise.
constexpr std::array<const char*, 4> kMantleOrders = {"wsbh", "sbhw", "bhsw", "wbhs"};
constexpr std::array<float, 4> kMantleAnchors = {3.0f, 1.0f, 0.0f, 1.0f};

HdFrame FrameOf(const HdSampleModelOptions& options, std::uint32_t frame, int direction, std::uint8_t group,
                std::uint8_t step) {
    const Figure figure{direction, 0, options.variant};
    const auto d = static_cast<std::size_t>(direction);
    HdFrame out;
    out.frame = frame;
    out.flag_a = options.shape == HdSampleShape::Costume ? 2 : 0;
    out.flag_b = 1;
    out.group = group;
    out.spare = step;
    out.x = static_cast<float>(figure.HeadX()) / 2.0f;
    out.y = static_cast<float>(figure.HeadTop()) / 2.0f;
    out.layer_order = kLayerOrders[d];
    if (options.shape == HdSampleShape::Mantle) {
        out.flag_b = 0;
        out.x = kMantleAnchors[d];
        out.layer_order = kMantleOrders[d];
    }
    return out;
}

}  // namespace

bool MakeSampleHdModelFile(const HdSampleModelOptions& options, HdModelFile& model, std::string& error) {
    model = HdModelFile{};
    const bool figure = IsFigure(options.shape);
    const bool mantle = options.shape == HdSampleShape::Mantle;
    const int steps = figure ? 3 : mantle ? 2 : 1;
    std::vector<EpfFrameSpec> frames;
    for (int direction = 0; direction < 4; ++direction) {
        for (int step = 0; step < steps; ++step) {
            frames.push_back(DrawFrame(options, Figure{direction, step, options.variant}));
        }
    }
    std::vector<PaletteCycleRanges> ranges;
    if (options.cycling_palette) ranges.push_back({PaletteCycleRange{kCycleFirst, kCycleLast}});
    if (!WritePaletteFile({SamplePalette()}, ranges, model.palette, error) ||
        !WriteEpf(0, 0, frames, model.epf, error)) {
        return false;
    }

    // A part names the standing row of its facing, so that a head drawn over it follows that facing.
    const bool equipment = HasEquipmentParts(options.shape);
    const std::uint32_t parts = equipment ? kHdSmallPartCount : kHdLargePartCount;
    for (std::uint32_t p = 0; p < parts; ++p) {
        const PartPose pose = PoseOf(p, equipment);
        const int step = figure ? pose.step : mantle && pose.step != 0 ? 1 : 0;
        model.part_frames.push_back(FrameOf(options, static_cast<std::uint32_t>(pose.direction * steps + step),
                                            pose.direction, static_cast<std::uint8_t>(55 + pose.direction),
                                            static_cast<std::uint8_t>(step)));
    }
    // Action rows walk a figure's legs; the idle rows stand, and a mantle's idle rows sway.
    constexpr std::array<int, 4> kWalk = {0, 1, 0, 2};
    for (std::size_t row = 0; row < kHdPoseRowCount; ++row) {
        if (mantle && !IsIdleRow(row)) continue;
        const int direction = RowDirection(row);
        const std::size_t count = figure ? kWalk.size() : 2;
        for (std::size_t step = 0; step < count; ++step) {
            const int drawn = mantle ? static_cast<int>(step) : figure && !IsIdleRow(row) ? kWalk[step] : 0;
            model.pose_rows[row].push_back(FrameOf(options, static_cast<std::uint32_t>(direction * steps + drawn),
                                                   direction, static_cast<std::uint8_t>(row),
                                                   static_cast<std::uint8_t>(step)));
        }
    }
    return true;
}

bool MakeSampleHdModel(const HdSampleModelOptions& options, std::vector<std::uint8_t>& bytes, std::string& error) {
    HdModelFile model;
    return MakeSampleHdModelFile(options, model, error) && WriteHdModel(model, bytes, error);
}

bool MakeSampleHdPackage(const HdSamplePackageOptions& options, std::vector<DatArchiveFile>& files,
                         std::string& error) {
    files.clear();
    std::vector<HdLookRecord> looks;
    auto add_model = [&](int letter, std::uint32_t number, const HdSampleModelOptions& model) {
        std::vector<std::uint8_t> bytes;
        if (!MakeSampleHdModel(model, bytes, error)) return false;
        files.push_back({HdModelFileName(letter, number), std::move(bytes)});
        return true;
    };
    for (std::uint32_t look = 0; look < options.body_looks; ++look) {
        if (!add_model(0, look, {HdSampleShape::Body, look, look % 5 == 4})) return false;
        looks.push_back({0, 0, 1, look, look});
    }
    for (const HdSampleBodyAlias& alias : options.body_aliases) {
        if (alias.model >= options.body_looks) {
            error = "an HD sample body alias names a model the package does not have";
            return false;
        }
        looks.push_back({0, 0, 1, alias.look, alias.model});
    }
    if (options.costume) {
        if (!add_model(kHdCostumeLetter, 0, {HdSampleShape::Costume, 0, true})) return false;
        looks.push_back({0, kHdCostumeLetter, 3, 9000, 0});
        looks.push_back({0, kHdMountLetter, 0, 9001, 0});
    }
    if (options.equipment) {
        if (!add_model(2, 1, {HdSampleShape::Weapon, 1, false}) ||
            !add_model(3, 1, {HdSampleShape::Shield, 1, false})) {
            return false;
        }
        looks.push_back({1, 2, 1, 1, 1});
        looks.push_back({5, 3, 1, 1, 1});
    }
    if (options.salon) {
        for (std::uint32_t face = 0; face < kHdSalonFaceCount; ++face) {
            if (!add_model(kHdFaceLetter, face, {HdSampleShape::Face, face, false}) ||
                !add_model(kHdExpressionLetter, face, {HdSampleShape::Expression, face, false})) {
                return false;
            }
        }
        for (std::uint32_t hair = 0; hair < kHdSalonHairCount; ++hair) {
            if (!add_model(kHdHairLetter, hair, {HdSampleShape::Hair, hair, false})) return false;
        }
        std::vector<HdSalonRecord> salon;
        for (std::uint16_t look = kHdFirstSalonLook; look < kHdFirstSalonLook + 10; ++look) {
            const int n = look - kHdFirstSalonLook;
            salon.push_back({look, static_cast<std::uint8_t>(n % kHdSalonFaceCount),
                             static_cast<std::uint8_t>(n * 7 % kHdSalonHairCount)});
        }
        files.push_back({"SALON.BIN", WriteHdSalon(salon)});
        files.push_back({"SALON2.BIN", WriteHdSalonCatalog()});
    }
    if (options.head_rig) {
        // The HD heads' tops, and where the classic heads have theirs: a classic head is moved from one to the
        // other.
        HdHeadRig rig;
        for (std::size_t d = 0; d < 4; ++d) {
            const Figure figure{static_cast<int>(d), 0, 0};
            rig.anchors[d] = {static_cast<float>(figure.HeadX()) / 2.0f, static_cast<float>(figure.HeadTop()) / 2.0f};
            rig.anchors[4 + d] = options.classic_head_tops ? (*options.classic_head_tops)[d] : rig.anchors[d];
        }
        for (std::size_t row = 0; row < rig.groups.size(); ++row) {
            rig.groups[row].push_back({static_cast<std::uint32_t>(RowDirection(row)), 0.0f, 0.0f});
        }
        files.push_back({"NHEAD.BIN", WriteHdHeadRig(rig)});
    }
    files.insert(files.begin(), {"LOOKS.BIN", WriteHdLooks(looks)});
    return true;
}

bool MakeSampleHdRgbaPackage(std::uint32_t variant, std::vector<DatArchiveFile>& files, std::string& error) {
    files.clear();
    auto picture = [&](std::uint32_t index, std::int32_t width, std::int32_t height, std::int32_t top, bool round) {
        HdRgbaFrame frame;
        frame.x = -width / 2;
        frame.y = top;
        frame.width = width;
        frame.height = height;
        const PaletteColor color = HsvColor((variant * 47 + index * 11) % 360, 0.6, round ? 0.95 : 0.75);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                const double dx = (x + 0.5 - width / 2.0) / (width / 2.0),
                             dy = (y + 0.5 - height / 2.0) / (height / 2.0);
                const bool inside = !round || dx * dx + dy * dy <= 1.0;
                const std::uint8_t shade = static_cast<std::uint8_t>(200 + 55 * y / height);
                frame.pixels.insert(
                    frame.pixels.end(),
                    {static_cast<std::uint8_t>(color.r * shade / 255), static_cast<std::uint8_t>(color.g * shade / 255),
                     static_cast<std::uint8_t>(color.b * shade / 255), static_cast<std::uint8_t>(inside ? 255 : 0)});
            }
        }
        return frame;
    };
    std::vector<HdRgbaFrame> body, head;
    for (std::uint32_t i = 0; i < kHdBodyFrameCount; ++i) body.push_back(picture(i, 24 + 2 * (i % 4), 48, -60, false));
    for (std::uint32_t i = 0; i < kHdHeadFrameCount; ++i) head.push_back(picture(i, 20, 22, -80, true));
    std::vector<std::uint8_t> body_bytes, head_bytes;
    if (!WriteHdRgbaBank("ORF1", body, body_bytes, error) || !WriteHdRgbaBank("HDF1", head, head_bytes, error)) {
        return false;
    }
    std::array<std::uint8_t, kHdPoseOrderSize> order{};
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint8_t>(i % 2);
    files = {{"BODY.RGBA", std::move(body_bytes)},
             {"HEAD.RGBA", std::move(head_bytes)},
             {"POSE.ORDER", WriteHdPoseOrder(order)}};
    return true;
}
