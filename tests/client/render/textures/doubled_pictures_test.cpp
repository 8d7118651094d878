// The doubled pictures of the HD pass: a copy through one gives the pixels of the scaled copy, and every copy that
// would not is left to SDL.
#include "client/render/textures/doubled_pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/render/textures/argb_texture.h"
#include "tests/support/software_renderer.h"

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 32;

// Opaque and clear pixels of several colours.
ArgbImage Sprite() {
    ArgbImage picture;
    picture.width = 5;
    picture.height = 4;
    for (std::uint32_t i = 0; i < 20; ++i) {
        picture.pixels.push_back(i % 3 == 0 ? 0x00123456u : 0xFF000000u | (i * 0x0A0B0Cu));
    }
    return picture;
}

// A background with half-clear pixels of many colours, so that a wrong blend shows.
void PaintBackground(SDL_Surface* surface) {
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = static_cast<std::uint32_t>(i) * 0x9E3779B9u | 0x20000000u;
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    return std::memcmp(a->pixels, b->pixels, static_cast<std::size_t>(a->pitch) * a->h) == 0;
}

struct Pair {
    SoftwareRenderer doubled{kWidth, kHeight};
    SoftwareRenderer scaled{kWidth, kHeight};
    SDL_Texture* picture = CreateArgbTexture(doubled.renderer, Sprite());
    SDL_Texture* twice = CreateDoubledTexture(doubled.renderer, Sprite());
    SDL_Texture* reference = CreateArgbTexture(scaled.renderer, Sprite());

    Pair() {
        PaintBackground(doubled.surface);
        PaintBackground(scaled.surface);
        for (SDL_Renderer* renderer : {doubled.renderer, scaled.renderer}) SDL_RenderSetScale(renderer, 2.0f, 2.0f);
    }
    // The same copy on both: through the doubled picture where it may, and as SDL scales it.
    bool Copy(const SDL_Rect& target) {
        const bool through = CanCopyDoubled(doubled.renderer, picture, target);
        CopyWholePicture(doubled.renderer, picture, target, [&] { return twice; });
        SDL_RenderCopy(scaled.renderer, reference, nullptr, &target);
        SDL_RenderFlush(doubled.renderer);
        SDL_RenderFlush(scaled.renderer);
        return through;
    }
};

TEST(DoubledPictures, ACopyThroughTheDoubledPictureGivesTheScaledPixels) {
    Pair pair;
    ASSERT_NE(pair.twice, nullptr);
    EXPECT_TRUE(pair.Copy({3, 2, 5, 4}));
    EXPECT_TRUE(pair.Copy({14, 11, 5, 4}));  // ends on the target's last pixel
    EXPECT_TRUE(SamePixels(pair.doubled.surface, pair.scaled.surface));
}

TEST(DoubledPictures, CopiesThatSdlDrawsOtherwiseKeepTheScaledCopy) {
    struct Case {
        const char* name;
        SDL_Rect target;
        SDL_Rect clip;  // in the renderer's pixels (SDL samples a scaled copy cut on an odd pixel otherwise); none when
                        // empty
        std::uint8_t alpha;
        float scale;
    };
    const Case cases[] = {
        {"reaching past the target", {17, 3, 5, 4}, {}, 255, 2.0f},
        {"starting before the target", {-1, 3, 5, 4}, {}, 255, 2.0f},
        {"cut by the clip on the right", {3, 2, 5, 4}, {0, 0, 11, 16}, 255, 2.0f},
        {"cut by the clip at the top left", {3, 2, 5, 4}, {7, 5, 20, 16}, 255, 2.0f},
        {"with an alpha modulation", {3, 2, 5, 4}, {}, 128, 2.0f},
        {"at another size", {3, 2, 6, 4}, {}, 255, 2.0f},
        {"at another scale", {3, 2, 5, 4}, {}, 255, 3.0f},
    };
    for (const Case& c : cases) {
        Pair pair;
        for (SDL_Renderer* renderer : {pair.doubled.renderer, pair.scaled.renderer}) {
            SDL_RenderSetScale(renderer, c.scale, c.scale);
            if (c.clip.w > 0) {
                SDL_RenderSetScale(renderer, 1.0f, 1.0f);
                SDL_RenderSetClipRect(renderer, &c.clip);
                SDL_RenderSetScale(renderer, c.scale, c.scale);
            }
        }
        SDL_SetTextureAlphaMod(pair.picture, c.alpha);
        SDL_SetTextureAlphaMod(pair.reference, c.alpha);
        EXPECT_FALSE(pair.Copy(c.target)) << c.name;
        EXPECT_TRUE(SamePixels(pair.doubled.surface, pair.scaled.surface)) << c.name;
        float x = 0.0f;
        float y = 0.0f;
        SDL_RenderGetScale(pair.doubled.renderer, &x, &y);
        EXPECT_EQ(x, c.scale) << c.name;
    }
    // Inside a clip that holds the whole copy, the doubled picture serves.
    Pair pair;
    const SDL_Rect clip{2, 1, 8, 8};
    for (SDL_Renderer* renderer : {pair.doubled.renderer, pair.scaled.renderer}) SDL_RenderSetClipRect(renderer, &clip);
    EXPECT_TRUE(pair.Copy({3, 2, 5, 4}));
    EXPECT_TRUE(SamePixels(pair.doubled.surface, pair.scaled.surface));
}

TEST(DoubledPictures, OnlyPicturesOfOpaqueAndClearPixelsAreDoubledAndAFailureIsKept) {
    SoftwareRenderer target;
    ArgbImage half = Sprite();
    half.pixels[7] = 0x80FFFFFFu;
    EXPECT_TRUE(IsOpaqueOrClear(Sprite()));
    EXPECT_FALSE(IsOpaqueOrClear(half));
    EXPECT_EQ(CreateDoubledTexture(target.renderer, half), nullptr);

    SpriteTextureCache cache;
    int decodes = 0;
    const auto decode_half = [&](ArgbImage& picture) {
        ++decodes;
        picture = half;
        return true;
    };
    EXPECT_EQ(GetDoubledTexture(cache, 1, target.renderer, decode_half), nullptr);
    EXPECT_EQ(GetDoubledTexture(cache, 1, target.renderer, decode_half), nullptr);
    EXPECT_EQ(decodes, 1);
    const auto decode_sprite = [](ArgbImage& picture) {
        picture = Sprite();
        return true;
    };
    SDL_Texture* made = GetDoubledTexture(cache, 2, target.renderer, decode_sprite);
    ASSERT_NE(made, nullptr);
    int width = 0;
    int height = 0;
    SDL_QueryTexture(made, nullptr, nullptr, &width, &height);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 8);
    EXPECT_EQ(GetDoubledTexture(cache, 2, target.renderer, decode_sprite), made);
    DestroyTextures(cache);
    EXPECT_TRUE(cache.doubled.empty());
}

}  // namespace
