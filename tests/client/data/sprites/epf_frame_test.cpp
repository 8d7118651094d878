/*
 * Exercises decoding of EPF frames into ARGB images, and the sprite bank that keeps an EPF file
 * together with its palettes and cycling ranges. Epf builds well-formed files through the writer,
 * while HandMade lays out bytes directly for broken ones. DecodeError wraps the failing decodes
 * and also checks that the image is reset. TestPalette stores the index in the red channel, which
 * lets Drawn read back the colour each pixel received after shifting and cycling.
 */
#include "client/data/sprites/epf_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/data/sprites/sprite_bank.h"
#include "common/byte_order.h"
#include "tools/datakit/epf_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Colour j is (j, 255 - j, 7j); index 0 keeps a green tint so that "drawn with colour 0" differs from "skipped".
Palette TestPalette(std::uint8_t tag = 0) {
    Palette p;
    // Blue is 7j plus the tag, cut to a byte, so palettes with different tags differ in blue:
    // colour 2 has blue 14 with tag 0 and 15 with tag 1. Alpha is 0 for index 0 and 255 elsewhere.
    for (unsigned j = 0; j < 256; ++j) {
        p.colors[j] = {static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(255 - j),
                       static_cast<std::uint8_t>(j * 7 + tag), static_cast<std::uint8_t>(j == 0 ? 0 : 255)};
    }
    return p;
}

