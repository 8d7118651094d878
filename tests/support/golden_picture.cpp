/*
 * Turns rendered surfaces and PNG files into pictures of 0xAARRGGBB pixels and compares them
 * exactly. A test captures its renderer's surface, crops it if need be, and passes it to
 * ExpectGoldenPicture, which supplies the paths and the update flag and leaves the work to
 * CompareWithGolden. A mismatch leaves an actual and a difference picture in the build tree and
 * fails the test, while an update run overwrites the golden instead. Sheet pictures skip the
 * comparison and are only written out.
 */
#include "tests/support/golden_picture.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/fs.h"
#include "tests/support/build_folders.h"
#include "tools/datakit/png_writer.h"

namespace fs = std::filesystem;

namespace {

// Opaque magenta. Dimmed caps each channel at 63, so a matching pixel can never come out in this
// colour.
constexpr std::uint32_t kDifferent = 0xFFFF00FFu;

// Quarters each colour channel and forces full alpha: 0xFF804020 becomes 0xFF201008.
std::uint32_t Dimmed(std::uint32_t argb) {
    const std::uint32_t r = ((argb >> 16) & 0xFF) / 4, g = ((argb >> 8) & 0xFF) / 4, b = (argb & 0xFF) / 4;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

}  // namespace

ArgbImage CropPicture(const ArgbImage& picture, int left, int top, int width, int height) {
    ArgbImage crop;
    crop.width = static_cast<std::uint32_t>(width);
    crop.height = static_cast<std::uint32_t>(height);
    crop.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = top; y < top + height; ++y) {
        // Index of the row's first wanted pixel: with a picture 10 wide, left 2 and y 3 it is 32.
        // Nothing is clamped, so a rectangle too wide would run on into the next row.
        const auto row = picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width + left;
        crop.pixels.insert(crop.pixels.end(), row, row + width);
    }
    return crop;
}

ArgbImage CapturePicture(const SoftwareRenderer& target) {
    ArgbImage picture;
    SDL_Surface* surface = target.surface;
    // The rows below are copied as raw 32-bit pixels, so any other surface format gives back an
    // empty picture.
    if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return picture;
    picture.width = static_cast<std::uint32_t>(surface->w);
    picture.height = static_cast<std::uint32_t>(surface->h);
    picture.pixels.resize(std::size_t{picture.width} * picture.height);
    SDL_LockSurface(surface);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        // Copied row by row because the surface's pitch, counted in bytes, may be larger than
        // width * 4.
        std::memcpy(picture.pixels.data() + std::size_t{y} * picture.width,
                    static_cast<const std::uint8_t*>(surface->pixels) + std::size_t{y} * surface->pitch,
                    std::size_t{picture.width} * 4);
    }
    SDL_UnlockSurface(surface);
    return picture;
}

// On failure `picture` keeps its old contents and `error` holds the reason.
bool ReadPngPicture(const fs::path& path, ArgbImage& picture, std::string& error) {
    int width = 0, height = 0, channels = 0;
    std::string bytes;
    if (!platform::ReadFileBytes(path, bytes, 256u << 20)) {
        error = "cannot read " + platform::PathText(path);
        return false;
    }
    // The final 4 makes stb_image deliver RGBA whatever the file stores; `channels` receives the
    // file's own count and is not needed.
    stbi_uc* rgba = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (rgba == nullptr) {
        error = "cannot read " + path.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "?");
        return false;
    }
    picture = ArgbImage{};
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    picture.pixels.resize(std::size_t{picture.width} * picture.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const stbi_uc* p = rgba + i * 4;
        // Reorders the bytes R, G, B, A into one ARGB value: 10 20 30 FF (hex) becomes 0xFF102030.
        picture.pixels[i] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    stbi_image_free(rgba);
    return true;
}

