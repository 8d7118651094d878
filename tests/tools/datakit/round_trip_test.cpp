// Every writer of the data kit against its reader: what is written is what is read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "client/data/archives/dat_archive.h"
#include "client/data/sprites/effect_table.h"
#include "client/data/sprites/epf_frame.h"
#include "client/data/sprites/sprite_bank.h"
#include "client/data/sprites/sprite_tables.h"
#include "common/ascii_case.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/effect_table_writer.h"
#include "tools/datakit/epf_writer.h"
#include "tools/datakit/palette_writer.h"
#include "tools/datakit/sprite_table_writer.h"
#include "tools/datakit/table_cipher_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes the low byte of each draw and moves the caller's generator on, so two calls give different
// bytes. Each test seeds its own generator with a fixed number, so a failing run repeats exactly.
Bytes RandomBytes(std::mt19937& random, std::size_t size) {
    Bytes out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(random());
    return out;
}

// A palette as a reader makes it: index 0 transparent, every other opaque.
Palette RandomPalette(std::mt19937& random) {
    Palette p;
    for (unsigned n = 0; n < 256; ++n) {
        // A braced list is evaluated left to right, so the draws fall to red, green and blue in a
        // fixed order and a seed gives the same palette with any compiler.
        p.colors[n] = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                       static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(n == 0 ? 0 : 255)};
    }
    return p;
}

// Compares alpha as well as colour, so a reader that left index 0 opaque would fail even with the
// right red, green and blue.
bool SamePalette(const Palette& a, const Palette& b) {
    for (unsigned n = 0; n < 256; ++n) {
        const PaletteColor &x = a.colors[n], &y = b.colors[n];
        if (x.r != y.r || x.g != y.g || x.b != y.b || x.a != y.a) return false;
    }
    return true;
}

TEST(RoundTrip, Archive) {
    TempFolder temp;
    std::mt19937 random(1);
    // The second name has 13 characters, the longest this test expects to be accepted; the refused
    // list below goes one further.
    std::vector<DatArchiveFile> files = {{"BODY.EPF", RandomBytes(random, 3000)},
                                         {"ThirteenChars", RandomBytes(random, 1)},
                                         {"x", RandomBytes(random, 17)}};
    std::string error;
    ASSERT_TRUE(SaveDatArchive(temp / "t.dat", files, error)) << error;
    DatArchive archive;
    ASSERT_TRUE(OpenDatArchive(archive, temp / "t.dat", error)) << error;
    EXPECT_EQ(GetDatEntryCount(archive), files.size());
    for (const DatArchiveFile& file : files) {
        EXPECT_EQ(ReadDatEntry(archive, file.name, error), file.bytes) << file.name;
        // Entries are keyed by the lower-case name but keep the spelling they were written with:
        // "BODY.EPF" is found under "body.epf" and still says "BODY.EPF". A missing key makes at()
        // throw, which fails the test.
        EXPECT_EQ(archive.entries.at(LowerAscii(file.name)).name, file.name);
    }

    Bytes out;
    // In order: no files at all, a name of 14 characters, an empty name, and a file without bytes.
    // The writer must turn each down, not write an archive that cannot be read back.
    for (const std::vector<DatArchiveFile>& refused :
         {std::vector<DatArchiveFile>{}, {{"FOURTEENCHARSX", {1}}}, {{"", {1}}}, {{"empty", {}}}}) {
        EXPECT_FALSE(WriteDatArchive(refused, out, error));
    }
}

