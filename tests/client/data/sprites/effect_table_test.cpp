/*
 * Exercises the EFFECT.TBL parser, the lookup by id and the loop arithmetic of a lane. Tables are
 * built in memory, turned into stored bytes by WriteEffectTable, or by Encode when a test needs
 * raw contents, and then parsed back. Each animation has two lanes, overlay and scene, with their
 * own frames and loop bounds. The loop tests work on plain frame lists and need no table.
 */
#include "client/data/sprites/effect_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "client/data/archives/format_keys.h"
#include "common/byte_order.h"
#include "tools/datakit/effect_table_writer.h"
#include "tools/datakit/table_cipher_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Overlay frame i shows sprite i, so a reader can tell whether order survived the round trip.
// Scene frames carry -1 and an extra of 9, values that differ from the overlay ones in every
// field.
EffectAnimation Animation(std::uint32_t number, std::size_t overlay, std::size_t scene) {
    EffectAnimation a;
    a.number = number;
    for (std::size_t i = 0; i < overlay; ++i) a.overlay_frames.push_back({static_cast<std::int32_t>(i), 50, 0.75f, 0});
    for (std::size_t i = 0; i < scene; ++i) a.scene_frames.push_back({-1, 0, 0.0f, 9});
    return a;
}

// The table starts with one animation in it, so the emptiness check proves that a failed parse
// clears old contents.
std::string ParseError(const Bytes& stored) {
    EffectTable table;
    table.animations.push_back(Animation(1, 1, 1));
    std::string error;
    EXPECT_FALSE(ParseEffectTable(stored, table, error));
    EXPECT_TRUE(table.animations.empty());
    return error;
}

Bytes Encode(const Bytes& decoded) {
    return EncodeTableBlocks(decoded, kEffectKey);
}

TEST(EffectTable, RefusesBrokenTablesWithTheirText) {
    // Eight stored bytes carry four decoded ones, as the resizes below rely on, so 12 bytes are
    // not a whole number of blocks. An empty file gets the same text.
    EXPECT_EQ(ParseError(Bytes(12, 0)), "EFFECT.TBL terpotong atau panjang encoding tidak valid.");
    EXPECT_EQ(ParseError(Bytes{}), "EFFECT.TBL terpotong atau panjang encoding tidak valid.");
    // The first decoded word is the animation count. Both 0 and one above the maximum are refused
    // before any animation is read.
    EXPECT_EQ(ParseError(Encode({0, 0, 0, 0})), "Jumlah animasi EFFECT.TBL tidak valid setelah decoding.");
    Bytes too_many;
    AppendLe32(too_many, kMaxEffectAnimations + 1);
    EXPECT_EQ(ParseError(Encode(too_many)), "Jumlah animasi EFFECT.TBL tidak valid setelah decoding.");
    // A count of 1 with nothing behind it runs out at the first animation header.
    EXPECT_EQ(ParseError(Encode({1, 0, 0, 0})), "EFFECT.TBL terpotong pada header animasi.");

    EffectTable table;
    table.animations = {Animation(0, 0, 0)};
    // The writer does not stop this lane, one frame over the limit, so the refusal comes from the
    // parser.
    table.animations[0].scene_frames.resize(kMaxEffectLaneFrames + 1);
    EXPECT_EQ(ParseError(WriteEffectTable(table)), "Jumlah frame satu animasi EFFECT.TBL tidak masuk akal.");

    table.animations = {Animation(0, 2, 1)};
    Bytes stored = WriteEffectTable(table);
    stored.resize(stored.size() - 8);  // the last four decoded bytes, one frame word, are gone
    EXPECT_EQ(ParseError(stored), "EFFECT.TBL terpotong pada daftar frame dua jalur.");
    // Written anew because the previous step shortened the buffer.
    stored = WriteEffectTable(table);
    stored.resize(stored.size() + 8, 0);  // four decoded bytes too many
    EXPECT_EQ(ParseError(stored), "EFFECT.TBL memiliki data sisa setelah seluruh efek dibaca.");
}

