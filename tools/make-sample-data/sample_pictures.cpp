#include "tools/make-sample-data/sample_pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/datakit/hsv_color.h"
#include "tools/make-sample-data/index_canvas.h"

namespace {

// The floor tiles' water ramp cycles, so that the sample map shows moving water.
constexpr std::uint32_t kWaterRamp = 14;

std::uint32_t Hash(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0) {
    return SampleHash(a, b, c);
}

}  // namespace

Palette MakeSamplePalette(std::uint32_t seed) {
    Palette palette;
    for (std::uint32_t i = 1; i < 16; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 17);
        palette.colors[i] = {v, v, v, 255};
    }
    const PaletteColor fixed[32] = {
        {250, 220, 190, 255}, {240, 200, 170, 255}, {225, 180, 150, 255}, {205, 160, 130, 255},  // skin 16..19
        {185, 140, 110, 255}, {160, 120, 95, 255},  {130, 95, 75, 255},   {100, 70, 55, 255},    // skin 20..23
        {30, 30, 60, 255},    {60, 60, 120, 255},   {255, 255, 255, 255}, {0, 0, 0, 255},        // eyes 24..27
        {150, 155, 165, 255}, {180, 185, 195, 255}, {210, 215, 225, 255}, {245, 248, 255, 255},  // metal 28..31
        {90, 60, 30, 255},    {110, 75, 40, 255},   {135, 95, 55, 255},   {160, 120, 70, 255},   // wood 32..35
        {200, 160, 40, 255},  {230, 190, 60, 255},  {250, 215, 90, 255},  {255, 240, 150, 255},  // gold 36..39
        {150, 20, 20, 255},   {190, 30, 30, 255},   {230, 50, 40, 255},   {255, 90, 70, 255},    // red 40..43
        {20, 110, 40, 255},   {40, 150, 60, 255},   {70, 190, 90, 255},   {120, 230, 140, 255},  // green 44..47
    };
    for (std::uint32_t i = 0; i < 32; ++i) palette.colors[16 + i] = fixed[i];
    const double hue_offset = static_cast<double>(Hash(seed) % 360u);
    for (std::uint32_t ramp = 0; ramp < kSampleRampCount; ++ramp) {
        const double hue = hue_offset + ramp * (360.0 / kSampleRampCount);
        for (std::uint32_t shade = 0; shade < 8; ++shade) {
            palette.colors[SampleRamp(ramp, shade)] = HsvColor(hue, 0.75 - shade * 0.05, 0.30 + shade * 0.1);
        }
    }
    palette.colors[0] = {0, 0, 0, 0};
    return palette;
}

