// The HD pass's copies at twice the size: through a doubled picture or blended here, they give the pixels of SDL's
// scaled copy, and every copy that would not is left to SDL.
#include "client/render/textures/doubled_pictures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "client/render/textures/argb_texture.h"
#include "tests/support/software_renderer.h"

namespace {

// The size is in target pixels. At the scale of 2 it spans 20 by 16 logical units, so a 5 by 4
// copy at (15, 12) ends exactly on the last pixel, while one at x = 17 would end at 22 and reach
// past it.
constexpr int kWidth = 40;
constexpr int kHeight = 32;

// Opaque and clear pixels of several colours.
ArgbImage Sprite() {
    ArgbImage picture;
    picture.width = 5;
    picture.height = 4;
    for (std::uint32_t i = 0; i < 20; ++i) {
        // Clear pixels keep a non-zero colour, so a copy that let the colour of a clear pixel
        // through would show. With i at most 19 no colour byte carries into the next, and the
        // alpha stays 0xFF.
        picture.pixels.push_back(i % 3 == 0 ? 0x00123456u : 0xFF000000u | (i * 0x0A0B0Cu));
    }
    return picture;
}

// Pixels of every alpha and many colours.
ArgbImage HalfClearSprite() {
    ArgbImage picture;
    picture.width = 7;
    picture.height = 5;
    // The unsigned product wraps, which spreads the values over all four channels, alpha included.
    // The two assignments below then make sure that a fully clear and a fully opaque pixel are
    // present.
    for (std::uint32_t i = 0; i < 35; ++i) picture.pixels.push_back((i + 3) * 0x9E3779B9u);
    picture.pixels[4] = 0x00FFFFFFu;
    picture.pixels[5] = 0xFF808080u;
    return picture;
}

// A target texture over a background with half-clear pixels of many colours, so that a wrong blend shows; bound,
// at the scale of 2.
struct Side {
    // Declared before the texture because the texture's initialiser uses this renderer. It is also
    // destroyed after the destructor's body, so the renderer still exists when the texture is
    // released.
    SoftwareRenderer screen{kWidth, kHeight};
    SDL_Texture* target =
        SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);

    Side() {
        std::vector<std::uint32_t> background(kWidth * kHeight);
        // The OR keeps every background alpha at 0x20 or more, so no pixel of the background is
        // fully clear.
        for (int i = 0; i < kWidth * kHeight; ++i)
            background[i] = static_cast<std::uint32_t>(i) * 0x9E3779B9u | 0x20000000u;
        SDL_UpdateTexture(target, nullptr, background.data(), kWidth * 4);
        SDL_SetRenderTarget(screen.renderer, target);
        // SDL gives a newly bound target texture a scale of 1, so the scale has to be set after
        // the binding.
        SDL_RenderSetScale(screen.renderer, 2.0f, 2.0f);
    }
    ~Side() {
        SDL_SetRenderTarget(screen.renderer, nullptr);
        SDL_DestroyTexture(target);
    }
    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;
    // Reads whichever target is bound at the time, so a test that unbinds the texture must take
    // its pixels before that.
    std::vector<std::uint32_t> Pixels() const {
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        SDL_RenderReadPixels(screen.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kWidth * 4);
        return pixels;
    }
};

// Draws one picture onto two identical backgrounds, once through the code under test and once
// through SDL's own scaled copy. Each side has its own renderer and therefore its own texture. The
// members are initialised in order, so the image and both sides must stay above the textures.
// `twice` is null when the image has half-clear pixels.
struct Pair {
    ArgbImage image;
    Side doubled;
    Side scaled;
    SDL_Texture* picture = CreateArgbTexture(doubled.screen.renderer, image);
    SDL_Texture* twice = CreateDoubledTexture(doubled.screen.renderer, image);
    SDL_Texture* reference = CreateArgbTexture(scaled.screen.renderer, image);
    int blends = 0;  // how often the copy asked for the decoded picture

    explicit Pair(ArgbImage from = Sprite()) : image(std::move(from)) {}
    // `twice` is left unmodulated: the tests expect modulated copies to be blended from the
    // decoded picture instead.
    void Modulate(SDL_Color mod) {
        for (SDL_Texture* texture : {picture, reference}) {
            SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
            SDL_SetTextureAlphaMod(texture, mod.a);
        }
    }
    // The same copy on both: the way chosen for it, and as SDL scales it.
    DoubledCopy Copy(const SDL_FRect& target) {
        // The way is asked for before drawing, under the same renderer state that the copy is
        // about to meet.
        const DoubledCopy way = ChooseDoubledCopy(doubled.screen.renderer, picture, target);
        CopyWholePicture(
            doubled.screen.renderer, picture, target, [&] { return twice; },
            [&] {
                ++blends;
                return &image;
            });
        SDL_RenderCopyF(scaled.screen.renderer, reference, nullptr, &target);
        return way;
    }
    // Compares the whole target, so a pixel written outside the copy's rectangle fails as well.
    bool Same() const { return doubled.Pixels() == scaled.Pixels(); }
};

