// Our own stretch of the letterbox against SDL's software renderer doing the same copies (a nearest doubling into a
// target, then a smooth stretch into a surface of the window's format), pixel for pixel; and the kept stretch,
// brought up to date after changes of the picture, against a stretch made afresh.
#include "client/shell/frame/window_stretch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The same seed gives the same picture, so a failure can be repeated. The alpha byte varies like
// the colours, which makes a wrongly handled alpha show too.
std::vector<std::uint32_t> Picture(int width, int height, std::uint32_t seed) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        // Runs of equal pixels, the extremes and every value between.
        if (i % 7 == 0) {
            // The generator's top bit chooses between all ones and all zeros, the values at which
            // rounding or overflow in the blending of neighbours would show.
            pixels[i] = (state >> 31) != 0 ? 0xFFFFFFFFu : 0x00000000u;
        } else {
            // Every third pixel repeats its left neighbour unless the sevenths above took it:
            // pixel 3 copies pixel 2, but pixel 21 is an extreme. Mixing in the higher bits varies
            // the weak low bits of the generator.
            pixels[i] = i % 3 == 0 && i > 0 ? pixels[i - 1] : state ^ (state >> 13);
        }
    }
    return pixels;
}

// What SDL's software renderer makes of the copies the window's presentation does.
std::vector<std::uint32_t> SdlStretch(const std::vector<std::uint32_t>& picture, int width, int height, bool doubled,
                                      int output_width, int output_height, Uint32 window_format) {
    // An empty result stands for a failed setup; FirstDifference then reports the unequal sizes,
    // beside the failure added here.
    std::vector<std::uint32_t> result;
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, output_width, output_height, 32, window_format);
    // The renderer draws straight into this surface, so the surface has to outlive it and its
    // pixels can be read without a read-back call.
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateSoftwareRenderer(window) : nullptr;
    if (renderer == nullptr) {
        ADD_FAILURE() << SDL_GetError();
        if (window != nullptr) SDL_FreeSurface(window);
        return result;
    }
    SDL_Texture* source =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    SDL_UpdateTexture(source, nullptr, picture.data(), width * 4);
    // Without this the varied alpha bytes could blend the picture with what lies below instead of
    // copying it.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    // The scale mode belongs to the texture being read. A doubled picture is read by the nearest
    // doubling, and the smooth mode goes to the intermediate texture; otherwise the source itself
    // is stretched smoothly.
    SDL_SetTextureScaleMode(source, doubled ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_Texture* stretched = source;
    SDL_Texture* twice = nullptr;
    if (doubled) {
        twice = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width * 2, height * 2);
        SDL_SetTextureBlendMode(twice, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(twice, SDL_ScaleModeLinear);
        SDL_SetRenderTarget(renderer, twice);
        SDL_RenderCopy(renderer, source, nullptr, nullptr);
        // Back to the window surface; the final copy would otherwise go into the texture it reads
        // from.
        SDL_SetRenderTarget(renderer, nullptr);
        stretched = twice;
    }
    SDL_RenderCopy(renderer, stretched, nullptr, nullptr);
    // SDL may queue its drawing commands, so they must be carried out before the surface's memory
    // is read.
    SDL_RenderFlush(renderer);
    result.resize(static_cast<std::size_t>(output_width) * static_cast<std::size_t>(output_height));
    for (int y = 0; y < output_height; ++y) {
        // The pitch counts bytes and may be larger than the row's pixels, so each row is found by
        // bytes and copied without padding.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(window->pixels) +
                                                                 static_cast<std::size_t>(y) * window->pitch);
        std::copy(row, row + output_width, result.begin() + static_cast<std::ptrdiff_t>(y) * output_width);
    }
    // The textures go before the renderer, which would free them itself, and the renderer before
    // the surface it draws into.
    if (twice != nullptr) SDL_DestroyTexture(twice);
    SDL_DestroyTexture(source);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(window);
    return result;
}