namespace {

// A character pose: facing 0 up, 1 right, 2 down, 3 left, and a walk step 0 to 2; poses come in runs of 12.
struct Facing {
    int direction = 2;
    int step = 0;
};
Facing FacingOf(std::uint32_t pose) {
    return {static_cast<int>((pose % 12) / 3), static_cast<int>(pose % 3)};
}
// The riding poses 80 to 91 start in the middle of a run of 12: three for each facing from 80 on.
constexpr std::uint32_t kFirstRidingPose = 80;
constexpr std::uint32_t kLastRidingPose = 91;
bool IsRidingPose(std::uint32_t pose) {
    return pose >= kFirstRidingPose && pose <= kLastRidingPose;
}
Facing BodyFacingOf(std::uint32_t pose) {
    return FacingOf(IsRidingPose(pose) ? pose - kFirstRidingPose : pose);
}
int StepSwing(int step) {
    return step == 1 ? 3 : step == 2 ? -3 : 0;
}

// Figures stand with their feet at (24, 60) of a 48 x 64 canvas.
constexpr int kFootX = 24;
constexpr int kFootY = 60;
// Mounts and creatures stand with their feet at (32, 58) of a 64 x 64 canvas, on the frame origin too, so that
// the scene draws a mount under its rider's point and a creature on its cell.
constexpr int kBeastFootX = 32;
constexpr int kBeastFootY = 58;

void DrawBody(Canvas& c, std::uint32_t look, std::uint32_t pose) {
    const Facing f = BodyFacingOf(pose);
    const int swing = StepSwing(f.step);
    const std::uint32_t ramp = look % kSampleRampCount;
    const int bulk = static_cast<int>(look % 3);
    c.Rect(kFootX - 5, kFootY - 14, 4, 14 + (swing > 0 ? -2 : 0), SampleRamp(ramp + 5, 2));  // legs
    c.Rect(kFootX + 1, kFootY - 14, 4, 14 + (swing < 0 ? -2 : 0), SampleRamp(ramp + 5, 2));
    c.Rect(kFootX - 7 - bulk, kFootY - 30, 14 + 2 * bulk, 17, SampleRamp(ramp, 4));  // torso
    c.Rect(kFootX - 7 - bulk, kFootY - 18, 14 + 2 * bulk, 3, SampleRamp(ramp, 1));   // belt
    if (IsRidingPose(pose)) {  // the riding seat, with the hands and knee on it where every look has them
        c.Rect(kFootX - 10, kFootY - 16, 20, 4, SampleRamp(ramp, 6));
        c.Set(kFootX - 6, kFootY - 15, kSkin), c.Set(kFootX + 5, kFootY - 15, kSkinShade);
        c.Set(kFootX, kFootY - 14, kSkinShade + 1);
    }
    if (f.direction == 1 || f.direction == 3) {  // seen from the side: one arm swings over the torso
        const int side = f.direction == 1 ? 1 : -1;
        c.Rect(kFootX - 1 + side * 2 + swing, kFootY - 29, 3, 12, SampleRamp(ramp, 2));
        c.Rect(kFootX + side * (5 + bulk), kFootY - 28, 2, 3, SampleRamp(ramp, 7));  // emblem
    } else {
        c.Rect(kFootX - 10 - bulk, kFootY - 29 + swing / 2, 3, 12, SampleRamp(ramp, 3));
        c.Rect(kFootX + 7 + bulk, kFootY - 29 - swing / 2, 3, 12, SampleRamp(ramp, 3));
        if (f.direction == 2) c.Rect(kFootX - 2, kFootY - 28, 4, 4, SampleRamp(ramp, 7));
    }
    if (pose >= 92) c.Rect(kFootX - 7, kFootY - 4, 14, 4, kRed);  // the poses past riding: hurt or down
    c.Outline();
}

// Head and emotion palettes repeat the skin in 33..40, the indices that mark a head's face: a crown, which
// replaces the hair, keeps the face of the head it sits on.
constexpr std::uint8_t kFaceSkinFirst = 33;
constexpr std::uint8_t kFaceSkin = kFaceSkinFirst + (kSkin - 16);
constexpr std::uint8_t kFaceShade = kFaceSkinFirst + (kSkinShade - 16);
constexpr std::uint8_t kEyeWhite = 26;

// A head; `expression` -1 is the plain head of the pose, 0 to 19 the emotion heads (facing down): eyes, mouth and
// a mark beside or above the head that shows outside the face.
void DrawHead(Canvas& c, std::uint32_t look, std::uint32_t pose, int expression = -1) {
    const Facing f = expression < 0 ? FacingOf(pose) : Facing{2, 0};
    const int cx = kFootX + (f.direction == 1 ? 1 : f.direction == 3 ? -1 : 0);
    const int cy = kFootY - 37 + (f.step == 0 ? 0 : -1);
    c.Ellipse(cx, cy, 6, 7, kFaceSkin);
    const std::uint8_t hair = SampleRamp(look % kSampleRampCount, 3);
    c.Rect(cx - 6, cy - 8, 13, 4 + static_cast<int>(look % 3), hair);
    if (f.direction == 0) {
        c.Ellipse(cx, cy, 6, 6, hair);  // seen from behind
        c.Outline();
        return;
    }
    const int eye = f.direction == 1 ? 2 : f.direction == 3 ? -2 : 0;
    if (expression < 0) {
        c.Set(cx - 2 + eye, cy, kEye), c.Set(cx + 2 + eye, cy, kEye);
        c.Rect(cx - 1 + eye, cy + 3, 3, 1, kFaceShade);
        c.Outline();
        return;
    }
    for (const int side : {-2, 2}) {
        switch (expression % 4) {
            case 0:
                c.Set(cx + side, cy, kEye);
                break;
            case 1:  // closed
                c.Rect(cx + side - 1, cy, 2, 1, kEye);
                break;
            case 2:  // wide open
                c.Rect(cx + side - 1, cy - 1, 2, 2, kEyeWhite), c.Set(cx + side, cy, kEye);
                break;
            default:  // laughing
                c.Set(cx + side - 1, cy, kEye), c.Set(cx + side, cy - 1, kEye), c.Set(cx + side + 1, cy, kEye);
                break;
        }
    }
    switch ((expression / 4) % 5) {
        case 0:
            c.Rect(cx - 1, cy + 3, 3, 1, kFaceShade);
            break;
        case 1:  // smile
            c.Rect(cx - 1, cy + 4, 3, 1, kFaceShade), c.Set(cx - 2, cy + 3, kFaceShade),
                c.Set(cx + 2, cy + 3, kFaceShade);
            break;
        case 2:  // open
            c.Rect(cx - 1, cy + 3, 2, 2, kRed);
            break;
        case 3:  // frown
            c.Rect(cx - 1, cy + 3, 3, 1, kFaceShade), c.Set(cx - 2, cy + 4, kFaceShade),
                c.Set(cx + 2, cy + 4, kFaceShade);
            break;
        default:  // grin
            c.Rect(cx - 2, cy + 3, 5, 1, kEyeWhite);
            break;
    }
    switch (expression % 5) {
        case 1:  // a heart at the right
            c.Rect(cx + 18, cy - 9, 2, 2, kRed), c.Rect(cx + 21, cy - 9, 2, 2, kRed),
                c.Rect(cx + 18, cy - 8, 5, 2, kRed);
            c.Set(cx + 20, cy - 6, kRed);
            break;
        case 2:  // a drop of sweat
            c.Rect(cx + 17, cy - 3, 2, 3, kEyeWhite), c.Set(cx + 17, cy - 4, kEyeWhite);
            break;
        case 3:  // a cross of anger above
            c.Rect(cx + 4, cy - 14, 3, 1, kRed), c.Rect(cx + 5, cy - 15, 1, 3, kRed);
            break;
        case 4:  // a leaf at the left
            c.Rect(cx - 21, cy - 7, 3, 2, kGreen), c.Set(cx - 18, cy - 6, kGreen);
            break;
        default:
            break;
    }
    c.Outline();
}

void DrawCrown(Canvas& c, std::uint32_t look, std::uint32_t pose) {
    const Facing f = FacingOf(pose);
    const int cx = kFootX + (f.direction == 1 ? 1 : f.direction == 3 ? -1 : 0);
    const int top = kFootY - 48;
    const std::uint8_t metal = look % 2 ? kGold : SampleRamp(look, 5);
    c.Rect(cx - 6, top + 3, 13, 3, metal);
    for (int k = -1; k <= 1; ++k) c.Rect(cx + k * 5, top, 2, 3, metal);
    c.Set(cx, top + 4, kRed);
    c.Outline();
}

// The hand of a figure for the equipment pose: the head pose 0 to 11 (facing and step), attacks from 12 on.
std::pair<int, int> HandOf(std::uint32_t pose) {
    const Facing f = FacingOf(pose);
    const int side = f.direction == 3 ? -1 : 1;
    const int lift = pose >= 12 ? -8 : 0;
    return {kFootX + side * 10, kFootY - 18 + StepSwing(f.step) / 2 + lift};
}

void DrawWeapon(Canvas& c, SamplePicture kind, std::uint32_t look, std::uint32_t pose) {
    const auto [hx, hy] = HandOf(pose);
    const Facing f = FacingOf(pose);
    const int side = f.direction == 3 ? -1 : 1;
    const std::uint8_t accent = SampleRamp(look, 5);
    switch (kind) {
        case SamplePicture::Sword: {
            const int length = 12 + static_cast<int>(look % 6);
            const int tip_x = hx + side * (pose >= 12 ? length : 3), tip_y = hy - (pose >= 12 ? 2 : length);
            c.Line(hx, hy, tip_x, tip_y, kMetalShine, 2);
            c.Rect(hx - 2, hy - 1, 5, 2, accent);
            break;
        }
        case SamplePicture::Spear:
            c.Line(hx - side * 6, hy + 8, hx + side * 6, hy - 22, kWood, 2);
            c.Rect(hx + side * 6 - 1, hy - 26, 3, 5, kMetal);
            c.Set(hx + side * 6, hy - 24, accent);
            break;
        case SamplePicture::Bow:
            for (int k = -10; k <= 10; ++k) {
                c.Set(hx + side * (4 - k * k / 25), hy + k, kWood), c.Set(hx + side * (5 - k * k / 25), hy + k, accent);
            }
            c.Line(hx, hy - 10, hx, hy + 10, kLightGrey);
            break;
        case SamplePicture::Fan:
            for (int k = 0; k < 5; ++k)
                c.Line(hx, hy, hx + side * (4 + 2 * k), hy - 10 + k, SampleRamp(look, 3 + (k & 3)));
            break;
        case SamplePicture::Shield: {
            const int sx = kFootX - side * 9;
            c.Ellipse(sx, kFootY - 22, 5 + static_cast<int>(look % 3), 7, SampleRamp(look, 4));
            c.Rect(sx - 1, kFootY - 27, 3, 10, kMetal);
            break;
        }
        default:
            break;
    }
    c.Outline();
}

// A face seen from the front, centred on x: two eyes (white with a dark pupil at the inner lower corner, 3 pixels
// from a size of 12 on, else 2) `spread` pixels to each side of the middle, on the row `eyes`, and a smile
// 2 `smile` + 3 pixels wide on the row `mouth` (none for a negative `smile`), so that a creature facing the viewer
// reads as a face at the game's scale, as an NPC's portrait.
void DrawCreatureFace(Canvas& c, int x, int eyes, int spread, int mouth, int smile, bool large) {
    const int e = large ? 3 : 2;
    for (const int side : {-1, 1}) {
        const int centre = x + side * spread;
        c.Rect(large ? centre - 1 : (side < 0 ? centre - 1 : centre), eyes, e, e, kWhite);
        if (large) {
            c.Rect(side < 0 ? centre : centre - 1, eyes + 1, 2, 2, kEye);
        } else {
            c.Set(centre, eyes + 1, kEye);
        }
    }
    if (smile < 0) return;
    c.Rect(x - smile, mouth, 2 * smile + 1, 1, kEye);
    c.Set(x - smile - 1, mouth - 1, kEye), c.Set(x + smile + 1, mouth - 1, kEye);
}

// Creatures stand on their feet at (32, 58). Facing the viewer (the picture an NPC dialog shows) none is wider
// than 23 pixels with its outline, so that it fits the portrait window of every dialog beside the texts; the big
// ones grow upwards instead. Look 0, the creature the sample's NPC dialogs show, is the largest, with room for a
// face: the sizes run 20, 8, 9 ... 19 and round again.
constexpr int kCreatureHalfWidth = 10;

void DrawCreature(Canvas& c, std::uint32_t look, std::uint32_t pose) {
    const int size = 8 + static_cast<int>((look + 12) % 13);
    const int wide = std::min(size, kCreatureHalfWidth);
    const int cx = kBeastFootX, base = kBeastFootY;
    const int bob = pose % 2 ? -2 : 0;
    const std::uint32_t ramp = Hash(look) % kSampleRampCount;
    const int shape = static_cast<int>(look % 4);
    const int facing = static_cast<int>((pose / 5) % 4);
    const bool large = size >= 12;
    if (shape <= 1) {  // a slime, or a beetle on six legs
        const bool beetle = shape == 1;
        if (beetle) {
            for (int k = -1; k <= 1; ++k)
                c.Line(cx + k * wide / 2, base - size / 2, cx + k * wide / 2 + (pose % 2 ? 2 : -2), base, kDarkGrey);
        }
        const int cy = base - size / 2 + bob - (beetle ? 2 : 0), ry = size / 2 + (beetle ? 0 : 2);
        c.Ellipse(cx, cy, wide, ry, SampleRamp(ramp, beetle ? 3 : 4));
        if (facing == 2)
            DrawCreatureFace(c, cx, cy - ry / 3 - 1, std::max(3, wide / 2 - 1), cy + ry / 3, wide / 4, large);
    } else if (shape == 2) {  // standing brute
        const int w = std::min(size, 2 * (kCreatureHalfWidth - 3)), top = base - 2 * size + bob;
        c.Rect(cx - w / 2, top, w, 2 * size - 4, SampleRamp(ramp, 4));
        c.Rect(cx - w / 2 - 3, top + 4, 3, size, SampleRamp(ramp, 2));
        c.Rect(cx + w / 2, top + 4, 3, size, SampleRamp(ramp, 2));
        c.Rect(cx - w / 2, base - 4, 4, 4, SampleRamp(ramp, 1)),
            c.Rect(cx + w / 2 - 4, base - 4, 4, 4, SampleRamp(ramp, 1));
        if (facing == 2) DrawCreatureFace(c, cx, top + 3, std::max(2, w / 4), top + 8 + (large ? 1 : 0), 1, large);
    } else {  // bird: long wings rise rather than spread
        const int cy = base - size - 6 + bob, rx = std::min(size / 2 + 2, kCreatureHalfWidth), ry = size / 2;
        c.Ellipse(cx, cy, rx, ry, SampleRamp(ramp, 5));
        const int wing = pose % 2 ? -6 : 2;
        const int reach = std::min(size + 4, kCreatureHalfWidth - 1), rise = size + 4 - reach;
        c.Line(cx - size / 2, base - size - 6, cx - reach, base - size - 6 + wing - rise, SampleRamp(ramp, 3), 2);
        c.Line(cx + size / 2, base - size - 6, cx + reach, base - size - 6 + wing - rise, SampleRamp(ramp, 3), 2);
        if (facing == 2) {
            DrawCreatureFace(c, cx, cy - 2, std::max(2, rx / 2), 0, -1, large);
            c.Rect(cx - 1, cy + 1, 3, 1, kGold), c.Set(cx, cy + 2, kGold);  // a beak for a mouth
        }
    }
    const bool attacking = pose % 5 >= 3;
    if (facing == 1 || facing == 3) {
        const int eye_x = cx + (facing == 1 ? size / 3 : -size / 3);
        c.Set(eye_x - 2, base - size + bob, kWhite), c.Set(eye_x + 2, base - size + bob, kWhite);
    }
    if (attacking) c.Line(cx, base - size, cx + (facing == 3 ? -size : size), base - size - 4, kRed, 2);
    c.Outline();
}

void DrawItem(Canvas& c, std::uint32_t icon) {
    const std::uint32_t ramp = Hash(icon, 7) % kSampleRampCount;
    switch (icon % 6) {
        case 0:  // potion
            c.Ellipse(16, 20, 7, 8, SampleRamp(ramp, 4));
            c.Rect(14, 6, 5, 7, kLightGrey);
            c.Rect(13, 4, 7, 2, kWood);
            break;
        case 1:  // blade
            c.Line(8, 26, 24, 6, kMetalShine, 3);
            c.Rect(7, 22, 7, 2, SampleRamp(ramp, 5));
            break;
        case 2:  // ring
            c.Ellipse(16, 18, 8, 8, kGold);
            c.Ellipse(16, 18, 5, 5, 0);
            c.Ellipse(16, 9, 3, 3, SampleRamp(ramp, 6));
            break;
        case 3:  // armour
            c.Rect(9, 8, 14, 18, SampleRamp(ramp, 4));
            c.Rect(5, 8, 4, 9, SampleRamp(ramp, 3)), c.Rect(23, 8, 4, 9, SampleRamp(ramp, 3));
            break;
        case 4:  // scroll
            c.Rect(8, 10, 16, 14, kLightGrey);
            for (int line = 13; line < 22; line += 3) c.Rect(10, line, 12, 1, SampleRamp(ramp, 1));
            break;
        default:  // gem
            c.Ellipse(16, 16, 7 + static_cast<int>(icon % 4), 9, SampleRamp(ramp, 5));
            c.Set(14, 12, kWhite);
            break;
    }
    c.Outline();
}

void DrawTile(Canvas& c, std::uint32_t frame, bool large) {
    const std::uint32_t kind = frame % 8;
    const std::uint32_t ramp = kind == 3 ? kWaterRamp : Hash(frame / 8, 3) % kSampleRampCount;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const std::uint32_t h = Hash(frame, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            std::uint32_t shade = 3 + h % 3;
            if (kind == 3) shade = static_cast<std::uint32_t>(x + y) % 8;             // water, cycled
            if (kind == 5 && (y % 8 == 0 || (x + (y / 8) * 6) % 12 == 0)) shade = 1;  // paving
            c.Set(x, y, SampleRamp(ramp, shade));
        }
    }
    if (large) c.Rect(0, 0, c.width, 1, kLightGrey), c.Rect(0, 0, 1, c.height, kLightGrey);
}