std::uint32_t Argb(const Palette& p, unsigned j) {
    const PaletteColor& c = p.colors[j];
    // The casts to 32 bits come before the shifts, since an alpha of 255 shifted by 24 would not
    // fit a signed int. Colour 1 gives 0xFF01FE07, and colour 0 gives 0x0000FF00, which is
    // transparent but not zero.
    return (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

Bytes Epf(std::uint16_t canvas_width, std::uint16_t canvas_height, const std::vector<EpfFrameSpec>& frames) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(WriteEpf(canvas_width, canvas_height, frames, out, error)) << error;
    return out;
}

EpfFrameSpec FrameSpec(std::int16_t left, std::int16_t top, std::int16_t width, std::int16_t height,
                       Bytes indices = {}) {
    // The default fill runs from 1 to 200 and then repeats. It never contains 0, so every pixel of
    // such a frame is drawn.
    if (indices.empty()) {
        for (int i = 0; i < width * height; ++i) indices.push_back(static_cast<std::uint8_t>(1 + i % 200));
    }
    // The arguments come as left, top, width, height, but the record stores top, left, bottom,
    // right: (3, 2, 4, 5) becomes edges 2, 3, 7, 7.
    return {top, left, static_cast<std::int16_t>(top + height), static_cast<std::int16_t>(left + width), indices};
}

// A plain header and one frame record written by hand, for layouts the writer refuses to make.
Bytes HandMade(std::uint16_t count, std::uint16_t canvas_w, std::uint16_t canvas_h, const Bytes& pixels,
               std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right, std::uint32_t start,
               std::uint32_t end) {
    // The header takes 12 bytes, with the pixel length at offset 8. The pixels follow, then one
    // 16-byte record of four edges, start and end. Start and end count from the first pixel byte,
    // not from the start of the file.
    Bytes out;
    AppendLe16(out, count);
    AppendLe16(out, canvas_w);
    AppendLe16(out, canvas_h);
    AppendLe16(out, 0);
    AppendLe32(out, static_cast<std::uint32_t>(pixels.size()));
    out.insert(out.end(), pixels.begin(), pixels.end());
    for (std::int16_t edge : {top, left, bottom, right}) AppendLe16(out, static_cast<std::uint16_t>(edge));
    AppendLe32(out, start);
    AppendLe32(out, end);
    return out;
}

std::string DecodeError(const Bytes& epf, std::uint64_t frame = 0, bool crop = false) {
    ArgbImage image;
    // A width set beforehand makes the check for 0 prove that a failed decode clears the image.
    image.width = 3;
    std::string error;
    EXPECT_FALSE(DecodeEpfFrame(epf, frame, TestPalette(), image, error, 0, crop));
    EXPECT_EQ(image.width, 0u);
    EXPECT_TRUE(image.pixels.empty());
    return error;
}

TEST(EpfFrame, RefusesBrokenFramesWithTheirText) {
    const Bytes pixels(4, 1);
    EXPECT_EQ(DecodeError(Bytes(11, 1)), "File EPF terlalu kecil.");
    Bytes empty_table = HandMade(1, 0, 0, {}, 0, 0, 0, 0, 0, 0);
    // Leaves a header that announces one frame but has no record behind it.
    empty_table.resize(12);
    EXPECT_EQ(DecodeError(empty_table), "Tabel frame EPF terpotong.");
    EXPECT_EQ(DecodeError(HandMade(1, 8, 8, pixels, 0, 0, 2, 2, 0, 4), 1), "Header atau indeks frame EPF tidak valid.");
    Bytes long_pixels = HandMade(1, 8, 8, pixels, 0, 0, 2, 2, 0, 4);
    // Claims 100 pixel bytes where the file has 4, which would put the frame table past the end.
    WriteLe32(long_pixels.data() + 8, 100);
    EXPECT_EQ(DecodeError(long_pixels), "Header atau indeks frame EPF tidak valid.");
    EXPECT_EQ(DecodeError(HandMade(0, 8, 8, pixels, 0, 0, 2, 2, 0, 4)), "Header atau indeks frame EPF tidak valid.");
    // Edges that are all zero stand for the whole canvas, and here the canvas has no size either.
    EXPECT_EQ(DecodeError(HandMade(1, 0, 0, pixels, 0, 0, 0, 0, 0, 4)), "Dimensi frame EPF tidak valid.");
    EXPECT_EQ(DecodeError(HandMade(1, 8, 8, pixels, 2, 0, 1, 2, 0, 4)), "Dimensi frame EPF tidak valid.");
    // A 2x2 frame needs four bytes; the range 4..4 holds none and 1..4 holds three.
    EXPECT_EQ(DecodeError(HandMade(1, 8, 8, pixels, 0, 0, 2, 2, 4, 4)), "Data piksel frame EPF terpotong.");
    EXPECT_EQ(DecodeError(HandMade(1, 8, 8, pixels, 0, 0, 2, 2, 1, 4)), "Data piksel frame EPF terpotong.");
    // The end may reach into the frame table, but not past the file.
    EXPECT_EQ(DecodeError(HandMade(1, 8, 8, pixels, 0, 0, 2, 2, 0, 21)), "Data piksel frame EPF terpotong.");
    ArgbImage image;
    std::string error;
    // The file is 12 + 4 + 16 = 32 bytes long and offsets start after the 12-byte header, so 20 is
    // the largest end that stays inside it.
    EXPECT_TRUE(DecodeEpfFrame(HandMade(1, 8, 8, pixels, 0, 0, 2, 2, 0, 20), 0, TestPalette(), image, error));
}

TEST(EpfFrame, SidesUpTo8192) {
    for (auto [w, h, ok] : {std::tuple{8192, 1, true}, {1, 8192, true}, {8193, 1, false}, {1, 8193, false}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The pixel data always has the exact size, so the side limit alone decides whether the
        // decode succeeds.
        const Bytes pixels(static_cast<std::size_t>(w * h), 5);
        const Bytes epf = HandMade(1, 0, 0, pixels, 0, 0, static_cast<std::int16_t>(h), static_cast<std::int16_t>(w), 0,
                                   static_cast<std::uint32_t>(pixels.size()));
        ArgbImage image;
        std::string error;
        EXPECT_EQ(DecodeEpfFrame(epf, 0, TestPalette(), image, error), ok) << error;
        if (!ok) {
            EXPECT_EQ(error, "Dimensi frame EPF tidak valid.");
        }
    }
}

// A frame that fits inside the canvas yields a canvas-sized image with offset 0. A cropped frame,
// or one that crosses a canvas edge, yields an image of its own size with left and top as offsets.
// Left 7 plus width 4 is 11, one more than the canvas width of 10.
TEST(EpfFrame, PlacementOnTheCanvasOrAsTheFrame) {
    struct Case {
        const char* what;
        EpfFrameSpec frame;
        bool crop;
        std::uint32_t width, height;
        std::int32_t offset_x, offset_y;
        std::uint32_t first_x, first_y;  // where frame pixel (0, 0) lands
    };
    const std::vector<Case> cases = {
        {"inside the canvas", FrameSpec(3, 2, 4, 5), false, 10, 8, 0, 0, 3, 2},
        {"cropped", FrameSpec(3, 2, 4, 5), true, 4, 5, 3, 2, 0, 0},
        {"one pixel past the right edge", FrameSpec(7, 2, 4, 5), false, 4, 5, 7, 2, 0, 0},
        {"negative left", FrameSpec(-2, 1, 4, 5), false, 4, 5, -2, 1, 0, 0},
        {"whole canvas record", EpfFrameSpec{0, 0, 0, 0, Bytes(80, 9)}, false, 10, 8, 0, 0, 0, 0},
    };
    const Palette palette = TestPalette();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArgbImage image;
        std::string error;
        ASSERT_TRUE(DecodeEpfFrame(Epf(10, 8, {c.frame}), 0, palette, image, error, 0, c.crop)) << error;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.offset_x, c.offset_x);
        EXPECT_EQ(image.offset_y, c.offset_y);
        ASSERT_EQ(image.pixels.size(), std::size_t{c.width} * c.height);
        // For the first case this is pixel 2 * 10 + 3 = 23 of the canvas.
        EXPECT_EQ(image.pixels[c.first_y * c.width + c.first_x], Argb(palette, c.frame.indices[0]));
        std::size_t drawn = 0;
        for (std::uint32_t pixel : image.pixels) drawn += pixel != 0;
        EXPECT_EQ(drawn, c.frame.indices.size());  // every frame pixel is opaque, the rest transparent
    }
}