// Runs the steps in the order the cache needs: prepare the source for these sides, fill it, then
// update. The picture must hold width * height pixels. The result refers into the cache, so the
// next stretch with the same cache changes it.
const std::vector<std::uint32_t>& Stretch(WindowStretchCache& cache, const std::vector<std::uint32_t>& picture,
                                          int width, int height, bool doubled, int output_width, int output_height,
                                          std::uint32_t mask) {
    std::uint32_t* pixels = PrepareStretchSource(cache, width, height);
    std::copy(picture.begin(), picture.end(), pixels);
    EXPECT_TRUE(UpdateWindowStretch(cache, doubled, output_width, output_height, mask));
    return cache.output;
}

// The first differing pixel, for a readable failure.
std::string FirstDifference(const std::vector<std::uint32_t>& ours, const std::vector<std::uint32_t>& theirs,
                            int width) {
    // Sizes come first, so the loop cannot read past the shorter picture.
    if (ours.size() != theirs.size())
        return "sizes " + std::to_string(ours.size()) + " " + std::to_string(theirs.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // Whole words are compared, so a difference in the top byte counts even where the window
        // has no alpha.
        if (ours[i] != theirs[i]) {
            char text[96];
            // The index is turned back into a place: at width 968, index 1000 is 32,1.
            std::snprintf(text, sizeof text, "at %d,%d: %08x, SDL %08x", static_cast<int>(i % width),
                          static_cast<int>(i / width), ours[i], theirs[i]);
            return text;
        }
    }
    // Empty text means equal, which the tests compare with "".
    return "";
}

// A doubled picture counts with twice its sides: 704x480 into 968x660 shrinks 1408x960 by 0.6875,
// while 704x480 into 1408x960 leaves the doubled pixels as they are.
TEST(WindowStretch, GivesSdlsPixelsForEveryLetterboxOfTheGame) {
    const struct {
        int width;
        int height;
        bool doubled;
        int output_width;
        int output_height;
        Uint32 window_format;
    } cases[] = {
        {704, 480, true, 968, 660, SDL_PIXELFORMAT_RGB888},      // the default window
        {704, 480, true, 968, 660, SDL_PIXELFORMAT_ARGB8888},    // a window surface with alpha
        {704, 480, true, 704, 480, SDL_PIXELFORMAT_RGB888},      // halving the doubled picture
        {704, 480, true, 1408, 960, SDL_PIXELFORMAT_RGB888},     // the doubled picture itself
        {704, 480, true, 1581, 1078, SDL_PIXELFORMAT_RGB888},    // an odd upscale
        {704, 480, true, 351, 239, SDL_PIXELFORMAT_RGB888},      // below the logical size
        {1408, 960, false, 1920, 1080, SDL_PIXELFORMAT_RGB888},  // the composed HD picture, full HD
        {1408, 960, false, 968, 660, SDL_PIXELFORMAT_RGB888},   {1408, 960, false, 1000, 683, SDL_PIXELFORMAT_ARGB8888},
        {5, 3, false, 17, 2, SDL_PIXELFORMAT_RGB888},  // small sides, steps before and after the pairs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.doubled ? " doubled" : "") << " -> "
                                        << c.output_width << "x" << c.output_height);
        // The seed follows the output width, so 968 gives 975, and most window sizes get a picture
        // of their own.
        const std::vector<std::uint32_t> picture = Picture(c.width, c.height, 7u + c.output_width);
        // RGB888 leaves the top byte unused, so the mask drops it from our output; with ARGB8888
        // the stretched alpha must match SDL's.
        const std::uint32_t mask = c.window_format == SDL_PIXELFORMAT_RGB888 ? 0x00FFFFFFu : 0xFFFFFFFFu;
        // A new cache for each case, so that no earlier stretch can be reused.
        WindowStretchCache cache;
        const std::vector<std::uint32_t>& ours =
            Stretch(cache, picture, c.width, c.height, c.doubled, c.output_width, c.output_height, mask);
        const std::vector<std::uint32_t> theirs =
            SdlStretch(picture, c.width, c.height, c.doubled, c.output_width, c.output_height, c.window_format);
        EXPECT_EQ(FirstDifference(ours, theirs, c.output_width), "");
    }
}