void DrawObjectTile(Canvas& c, std::uint32_t frame, bool large) {
    const int s = large ? 2 : 1;
    const std::uint32_t ramp = Hash(frame, 11) % kSampleRampCount;
    switch (frame % 4) {
        case 0:  // trunk
            c.Rect(9 * s, 0, 6 * s, 24 * s, kWood);
            c.Rect(10 * s, 0, 1, 24 * s, kDarkGrey);
            break;
        case 1:  // foliage
            c.Ellipse(12 * s, 12 * s, 11 * s, 11 * s, 45);
            c.Ellipse(9 * s, 9 * s, 4 * s, 4 * s, 47);
            break;
        case 2:  // wall
            for (int y = 0; y < 24 * s; ++y) {
                for (int x = 0; x < 24 * s; ++x) {
                    const bool mortar = y % (6 * s) == 0 || (x + (y / (6 * s)) * 6 * s) % (12 * s) == 0;
                    c.Set(x, y, mortar ? kLightGrey : SampleRamp(ramp, 3 + static_cast<std::uint32_t>(x / 5 + y) % 2));
                }
            }
            break;
        default:  // roof
            for (int y = 0; y < 24 * s; ++y)
                c.Rect(12 * s - y / 2 - 1, y, y + 2, 1, SampleRamp(ramp, 2 + static_cast<std::uint32_t>(y / 4) % 3));
            break;
    }
}

