// The preview pages pictured in docs/images are the client's own captures of the sample install, made small by
// scripts/doc-images: halved by averaging each 2x2 block when wider than 704 pixels, then reduced to 256 colours.
// Each page-<name>.png is compared with a capture of the page <name> made now and halved the same way, so that a
// change of the drawing or of the sample art cannot leave a picture stale unseen. The colour reduction is not
// repeated here; its error is what the tolerance allows for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/sprites/argb_image.h"
#include "tests/client/startup/staged_install.h"
#include "tests/support/golden_picture.h"

namespace fs = std::filesystem;

namespace {

// A pixel differs when one of its colours is off by more than a tenth of the range, and a page is stale when more
// than one pixel in 4000 (84 of a 704x480 picture) differs. Freshly drawn pages have at most 16 such pixels, all from
// the colour reduction (rare colours merged into a near one); one line of text changed gives about 800, one 20x20
// icon recoloured about 400, the stones of the ring icons one pixel larger 94 on the items page and 229 on the
// market page, and a merchant page left from before its dialog was redrawn 58,695.
constexpr int kColourTolerance = 24;
constexpr std::uint64_t kPixelsPerDifferingPixel = 4000;

// The picture at half its size, each pixel the rounded mean of a 2x2 block, as ImageMagick's "-scale 50%" makes it.
ArgbImage HalvedPicture(const ArgbImage& picture) {
    ArgbImage half;
    half.width = picture.width / 2;
    half.height = picture.height / 2;
    half.pixels.resize(std::size_t{half.width} * half.height);
    for (std::uint32_t y = 0; y < half.height; ++y) {
        for (std::uint32_t x = 0; x < half.width; ++x) {
            const std::size_t top = std::size_t{y} * 2 * picture.width + std::size_t{x} * 2;
            const std::uint32_t block[4] = {picture.pixels[top], picture.pixels[top + 1],
                                            picture.pixels[top + picture.width],
                                            picture.pixels[top + picture.width + 1]};
            std::uint32_t mean = 0;
            for (const int shift : {24, 16, 8, 0}) {
                std::uint32_t sum = 0;
                for (const std::uint32_t argb : block) sum += (argb >> shift) & 0xFF;
                mean |= ((sum + 2) / 4) << shift;
            }
            half.pixels[std::size_t{y} * half.width + x] = mean;
        }
    }
    return half;
}

// How many pixels of two pictures of one size differ by more than `tolerance` in red, green or blue.
std::uint64_t PixelsBeyondTolerance(const ArgbImage& a, const ArgbImage& b, int tolerance) {
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        bool beyond = false;
        for (const int shift : {16, 8, 0}) {
            const int difference =
                static_cast<int>((a.pixels[i] >> shift) & 0xFF) - static_cast<int>((b.pixels[i] >> shift) & 0xFF);
            beyond = beyond || std::abs(difference) > tolerance;
        }
        count += beyond;
    }
    return count;
}

// The docs/images/page-<name>.png pictures, by name.
std::vector<fs::path> PagePictureFiles() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(CheckoutFolder() / "docs" / "images", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("page-") && entry.path().extension() == ".png") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct PageCapture {
    ProgramRun run;
    ArgbImage picture;
    std::string error;  // why the capture could not be read
};

// The capture that scripts/doc-images makes of the page.
PageCapture CaptureDocumentedPage(const StagedInstall& install, const std::string& page) {
    const fs::path bmp = install.Scratch(page + ".bmp");
    PageCapture capture;
    capture.run = install.Run({"--full-ui-demo", "--ui-page", page, "--capture", platform::PathText(bmp)});
    if (capture.run.code == 0) ReadPngPicture(bmp, capture.picture, capture.error);  // it reads BMP files too
    return capture;
}

std::string PageOf(const fs::path& file) {
    return file.stem().string().substr(std::string_view("page-").size());
}

TEST(Documentation, PreviewPagePicturesAreTheClientsCapturesOfToday) {
    const std::vector<fs::path> files = PagePictureFiles();
    ASSERT_FALSE(files.empty()) << "no page-*.png pictures in docs/images";
    // The pages run at once, each on an install of its own. Every install is made before the first run starts: a run
    // started while another thread still writes its copy of the program inherits that file open for writing, and the
    // copy's own run then cannot start ("Text file busy").
    std::vector<std::unique_ptr<StagedInstall>> installs;
    for (std::size_t i = 0; i < files.size(); ++i) installs.push_back(std::make_unique<StagedInstall>());
    std::vector<std::future<PageCapture>> captures;
    for (std::size_t i = 0; i < files.size(); ++i) {
        captures.push_back(
            std::async(std::launch::async, CaptureDocumentedPage, std::cref(*installs[i]), PageOf(files[i])));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = "docs/images/" + files[i].filename().string();
        const std::string page = PageOf(files[i]);
        const PageCapture capture = captures[i].get();
        if (capture.run.code != 0 || !capture.error.empty()) {
            ADD_FAILURE() << "the client could not capture the page " << page << " of " << name << ": " << capture.error
                          << "\n"
                          << capture.run.output;
            continue;
        }
        ArgbImage documented;
        std::string error;
        if (!ReadPngPicture(files[i], documented, error)) {
            ADD_FAILURE() << error;
            continue;
        }
        const bool halved =
            capture.picture.width == documented.width * 2 && capture.picture.height == documented.height * 2;
        const ArgbImage actual = halved ? HalvedPicture(capture.picture) : capture.picture;
        if (actual.width != documented.width || actual.height != documented.height) {
            ADD_FAILURE() << name << " is " << documented.width << "x" << documented.height
                          << ", but the client captures the page " << page << " at " << capture.picture.width << "x"
                          << capture.picture.height << "; scripts/doc-images redraws the pictures";
            continue;
        }
        const std::uint64_t differing = PixelsBeyondTolerance(actual, documented, kColourTolerance);
        const std::uint64_t allowed = actual.pixels.size() / kPixelsPerDifferingPixel;
        EXPECT_LE(differing, allowed) << name << " no longer shows what the client draws: " << differing << " of "
                                      << actual.pixels.size() << " pixels differ from a capture of the page " << page
                                      << " made now by more than " << kColourTolerance << " in a colour (at most "
                                      << allowed << " may); scripts/doc-images redraws the pictures";
    }
}

// The halving averages exactly the four pixels of each block, channel by channel, rounding to the nearest value;
// the count takes the largest difference of the three colours and leaves alpha alone.
TEST(Documentation, PictureHalvingAndDifferenceCount) {
    ArgbImage picture;
    picture.width = 4;
    picture.height = 2;
    picture.pixels = {0xFF000000, 0xFF0A1402, 0xFFFFFFFF, 0xFFFFFFFF,  //
                      0xFF000000, 0xFF000001, 0xFF000000, 0xFFFFFFFF};
    const ArgbImage half = HalvedPicture(picture);
    ASSERT_EQ(half.width, 2u);
    ASSERT_EQ(half.height, 1u);
    EXPECT_EQ(half.pixels, (std::vector<std::uint32_t>{0xFF030501, 0xFFBFBFBF}));

    ArgbImage other = half;
    other.pixels = {0x00030501 + (25u << 8), 0xFFBFBFBF - 24u};
    EXPECT_EQ(PixelsBeyondTolerance(half, other, 24), 1u);
    EXPECT_EQ(PixelsBeyondTolerance(half, other, 25), 0u);
}

}  // namespace