GoldenComparison CompareWithGolden(const ArgbImage& actual, const fs::path& golden, const fs::path& output_folder,
                                   bool update) {
    GoldenComparison result;
    std::string error;
    if (update) {
        fs::create_directories(golden.parent_path());
        result.rewritten = WriteArgbImagePng(golden, actual, error);
        // A rewritten golden counts as a match, so an update run passes; a failed write stays
        // unmatched and carries the writer's error.
        result.matched = result.rewritten;
        result.message = result.rewritten ? "rewrote " + golden.string() : error;
        return result;
    }

    ArgbImage expected;
    const bool readable = ReadPngPicture(golden, expected, error);
    // Also false when the golden could not be read. It guards every use of expected.pixels[i]:
    // only with equal sizes does i name the same position in both pictures.
    const bool same_size = readable && expected.width == actual.width && expected.height == actual.height;
    ArgbImage diff;
    diff.width = actual.width;
    diff.height = actual.height;
    diff.pixels.resize(actual.pixels.size());
    std::uint64_t differing = 0;
    std::string first;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
        const std::uint32_t got = actual.pixels[i];
        const bool same = same_size && expected.pixels[i] == got;
        diff.pixels[i] = same ? Dimmed(got) : kDifferent;
        // Only the first differing pixel gets past this line, since differing++ yields 0 just
        // once. Equal pixels and pictures of unequal size stop before the count is touched. For
        // the text, index 25 in a picture 10 wide is (5, 2).
        if (same || !same_size || differing++ != 0) continue;
        first = " the first at (" + std::to_string(i % actual.width) + ", " + std::to_string(i / actual.width) +
                "): golden " + Hex(expected.pixels[i]) + ", actual " + Hex(got) + ";";
    }
    // The first two cases leave `differing` at 0, so they must be tested before the last branch,
    // which takes 0 as a match.
    if (!readable) {
        result.message = error + ";";
    } else if (!same_size) {
        result.message = "the picture is " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
                         ", the golden " + golden.string() + " " + std::to_string(expected.width) + "x" +
                         std::to_string(expected.height) + ";";
    } else if (differing != 0) {
        result.message = std::to_string(differing) + " pixels differ from " + golden.string() + ";" + first;
    } else {
        result.matched = true;
        return result;
    }

    fs::create_directories(output_folder);
    const std::string stem = golden.stem().string();
    const fs::path actual_path = output_folder / (stem + ".actual.png");
    const fs::path diff_path = output_folder / (stem + ".diff.png");
    WriteArgbImagePng(actual_path, actual, error);
    WriteArgbImagePng(diff_path, diff, error);
    result.message += " actual: " + actual_path.string() + "; difference: " + diff_path.string() +
                      "; run the test program with --update-golden to accept the actual picture";
    return result;
}

bool GoldenUpdateRequested() {
    // GoogleTest keeps the arguments given to InitGoogleTest, so main does not have to pass the
    // flag on.
    const std::vector<std::string> arguments = ::testing::internal::GetArgvs();
    return std::find(arguments.begin(), arguments.end(), "--update-golden") != arguments.end();
}

fs::path GoldenFolder() {
    return CheckoutFolder() / "tests" / "golden";
}

fs::path RenderOutputFolder() {
    return BuildFolder() / "tests" / "render-output";
}

void ExpectGoldenPicture(const ArgbImage& actual, std::string_view name) {
    const fs::path golden = GoldenFolder() / (std::string(name) + ".png");
    const GoldenComparison result = CompareWithGolden(actual, golden, RenderOutputFolder(), GoldenUpdateRequested());
    if (result.rewritten) std::printf("golden picture rewritten: %s\n", platform::PathText(golden).c_str());
    // ADD_FAILURE does not end the test, so a test with several pictures reports each mismatch in
    // one run.
    if (!result.matched) ADD_FAILURE() << result.message;
}

fs::path WriteSheetPicture(const ArgbImage& picture, std::string_view name) {
    const fs::path path = RenderOutputFolder() / (std::string(name) + ".png");
    // A folder that cannot be made is reported through the failed write below instead of an
    // exception.
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::string error;
    if (WriteArgbImagePng(path, picture, error)) {
        std::printf("picture for a person to look at: %s\n", platform::PathText(path).c_str());
    } else {
        ADD_FAILURE() << error;
    }
    return path;
}

std::uint64_t CountPixelsOtherThan(const ArgbImage& picture, SDL_Color background, int left, int top, int width,
                                   int height) {
    // The background's own alpha is ignored: a pixel of the same colour that is not fully opaque
    // is counted.
    const std::uint32_t argb =
        0xFF000000u | std::uint32_t{background.r} << 16 | std::uint32_t{background.g} << 8 | background.b;
    std::uint64_t count = 0;
    // The rectangle is clipped to the picture, so it may reach outside: left -2 with width 5
    // covers columns 0 to 2. The sums are 64-bit so that a large width or height cannot overflow
    // int.
    for (int y = std::max(top, 0); y < std::min<std::int64_t>(std::int64_t{top} + height, picture.height); ++y) {
        for (int x = std::max(left, 0); x < std::min<std::int64_t>(std::int64_t{left} + width, picture.width); ++x) {
            count += picture.pixels[std::size_t(y) * picture.width + std::size_t(x)] != argb;
        }
    }
    return count;
}