void DrawEffect(Canvas& c, std::uint32_t effect, std::uint32_t step, double scale = 1.0) {
    const std::uint32_t ramp = Hash(effect, 5) % kSampleRampCount;
    const int cx = c.width / 2, cy = c.height / 2;
    const int radius = static_cast<int>((6 + static_cast<int>(step) * 6) * scale * c.width / 96);
    const int points = 5 + static_cast<int>(effect % 4);
    for (int k = 0; k < points; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / points + effect;
        const int x = cx + static_cast<int>(std::lround(std::cos(angle) * radius));
        const int y = cy + static_cast<int>(std::lround(std::sin(angle) * radius));
        c.Line(cx, cy, x, y, SampleRamp(ramp, 6), 1);
        c.Ellipse(x, y, 3, 3, SampleRamp(ramp, 7));
    }
    const int core = std::max(2, static_cast<int>((10 - static_cast<int>(step)) * scale));
    c.Ellipse(cx, cy, core, core, kWhite);
}

void DrawDeadSign(Canvas& c, std::uint32_t frame) {
    const int rise = static_cast<int>(frame) * 3;
    c.Rect(kFootX - 7, kFootY - 24, 14, 24, kLightGrey);
    c.Ellipse(kFootX, kFootY - 24, 7, 5, kLightGrey);
    c.Rect(kFootX - 1, kFootY - 26, 2, 12, kDarkGrey), c.Rect(kFootX - 5, kFootY - 22, 10, 2, kDarkGrey);
    c.Ellipse(kFootX + 8, kFootY - 30 - rise, 4, 5, kWhite);
    c.Outline();
}