TEST(RoundTrip, PaletteFiles) {
    std::mt19937 random(2);
    // The two bytes of a range are drawn independently, so the first may be larger than the
    // second; the reader has to hand back such pairs unchanged.
    auto ranges_of = [&](std::size_t count) {
        PaletteCycleRanges r;
        for (std::size_t i = 0; i < count; ++i) {
            r.push_back({static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())});
        }
        return r;
    };
    struct Case {
        std::size_t palettes;
        std::vector<std::size_t> ranges;  // per palette; empty: no range lists given
        std::size_t expected_size;
    };
    // The sizes follow one rule. A lone palette without ranges is 256 colours of 4 bytes, 1024 in
    // all, whether its range list is empty or not given. Otherwise each palette takes 1056 bytes
    // plus 2 for each range: 22 ranges give 1056 + 44 = 1100, and the three palettes with 0, 255
    // and 4 ranges give 3 * 1056 + 2 * 259.
    for (const Case& c : {Case{1, {}, 1024}, Case{1, {0}, 1024}, Case{1, {22}, 1100}, Case{1, {23}, 1102},
                          Case{3, {0, 255, 4}, 3 * 1056 + 2 * 259}, Case{2, {}, 2112}}) {
        SCOPED_TRACE(std::to_string(c.palettes) + " palettes");
        std::vector<Palette> palettes;
        std::vector<PaletteCycleRanges> ranges;
        for (std::size_t i = 0; i < c.palettes; ++i) palettes.push_back(RandomPalette(random));
        for (std::size_t count : c.ranges) ranges.push_back(ranges_of(count));
        Bytes file;
        std::string error;
        ASSERT_TRUE(WritePaletteFile(palettes, ranges, file, error)) << error;
        EXPECT_EQ(file.size(), c.expected_size);
        std::vector<Palette> read;
        std::vector<PaletteCycleRanges> read_ranges;
        // The range lists are an optional output, asked for by pointer. One list per palette is
        // expected back, even from a file written without ranges, since the loop below indexes
        // them by palette.
        ASSERT_TRUE(ParsePaletteFile(file, read, error, &read_ranges)) << error;
        ASSERT_EQ(read.size(), palettes.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_TRUE(SamePalette(read[i], palettes[i])) << i;
            // Cases written without range lists leave `ranges` empty, so it must not be indexed;
            // their palettes have to read back with no ranges.
            const std::size_t count = ranges.empty() ? 0 : ranges[i].size();
            ASSERT_EQ(read_ranges[i].size(), count);
            for (std::size_t k = 0; k < count; ++k) {
                EXPECT_EQ(read_ranges[i][k].first, ranges[i][k].first);
                EXPECT_EQ(read_ranges[i][k].second, ranges[i][k].second);
            }
        }
    }
    Bytes file;
    std::string error;
    // Refused here: a file without palettes, one range list for two palettes, and a list of 256
    // ranges, one more than the 255 that pass above.
    EXPECT_FALSE(WritePaletteFile({}, {}, file, error));
    EXPECT_FALSE(WritePaletteFile({Palette{}, Palette{}}, {ranges_of(1)}, file, error));
    EXPECT_FALSE(WritePaletteFile({Palette{}, Palette{}}, {ranges_of(256), {}}, file, error));
}

TEST(RoundTrip, EpfFrames) {
    std::mt19937 random(3);
    const Palette palette = RandomPalette(random);
    std::vector<EpfFrameSpec> frames;
    for (int i = 0; i < 20; ++i) {
        const auto w = static_cast<std::int16_t>(1 + random() % 30), h = static_cast<std::int16_t>(1 + random() % 30);
        // The remainder is unsigned, so it is cast before 10 is taken off; otherwise 3 - 10 would
        // wrap round. Edges start between -10 and 49, which puts some frames partly or wholly off
        // the 40 x 30 canvas, and their pixels must survive that.
        const auto left = static_cast<std::int16_t>(static_cast<int>(random() % 60) - 10);
        const auto top = static_cast<std::int16_t>(static_cast<int>(random() % 60) - 10);
        // The edges go in as top, left, bottom, right, with bottom and right exclusive: top 5 and
        // height 3 give bottom 8. The index count must be exactly width times height.
        frames.push_back({top, left, static_cast<std::int16_t>(top + h), static_cast<std::int16_t>(left + w),
                          RandomBytes(random, static_cast<std::size_t>(w * h))});
    }
    frames.push_back({0, 0, 0, 0, RandomBytes(random, 40 * 30)});  // whole canvas
    Bytes epf;
    std::string error;
    ASSERT_TRUE(WriteEpf(40, 30, frames, epf, error)) << error;
    ASSERT_EQ(GetEpfFrameCount(epf), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        ArgbImage image;
        // The grayscale decode carries the palette index in the low byte of each pixel, which lets
        // the stored indices be compared without a palette in between.
        ASSERT_TRUE(DecodeEpfFrameGrayscale(epf, i, image, error)) << error;
        // Stops the test on a wrong size, as the loop below indexes both arrays by the same
        // position.
        ASSERT_EQ(image.pixels.size(), frames[i].indices.size());
        for (std::size_t p = 0; p < image.pixels.size(); ++p) {
            ASSERT_EQ(image.pixels[p] & 0xFF, frames[i].indices[p]);
        }
        ASSERT_TRUE(DecodeEpfFrame(epf, i, palette, image, error, 0, true));
        const std::uint8_t index = frames[i].indices[0];
        const PaletteColor& c = palette.colors[index];
        // Index 0 must come out as a wholly zero pixel, not just a transparent one that keeps its
        // colour. Other indices are packed as opaque ARGB: red 1, green 2, blue 3 gives
        // 0xFF010203.
        EXPECT_EQ(image.pixels[0], index == 0 ? 0u : (0xFF000000u | (c.r << 16) | (c.g << 8) | c.b));
    }

    // The extended header when the frames do not fit a 16-bit count.
    std::vector<EpfFrameSpec> many(70000, EpfFrameSpec{0, 0, 1, 1, {9}});
    // Only the last frame holds 77, the others hold 9. A count or frame number cut to 16 bits
    // would turn 69999 into 4463 and show 9, so the check below would notice.
    many[69999].indices = {77};
    ASSERT_TRUE(WriteEpf(0, 0, many, epf, error)) << error;
    EXPECT_EQ(GetEpfFrameCount(epf), 70000u);
    ArgbImage image;
    ASSERT_TRUE(DecodeEpfFrameGrayscale(epf, 69999, image, error)) << error;
    EXPECT_EQ(image.pixels[0] & 0xFF, 77u);

    EXPECT_FALSE(WriteEpf(8, 8, many, epf, error));  // an extended file has no canvas
    // A 2 x 2 frame needs four indices and gets three; the line after it offers no frames at all.
    EXPECT_FALSE(WriteEpf(8, 8, {EpfFrameSpec{0, 0, 2, 2, {1, 2, 3}}}, epf, error));
    EXPECT_FALSE(WriteEpf(8, 8, {}, epf, error));
}