TEST(EffectTable, AcceptsEmptyAndLongestLanes) {
    EffectTable written;
    // The lane limit is inclusive: exactly kMaxEffectLaneFrames frames pass in both lanes at once.
    written.animations = {Animation(7, 0, 0), Animation(2, kMaxEffectLaneFrames, kMaxEffectLaneFrames)};
    written.animations[1].overlay_loop_start = 3;
    written.animations[1].overlay_loop_end = 9;
    EffectTable table;
    std::string error;
    ASSERT_TRUE(ParseEffectTable(WriteEffectTable(written), table, error)) << error;
    ASSERT_EQ(table.animations.size(), 2u);
    EXPECT_TRUE(table.animations[0].overlay_frames.empty());
    EXPECT_TRUE(table.animations[0].scene_frames.empty());
    const EffectAnimation& long_one = table.animations[1];
    EXPECT_EQ(long_one.overlay_frames.size(), kMaxEffectLaneFrames);
    EXPECT_EQ(long_one.overlay_frames[42].sprite_frame, 42);
    EXPECT_EQ(long_one.overlay_frames[42].duration_ms, 50u);
    EXPECT_FLOAT_EQ(long_one.overlay_frames[42].opacity, 0.75f);
    EXPECT_EQ(long_one.scene_frames[0].sprite_frame, -1);
    EXPECT_EQ(long_one.scene_frames[0].extra, 9u);
    EXPECT_TRUE(EffectLaneHasLoop(long_one.overlay_frames, long_one.overlay_loop_start, long_one.overlay_loop_end));
    // The scene loop bounds were never set, and their defaults do not count as a loop.
    EXPECT_FALSE(EffectLaneHasLoop(long_one.scene_frames, long_one.scene_loop_start, long_one.scene_loop_end));

    // Ids are 1-based and numbers need not be sorted.
    EXPECT_EQ(FindEffectAnimation(table, 8), &table.animations[0]);
    // Id 3 means number 2, which stands second in the table. Id 1 would need number 0, which no
    // record has.
    EXPECT_EQ(FindEffectAnimation(table, 3), &table.animations[1]);
    EXPECT_EQ(FindEffectAnimation(table, 1), nullptr);
    EXPECT_EQ(FindEffectAnimation(table, 0), nullptr);
}

// Both bounds are inclusive frame indices: a loop needs 0 <= start <= end < frame count. With
// three frames, 0..2 loops and 1..1 repeats a single frame, but 0..3 reaches past the lane.
TEST(EffectTable, LoopRules) {
    const std::vector<EffectFrame> three(3);
    struct Case {
        std::int32_t start, end;
        bool loops;
    };
    for (const Case& c :
         {Case{0, 2, true}, Case{1, 1, true}, Case{-1, 2, false}, Case{2, 1, false}, Case{0, 3, false}}) {
        EXPECT_EQ(EffectLaneHasLoop(three, c.start, c.end), c.loops) << c.start << ".." << c.end;
    }
}

// Durations 100, 0, 50, 50: a lead-in of 100 ms, and a loop over frames 1..3 of 101 ms (the 0 counts as 1).
TEST(EffectTable, LoopingTimeWrapsRoundTheLoopAfterTheLeadIn) {
    std::vector<EffectFrame> lane;
    for (const std::uint32_t duration : {100u, 0u, 50u, 50u}) lane.push_back({0, duration, 1.0f, 0});
    struct Case {
        std::int32_t start, end;
        bool loop;
        std::uint64_t time, wrapped;
    };
    // A time past the lead-in becomes lead-in + (time - lead-in) mod loop length: 250 gives 100 +
    // 150 mod 101 = 149, and 201 gives 100 + 101 mod 101 = 100. Without looping, or with bounds
    // that form no loop, the time comes back unchanged. The UINT64_MAX case guards against
    // overflow.
    for (const Case& c : {
             Case{1, 3, true, 250, 149},  // 100 + 150 mod 101
             Case{1, 3, true, 99, 99},    // still in the lead-in
             Case{1, 3, true, 100, 100},
             Case{1, 3, true, 201, 100},
             Case{0, 0, true, 250, 50},  // a loop of the first frame alone
             Case{1, 3, false, 250, 250},
             Case{1, 4, true, 250, 250},  // the loop end beyond the lane
             Case{-1, 3, true, 250, 250},
             Case{1, 3, true, UINT64_MAX, 100 + (UINT64_MAX - 100) % 101},
         }) {
        EXPECT_EQ(WrapAnimationTime(lane, c.start, c.end, c.time, c.loop), c.wrapped)
            << c.start << ".." << c.end << " " << c.loop << " " << c.time;
    }
}

}  // namespace
