// The effect archive writer against the effect player's loader.
#include <gtest/gtest.h>

#include <random>

#include "client/data/sprites/effect_player.h"
#include "client/data/sprites/epf_frame.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/effect_archive_writer.h"

namespace {

// Frames are compared pairwise, in order. The length check has to stop the helper, as the loop
// indexes both lists by the size of one. Stopping ends only this helper, so the caller goes on to
// its next check. Opacity is compared exactly, with no tolerance.
void ExpectSameLane(const std::vector<EffectFrame>& read, const std::vector<EffectFrame>& written) {
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].sprite_frame, written[i].sprite_frame);
        EXPECT_EQ(read[i].duration_ms, written[i].duration_ms);
        EXPECT_EQ(read[i].opacity, written[i].opacity);
        EXPECT_EQ(read[i].extra, written[i].extra);
    }
}

// Every pixel of every frame is the written index's colour in the frame's palette.
void ExpectSameFrames(const EffectPlayer& player, const EffectArchiveSpec& spec) {
    // Ends the helper on a wrong count, since the loop below takes the spec's count and asks the
    // bank for each of those frames.
    ASSERT_EQ(GetBankFrameCount(player.bank), spec.frames.size());
    for (std::size_t frame = 0; frame < spec.frames.size(); ++frame) {
        // A palette number wraps at the number of palettes: with three of them, 4 would mean
        // palette 1.
        const Palette& palette = spec.palettes[spec.frame_palettes[frame] % spec.palettes.size()];
        ArgbImage picture;
        std::string error;
        // Decoding takes the palette number that was loaded, while the expected colour comes from
        // the spec's own number, so a number changed on the way also shows up as wrong pixels.
        ASSERT_TRUE(DecodeBankFrame(player.bank, frame, player.frame_palettes[frame], 0, 0, picture, error, true))
            << error;
        ASSERT_EQ(picture.pixels.size(), spec.frames[frame].indices.size());
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            const std::uint8_t index = spec.frames[frame].indices[i];
            const PaletteColor colour = palette.colors[index];
            // Index 0 is transparent and expects zero. Other indices are opaque, packed as alpha,
            // red, green, blue: a colour of 1, 2, 3 gives 0xFF010203.
            const std::uint32_t expected = index == 0 ? 0u
                                                      : (0xFFu << 24) | (std::uint32_t{colour.r} << 16) |
                                                            (std::uint32_t{colour.g} << 8) | colour.b;
            // Under a transparent pixel only the alpha is compared, so its colour bits may hold
            // anything.
            ASSERT_EQ(picture.pixels[i] & (index == 0 ? 0xFF000000u : 0xFFFFFFFFu), expected)
                << "frame " << frame << " pixel " << i;
        }
    }
}

// Saves the spec to a folder and loads it back through the player's own loader, then compares
// palette numbers, animation records and finally decoded pixels. A failed save or load ends the
// check, as there would be nothing to compare.
void ExpectRoundTrip(const EffectArchiveSpec& spec) {
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(SaveEffectArchive(folder.path(), spec, error)) << error;
    EffectPlayer player;
    ASSERT_TRUE(LoadEffects(player, folder.path(), error)) << error;
    EXPECT_EQ(player.frame_palettes, spec.frame_palettes);
    ASSERT_EQ(player.table.animations.size(), spec.table.animations.size());
    // Records are matched by position, not by number, so they must come back in the order they
    // were written.
    for (std::size_t i = 0; i < spec.table.animations.size(); ++i) {
        const EffectAnimation& read = player.table.animations[i];
        const EffectAnimation& written = spec.table.animations[i];
        EXPECT_EQ(read.number, written.number);
        EXPECT_EQ(read.overlay_loop_start, written.overlay_loop_start);
        EXPECT_EQ(read.overlay_loop_end, written.overlay_loop_end);
        EXPECT_EQ(read.scene_loop_start, written.scene_loop_start);
        EXPECT_EQ(read.scene_loop_end, written.scene_loop_end);
        ExpectSameLane(read.overlay_frames, written.overlay_frames);
        ExpectSameLane(read.scene_frames, written.scene_frames);
    }
    ExpectSameFrames(player, spec);
}

TEST(EffectArchiveRoundTrip, SampleEffects) {
    ExpectRoundTrip(MakeSampleEffects());
}

// The fixed seed gives the same effects on every run, so a failure can be repeated.
TEST(EffectArchiveRoundTrip, RandomEffects) {
    std::mt19937 random(11);
    EffectArchiveSpec spec;
    spec.canvas_width = 20;
    spec.canvas_height = 20;
    for (int p = 0; p < 3; ++p) {
        Palette palette;
        // Entry 0 keeps its default, as index 0 is drawn transparent.
        for (std::size_t n = 1; n < 256; ++n) {
            palette.colors[n] = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                                 static_cast<std::uint8_t>(random()), 255};
        }
        spec.palettes.push_back(palette);
    }
    for (int f = 0; f < 9; ++f) {
        EpfFrameSpec frame;
        frame.left = static_cast<std::int16_t>(random() % 5);
        frame.top = static_cast<std::int16_t>(random() % 5);
        // A frame is 1 to 10 pixels wide and high, never empty. The furthest edge is 4 + 1 + 9 =
        // 14, inside the canvas of 20.
        frame.right = static_cast<std::int16_t>(frame.left + 1 + random() % 10);
        frame.bottom = static_cast<std::int16_t>(frame.top + 1 + random() % 10);
        frame.indices.resize(static_cast<std::size_t>((frame.right - frame.left) * (frame.bottom - frame.top)));
        for (auto& index : frame.indices) index = static_cast<std::uint8_t>(random());
        spec.frames.push_back(frame);
        spec.frame_palettes.push_back(static_cast<std::uint32_t>(random() % 3));
    }
    // The numbers leave gaps and go past one byte: 255 is the most a byte holds, 700 needs more.
    for (std::uint32_t number : {0u, 7u, 254u, 255u, 700u}) {
        EffectAnimation record;
        record.number = number;
        // Gives lanes of 1, 3, 5, 1 and 1 frames for the five numbers.
        for (std::uint32_t i = 0; i < number % 5 + 1; ++i) {
            // Sprite frames run from -1 to 8, so both a negative number and the last of the nine
            // frames are tried. Opacity and the last value grow with i, which makes swapped frames
            // show.
            record.overlay_frames.push_back({static_cast<std::int32_t>(random() % 10) - 1,
                                             static_cast<std::uint32_t>(random() % 300),
                                             0.5f + 0.1f * static_cast<float>(i), i});
        }
        record.overlay_loop_start = 0;
        // The loop end is the index of the last frame: a lane of three loops from 0 to 2.
        record.overlay_loop_end = static_cast<std::int32_t>(record.overlay_frames.size()) - 1;
        record.scene_frames.push_back({static_cast<std::int32_t>(number % 9), 40, 1.0f, 7});
        spec.table.animations.push_back(record);
    }
    ExpectRoundTrip(spec);
}

}  // namespace