// A repeated frame costs one frame record and decodes as the drawn frame it names, edges and all.
TEST(RoundTrip, EpfRepeatedFrames) {
    std::mt19937 random(5);
    // The first frame runs from row -4 to 2 and column -3 to 1, so it has 6 x 4 = 24 indices and
    // starts off the canvas. The second has zero edges and covers the whole 8 x 8 canvas with 64.
    const std::vector<EpfFrameSpec> drawn = {{-4, -3, 2, 1, RandomBytes(random, 24)},
                                             {0, 0, 0, 0, RandomBytes(random, 64)}};
    std::vector<EpfFrameSpec> frames = drawn;
    // The last field is `same_as`: frame 2 repeats frame 1 and frame 3 repeats frame 0. Repeats
    // carry no indices and leave their edges at zero.
    frames.push_back({0, 0, 0, 0, {}, 1});
    frames.push_back({0, 0, 0, 0, {}, 0});
    Bytes alone, epf;
    std::string error;
    ASSERT_TRUE(WriteEpf(8, 8, drawn, alone, error)) << error;
    ASSERT_TRUE(WriteEpf(8, 8, frames, epf, error)) << error;
    // Growth by exactly two records shows that the pixels of the repeated frames were not stored a
    // second time.
    EXPECT_EQ(epf.size(), alone.size() + 2 * kEpfFrameRecordSize);
    for (const auto& [repeat, original] : {std::pair{2, 1}, std::pair{3, 0}}) {
        ArgbImage shown, expected;
        ASSERT_TRUE(DecodeEpfFrameGrayscale(epf, repeat, shown, error)) << error;
        ASSERT_TRUE(DecodeEpfFrameGrayscale(epf, original, expected, error)) << error;
        EXPECT_EQ(shown.pixels, expected.pixels) << repeat;
        // The repeats were given zero edges, so matching offsets prove that the position comes
        // from the frame they name. Frame 3 shows this best, as its original lies at negative
        // edges.
        EXPECT_EQ(shown.offset_x, expected.offset_x) << repeat;
        EXPECT_EQ(shown.offset_y, expected.offset_y) << repeat;
    }

    // A repeat names an earlier frame that has pixels of its own, and has none itself.
    std::vector<EpfFrameSpec> itself = frames, later = frames, chained = frames, painted = frames;
    // Four ways to break the rule, each in its own copy: frame 2 names itself, frame 2 names the
    // later frame 3, an added frame 4 names frame 2, which is itself a repeat, and frame 2 both
    // names a frame and has an index of its own.
    itself[2].same_as = 2;
    later[2].same_as = 3;
    chained.push_back({0, 0, 0, 0, {}, 2});
    painted[2].indices = {7};
    const std::vector<EpfFrameSpec>* wrong[] = {&itself, &later, &chained, &painted};
    for (std::size_t k = 0; k < std::size(wrong); ++k) EXPECT_FALSE(WriteEpf(8, 8, *wrong[k], epf, error)) << k;
}

