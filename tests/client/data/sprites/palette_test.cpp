/*
 * Exercises the PAL parser and the arithmetic of colour cycling. Files of up to 1100 bytes are
 * read as a single palette taken from the last 1024 bytes; longer ones are searched for marked
 * blocks, with a fallback to one palette at offset 32. The helpers tag the green channel, so a
 * test can tell which palette a colour came from. Palettes and cycling ranges come back as
 * parallel lists.
 */
#include "client/data/sprites/palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// 256 colour entries whose entry n is (n, tag, 255 - n, 0x77): the tag tells which palette a colour came from.
Bytes Colors(std::uint8_t tag) {
    Bytes out;
    for (unsigned n = 0; n < 256; ++n) {
        out.insert(out.end(), {static_cast<std::uint8_t>(n), tag, static_cast<std::uint8_t>(255 - n), 0x77});
    }
    return out;
}

Bytes Block(std::uint8_t tag, const std::vector<PaletteCycleRange>& ranges) {
    // A block is the marker, a range count at offset 24, pairs of bytes from offset 32 and then
    // 1024 colour bytes. Its length is therefore 32 + 2 * ranges + 1024. The 0xEE filler stands in
    // bytes the parser has to ignore.
    Bytes out = {'D', 'L', 'P', 'a'};
    out.resize(24, 0xEE);
    out.push_back(static_cast<std::uint8_t>(ranges.size()));
    out.resize(32, 0xEE);
    for (const auto& r : ranges) out.insert(out.end(), {r.first, r.second});
    Bytes colors = Colors(tag);
    out.insert(out.end(), colors.begin(), colors.end());
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Widening to int makes the pairs easy to compare and lets a failed check print numbers.
std::vector<std::pair<int, int>> Pairs(const PaletteCycleRanges& ranges) {
    std::vector<std::pair<int, int>> out;
    for (const auto& r : ranges) out.emplace_back(r.first, r.second);
    return out;
}

TEST(Palette, SinglePaletteFormTakesColoursFromTheEnd) {
    struct Case {
        const char* what;
        Bytes file;
        std::uint8_t tag;
        std::vector<std::pair<int, int>> ranges;
    };
    // 1080 - 1024 leaves a head of 56 bytes, exactly enough for 12 pairs: 32 + 12 * 2 = 56.
    Bytes head_1080(56, 0);
    head_1080[24] = 12;
    for (int i = 0; i < 24; ++i) head_1080[32 + i] = static_cast<std::uint8_t>(100 + i);
    Bytes head_lies(56, 0);
    head_lies[24] = 13;  // 13 ranges would need 58 head bytes
    const std::vector<Case> cases = {
        {"1024 bytes", Colors(1), 1, {}},
        {"1100 bytes", Concat({Bytes(76, 9), Colors(2)}), 2, {}},
        {"1056 bytes: head has no room", Concat({Bytes(32, 9), Colors(3)}), 3, {}},
        {"1080 bytes with 12 ranges",
         Concat({head_1080, Colors(4)}),
         4,
         {{100, 101},
          {102, 103},
          {104, 105},
          {106, 107},
          {108, 109},
          {110, 111},
          {112, 113},
          {114, 115},
          {116, 117},
          {118, 119},
          {120, 121},
          {122, 123}}},
        {"range count past the head", Concat({head_lies, Colors(5)}), 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Palette> palettes;
        std::vector<PaletteCycleRanges> ranges;
        std::string error;
        ASSERT_TRUE(ParsePaletteFile(c.file, palettes, error, &ranges));
        ASSERT_EQ(palettes.size(), 1u);
        // There is one range list per palette even when it is empty, so both lists can share an
        // index.
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_EQ(Pairs(ranges[0]), c.ranges);
        EXPECT_EQ(palettes[0].colors[200].g, c.tag);
        EXPECT_EQ(palettes[0].colors[200].r, 200);
        EXPECT_EQ(palettes[0].colors[200].b, 55);
    }
}

TEST(Palette, AlphaIsFixedWhateverTheFileSays) {
    // Colors writes 0x77 as the fourth byte of each entry; the parser must not use it as alpha.
    Bytes file = Colors(1);
    file[0] = file[1] = file[2] = 0xFF;  // a white index 0 is still transparent
    std::vector<Palette> palettes;
    std::string error;
    ASSERT_TRUE(ParsePaletteFile(file, palettes, error));
    EXPECT_EQ(palettes[0].colors[0].a, 0);
    EXPECT_EQ(palettes[0].colors[0].r, 0xFF);
    EXPECT_EQ(palettes[0].colors[1].a, 255);
    EXPECT_EQ(palettes[0].colors[255].a, 255);
}

TEST(Palette, BlockFormCollectsBlocksUntilOneDoesNotFit) {
    Bytes truncated = Block(3, {{1, 2}});
    // One missing byte is enough for the last block to be left out, while the two blocks before it
    // are kept.
    truncated.resize(truncated.size() - 1);
    // The three leading bytes show that the first block need not start at offset 0.
    const Bytes file = Concat({Bytes{1, 2, 3}, Block(1, {{10, 5}, {5, 10}}), Block(2, {}), truncated});
    std::vector<Palette> palettes;
    std::vector<PaletteCycleRanges> ranges;
    std::string error;
    ASSERT_TRUE(ParsePaletteFile(file, palettes, error, &ranges));
    ASSERT_EQ(palettes.size(), 2u);
    EXPECT_EQ(palettes[0].colors[7].g, 1);
    EXPECT_EQ(palettes[1].colors[7].g, 2);
    ASSERT_EQ(ranges.size(), 2u);
    // The pair 10, 5 is not sorted, because its order gives the direction of cycling.
    EXPECT_EQ(Pairs(ranges[0]), (std::vector<std::pair<int, int>>{{10, 5}, {5, 10}}));
    EXPECT_TRUE(ranges[1].empty());

    // Without the range output the palettes are the same.
    std::vector<Palette> only;
    ASSERT_TRUE(ParsePaletteFile(file, only, error));
    EXPECT_EQ(only.size(), 2u);
}

TEST(Palette, BlockFormFallsBackToOffset32) {
    std::vector<Palette> palettes;
    std::vector<PaletteCycleRanges> ranges;
    std::string error;
    // 1101 bytes without a block: one palette from offset 32.
    ASSERT_TRUE(ParsePaletteFile(Concat({Bytes(32, 0), Colors(7), Bytes(45, 0)}), palettes, error, &ranges));
    ASSERT_EQ(palettes.size(), 1u);
    EXPECT_EQ(palettes[0].colors[9].g, 7);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_TRUE(ranges[0].empty());

    // 1023 is one byte short of 256 * 4. The lists still hold the palette parsed above, so the
    // checks also prove that a failure clears them.
    for (std::size_t size : {0u, 1000u, 1023u}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(ParsePaletteFile(Bytes(size, 1), palettes, error, &ranges));
        EXPECT_EQ(error, "Tidak ada palet yang valid di file PAL.");
        EXPECT_TRUE(palettes.empty());
        EXPECT_TRUE(ranges.empty());
    }
}

TEST(Palette, CyclePeriodIsTheCappedLeastCommonMultiple) {
    struct Case {
        PaletteCycleRanges ranges;
        std::uint64_t period;
    };
    const std::vector<Case> cases = {
        {{}, 1},
        {{{5, 5}}, 1},
        {{{10, 5}}, 6},
        {{{5, 10}}, 6},
        {{{1, 2}, {3, 5}, {6, 9}}, 12},
        {{{0, 15}, {16, 32}}, 256},  // 16 and 17 give 272
        {{{0, 255}}, 256},
    };
    // A range has |first - second| + 1 entries in either direction. Lengths 2, 3 and 4 give a
    // least common multiple of 12, and results above 256 are cut to 256.
    for (const Case& c : cases) EXPECT_EQ(GetCycleRangesPeriod(c.ranges), c.period);
    EXPECT_EQ(GetPaletteCyclePhase(1499, 12), 2u);
    EXPECT_EQ(GetPaletteCyclePhase(6000, 12), 0u);
    // With period 1 there is a single phase, so the time makes no difference.
    EXPECT_EQ(GetPaletteCyclePhase(123456, 1), 0u);
}

}  // namespace
