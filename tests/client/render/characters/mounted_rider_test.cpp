// The mounted rider picture over small index-coded frames (frame points, origin at the feet):
//
//   reference (look 0, pose 80)      look 1, pose 80 (the reference moved one pixel right)
//   y -10..-7  upper body 100        upper body 100        (shared: taken from the standing frame)
//   y  -6..-5  belt 30               belt 30               (kept where the rider covers it)
//   y  -3      seat markers 18 20 21 seat markers          (shared, outside the rider: removed)
//   y  -2..-1  legs 101              legs 60               (its own: kept)
//                                    index 16: a 2 x 2 speck and a 1 x 5 line above, a low index 5 beside the legs
//
// The reference rider covers the reference's rows -10..-5 at twice the resolution. Look 1's standing frame shows
// index 190 + column in every pixel; the reference head rises by (1, 1) from standing to riding.
#include "client/render/characters/mounted_rider.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/render_kit.h"

namespace {

constexpr const char* kInvalid = "Mounted rider requires a valid Classic BODY look and frame 80..91.";
constexpr const char* kEmpty = "Classic mounted rider frame is empty.";

// A frame drawn in frame points: rectangles of indices in a box at (left, top).
struct Sketch {
    std::int16_t left, top;
    std::uint16_t width, height;
    std::vector<std::uint8_t> indices;

    Sketch(std::int16_t l, std::int16_t t, std::uint16_t w, std::uint16_t h)
        : left(l), top(t), width(w), height(h), indices(std::size_t{w} * h, 0) {}

    Sketch& Fill(int x0, int y0, int x1, int y1, std::uint8_t index) {  // [x0, x1) x [y0, y1)
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) indices[std::size_t((y - top) * width + (x - left))] = index;
        }
        return *this;
    }
    KitFrame Frame() const { return {left, top, width, height, 0, indices}; }
};

KitFrame Dot() {
    return {0, 0, 1, 1, 48, {}};
}

Sketch Reference() {
    return Sketch(-6, -12, 12, 12)
        .Fill(-4, -10, 4, -6, 100)
        .Fill(-4, -6, 4, -4, 30)
        .Fill(-2, -3, -1, -2, 18)
        .Fill(0, -3, 1, -2, 20)
        .Fill(2, -3, 3, -2, 21)
        .Fill(-4, -2, 4, 0, 101);
}

Sketch LookOne() {
    return Sketch(-6, -12, 12, 12)
        .Fill(-3, -10, 5, -6, 100)
        .Fill(-3, -6, 5, -4, 30)
        .Fill(-1, -3, 0, -2, 18)
        .Fill(1, -3, 2, -2, 20)
        .Fill(3, -3, 4, -2, 21)
        .Fill(-3, -2, 5, 0, 60)
        .Fill(-6, -12, -4, -10, 16)
        .Fill(1, -12, 6, -11, 16)
        .Fill(-6, -2, -5, -1, 5);
}

struct RiderKit : ::testing::Test {
    RenderWorld w{32, 32};

    void SetUp() override {
        // BODY: looks 0..3 of 104 frames; look 3's riding frame holds only low indices far from the rider.
        KitSprites body;
        body.palettes = 2;
        body.ranges = {{}, {{240, 247}}};  // palette 1 cycles, over indices no frame uses
        for (int f = 0; f < 4 * 104; ++f) body.frames.push_back(Dot());
        body.frames[80] = Reference().Frame();
        body.frames[104 + 80] = LookOne().Frame();
        Sketch standing(-6, -12, 12, 12);
        for (int x = -6; x < 6; ++x) standing.Fill(x, -12, x + 1, 0, std::uint8_t(196 + x));
        body.frames[104] = standing.Frame();
        body.frames[3 * 104 + 80] = Sketch(10, 10, 2, 2).Fill(10, 10, 12, 12, 5).Frame();

        KitSprites heads;
        for (int f = 0; f < 104; ++f) heads.frames.push_back(Dot());
        heads.frames[0] = {-2, -14, 1, 1, 60, {}};
        heads.frames[80] = {-1, -13, 1, 1, 60, {}};

        // Rider frames: look 0's from 0, look 2's ready-made ones from 12.
        KitSprites riders;
        riders.palettes = 2;
        for (int f = 0; f < 24; ++f) riders.frames.push_back(Dot());
        riders.frames[0] = {-8, -20, 16, 12, 5, {}};
        riders.frames[17] = Sketch(-3, -20, 6, 4).Fill(-3, -20, 3, -18, 77).Fill(2, -17, 3, -16, 3).Frame();

        std::string error;
        CharacterPartSlot& body_slot = GetCharacterPart(w.view, CharacterPart::Body);
        CharacterPartSlot& head_slot = GetCharacterPart(w.view, CharacterPart::Head);
        ASSERT_TRUE(MakeKitBank(body, body_slot.bank, error)) << error;
        ASSERT_TRUE(MakeKitBank(heads, head_slot.bank, error)) << error;
        ASSERT_TRUE(MakeKitBank(riders, w.view.rider_bank, error)) << error;
        body_slot.table = {{0, 104, 208, 312}, {0, 1, 0, 1}};
        head_slot.table = {{0}, {0}};
        w.view.rider_outfits = {{0, 0, 12, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}};
    }