TEST(RoundTrip, SpriteTables) {
    std::vector<std::uint16_t> frame_palettes;
    std::string error;
    ASSERT_TRUE(ParseFramePaletteTable(WriteFramePaletteTable({4, 0, 0x7FFF, 2}), frame_palettes, error));
    EXPECT_EQ(frame_palettes, (std::vector<std::uint16_t>{4, 0, 0x7FFF, 2}));

    std::vector<std::uint16_t> icons;
    // The pairs are item and icon and need not be in order: item 2 gets 9 and item 0 gets 1. The 4
    // sets the length of the result, and items without a pair read as 0, which gives 1, 0, 9, 0.
    ASSERT_TRUE(ParseItemTable(WriteItemTable({{2, 9}, {0, 1}}), 4, 10, error, icons)) << error;
    EXPECT_EQ(icons, (std::vector<std::uint16_t>{1, 0, 9, 0}));

    // Four looks of 20 frames each, which is why the reader below is told of 80 frames and 4
    // palettes; the last look starts at 60 and the highest palette is 3.
    CharacterPartTable table{{0, 20, 40, 60}, {3, 0, 1, 3}};
    CharacterPartTable read;
    ASSERT_TRUE(
        ParseCharacterPartTable(WriteCharacterPartTableOf(table), 80, 4, read.first_frames, read.palettes, error))
        << error;
    EXPECT_EQ(read.first_frames, table.first_frames);
    EXPECT_EQ(read.palettes, table.palettes);

    std::mt19937 random(4);
    // Encoding and then decoding must give back the same bytes at the same length, from a table of
    // just 4 bytes up to one of 400.
    for (std::size_t size : {4u, 8u, 400u}) {
        const Bytes plain = RandomBytes(random, size);
        Bytes decoded;
        ASSERT_TRUE(DecodeEncryptedTable(EncodeEncryptedTable(plain), decoded, error));
        EXPECT_EQ(decoded, plain);
    }
}

TEST(RoundTrip, EffectTable) {
    EffectTable table;
    // The numbers are out of order on purpose of the check below: animations are compared by
    // position, so the writer and reader must keep the order given and not sort by number. They
    // also set the overlay lengths, n % 7, to 5, 3 and 6 frames.
    for (std::uint32_t n : {40u, 3u, 1000u}) {
        EffectAnimation a;
        a.number = n;
        // Cast before the subtraction so that number 3 gives -1 and not a huge unsigned value; 40
        // and 1000 both give 0.
        a.overlay_loop_start = static_cast<std::int32_t>(n % 3) - 1;
        a.overlay_loop_end = 5;
        a.scene_loop_start = 0;
        a.scene_loop_end = -7;
        for (std::uint32_t i = 0; i < n % 7; ++i) {
            // The first frame has sprite frame -1, so the sign must survive. Opacities are
            // multiples of 0.25, which a float holds exactly, so they can be compared for equality
            // below.
            a.overlay_frames.push_back({static_cast<std::int32_t>(i) - 1, i * 10, 0.25f * static_cast<float>(i), i});
        }
        // Values at the edge of their types: an infinite opacity and an `extra` with all bits set
        // must pass through without being clamped or refused.
        a.scene_frames.push_back({1234, 0, std::numeric_limits<float>::infinity(), 0xFFFFFFFFu});
        table.animations.push_back(a);
    }
    EffectTable read;
    std::string error;
    ASSERT_TRUE(ParseEffectTable(WriteEffectTable(table), read, error)) << error;
    ASSERT_EQ(read.animations.size(), table.animations.size());
    for (std::size_t i = 0; i < read.animations.size(); ++i) {
        const EffectAnimation &x = read.animations[i], &y = table.animations[i];
        EXPECT_EQ(x.number, y.number);
        EXPECT_EQ(x.overlay_loop_start, y.overlay_loop_start);
        EXPECT_EQ(x.overlay_loop_end, y.overlay_loop_end);
        EXPECT_EQ(x.scene_loop_start, y.scene_loop_start);
        EXPECT_EQ(x.scene_loop_end, y.scene_loop_end);
        ASSERT_EQ(x.overlay_frames.size(), y.overlay_frames.size());
        for (std::size_t f = 0; f < x.overlay_frames.size(); ++f) {
            EXPECT_EQ(x.overlay_frames[f].sprite_frame, y.overlay_frames[f].sprite_frame);
            EXPECT_EQ(x.overlay_frames[f].duration_ms, y.overlay_frames[f].duration_ms);
            EXPECT_EQ(x.overlay_frames[f].opacity, y.overlay_frames[f].opacity);
            EXPECT_EQ(x.overlay_frames[f].extra, y.overlay_frames[f].extra);
        }
        EXPECT_EQ(x.scene_frames[0].extra, 0xFFFFFFFFu);
        EXPECT_TRUE(std::isinf(x.scene_frames[0].opacity));
    }
}

}  // namespace