// `saddled`: the HD package's version, with a saddle (or a lamp on a vehicle) that the classic frame lacks.
void DrawMount(Canvas& c, std::uint32_t look, std::uint32_t pose, bool saddled = false) {
    const int facing = static_cast<int>((pose / 5) % 4);
    const int step = static_cast<int>(pose % 5);
    const std::uint32_t ramp = Hash(look, 9) % kSampleRampCount;
    const int side = facing == 3 ? -1 : 1;
    if (look == kSampleUfoEffectLook) {  // an engine jet, pointing behind the UFO's facing, longer at each step
        const int jet = static_cast<int>(pose % 3);
        constexpr int kBehindX[4] = {0, -1, 0, 1};
        constexpr int kBehindY[4] = {1, 0, -1, 0};
        const int bx = kBehindX[(pose / 3) % 4], by = kBehindY[(pose / 3) % 4];
        const int length = 8 + 3 * jet;
        for (int k = length; k >= 0; --k) {
            const int r = std::max(1, 4 - k / 4);
            c.Ellipse(32 + bx * k, 48 + by * k, r, r, SampleRamp(ramp, static_cast<std::uint32_t>(7 - k * 4 / length)));
        }
        c.Ellipse(32, 48, 2, 2, kWhite);
    } else if (look == kSampleUfoFramesLook || look == kSampleUfoFramesLook + 1) {  // the UFO's sequences
        c.Ellipse(32, 44 - (pose % 3), 26, 8, kMetal);
        c.Ellipse(32, 40 - (pose % 3), 12, 8, SampleRamp(ramp, 6));
        for (int k = -2; k <= 2; ++k) c.Set(32 + k * 9, 46 - static_cast<int>(pose % 3), SampleRamp(pose, 7));
        if (saddled) c.Rect(30, 33 - static_cast<int>(pose % 3), 4, 2, kWhite);
    } else if (look == kSampleBajajFramesLook || look == kSampleBajajFramesLook + 1) {  // the bajaj's cab
        c.Rect(10, 24, 40, 26, SampleRamp(ramp, 4));
        c.Rect(14, 28, 14, 10, kLightGrey);
        for (int wheel : {16, 44}) c.Ellipse(wheel, 52, 5, 5, kDarkGrey);
        if (saddled) c.Rect(46, 30, 3, 3, kGold);
    } else {  // a four-legged mount
        const int lift = step == 1 ? -2 : step == 2 ? 2 : 0;
        for (int leg : {-12, -6, 6, 12}) c.Rect(32 + leg, 44 + (leg > 0 ? lift : -lift), 3, 14, SampleRamp(ramp, 2));
        c.Ellipse(32, 40, 18, 8, SampleRamp(ramp, 4));
        if (facing == 1 || facing == 3)
            c.Ellipse(32 + side * 20, 30, 5, 7, SampleRamp(ramp, 5));
        else
            c.Ellipse(32, 28 + (facing == 2 ? 0 : 4), 6, 6, SampleRamp(ramp, 5));
        if (saddled) {
            c.Rect(25, 31, 14, 4, kRed);
            c.Rect(25, 35, 14, 1, kGold);
            c.Line(32, 36, 32, 42, kGold);
        }
    }
    c.Outline();
}

