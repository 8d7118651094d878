/*
 * Checks how pictures of 32-bit ARGB pixels reach the screen and are prepared for it. Textures are
 * made on a small software renderer and drawn, and the result is read back from its surface, so
 * blending is judged by final pixel values. The bleeding of colour into transparent pixels works
 * on plain pixel lists and needs no renderer. The last test loads the built-in team pages and
 * feeds their decoder bytes it must refuse.
 */
#include "client/render/textures/argb_texture.h"

#include <gtest/gtest.h>

#include <string>

#include "../../../support/software_renderer.h"
#include "client/render/textures/team_pages.h"

namespace {

ArgbImage Picture(std::uint32_t width, std::uint32_t height, std::vector<std::uint32_t> pixels) {
    ArgbImage image;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return image;
}

// The pitch counts bytes per row and may exceed four times the width, so it is divided by 4 to
// step in pixels.
std::uint32_t PixelAt(const SoftwareRenderer& target, int x, int y) {
    return static_cast<const std::uint32_t*>(target.surface->pixels)[y * target.surface->pitch / 4 + x];
}

TEST(CreateArgbTexture, UploadsThePictureWithBlending) {
    SoftwareRenderer target(4, 4);
    // An opaque red pixel, a transparent one and a half-transparent blue one over a green ground.
    const ArgbImage picture = Picture(3, 1, {0xFFFF0000u, 0x00FFFFFFu, 0x800000FFu});
    std::string error;
    SDL_Texture* texture = CreateArgbTexture(target.renderer, picture, &error);
    ASSERT_NE(texture, nullptr) << error;
    int width = 0, height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 1);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);

    SDL_SetRenderDrawColor(target.renderer, 0, 255, 0, 255);
    SDL_RenderClear(target.renderer);
    const SDL_Rect at{0, 0, 3, 1};
    SDL_RenderCopy(target.renderer, texture, nullptr, &at);
    SDL_RenderPresent(target.renderer);
    EXPECT_EQ(PixelAt(target, 0, 0) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(PixelAt(target, 1, 0) & 0xFFFFFFu, 0x00FF00u);
    const std::uint32_t mixed = PixelAt(target, 2, 0);
    // Alpha 0x80 is 128 of 255: the green ground keeps 255 * 127 / 255 = 127 and the blue adds
    // 128. The tolerance of 2 allows for rounding in the blend.
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 127, 2);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 128, 2);
    SDL_DestroyTexture(texture);
}

TEST(CreateArgbTexture, GivesNoTextureAndAReasonForWhatCannotBeUploaded) {
    SoftwareRenderer target(4, 4);
    const ArgbImage cases[] = {
        Picture(0, 0, {}),
        Picture(2, 2, {1, 2, 3}),  // fewer pixels than its size says
        Picture(4, 0, {}),
    };
    for (const ArgbImage& picture : cases) {
        std::string error;
        EXPECT_EQ(CreateArgbTexture(target.renderer, picture, &error), nullptr) << picture.width;
        EXPECT_FALSE(error.empty()) << picture.width;
    }
    // The picture agrees with its size here, so the null renderer alone is the reason; the error
    // argument may be left out.
    EXPECT_EQ(CreateArgbTexture(nullptr, Picture(1, 1, {0})), nullptr);
}

TEST(BleedTransparentPixels, GivesClearPixelsTheAverageOfTheirOpaqueNeighbours) {
    constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kClear = 0x00000000u;
    struct Case {
        const char* name;
        ArgbImage picture;
        std::vector<std::uint32_t> expected;
    };
    // Averages are taken per channel, rounded down, with alpha left at 0. Red and blue give 255 /
    // 2 = 127 (0x7F) each. In the 3x3 case eight neighbours count: four red give 4 * 255 / 8 =
    // 127, one blue gives 255 / 8 = 31 (0x1F), and the three nearly clear black ones add nothing
    // but still divide.
    const Case cases[] = {
        {"between red and blue", Picture(3, 1, {kRed, kClear, kBlue}), {kRed, 0x007F007Fu, kBlue}},
        // The far pixel has only the clear middle one as neighbour in the copy: it stays as it was.
        {"reads from a copy", Picture(3, 1, {kRed, kClear, 0x00123456u}), {kRed, 0x00FF0000u, 0x00123456u}},
        {"eight neighbours, half-transparent ones count",
         Picture(3, 3, {kRed, kRed, kRed, kRed, kClear, kBlue, 0x01000000u, 0x01000000u, 0x01000000u}),
         {kRed, kRed, kRed, kRed, 0x007F001Fu, kBlue, 0x01000000u, 0x01000000u, 0x01000000u}},
        {"no opaque neighbour", Picture(2, 1, {0x00ABCDEFu, kClear}), {0x00ABCDEFu, kClear}},
        {"an empty picture", Picture(0, 0, {}), {}},
    };
    // Bleeding changes the picture in place, so each case is copied out of the const table.
    for (Case c : cases) {
        BleedTransparentPixels(c.picture);
        EXPECT_EQ(c.picture.pixels, c.expected) << c.name;
    }
}

TEST(TeamPages, TheEmbeddedPagesAreOpaqueFramePictures) {
    for (int index = 1; index <= 3; ++index) {
        ArgbImage page;
        ASSERT_TRUE(LoadTeamPage(index, page)) << index;
        EXPECT_EQ(page.width, 704u);
        EXPECT_EQ(page.height, 480u);
        EXPECT_EQ(page.pixels.size(), 704u * 480u);
        EXPECT_EQ(page.pixels[0] >> 24, 0xFFu);
    }
    ArgbImage page;
    // Pages are numbered 1 to 3, so the numbers on either side are refused.
    EXPECT_FALSE(LoadTeamPage(0, page));
    EXPECT_FALSE(LoadTeamPage(4, page));
    const std::uint8_t garbage[] = {'B', 'M', 1, 2, 3};
    EXPECT_FALSE(DecodeTeamPage(garbage, page));
    EXPECT_FALSE(DecodeTeamPage({}, page));
}

}  // namespace
