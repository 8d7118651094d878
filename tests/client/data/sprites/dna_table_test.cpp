/*
 * Checks the parser for DNA tables and the lookups that turn a time into a frame. A table holds
 * definitions with a frame base and a palette, each with blocks of timed frames. The parse tests
 * write a table, damage or patch its bytes and read it back; the timing tests build tables
 * directly. In the file a 4-byte count is followed by the definitions: an 8-byte head, then for
 * each block a 2-byte entry count and nine bytes per entry.
 */
#include "client/data/sprites/dna_table.h"

#include <gtest/gtest.h>

#include "common/byte_order.h"
#include "tools/datakit/dna_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Write(const DnaTable& table) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(WriteDnaTable(table, out, error)) << error;
    return out;
}

// Builds the smallest useful table: definition 0 with block 0 holding the given frames.
DnaTable OneBlock(std::vector<DnaFrame> frames, std::uint32_t base = 0, std::uint16_t palette = 0) {
    DnaTable table;
    table.definitions.push_back({base, palette, {std::move(frames)}});
    return table;
}

// Gathers the result and the three output values of GetDnaFrameAt, so that a test can check one of
// them in a single expression.
struct FrameAt {
    bool found = false;
    std::uint64_t frame = 0;
    std::uint16_t palette = 0;
    std::uint8_t flag = 0;
};

FrameAt At(const DnaTable& table, std::uint64_t definition, std::uint64_t block, std::uint64_t time) {
    FrameAt at;
    at.found = GetDnaFrameAt(table, definition, block, time, at.frame, at.palette, at.flag);
    return at;
}

TEST(DnaTable, RefusesBrokenFilesWithTheirTextAndLeavesTheTableEmpty) {
    // Takes 44 bytes: the count (4), definition 0 with one entry (8 + 2 + 9 = 19), and definition
    // 1 with one entry and an empty second block (8 + 2 + 9 + 2 = 21).
    const Bytes two_definitions = Write(DnaTable{{{1, 2, {{{3, 4, 5}}}}, {6, 7, {{{8, 9, 10}}, {}}}}});
    auto cut = [&](std::size_t size) { return Bytes(two_definitions.begin(), two_definitions.begin() + size); };
    Bytes count_zero = two_definitions;
    WriteLe32(count_zero.data(), 0);
    Bytes count_too_big = two_definitions;
    WriteLe32(count_too_big.data(), 100001);
    Bytes one_more_frame = two_definitions;
    // Definition 1 starts at 4 + 19 = 23, so its first entry count is at 31. Two entries from
    // offset 33 would need 18 bytes, but 11 are left.
    WriteLe16(one_more_frame.data() + 31, 2);  // the second definition's block claims two entries, holds one
    // All of its bytes are present; it is refused for being one entry over the limit of 4096.
    const Bytes block_4097 = Write(OneBlock(std::vector<DnaFrame>(4097)));

    const struct {
        Bytes bytes;
        std::string text;
    } cases[] = {
        {{}, "MONSTER.DNA terlalu kecil."},
        {cut(3), "MONSTER.DNA terlalu kecil."},
        {count_zero, "Jumlah monster di MONSTER.DNA tidak valid."},
        {count_too_big, "Jumlah monster di MONSTER.DNA tidak valid."},
        {cut(4 + 7), "MONSTER.DNA terpotong pada definisi 0."},
        {cut(4 + 8 + 1), "MONSTER.DNA terpotong pada chunk monster."},
        {cut(4 + 8 + 2 + 8), "Jumlah block animasi MONSTER.DNA tidak valid."},
        {one_more_frame, "Jumlah block animasi MONSTER.DNA tidak valid."},
        {block_4097, "Jumlah block animasi MONSTER.DNA tidak valid."},
        {cut(4 + 8 + 2 + 9 + 5), "MONSTER.DNA terpotong pada definisi 1."},
        {cut(two_definitions.size() - 2), "MONSTER.DNA terpotong pada chunk monster."},
    };
    // The cuts hit different parts: 13 bytes leave half an entry count, 22 leave 8 of an entry's 9
    // bytes, 28 leave 5 of the 8 head bytes of definition 1, and size - 2 removes the count of the
    // last, empty block.
    for (const auto& c : cases) {
        // Filled beforehand, so a failed parse has to clear the table and the lookups must find
        // nothing.
        DnaTable table = OneBlock({{1, 1, 1}});
        std::string error;
        EXPECT_FALSE(ParseDnaTable(c.bytes, table, error)) << c.text;
        EXPECT_EQ(error, c.text);
        EXPECT_TRUE(table.definitions.empty());
        EXPECT_FALSE(At(table, 0, 0, 0).found);
        EXPECT_EQ(GetDnaAnimationLength(table, 0, 0), 0u);
    }
}