// The canvas is limited to the same kind of size as a frame, but a cropped decode does not build
// it, so the 2x2 frame still comes out.
TEST(EpfFrame, OversizedCanvasIsRefusedUnlessCropped) {
    const Bytes epf = Epf(9000, 10, {FrameSpec(0, 0, 2, 2)});
    EXPECT_EQ(DecodeError(epf), "Dimensi kanvas EPF terlalu besar: 9000x10.");
    ArgbImage image;
    std::string error;
    EXPECT_TRUE(DecodeEpfFrame(epf, 0, TestPalette(), image, error, 0, true));
    EXPECT_EQ(image.width, 2u);
}

// Decodes a 1-row frame of the given indices and returns the colour index each pixel was drawn with.
std::vector<std::uint32_t> Drawn(const Bytes& indices, std::uint8_t shift, const PaletteCycleRanges* ranges,
                                 std::uint64_t phase, int extra_transparent = -1) {
    const Palette palette = TestPalette();
    ArgbImage image;
    std::string error;
    EXPECT_TRUE(DecodeEpfFrame(Epf(0, 0, {FrameSpec(0, 0, static_cast<std::int16_t>(indices.size()), 1, indices)}), 0,
                               palette, image, error, shift, true, ranges, phase, extra_transparent));
    std::vector<std::uint32_t> out;
    // 999 cannot be a byte, so a skipped pixel stays distinct from one drawn with colour 0, whose
    // green keeps the value non-zero.
    for (std::uint32_t pixel : image.pixels) out.push_back(pixel == 0 ? 999u : (pixel >> 16) & 0xFF);  // red = index
    return out;
}

TEST(EpfFrame, ShiftCyclingAndTransparency) {
    using V = std::vector<std::uint32_t>;
    // The shift applies from index 48 upwards and wraps at 256: 47 stays, 48 becomes 56, 250
    // becomes 258 - 256 = 2, and 1 stays.
    EXPECT_EQ(Drawn({47, 48, 250, 1}, 8, nullptr, 0), (V{47, 56, 2, 1}));
    const PaletteCycleRanges backwards = {{10, 5}};
    const PaletteCycleRanges forwards = {{5, 10}};
    // A range written high to low steps downwards: 10 goes to 9, 7 to 6, and 5 wraps to 10. Index
    // 11 lies outside and stays.
    EXPECT_EQ(Drawn({10, 5, 7, 11}, 0, &backwards, 1), (V{9, 10, 6, 11}));
    EXPECT_EQ(Drawn({5, 10, 7, 4}, 0, &forwards, 1), (V{6, 5, 8, 4}));
    EXPECT_EQ(Drawn({5, 10}, 0, &forwards, 6), (V{5, 10}));     // a whole turn
    EXPECT_EQ(Drawn({5, 10}, 0, &forwards, 0), (V{5, 10}));     // phase 0 never cycles
    const PaletteCycleRanges overlapping = {{5, 10}, {8, 20}};  // the first matching range wins
    // 9 lies in both ranges but moves a single step to 10, not two to 11. 15 lies in the second
    // range alone.
    EXPECT_EQ(Drawn({9, 15}, 0, &overlapping, 1), (V{10, 16}));
    // The shift comes first, then the cycle.
    EXPECT_EQ(Drawn({50}, 8, &forwards, 1), (V{58}));
    // 48 is shifted to 56, the start of this range, and one step takes it to 57.
    const PaletteCycleRanges around_shifted = {{56, 60}};
    EXPECT_EQ(Drawn({48}, 8, &around_shifted, 1), (V{57}));
    // Raw 0 and the extra index are skipped.
    EXPECT_EQ(Drawn({0, 7, 8}, 0, nullptr, 0, 7), (V{999, 999, 8}));
}