TEST(DoubledPictures, ACopyThroughTheDoubledPictureGivesTheScaledPixels) {
    Pair pair;
    ASSERT_NE(pair.twice, nullptr);
    EXPECT_EQ(pair.Copy({3, 2, 5, 4}), DoubledCopy::kPlain);
    EXPECT_EQ(pair.Copy({15, 12, 5, 4}), DoubledCopy::kPlain);      // ends on the target's last pixel
    // 8.5 and 6.5 become pixels 17 and 13 at the scale of 2.
    EXPECT_EQ(pair.Copy({8.5f, 6.5f, 5, 4}), DoubledCopy::kPlain);  // on whole pixels of the target
    EXPECT_EQ(pair.blends, 0);
    EXPECT_TRUE(pair.Same());
}

TEST(DoubledPictures, ModulatedCopiesAndHalfClearPicturesBlendedHereGiveTheScaledPixels) {
    const struct {
        const char* name;
        bool half_clear;
        SDL_Color mod;
        DoubledCopy way;
    } cases[] = {
        {"an alpha modulation", false, {255, 255, 255, 128}, DoubledCopy::kBlended},
        {"a colour modulation", false, {200, 100, 50, 255}, DoubledCopy::kBlended},
        {"half-clear pixels", true, {255, 255, 255, 255}, DoubledCopy::kPlain},
        {"half-clear pixels, both modulations", true, {10, 250, 128, 77}, DoubledCopy::kBlended},
        {"an alpha modulation of 0", true, {255, 255, 255, 0}, DoubledCopy::kBlended},
    };
    // The unmodulated half-clear case reports kPlain and still counts two blends. The choice is
    // made without the decoded pixels, and as no doubled texture exists for such a picture, the
    // copy falls back to blending.
    for (const auto& c : cases) {
        Pair pair(c.half_clear ? HalfClearSprite() : Sprite());
        pair.Modulate(c.mod);
        const SDL_FRect first{3.5f, 2, static_cast<float>(pair.image.width), static_cast<float>(pair.image.height)};
        EXPECT_EQ(pair.Copy(first), c.way) << c.name;
        // The second copy overlaps the first, so it blends over pixels that the first one
        // produced.
        EXPECT_EQ(pair.Copy({first.x + 2, first.y + 1, first.w, first.h}), c.way) << c.name;  // over the first
        EXPECT_EQ(pair.blends, 2) << c.name;
        EXPECT_TRUE(pair.Same()) << c.name;
    }
}

TEST(DoubledPictures, ABlendHereNeedsATextureTargetAndThePictureOfTheCopysSize) {
    Pair pair;
    const SDL_FRect target{3, 2, 5, 4};
    const std::vector<std::uint32_t> before = pair.doubled.Pixels();
    ArgbImage wider = Sprite();
    // The width of 4 no longer matches the copy's 5. The next refusal comes from the height
    // instead, 5 against the picture's 4.
    wider.width = 4;
    EXPECT_FALSE(BlendDoubled(pair.doubled.screen.renderer, pair.picture, wider, target));
    EXPECT_FALSE(BlendDoubled(pair.doubled.screen.renderer, pair.picture, pair.image, {3, 2, 5, 5}));
    EXPECT_EQ(pair.doubled.Pixels(), before);
    EXPECT_TRUE(BlendDoubled(pair.doubled.screen.renderer, pair.picture, pair.image, target));
    EXPECT_NE(pair.doubled.Pixels(), before);
    SDL_SetRenderTarget(pair.doubled.screen.renderer, nullptr);  // the renderer's own surface
    // The renderer's own surface keeps a scale apart from the texture's. Setting it to 2 leaves
    // the missing texture target as the reason for the refusal.
    SDL_RenderSetScale(pair.doubled.screen.renderer, 2.0f, 2.0f);
    EXPECT_FALSE(BlendDoubled(pair.doubled.screen.renderer, pair.picture, pair.image, target));
}