TEST(DnaTable, ReadsEveryFieldAndIgnoresTheRest) {
    Bytes bytes = Write(DnaTable{{{70000, 0x1234, {{{5, 100, 0x80}, {6, 0, 0x7F}}, {}}}, {9, 1, {}}}});
    // Fill every byte the reader must skip, and add bytes after the last definition.
    bytes[4 + 5] = 0xEE;
    // The two entries of the first block start at 14 and 23. Offsets 4, 5, 7 and 8 within an entry
    // carry nothing the table keeps.
    for (std::size_t entry : {4u + 8 + 2, 4u + 8 + 2 + 9}) {
        for (std::size_t skipped : {4u, 5u, 7u, 8u}) bytes[entry + skipped] = 0xEE;
    }
    bytes.insert(bytes.end(), {1, 2, 3});

    DnaTable table;
    std::string error;
    ASSERT_TRUE(ParseDnaTable(bytes, table, error)) << error;
    ASSERT_EQ(GetDnaDefinitionCount(table), 2u);
    const DnaDefinition& first = table.definitions[0];
    EXPECT_EQ(first.frame_base, 70000u);
    EXPECT_EQ(first.palette, 0x1234);
    ASSERT_EQ(first.blocks.size(), 2u);
    ASSERT_EQ(first.blocks[0].size(), 2u);
    EXPECT_EQ(first.blocks[0][1].frame, 6);
    EXPECT_EQ(first.blocks[0][0].duration, 100);
    EXPECT_EQ(first.blocks[0][0].flag, 0x80);
    EXPECT_TRUE(first.blocks[1].empty());
    EXPECT_TRUE(table.definitions[1].blocks.empty());
}

TEST(DnaTable, AcceptsTheLargestBlock) {
    DnaTable table;
    std::string error;
    EXPECT_TRUE(ParseDnaTable(Write(OneBlock(std::vector<DnaFrame>(4096, {1, 2, 3}))), table, error)) << error;
    // 4096 entries of duration 2 give 8192.
    EXPECT_EQ(GetDnaAnimationLength(table, 0, 0), 4096u * 2);
}

TEST(DnaTable, TimingLoopsOverTheBlockWithZeroDurationsCountingOne) {
    // Each zero duration counts as one step, so the block is 3 long, and time 3 starts again at
    // frame 10. Without this the length would be 0 and there would be nothing to loop over.
    const DnaTable zeros = OneBlock({{10, 0, 1}, {11, 0, 2}, {12, 0, 3}});
    EXPECT_EQ(GetDnaAnimationLength(zeros, 0, 0), 3u);
    const std::uint64_t expected[] = {10, 11, 12, 10, 11};
    for (std::uint64_t t = 0; t < 5; ++t) EXPECT_EQ(At(zeros, 0, 0, t).frame, expected[t]) << t;

    // The block is 100 + 50 = 150 long and its frames are added to base 40. Time 99 is still frame
    // 40, 100 is the first of frame 41, and 150 wraps to 0. The last step needs 64-bit time: it
    // leaves 120, so frame 41, while cut to 32 bits it would leave 56 and give frame 40.
    const DnaTable timed = OneBlock({{0, 100, 7}, {1, 50, 8}}, 40, 3);
    const struct {
        std::uint64_t time;
        std::uint64_t frame;
        std::uint8_t flag;
    } steps[] = {{0, 40, 7}, {99, 40, 7}, {100, 41, 8}, {149, 41, 8}, {150, 40, 7}, {150ull * 1000000007 + 120, 41, 8}};
    for (const auto& step : steps) {
        const FrameAt at = At(timed, 0, 0, step.time);
        ASSERT_TRUE(at.found);
        EXPECT_EQ(at.frame, step.frame) << step.time;
        EXPECT_EQ(at.flag, step.flag) << step.time;
        EXPECT_EQ(at.palette, 3);
    }
}

TEST(DnaTable, MissingBlocksFallBackToBlockZeroButHaveNoLength) {
    DnaTable table = OneBlock({{5, 10, 0}});
    table.definitions[0].blocks.push_back({});               // block 1, empty
    table.definitions.push_back({0, 0, {}});                 // no blocks at all
    table.definitions.push_back({0, 0, {{}, {{9, 1, 0}}}});  // block 0 empty, block 1 not

    EXPECT_EQ(At(table, 0, 7, 0).frame, 5u);
    EXPECT_EQ(At(table, 0, 1, 0).frame, 5u);
    // The length does not fall back as the frame lookup does, so a caller can get a frame from a
    // block whose length is 0.
    EXPECT_EQ(GetDnaAnimationLength(table, 0, 7), 0u);
    EXPECT_EQ(GetDnaAnimationLength(table, 0, 1), 0u);
    EXPECT_EQ(GetDnaAnimationLength(table, 0, 0), 10u);

    EXPECT_FALSE(At(table, 1, 0, 0).found);
    EXPECT_FALSE(At(table, 2, 0, 0).found);
    // The fallback goes to block 0 alone. That one is empty here, so nothing is found, although
    // block 1 has a frame.
    EXPECT_FALSE(At(table, 2, 2, 0).found);
    EXPECT_EQ(At(table, 2, 1, 0).frame, 9u);
    EXPECT_FALSE(At(table, 3, 0, 0).found);
    EXPECT_EQ(GetDnaAnimationLength(table, 3, 0), 0u);
}

TEST(DnaTable, FrameNumbersDoNotWrapAtSixteenBits) {
    const FrameAt at = At(OneBlock({{65535, 1, 0}}, 60000), 0, 0, 0);
    // 60000 + 65535 = 125535; kept in 16 bits it would be 59999.
    EXPECT_EQ(at.frame, 125535u);
    const FrameAt top = At(OneBlock({{65535, 1, 0}}, 0xFFFFFFFFu), 0, 0, 0);
    // The sum is 4295032830, which needs more than 32 bits; wrapped there it would be 65534.
    EXPECT_EQ(top.frame, 0xFFFFFFFFull + 65535);
}

}  // namespace