TEST(EpfFrame, ShiftedOntoZeroDrawsColourZero) {
    ArgbImage image;
    std::string error;
    const Palette palette = TestPalette();
    // 248 + 8 wraps to 0. Transparency is decided on the raw index before the shift, so the pixel
    // is written with palette entry 0 instead of being skipped.
    ASSERT_TRUE(DecodeEpfFrame(Epf(0, 0, {FrameSpec(0, 0, 1, 1, {248})}), 0, palette, image, error, 8, true));
    EXPECT_EQ(image.pixels[0], Argb(palette, 0));
    EXPECT_NE(image.pixels[0], 0u);
}

TEST(EpfFrame, GrayscaleKeepsTheIndexInTheLowByte) {
    ArgbImage image;
    std::string error;
    // The index is repeated in red, green and blue with full alpha, so 48 (0x30) becomes
    // 0xFF303030, while raw 0 stays fully transparent.
    ASSERT_TRUE(DecodeEpfFrameGrayscale(Epf(10, 10, {FrameSpec(2, 3, 3, 1, {0, 48, 255})}), 0, image, error));
    EXPECT_EQ(image.width, 3u);  // always cropped
    EXPECT_EQ(image.offset_x, 2);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0, 0xFF303030u, 0xFFFFFFFFu}));
}

TEST(EpfFrame, ExtendedHeaderCountsFromThePixelData) {
    // This many frames makes the writer use the extended header. The last frame differs from the
    // others, so decoding it proves that the far end of the table is located correctly.
    std::vector<EpfFrameSpec> frames(kEpfExtendedMinFrames, FrameSpec(0, 0, 1, 1, {3}));
    frames.back() = FrameSpec(-1, -1, 1, 1, {200});
    Bytes epf = Epf(0, 0, frames);
    EXPECT_EQ(GetEpfFrameCount(epf), kEpfExtendedMinFrames);
    ArgbImage image;
    std::string error;
    ASSERT_TRUE(DecodeEpfFrame(epf, kEpfExtendedMinFrames - 1, TestPalette(), image, error));
    EXPECT_EQ(image.offset_x, -1);
    EXPECT_EQ(image.pixels[0], Argb(TestPalette(), 200));

    // The extended header keeps its count as 32 bits at offset 12. A count outside the accepted
    // range is reported as 0 frames, and the bank build then refuses the file.
    for (std::uint32_t count : {65535u, 1000001u}) {
        WriteLe32(epf.data() + 12, count);
        EXPECT_EQ(GetEpfFrameCount(epf), 0u);
        SpriteBank bank;
        EXPECT_FALSE(BuildSpriteBank(bank, epf, {TestPalette()}, {}, error, {}));
        EXPECT_EQ(error, "Daftar frame EPF tidak valid.");
    }
    WriteLe32(epf.data() + 12, kEpfMaxFrames);
    EXPECT_EQ(GetEpfFrameCount(epf), kEpfMaxFrames);
    // Byte 6 helps to identify the extended header; once it changes, no frames are counted.
    epf[6] = 'X';
    EXPECT_EQ(GetEpfFrameCount(epf), 0u);
}

