// The golden-picture check of the render test kit, on a private golden folder.
#include "tests/support/golden_picture.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tools/datakit/png_writer.h"

namespace {

namespace fs = std::filesystem;

// Pixel i gets the opaque colour i * 0x010203, so the pixels of a small picture all differ: pixel
// 5 is 0xFF050A0F. A picture stored in the wrong order cannot match by chance.
ArgbImage Picture(std::uint32_t width, std::uint32_t height) {
    ArgbImage picture;
    picture.width = width;
    picture.height = height;
    for (std::uint32_t i = 0; i < width * height; ++i) picture.pixels.push_back(0xFF000000u | i * 0x010203u);
    return picture;
}

ArgbImage Read(const fs::path& path) {
    ArgbImage picture;
    std::string error;
    EXPECT_TRUE(ReadPngPicture(path, picture, error)) << error;
    return picture;
}

TEST(GoldenPictures, AChangedGoldenFailsWithBothPicturesAndIsRewrittenOnRequest) {
    TempFolder folder;
    const fs::path golden = folder / "golden/tiny.png";
    const fs::path output = folder / "output";
    const ArgbImage picture = Picture(4, 3);

    // With the last argument false a missing golden is a failure: the drawn picture is left in the
    // output folder, and no golden appears by itself.
    GoldenComparison missing = CompareWithGolden(picture, golden, output, false);
    EXPECT_FALSE(missing.matched);
    EXPECT_TRUE(fs::exists(output / "tiny.actual.png"));
    EXPECT_FALSE(fs::exists(golden));

    EXPECT_TRUE(CompareWithGolden(picture, golden, output, true).rewritten);
    EXPECT_EQ(Read(golden).pixels, picture.pixels);
    EXPECT_TRUE(CompareWithGolden(picture, golden, output, false).matched);

    ArgbImage changed = picture;
    // Index 5 in a picture four wide is row 5 / 4 = 1, column 5 % 4 = 1; the red byte goes from
    // 0x05 to 0x45.
    changed.pixels[5] ^= 0x00400000u;  // (1, 1)
    std::string error;
    ASSERT_TRUE(WriteArgbImagePng(golden, changed, error)) << error;
    // The first comparison left tiny.actual.png here; without clearing, the check of that file
    // below could pass on the old one.
    fs::remove_all(output);
    const GoldenComparison mismatch = CompareWithGolden(picture, golden, output, false);
    EXPECT_FALSE(mismatch.matched);
    EXPECT_NE(mismatch.message.find("1 pixels differ"), std::string::npos) << mismatch.message;
    EXPECT_NE(mismatch.message.find("(1, 1)"), std::string::npos) << mismatch.message;
    EXPECT_NE(mismatch.message.find((output / "tiny.diff.png").string()), std::string::npos) << mismatch.message;
    EXPECT_EQ(Read(output / "tiny.actual.png").pixels, picture.pixels);
    const ArgbImage diff = Read(output / "tiny.diff.png");
    ASSERT_EQ(diff.pixels.size(), picture.pixels.size());
    for (std::size_t i = 0; i < diff.pixels.size(); ++i) {
        // The marker colour must stand at index 5 and nowhere else, so both a missed and a falsely
        // marked pixel fail.
        EXPECT_EQ(diff.pixels[i] == 0xFFFF00FFu, i == 5) << i;
    }

    // The golden is 4x3, so here the sizes differ and the message has to name the new one.
    const GoldenComparison wider = CompareWithGolden(Picture(5, 3), golden, output, false);
    EXPECT_FALSE(wider.matched);
    EXPECT_NE(wider.message.find("5x3"), std::string::npos) << wider.message;

    EXPECT_TRUE(CompareWithGolden(picture, golden, output, true).rewritten);
    EXPECT_EQ(Read(golden).pixels, picture.pixels);
}

}  // namespace