// A costume over the body: shoulder plates and a cape in the costume's colours.
void DrawArmor(Canvas& c, std::uint32_t design, std::uint32_t pose) {
    const Facing f = FacingOf(pose);
    const std::uint32_t ramp = Hash(design, 13) % kSampleRampCount;
    c.Rect(kFootX - 11, kFootY - 31, 6, 4, kGold), c.Rect(kFootX + 5, kFootY - 31, 6, 4, kGold);
    if (f.direction == 0)
        c.Rect(kFootX - 8, kFootY - 28, 16, 22, SampleRamp(ramp, 3));  // the cape from behind
    else
        c.Rect(kFootX - 2, kFootY - 26, 4, 10, SampleRamp(ramp, 6));
    c.Outline();
}

// The layers of a classic character stand on the frame origin with their feet, where the drawing code puts the
// character's point.
bool IsCharacterLayer(SamplePicture picture) {
    switch (picture) {
        case SamplePicture::Body:
        case SamplePicture::BowBody:
        case SamplePicture::Head:
        case SamplePicture::Crown:
        case SamplePicture::Emote:
        case SamplePicture::Sword:
        case SamplePicture::Spear:
        case SamplePicture::Bow:
        case SamplePicture::Fan:
        case SamplePicture::Shield:
        case SamplePicture::WeaponMotion:
        case SamplePicture::Armor:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::uint32_t SampleHash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

std::vector<Palette> MakeSamplePalettes(const SampleSpriteSet& set, std::vector<PaletteCycleRanges>& ranges) {
    std::vector<Palette> palettes;
    ranges.assign(set.palettes, {});
    const std::uint32_t seed =
        Hash(static_cast<std::uint32_t>(set.picture), static_cast<std::uint32_t>(set.epf.size()));
    for (std::uint32_t p = 0; p < set.palettes; ++p) {
        palettes.push_back(MakeSamplePalette(seed + p));
        if (set.picture == SamplePicture::Head || set.picture == SamplePicture::Emote) {
            std::copy_n(&palettes.back().colors[16], 8, &palettes.back().colors[kFaceSkinFirst]);  // skin 16..23
        }
        if (set.picture == SamplePicture::FloorTile || set.picture == SamplePicture::ExtensionFloorTile) {
            ranges[p].push_back({SampleRamp(kWaterRamp, 0), SampleRamp(kWaterRamp, 7)});
        }
    }
    return palettes;
}

EpfFrameSpec DrawSampleFrame(const SampleSpriteSet& set, std::uint32_t look, std::uint32_t pose) {
    Canvas c(set.canvas_width, set.canvas_height);
    const std::uint32_t frame = look * set.poses + pose;
    switch (set.picture) {
        case SamplePicture::FloorTile:
            DrawTile(c, frame, false);
            return WholeCanvas(c);
        case SamplePicture::ExtensionFloorTile:
            DrawTile(c, frame, true);
            return WholeCanvas(c);
        case SamplePicture::ObjectTile:
            DrawObjectTile(c, frame, false);
            return WholeCanvas(c);
        case SamplePicture::ExtensionObjectTile:
            DrawObjectTile(c, frame, true);
            return WholeCanvas(c);
        case SamplePicture::Body:
            DrawBody(c, look, pose);
            break;
        case SamplePicture::BowBody:
            DrawBody(c, look, 52 + pose);
            break;
        case SamplePicture::Rider: {
            // Rider outfits are drawn at twice the resolution of the body poses 80 to 91 they stand for.
            Canvas body(c.width / 2, c.height / 2);
            DrawBody(body, look, kFirstRidingPose + pose);
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x)
                    c.Set(x, y, body.pixels[static_cast<std::size_t>((y / 2) * body.width + x / 2)]);
            }
            break;
        }
        case SamplePicture::Head:
            DrawHead(c, look, pose);
            break;
        case SamplePicture::Crown:
            DrawCrown(c, look, pose);
            break;
        case SamplePicture::Sword:
        case SamplePicture::Spear:
        case SamplePicture::Bow:
        case SamplePicture::Fan:
        case SamplePicture::Shield:
            DrawWeapon(c, set.picture, look, pose);
            break;
        case SamplePicture::WeaponMotion: {
            // Eight designs for each weapon kind, in the order sword, spear, bow, fan; 12 frames of four facings.
            constexpr SamplePicture kKinds[4] = {SamplePicture::Sword, SamplePicture::Spear, SamplePicture::Bow,
                                                 SamplePicture::Fan};
            DrawWeapon(c, kKinds[(look / 8) % 4], look, pose);
            DrawEffect(c, look, 0, 0.25);
            break;
        }
        case SamplePicture::Armor:
            DrawArmor(c, look, pose);
            break;
        case SamplePicture::CostumeEffect:
            DrawEffect(c, look, pose % 4);
            break;
        case SamplePicture::DeadSign:
            DrawDeadSign(c, pose);
            break;
        case SamplePicture::Emote:
            DrawHead(c, look, 0, static_cast<int>(pose));
            break;
        case SamplePicture::Creature:
            DrawCreature(c, look, pose);
            break;
        case SamplePicture::Mount:
            DrawMount(c, look, pose);
            break;
        case SamplePicture::Item:
            DrawItem(c, look);
            break;
        case SamplePicture::Effect:
            DrawEffect(c, look, pose);
            break;
    }
    if (set.picture == SamplePicture::Rider) return Cropped(c, 2 * kFootX, 2 * kFootY);  // BODY point p is 2p + 1
    if (set.picture == SamplePicture::Mount || set.picture == SamplePicture::Creature) {
        return Cropped(c, kBeastFootX, kBeastFootY);
    }
    // The dead sign rises from the dying creature's head: its foot is the point the scene places.
    if (set.picture == SamplePicture::DeadSign) return Cropped(c, kFootX, kFootY);
    // A spell effect is centred on the point it is played at: an entity's feet or a cell's centre.
    if (set.picture == SamplePicture::Effect) return Cropped(c, c.width / 2, c.height / 2);
    return IsCharacterLayer(set.picture) ? Cropped(c, kFootX, kFootY) : Cropped(c);
}