    bool Compose(std::int32_t look, std::int32_t pose, ArgbImage& out, std::string& error,
                 std::uint32_t shift = 0) const {
        return ComposeMountedRiderFrame(w.view, look, pose, shift, 0, out, error);
    }
};

// The picture's pixel at frame point (x, y), 0 outside it.
std::uint32_t At(const ArgbImage& picture, int x, int y) {
    const int i = x - picture.offset_x, j = y - picture.offset_y;
    if (i < 0 || j < 0 || i >= int(picture.width) || j >= int(picture.height)) return 0;
    return picture.pixels[std::size_t(j) * picture.width + std::size_t(i)];
}

TEST_F(RiderKit, ComposedFromTheReferenceTheRiderAndTheStandingFrame) {
    ArgbImage out;
    std::string error;
    ASSERT_TRUE(Compose(1, 80, out, error)) << error;
    ASSERT_EQ(out.pixels.size(), std::size_t{out.width} * out.height);
    // Cropped to the upper body, belt and legs (columns -3..4) and the line above (to column 5, row -12); the
    // speck at the left is gone.
    EXPECT_EQ(out.offset_x, -3);
    EXPECT_EQ(out.offset_y, -12);
    EXPECT_EQ(out.width, 9u);
    EXPECT_EQ(out.height, 12u);

    const auto colour = [](int index) { return KitColour(1, std::uint8_t(index)); };
    // Seat (1, 0) and the head's rise (1, 1): the standing frame moved by (2, 1) fills the upper body.
    EXPECT_EQ(At(out, 0, -8), colour(194));
    EXPECT_EQ(At(out, -3, -10), colour(191));
    EXPECT_EQ(At(out, 4, -7), colour(198));
    EXPECT_EQ(At(out, 0, -6), colour(30));   // the belt under the rider
    EXPECT_EQ(At(out, 1, -3), 0u);           // seat markers outside the rider
    EXPECT_EQ(At(out, 0, -1), colour(60));   // its own legs
    EXPECT_EQ(At(out, 3, -12), colour(16));  // five edge pixels stay
    EXPECT_EQ(At(out, -5, -2), 0u);

    ExpectGoldenPicture(out, "mounted_rider_composed");
}

TEST_F(RiderKit, ReadyMadeRiderFrameIsTakenAsItIs) {
    ArgbImage out, expected;
    std::string error;
    ASSERT_TRUE(Compose(2, 85, out, error, 8)) << error;
    ASSERT_TRUE(DecodeBankFrame(w.view.rider_bank, 17, 1, 8, 0, expected, error, true)) << error;
    EXPECT_EQ(out.pixels, expected.pixels);
    EXPECT_EQ(out.offset_x, -3);
    EXPECT_EQ(out.offset_y, -20);
    EXPECT_EQ(out.width, 6u);
    EXPECT_EQ(out.height, 4u);
}

