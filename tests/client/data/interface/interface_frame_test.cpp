/*
 * Packs a sample frame and its palette into a temporary Xint.dat, loads it back with
 * LoadInterfaceFrame and compares the pixels with colours worked out from the same sample.
 * FrameFolder builds the archive and lets a test alter the entries before they are packed, which
 * is how the damaged and missing files come about. The remaining tests need no archive: they give
 * WidenInterfaceFrame a picture whose pixels encode their own position, so that every checked
 * target pixel tells which source column it was copied from.
 */
#include "client/data/interface/interface_frame.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tools/datakit/interface_frame_writer.h"
#include "tools/datakit/palette_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The braces widen a channel to unsigned 32 bits before it is shifted; in a plain int, an alpha of
// 128 or more would reach the sign bit.
std::uint32_t Argb(const PaletteColor& c) {
    return std::uint32_t{c.a} << 24 | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

// A data folder whose Xint.dat holds the sample frame; `change` may alter the files before they are packed.
class FrameFolder {
public:
    template <typename Change>
    explicit FrameFolder(Change change) {
        // The members are already constructed when this body runs, so the folder exists before the
        // archive is saved into it.
        MakeSampleInterfaceFrame(picture, palette);
        std::vector<DatArchiveFile> files;
        std::string error;
        // gtest's ASSERT macros return from the function and cannot be used in a constructor, so a
        // failure here is recorded and the test carries on.
        EXPECT_TRUE(WriteInterfaceFrameFiles(picture, palette, files, error)) << error;
        // An entry that belongs to no frame. It makes the archive three entries long, which shows
        // that the reported count covers the whole archive and not only the files the loader
        // needs.
        files.push_back({"OTHER.EPF", {1}});
        change(files);
        EXPECT_TRUE(SaveDatArchive(temp / "Xint.dat", files, error)) << error;
    }
    FrameFolder() : FrameFolder([](std::vector<DatArchiveFile>&) {}) {}

    TempFolder temp;
    // The picture and palette are kept as they were before packing, so that a test can work out
    // the expected colour of a pixel without going through the loader.
    IndexedPicture picture;
    Palette palette;
};

void ReplaceEntry(std::vector<DatArchiveFile>& files, const std::string& name, Bytes bytes) {
    for (DatArchiveFile& file : files) {
        // The bytes are moved into the entry, so the list should hold the name once. A name that
        // is not there changes nothing, and the archive would be packed intact.
        if (file.name == name) file.bytes = std::move(bytes);
    }
}

TEST(InterfaceFrame, LoadsTheFrameThroughTheLastPaletteOfNpal5) {
    FrameFolder folder;
    ArgbImage frame;
    std::uint64_t entries = 0;
    std::string error;
    ASSERT_TRUE(LoadInterfaceFrame(folder.temp.path(), frame, entries, error)) << error;
    EXPECT_EQ(entries, 3u);
    ASSERT_EQ(frame.width, 640u);
    ASSERT_EQ(frame.height, 480u);
    EXPECT_EQ(frame.offset_x, 0);
    // The samples are the first pixel, column 1 of row 1, a pixel of the map window, the last
    // pixel, and column 320 of row 30 in the top band.
    for (std::size_t i : {0u, 641u, 100u * 640 + 200, 479u * 640 + 639, 30u * 640 + 320}) {
        EXPECT_EQ(frame.pixels[i], Argb(folder.palette.colors[folder.picture.indices[i]])) << i;
    }
    EXPECT_EQ(frame.pixels[100 * 640 + 200], 0u);  // the map window stays transparent

    // A longer NPAL5.PAL is read from its last 1024 bytes: one of 1100 bytes from byte 76 on.
    Palette other = folder.palette;
    other.colors[3] = {1, 2, 3, 255};
    Bytes pal;
    ASSERT_TRUE(WritePaletteFile({other}, {}, pal, error));
    // The filler goes in front: 76 + 1024 = 1100 bytes. A reader that started at byte 0 would take
    // the filler for the first colours.
    pal.insert(pal.begin(), 76, 0xAB);
    FrameFolder longer([&](std::vector<DatArchiveFile>& files) { ReplaceEntry(files, "NPAL5.PAL", pal); });
    ASSERT_TRUE(LoadInterfaceFrame(longer.temp.path(), frame, entries, error)) << error;
    EXPECT_EQ(frame.pixels[30 * 640 + 92], 0xFF010203u);  // the top band's colour 3
}

TEST(InterfaceFrame, EachFailureHasItsOwnText) {
    ArgbImage frame;
    // A value no archive here would give, so it shows whether a failed load has touched the count.
    std::uint64_t entries = 7;
    std::string error;
    EXPECT_FALSE(LoadInterfaceFrame("", frame, entries, error));
    EXPECT_EQ(error, "Folder data/client di samping executable tidak ditemukan. Jalankan tools/package_release.ps1.");

    TempFolder empty;
    EXPECT_FALSE(LoadInterfaceFrame(empty.path(), frame, entries, error));
    // `rfind` with position 0 tests the start of the text only; what follows the prefix is left
    // open.
    EXPECT_EQ(error.rfind("Tidak dapat membuka arsip DAT: ", 0), 0u) << error;

    TempFolder garbage;
    garbage.Write("Xint.dat", "not an archive");
    EXPECT_FALSE(LoadInterfaceFrame(garbage.path(), frame, entries, error));
    EXPECT_NE(error.find("arsip DAT"), std::string::npos) << error;
    // Still 7: none of the three loads so far got an archive open.
    EXPECT_EQ(entries, 7u);

    // Relies on the frame picture being the first file written; the check for ": FRAME.EPF" below
    // would fail if that order changed.
    FrameFolder no_frame([](std::vector<DatArchiveFile>& files) { files.erase(files.begin()); });
    EXPECT_FALSE(LoadInterfaceFrame(no_frame.temp.path(), frame, entries, error));
    EXPECT_EQ(error.rfind("File tidak ditemukan di ", 0), 0u) << error;
    EXPECT_NE(error.find(": FRAME.EPF"), std::string::npos) << error;
    EXPECT_EQ(entries, 2u);  // counted as soon as the archive opened

    // With the next case this pins the bound: 1023 bytes are refused and 1024 load, whatever
    // colours they hold.
    FrameFolder short_pal([](std::vector<DatArchiveFile>& files) { ReplaceEntry(files, "NPAL5.PAL", Bytes(1023, 1)); });
    EXPECT_FALSE(LoadInterfaceFrame(short_pal.temp.path(), frame, entries, error));
    EXPECT_EQ(error, "Gagal membaca NPAL5.PAL: File PAL terlalu kecil; minimal 1024 byte.");

    FrameFolder exact_pal([](std::vector<DatArchiveFile>& files) { ReplaceEntry(files, "NPAL5.PAL", Bytes(1024, 1)); });
    EXPECT_TRUE(LoadInterfaceFrame(exact_pal.temp.path(), frame, entries, error)) << error;

    FrameFolder broken_epf([](std::vector<DatArchiveFile>& files) { ReplaceEntry(files, "FRAME.EPF", Bytes(11, 1)); });
    EXPECT_FALSE(LoadInterfaceFrame(broken_epf.temp.path(), frame, entries, error));
    EXPECT_EQ(error, "Gagal membaca FRAME.EPF: File EPF terlalu kecil.");
}

// Every source pixel names its own row and column, so each target pixel shows where it came from.
ArgbImage NumberedPicture(std::uint32_t width, std::uint32_t height) {
    // The offsets are not zero, so the tests can tell an offset that was kept from one that was
    // reset.
    ArgbImage image{width, height, 5, -3, {}};
    image.pixels.resize(std::size_t{width} * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        // The column fills the low 12 bits and the row the bits above, which stays unambiguous for
        // sides up to 4096: column 96 of row 35 is 0xFF023060. The opaque alpha keeps any source
        // pixel from being 0, the value of a cleared one.
        for (std::uint32_t x = 0; x < width; ++x) image.pixels[std::size_t{y} * width + x] = 0xFF000000u | y << 12 | x;
    }
    return image;
}

// Repeats the formula of NumberedPicture for a single pixel; the two must change together.
std::uint32_t Source(std::uint32_t x, std::uint32_t y) {
    return 0xFF000000u | y << 12 | x;
}

TEST(InterfaceFrame, WideningMovesEachRegionToItsPlace) {
    const ArgbImage wide = WidenInterfaceFrame(NumberedPicture(640, 480));
    ASSERT_EQ(wide.width, 704u);
    ASSERT_EQ(wide.height, 480u);
    EXPECT_EQ(wide.offset_x, 0);
    EXPECT_EQ(wide.offset_y, 0);
    auto at = [&](std::uint32_t x, std::uint32_t y) { return wide.pixels[std::size_t{y} * 704 + x]; };

    for (std::uint32_t y = 0; y < 480; ++y) {
        ASSERT_EQ(at(0, y), Source(0, y));
        ASSERT_EQ(at(703, y), Source(639, y));
    }
    // Top band: target column -> source column.
    const std::pair<std::uint32_t, std::uint32_t> top[] = {
        {95, 95},   {96, 96},   {97, 96},   {158, 127}, {159, 127},
        {160, 128}, {337, 305}, {338, 306}, {339, 306}, {400, 306 + 62 * 84 / 116},
        {453, 389}, {454, 390}, {600, 536}};
    // Rows 0 and 69 are the band's first and last. The listed columns fit two stretches that add
    // 32 columns each: 96 to 159 doubles source columns 96 to 127, and 338 to 453 spreads 84
    // columns over 116. Column 400 is 306 + 62 * 84 / 116 = 350, with the division cut. Between
    // the stretches the shift is 32, after them 64.
    for (std::uint32_t y : {0u, 35u, 69u}) {
        for (auto [target, source] : top) EXPECT_EQ(at(target, y), Source(source, y)) << target << "," << y;
    }
    // Below the band: the left part, a repeated 64-column slice, then the right part shifted by 64.
    const std::pair<std::uint32_t, std::uint32_t> lower[] = {
        {419, 419}, {422, 179}, {485, 242}, {486, 422}, {600, 536}};
    // Rows 70 and 371 bound the part beside the map window, and 372 starts the part below it. The
    // repeated slice, target 422 to 485, comes from source columns 179 to 242.
    for (std::uint32_t y : {70u, 200u, 371u, 372u, 479u}) {
        for (auto [target, source] : lower) EXPECT_EQ(at(target, y), Source(source, y)) << target << "," << y;
    }
    // The seam left of the repeated slice is cleared beside the map window only.
    for (std::uint32_t y : {70u, 371u}) {
        EXPECT_EQ(at(420, y), 0u);
        EXPECT_EQ(at(421, y), 0u);
    }
    for (std::uint32_t y : {372u, 479u}) {
        EXPECT_EQ(at(420, y), Source(420, y));
        EXPECT_EQ(at(421, y), Source(421, y));
    }
    // One row above the cleared part column 420 still follows the stretch: 82 * 84 / 116 is 59, so
    // it shows source column 365.
    EXPECT_EQ(at(420, 69), Source(306 + (420 - 338) * 84 / 116, 69));
}

TEST(InterfaceFrame, OnlyExactly640By480IsWidened) {
    // One column too many, one row too few, the widened size itself and an empty picture. Since
    // 704x480 passes through, widening a frame a second time does not change it.
    for (auto [width, height] : {std::pair{641u, 480u}, {640u, 479u}, {704u, 480u}, {0u, 0u}}) {
        const ArgbImage picture = NumberedPicture(width, height);
        const ArgbImage same = WidenInterfaceFrame(picture);
        EXPECT_EQ(same.width, width);
        EXPECT_EQ(same.height, height);
        EXPECT_EQ(same.offset_x, 5);
        EXPECT_EQ(same.offset_y, -3);
        EXPECT_EQ(same.pixels, picture.pixels);
    }
}

}  // namespace