EpfFrameSpec DrawSampleHdMountFrame(const SampleSpriteSet& set, std::uint32_t look, std::uint32_t pose) {
    Canvas c(set.canvas_width, set.canvas_height);
    DrawMount(c, look, pose, true);
    return Cropped(c, kBeastFootX, kBeastFootY);
}

std::vector<std::uint8_t> DrawSampleGhost(std::uint32_t& width, std::uint32_t& height) {
    width = kSampleGhostFrameWidth * 8;
    height = kSampleGhostHeight;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    for (std::uint32_t frame = 0; frame < 8; ++frame) {
        const double sway = std::sin(frame * std::numbers::pi / 4.0) * 3.0;
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < kSampleGhostFrameWidth; ++x) {
                // A pale sheet: round top, wavy hem, two dark eyes.
                const double dx = x - (kSampleGhostFrameWidth / 2.0 + sway * y / height);
                const double top = 14.0;
                const bool head = y < top && dx * dx + (y - top) * (y - top) < 13.0 * 13.0;
                const bool sheet =
                    y >= top && std::fabs(dx) < 13.0 && y < height - 3 + 3 * std::sin((x + frame * 2) * 0.8);
                if (!head && !sheet) continue;
                const bool eye = y >= 9 && y <= 12 && (std::fabs(dx + 4) < 1.5 || std::fabs(dx - 4) < 1.5);
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + frame * kSampleGhostFrameWidth + x) * 4];
                const std::uint8_t level = eye ? 40 : static_cast<std::uint8_t>(235 - y);
                p[0] = level, p[1] = level, p[2] = static_cast<std::uint8_t>(eye ? 60 : 255);
                p[3] = static_cast<std::uint8_t>(eye ? 255 : 200);
            }
        }
    }
    return rgba;
}