TEST(WindowStretch, TheKeptStretchFollowsEveryChangeOfThePicture) {
    constexpr int kWidth = 704;
    constexpr int kHeight = 480;
    std::vector<std::uint32_t> picture = Picture(kWidth, kHeight, 3);
    // Gives a reference into the picture, through which the changes below write.
    const auto at = [&](int x, int y) -> std::uint32_t& {
        return picture[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
    };
    WindowStretchCache kept;
    // The first stretch fills the kept cache; the changes below then update it.
    Stretch(kept, picture, kWidth, kHeight, true, 968, 660, 0x00FFFFFFu);
    // The changes are plain function pointers, so their lambdas capture nothing and get the pixel
    // accessor as an argument.
    const struct {
        const char* what;
        void (*change)(const decltype(at)&);
    } changes[] = {
        {"one pixel inside", [](const decltype(at)& px) { px(300, 200) ^= 0x00808080u; }},
        {"the corners",
         [](const decltype(at)& px) {
             // First and last pixels of the picture, where a changed range that is one short at
             // either end would show.
             px(0, 0) = 0xFF123456u;
             px(kWidth - 1, kHeight - 1) = 0xFF654321u;
             px(kWidth - 1, 0) += 1;
             px(0, kHeight - 1) += 1;
         }},
        {"a block over two rows of the stretch",
         [](const decltype(at)& px) {
             // Rows 100 to 139 and columns 14 to 485. x * y is at most 485 * 139 = 67415, so it
             // never reaches the alpha byte.
             for (int y = 100; y < 140; ++y) {
                 for (int x = 14; x < 486; ++x) px(x, y) = 0xFF000000u | static_cast<std::uint32_t>(x * y);
             }
         }},
        {"only the alpha byte", [](const decltype(at)& px) { px(50, 50) ^= 0xFF000000u; }},
        {"a whole column",
         [](const decltype(at)& px) {
             // One pixel in each row, so every row has to be noticed as changed.
             for (int y = 0; y < kHeight; ++y) px(485, y) = 0xFFFFFFFFu;
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // Changes add up: each one is made on the picture the previous ones left, and the kept
        // cache has seen all the earlier states.
        c.change(at);
        const std::vector<std::uint32_t> updated = Stretch(kept, picture, kWidth, kHeight, true, 968, 660, 0x00FFFFFFu);
        WindowStretchCache fresh;
        // The fresh cache has no earlier picture to lean on, so a part the kept one failed to
        // update differs here. Two caches are needed because each result refers into its own.
        EXPECT_EQ(FirstDifference(updated, Stretch(fresh, picture, kWidth, kHeight, true, 968, 660, 0x00FFFFFFu), 968),
                  "");
    }
    // Another window size, the alpha kept, and a picture that is not doubled: each is stretched whole.
    WindowStretchCache fresh;
    // The kept cache last held 968x660 without alpha, so both the output size and the mask change
    // at once.
    EXPECT_EQ(FirstDifference(Stretch(kept, picture, kWidth, kHeight, true, 1000, 700, 0xFFFFFFFFu),
                              Stretch(fresh, picture, kWidth, kHeight, true, 1000, 700, 0xFFFFFFFFu), 1000),
              "");
    // Source sides, output size and mask stay as just before; only the doubling is dropped.
    EXPECT_EQ(FirstDifference(Stretch(kept, picture, kWidth, kHeight, false, 1000, 700, 0xFFFFFFFFu),
                              Stretch(fresh, picture, kWidth, kHeight, false, 1000, 700, 0xFFFFFFFFu), 1000),
              "");
}

// A source side of 1 is refused at the update and leaves the output empty. With a valid source, an
// output side of 0 or of 70000 is refused as well.
TEST(WindowStretch, SidesOutOfRangeKeepNothing) {
    WindowStretchCache cache;
    PrepareStretchSource(cache, 1, 480);
    EXPECT_FALSE(UpdateWindowStretch(cache, false, 968, 660, 0xFFFFFFFFu));
    EXPECT_TRUE(cache.output.empty());
    PrepareStretchSource(cache, 704, 480);
    EXPECT_FALSE(UpdateWindowStretch(cache, true, 968, 0, 0xFFFFFFFFu));
    EXPECT_FALSE(UpdateWindowStretch(cache, true, 70000, 660, 0xFFFFFFFFu));
}

}  // namespace
