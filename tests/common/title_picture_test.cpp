/*
 * Draws the title picture and the icon into plain RGBA buffers and probes a few pixels whose
 * colour or alpha is known. Two drawings are compared whole to show that the result depends on
 * nothing but the size.
 */
#include "common/title_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Pixel {
    int r, g, b, a;
};

// Rows lie top down without padding, four bytes a pixel: (32, 32) in a 64 wide icon starts at byte
// (32 * 64 + 32) * 4 = 8320. The caller must keep x and y inside the picture.
Pixel At(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    const std::uint8_t* p =
        &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(TitlePicture, IsOpaqueRepeatableAndFramesThePanelWhereWindowsCutIt) {
    const int w = kTitlePictureWidth, h = kTitlePictureHeight;
    std::vector<std::uint8_t> first(static_cast<std::size_t>(w) * h * 4), second(first.size());
    DrawTitlePicture(first.data(), w, h);
    DrawTitlePicture(second.data(), w, h);
    EXPECT_EQ(first, second);
    // ASSERT stops at the first bad alpha instead of reporting each pixel.
    for (std::size_t i = 3; i < first.size(); i += 4) ASSERT_EQ(first[i], 255);
    // The frame band (columns 30..49, rows 927..943) is brown away from its gold lines; the middle is parchment.
    Pixel band = At(first, w, 40, 970);
    EXPECT_EQ(band.r, 113);
    EXPECT_EQ(band.g, 53);
    EXPECT_EQ(band.b, 20);
    Pixel top_band = At(first, w, 700, 936);
    EXPECT_EQ(top_band.r, 113);
    Pixel middle = At(first, w, 700, 970);
    EXPECT_GT(middle.r, 200);
    EXPECT_GT(middle.g, 170);
    // The sky is dark at the top.
    EXPECT_LT(At(first, w, 100, 5).r + At(first, w, 100, 5).g, 120);
}

TEST(TitlePicture, IconHasTransparentCornersAndTinySizesAreSafe) {
    std::vector<std::uint8_t> icon(64 * 64 * 4);
    DrawTitleIcon(icon.data(), 64);
    EXPECT_EQ(At(icon, 64, 0, 0).a, 0);
    EXPECT_EQ(At(icon, 64, 32, 32).a, 255);
    // The buffer has room for exactly one pixel.
    std::vector<std::uint8_t> tiny(4, 7);
    DrawTitlePicture(tiny.data(), 1, 1);
    DrawTitleIcon(tiny.data(), 1);
    DrawTitlePicture(nullptr, 0, 0);
    SUCCEED();
}

}  // namespace