TEST_F(RiderKit, RefusedLooksPosesAndTables) {
    struct Case {
        const char* name;
        std::int32_t look, pose;
        bool empty_riders, empty_heads;
        const char* error;
    };
    const Case cases[] = {
        {"a walking pose", 1, 6, false, false, kInvalid},    {"past the riding poses", 1, 92, false, false, kInvalid},
        {"a negative look", -1, 80, false, false, kInvalid}, {"a look past the table", 4, 80, false, false, kInvalid},
        {"no rider index", 1, 80, true, false, kInvalid},    {"no heads", 1, 80, false, true, kInvalid},
        {"nothing left", 3, 80, false, false, kEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RiderOutfitIndex riders = w.view.rider_outfits;
        CharacterPartTable heads = GetCharacterPart(w.view, CharacterPart::Head).table;
        if (c.empty_riders) w.view.rider_outfits = {};
        if (c.empty_heads) GetCharacterPart(w.view, CharacterPart::Head).table = {};
        ArgbImage out;
        std::string error;
        EXPECT_FALSE(Compose(c.look, c.pose, out, error));
        EXPECT_EQ(error, c.error);
        w.view.rider_outfits = riders;
        GetCharacterPart(w.view, CharacterPart::Head).table = heads;
    }
}

// An index picture of 8 x 8 frame points from (-4, -4), with the given (x, y, index) frame points.
ArgbImage Indices(const std::vector<std::array<int, 3>>& points) {
    std::vector<std::array<std::uint32_t, 3>> spots;
    for (const auto& [x, y, index] : points)
        spots.push_back({std::uint32_t(x + 4), std::uint32_t(y + 4), std::uint32_t(index)});
    return IndexPicture(8, 8, -4, -4, spots);
}

TEST(AlignRiderSeat, MostMarkersLinedUpFirstAmongEquals) {
    const ArgbImage reference = Indices({{0, 0, 18}, {1, 0, 20}, {2, 0, 21}, {-1, 1, 50}});
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> look;
        PixelOffset seat;
    };
    const Case cases[] = {
        {"moved right", {{1, 0, 18}, {2, 0, 20}, {3, 0, 21}}, {1, 0}},
        {"moved up and left", {{-2, -1, 18}, {-1, -1, 20}, {0, -1, 21}}, {-2, -1}},
        {"no marker lines up", {{-4, 3, 21}, {-1, 1, 50}}, {-2, -2}},
        {"more markers win", {{1, 1, 18}, {-1, 0, 20}, {0, 0, 21}}, {-2, 0}},
        {"equals: the first row, then column", {{1, 1, 18}, {2, 0, 20}}, {1, 0}},
        {"only other indices", {{-1, 1, 50}}, {-2, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlignRiderSeat(reference, Indices(c.look)), c.seat);
    }
}

TEST_F(RiderKit, TextureIsKeptUnderItsKeyAndAFailureIsNot) {
    w.world.clock_ms = 1500;  // palette 1 of look 1 cycles over 8 steps: phase 3
    std::uint64_t key = 0;
    SDL_Texture* texture = GetMountedRiderTexture(w.world, w.Renderer(), 1, 80, 16, key);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(key, 80u | 3ull << 32 | 16ull << 40 | 1ull << 48);
    const FramePlacement placement = w.view.textures.mounted_rider.placements.at(key);
    EXPECT_EQ(placement.left, -3);
    EXPECT_EQ(placement.top, -12);
    EXPECT_EQ(placement.width, 9);
    EXPECT_EQ(placement.height, 12);
    EXPECT_EQ(GetMountedRiderTexture(w.world, w.Renderer(), 1, 80, 16, key), texture);
    EXPECT_EQ(w.view.textures.mounted_rider.textures.size(), 1u);

    EXPECT_EQ(GetMountedRiderTexture(w.world, w.Renderer(), 3, 80, 0, key), nullptr);
    EXPECT_EQ(key, 80u | 3ull << 32 | 3ull << 48);
    EXPECT_EQ(w.view.textures.mounted_rider.textures.size(), 1u);
    EXPECT_EQ(GetMountedRiderTexture(w.world, w.Renderer(), 1, 92, 0, key), nullptr);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(GetMountedRiderTexture(w.world, w.Renderer(), 4, 80, 0, key), nullptr);
}

}  // namespace