TEST(SpriteBank, BuildChecksTheFrameTable) {
    SpriteBank bank;
    std::string error;
    Bytes twelve = HandMade(1, 0, 0, {}, 0, 0, 0, 0, 0, 0);
    twelve.resize(12);
    EXPECT_FALSE(BuildSpriteBank(bank, twelve, {TestPalette()}, {}, error, {}));
    EXPECT_EQ(error, "Daftar frame EPF tidak valid.");
    // A bank needs at least one palette. A file shorter than the 12-byte header gets this same
    // text, not the one about the frame list.
    EXPECT_FALSE(BuildSpriteBank(bank, Epf(4, 4, {FrameSpec(0, 0, 1, 1)}), {}, {}, error, {}));
    EXPECT_EQ(error, "Data EPF atau PAL kosong.");
    EXPECT_FALSE(BuildSpriteBank(bank, Bytes(11, 1), {TestPalette()}, {}, error, {}));
    EXPECT_EQ(error, "Data EPF atau PAL kosong.");
    // The failed builds leave no frames or palettes behind.
    EXPECT_EQ(GetBankFrameCount(bank), 0u);
    EXPECT_EQ(GetBankPaletteCount(bank), 0u);
    // Frame records are only checked when a frame is decoded.
    Bytes bad_record = HandMade(1, 8, 8, Bytes(4, 1), 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(BuildSpriteBank(bank, bad_record, {TestPalette()}, {}, error, {}));
}

TEST(SpriteBank, DecodesWithItsPalettesAndRanges) {
    SpriteBank bank;
    std::string error;
    // List n belongs to palette n. The surplus fourth list is dropped, so the bank keeps as many
    // lists as palettes.
    std::vector<PaletteCycleRanges> ranges = {{}, {{1, 4}, {5, 7}}, {}, {{1, 2}}};  // one list too many
    ASSERT_TRUE(BuildSpriteBank(bank, Epf(0, 0, {FrameSpec(0, 0, 1, 1, {1}), FrameSpec(0, 0, 1, 1, {2})}),
                                {TestPalette(0), TestPalette(1), TestPalette(2)}, {2, 1}, error, ranges));
    EXPECT_EQ(GetBankFrameCount(bank), 2u);
    EXPECT_EQ(GetBankPaletteCount(bank), 3u);
    EXPECT_EQ(bank.cycle_ranges.size(), 3u);
    EXPECT_EQ(GetBankFramePalette(bank, 0), 2u);
    // A frame without an assigned palette falls back to palette 0.
    EXPECT_EQ(GetBankFramePalette(bank, 5), 0u);
    // Ranges 1..4 and 5..7 have 4 and 3 entries, so the colours repeat after 12 steps. A palette
    // without ranges, or one that does not exist, has period 1.
    EXPECT_EQ(GetPaletteCyclePeriod(bank, 1), 12u);
    EXPECT_EQ(GetPaletteCyclePeriod(bank, 2), 1u);
    EXPECT_EQ(GetPaletteCyclePeriod(bank, 7), 1u);

    ArgbImage image;
    ASSERT_TRUE(DecodeBankFrame(bank, 0, 1, 0, 1, image, error, true));
    EXPECT_EQ(image.pixels[0], Argb(TestPalette(1), 2));  // palette 1 cycles 1 -> 2
    ASSERT_TRUE(DecodeBankFrame(bank, 0, 99, 0, 1, image, error, true));
    EXPECT_EQ(image.pixels[0], Argb(TestPalette(0), 1));  // out of range: palette 0, which does not cycle
    // Unlike a palette index, a frame index out of range is an error and has no fallback.
    EXPECT_FALSE(DecodeBankFrame(bank, 2, 0, 0, 0, image, error));
    EXPECT_EQ(error, "Indeks frame EPF di luar batas.");
    ASSERT_TRUE(DecodeEpfFrameGrayscale(bank, 1, image, error));
    EXPECT_EQ(image.pixels[0], 0xFF020202u);
}

TEST(SpriteBank, ColorCodeSelectsAnEightColourRamp) {
    // The result is the first index of a ramp, a multiple of 8: code 11 gives 11 * 8 = 0x58.
    // Larger codes wrap, so 33 lands on ramp 1 and 42 on ramp 10 (0x50).
    EXPECT_EQ(ColorCodeToPaletteIndex(33), 8);
    EXPECT_EQ(ColorCodeToPaletteIndex(11), 0x58);
    EXPECT_EQ(ColorCodeToPaletteIndex(42), 0x50);
    EXPECT_EQ(ColorCodeToPaletteIndex(0), 0);
}

}  // namespace