TEST(DoubledPictures, CopiesThatSdlDrawsOtherwiseKeepTheScaledCopy) {
    struct Case {
        const char* name;
        SDL_FRect target;
        SDL_Rect clip;  // in the renderer's pixels (SDL samples a scaled copy cut on an odd pixel otherwise); none when
                        // empty
        SDL_BlendMode blend;
        float scale;
    };
    // Each case departs from the accepted copy {3, 2, 5, 4} at the scale of 2 in one respect. That
    // copy covers pixels 6 to 16 across and 4 to 12 down, so a clip ending at 11 or starting at
    // (7, 5) cuts it. An x of 3.25 lands on pixel 6.5.
    const Case cases[] = {
        {"reaching past the target", {17, 3, 5, 4}, {}, SDL_BLENDMODE_BLEND, 2.0f},
        {"starting before the target", {-1, 3, 5, 4}, {}, SDL_BLENDMODE_BLEND, 2.0f},
        {"cut by the clip on the right", {3, 2, 5, 4}, {0, 0, 11, 16}, SDL_BLENDMODE_BLEND, 2.0f},
        {"cut by the clip at the top left", {3, 2, 5, 4}, {7, 5, 20, 16}, SDL_BLENDMODE_BLEND, 2.0f},
        {"adding", {3, 2, 5, 4}, {}, SDL_BLENDMODE_ADD, 2.0f},
        {"at another size", {3, 2, 6, 4}, {}, SDL_BLENDMODE_BLEND, 2.0f},
        {"at another scale", {3, 2, 5, 4}, {}, SDL_BLENDMODE_BLEND, 3.0f},
        {"between pixels of the target", {3.25f, 2, 5, 4}, {}, SDL_BLENDMODE_BLEND, 2.0f},
    };
    for (const Case& c : cases) {
        Pair pair;
        for (SDL_Renderer* renderer : {pair.doubled.screen.renderer, pair.scaled.screen.renderer}) {
            SDL_RenderSetScale(renderer, c.scale, c.scale);
            if (c.clip.w > 0) {
                // SDL multiplies a clip by the scale in force when it is set. At 2 an integer
                // rectangle could only reach even pixels, so the clip is set at 1 to allow edges
                // such as 11.
                SDL_RenderSetScale(renderer, 1.0f, 1.0f);
                SDL_RenderSetClipRect(renderer, &c.clip);
                SDL_RenderSetScale(renderer, c.scale, c.scale);
            }
        }
        SDL_SetTextureBlendMode(pair.picture, c.blend);
        SDL_SetTextureBlendMode(pair.reference, c.blend);
        EXPECT_EQ(pair.Copy(c.target), DoubledCopy::kNone) << c.name;
        EXPECT_TRUE(pair.Same()) << c.name;
        // Copying must leave the renderer's scale as it found it.
        float x = 0.0f;
        float y = 0.0f;
        SDL_RenderGetScale(pair.doubled.screen.renderer, &x, &y);
        EXPECT_EQ(x, c.scale) << c.name;
    }
    // Inside a clip that holds the whole copy, the doubled picture serves.
    Pair pair;
    // Set at the scale of 2, so it is in logical units: 2 to 10 across and 1 to 9 down, around a
    // copy that spans 3 to 8 and 2 to 6.
    const SDL_Rect clip{2, 1, 8, 8};
    for (SDL_Renderer* renderer : {pair.doubled.screen.renderer, pair.scaled.screen.renderer}) {
        SDL_RenderSetClipRect(renderer, &clip);
    }
    EXPECT_EQ(pair.Copy({3, 2, 5, 4}), DoubledCopy::kPlain);
    EXPECT_TRUE(pair.Same());
}

TEST(DoubledPictures, OnlyPicturesOfOpaqueAndClearPixelsAreDoubledAndAFailureIsKept) {
    SoftwareRenderer target;
    ArgbImage half = Sprite();
    // A single half-clear pixel is enough to rule the picture out.
    half.pixels[7] = 0x80FFFFFFu;
    EXPECT_TRUE(IsOpaqueOrClear(Sprite()));
    EXPECT_FALSE(IsOpaqueOrClear(half));
    EXPECT_EQ(CreateDoubledTexture(target.renderer, half), nullptr);

    SpriteTextureCache cache;
    int decodes = 0;
    const auto decode_half = [&](ArgbImage& picture) {
        ++decodes;
        picture = half;
        // Decoding succeeds, so the null result comes from the doubling. The second request finds
        // that result under key 1 and does not decode again.
        return true;
    };
    EXPECT_EQ(GetDoubledTexture(cache.doubled, 1, target.renderer, decode_half), nullptr);
    EXPECT_EQ(GetDoubledTexture(cache.doubled, 1, target.renderer, decode_half), nullptr);
    EXPECT_EQ(decodes, 1);
    const auto decode_sprite = [](ArgbImage& picture) {
        picture = Sprite();
        return true;
    };
    SDL_Texture* made = GetDoubledTexture(cache.doubled, 2, target.renderer, decode_sprite);
    ASSERT_NE(made, nullptr);
    int width = 0;
    int height = 0;
    SDL_QueryTexture(made, nullptr, nullptr, &width, &height);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 8);
    // The same pointer shows that the texture was kept under its key and not made anew.
    EXPECT_EQ(GetDoubledTexture(cache.doubled, 2, target.renderer, decode_sprite), made);
    DestroyTextures(cache);
    EXPECT_TRUE(cache.doubled.empty());
}

}  // namespace
