// HDM2 model files: what the parser accepts and refuses, the head anchors it finds in a model's pixels, and how a
// head part is moved onto them.
#include "client/data/hd/hd_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "common/byte_order.h"
#include "tools/datakit/epf_writer.h"
#include "tools/datakit/hd_model_writer.h"
#include "tools/datakit/palette_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The default flag_b of 1 matters: a plain HdFrame starts with flag b 0, and AnchorHdHeadPart
// leaves such a frame where it is, so the anchor tests build their frames here.
HdFrame Frame(std::uint32_t index, std::uint8_t flag_b = 1, float x = 0.0f, float y = 0.0f) {
    HdFrame frame;
    frame.frame = index;
    frame.flag_b = flag_b;
    frame.x = x;
    frame.y = y;
    return frame;
}

// A model of `parts` part frames over four 3x2 EPF frames, with two steps in every pose row.
HdModelFile SmallModel(std::uint32_t parts = 20) {
    HdModelFile model;
    std::string error;
    Palette palette;
    // Red equals the palette index, so a test can tell that entry n was read from the right place:
    // entry 7 must come back with red 7. Index 0 keeps its default colour.
    for (unsigned n = 1; n < 256; ++n) palette.colors[n] = {static_cast<std::uint8_t>(n), 10, 20, 255};
    // The range 200 to 203 spans four entries, which is where the cycle period of 4 in
    // ParsesEveryTable comes from.
    EXPECT_TRUE(WritePaletteFile({palette}, {{PaletteCycleRange{200, 203}}}, model.palette, error)) << error;
    std::vector<EpfFrameSpec> frames;
    // The fields run top, left, bottom, right, so each frame goes from row -2 to row 0 and is
    // three columns wide: six indices in all. Only the left edge differs between the frames.
    for (std::int16_t i = 0; i < 4; ++i)
        frames.push_back({-2, i, 0, static_cast<std::int16_t>(i + 3), {1, 2, 3, 4, 5, 6}});
    EXPECT_TRUE(WriteEpf(0, 0, frames, model.epf, error)) << error;
    // The remainder keeps each reference inside the bank of four frames, however many parts are
    // asked for.
    for (std::uint32_t p = 0; p < parts; ++p) model.part_frames.push_back(Frame(p % 4));
    // Each row's second step carries the row number as its group, so a row read into the wrong
    // place shows up. The last row is 62, which is also the highest group the parser accepts.
    for (std::size_t row = 0; row < kHdPoseRowCount; ++row) {
        model.pose_rows[row] = {Frame(0), Frame(static_cast<std::uint32_t>(row % 4))};
        model.pose_rows[row][1].group = static_cast<std::uint8_t>(row);
    }
    return model;
}

// The writer has to let bad offsets, letters and flags through, since ValidationTable sends them
// this way to reach the parser. A failed write is reported, but the test goes on with whatever
// bytes came back, because ASSERT macros cannot be used in a function that returns a value.
Bytes Write(const HdModelFile& model) {
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(WriteHdModel(model, bytes, error)) << error;
    return bytes;
}

// The parsed model is thrown away; callers only want the verdict and, if they pass a string, the
// error text.
bool Parses(const Bytes& bytes, std::string* error_out = nullptr) {
    HdModel model;
    std::string error;
    const bool ok = ParseHdm2Model(bytes, model, error);
    if (error_out) *error_out = error;
    return ok;
}

TEST(HdModel, ParsesEveryTable) {
    HdModelFile file = SmallModel(104);
    file.part_frames[5].layer_order = "wshb";
    file.part_frames[5].spare = 255;
    file.part_frames[5].flag_a = 2;
    // -256 is the lowest offset the parser takes; ValidationTable shows -256.5 being refused. Both
    // offsets here are exact in binary, so they can be compared with EXPECT_EQ after the round
    // trip.
    file.part_frames[5].x = -256.0f;
    file.part_frames[5].y = 12.25f;
    // The last row is stretched to the longest permitted length. Its first two steps from
    // SmallModel stay, and copies of frame 3 fill the rest.
    file.pose_rows[62].resize(kHdMaxRowSteps, Frame(3, 2));
    const Bytes bytes = Write(file);

    HdModel model;
    std::string error;
    ASSERT_TRUE(ParseHdm2Model(bytes, model, error)) << error;
    EXPECT_EQ(model.file_size, bytes.size());
    EXPECT_EQ(model.sprites.frame_count, 4u);
    ASSERT_EQ(model.sprites.palettes.size(), 1u);
    EXPECT_EQ(model.sprites.palettes[0].colors[7].r, 7);
    EXPECT_EQ(GetPaletteCyclePeriod(model.sprites, 0), 4u);  // the palette's cycle ranges are kept
    ASSERT_EQ(model.part_frames.size(), 104u);
    const HdFrame& part = model.part_frames[5];
    // SmallModel gave part 5 the frame 5 % 4 = 1, and the edits above left that field alone.
    EXPECT_EQ(part.frame, 1u);
    EXPECT_EQ(part.layer_order, "wshb");  // stored in the file's order
    EXPECT_EQ(part.spare, 255);
    EXPECT_EQ(part.flag_a, 2);
    EXPECT_EQ(part.x, -256.0f);
    EXPECT_EQ(part.y, 12.25f);
    EXPECT_EQ(model.pose_rows[0].size(), 2u);
    EXPECT_EQ(model.pose_rows[17][1].group, 17);
    EXPECT_EQ(model.pose_rows[62].size(), kHdMaxRowSteps);
    // Parsing does not look for anchors; that waits until ComputeHdHeadAnchors is called.
    EXPECT_FALSE(model.head_anchors_ready);
}

// One row of ValidationTable. Either hook may be left empty, in which case the std::function tests
// false and is skipped. Use change for values the writer copies from the model, and patch for what
// exists only in the bytes, such as the magic, the counts and the file length.
struct ModelCase {
    const char* name;
    std::function<void(HdModelFile&)> change;  // applied to the model before it is written
    std::function<void(Bytes&)> patch;         // applied to the written bytes
    bool accepted;
};

// The row count is the little-endian word at offset 16, the last field of a 20-byte header; the
// "shorter than a header" case cuts the file one byte before its end. Only the count changes here,
// and all the rows stay in the file.
void SetRowCount(Bytes& b) {
    WriteLe32(b.data() + 16, 62);
}

// Limits are tested in pairs, the last accepted value beside the first refused one: offset 256 and
// 256.5, 255 and 256 steps, frame 3 and 4 in a bank of four, group 62 and 63.
TEST(HdModel, ValidationTable) {
    const float kInf = std::numeric_limits<float>::infinity();
    // NaN needs its own case because every ordered comparison with it is false, so a check that
    // only asks whether a value is below -256 or above 256 would let it pass.
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<ModelCase> cases = {
        {"20 parts", {}, {}, true},
        {"21 parts", [](HdModelFile& m) { m.part_frames.push_back(Frame(0)); }, {}, false},
        {"62 pose rows", {}, SetRowCount, false},
        {"wrong magic", {}, [](Bytes& b) { b[3] = '1'; }, false},
        {"shorter than a header", {}, [](Bytes& b) { b.resize(19); }, false},
        {"palette part over 32768", {}, [](Bytes& b) { WriteLe32(b.data() + 4, 32769); }, false},
        {"parts beyond the file", {}, [](Bytes& b) { WriteLe32(b.data() + 8, 0x7FFFFFFF); }, false},
        {"two palettes",
         [](HdModelFile& m) {
             // Exactly one palette is allowed: this case supplies two and the next one supplies
             // none, and both are refused.
             std::string e;
             WritePaletteFile({Palette{}, Palette{}}, {}, m.palette, e);
         },
         {},
         false},
        {"no palette", [](HdModelFile& m) { m.palette.clear(); }, {}, false},
        {"layer order w s h b", [](HdModelFile& m) { m.pose_rows[3][0].layer_order = "wshb"; }, {}, true},
        {"layer letter twice", [](HdModelFile& m) { m.pose_rows[3][0].layer_order = "bbsw"; }, {}, false},
        {"foreign layer letter", [](HdModelFile& m) { m.part_frames[0].layer_order = "bhsx"; }, {}, false},
        {"offset 256", [](HdModelFile& m) { m.part_frames[1].x = 256.0f; }, {}, true},
        {"offset 256.5", [](HdModelFile& m) { m.part_frames[1].y = 256.5f; }, {}, false},
        {"offset -256.5", [](HdModelFile& m) { m.part_frames[1].x = -256.5f; }, {}, false},
        {"infinite offset", [=](HdModelFile& m) { m.pose_rows[9][1].x = kInf; }, {}, false},
        {"offset not a number", [=](HdModelFile& m) { m.pose_rows[9][1].y = kNan; }, {}, false},
        {"255 steps", [](HdModelFile& m) { m.pose_rows[4].resize(255, Frame(1)); }, {}, true},
        {"256 steps", [](HdModelFile& m) { m.pose_rows[4].resize(256, Frame(1)); }, {}, false},
        {"last frame of the bank", [](HdModelFile& m) { m.part_frames[19].frame = 3; }, {}, true},
        {"frame beyond the bank", [](HdModelFile& m) { m.part_frames[19].frame = 4; }, {}, false},
        {"flag a 3", [](HdModelFile& m) { m.pose_rows[0][0].flag_a = 3; }, {}, false},
        {"flag b 3", [](HdModelFile& m) { m.pose_rows[0][0].flag_b = 3; }, {}, false},
        {"group 62", [](HdModelFile& m) { m.pose_rows[0][0].group = 62; }, {}, true},
        {"group 63", [](HdModelFile& m) { m.pose_rows[0][0].group = 63; }, {}, false},
        {"one byte after the last row", {}, [](Bytes& b) { b.push_back(0); }, false},
        {"last row cut short", {}, [](Bytes& b) { b.pop_back(); }, false},
        {"last row's count missing", [](HdModelFile& m) { m.pose_rows[62].clear(); },
         [](Bytes& b) { b.resize(b.size() - 4); }, false},
    };
    for (const ModelCase& c : cases) {
        // Each case starts from a fresh model, so one change cannot leak into the next case.
        HdModelFile file = SmallModel();
        if (c.change) c.change(file);
        Bytes bytes = Write(file);
        // Patching has to follow writing, and change has to come before it, or the damage would be
        // lost when the bytes are produced.
        if (c.patch) c.patch(bytes);
        std::string error;
        EXPECT_EQ(Parses(bytes, &error), c.accepted) << c.name;
        if (!c.accepted) {
            // All the refusals in this table share one text, so the case name is what tells a
            // failing row apart.
            EXPECT_EQ(error, "Invalid HD indexed model.") << c.name;
        }
    }
}

TEST(HdModel, RefusedEpfPartKeepsItsTextAndLeavesTheModelEmpty) {
    HdModelFile file = SmallModel();
    // Eight zero bytes stand in for the EPF part while the rest of the model stays valid, so the
    // refusal comes from that part and carries its own text instead of the general one.
    file.epf.assign(8, 0);
    HdModel model;
    // The model is filled with leftovers first, to show that a refused file clears them. Callers
    // therefore cannot count on keeping the old model after a failed parse.
    model.part_frames.resize(3);
    model.file_size = 99;
    std::string error;
    EXPECT_FALSE(ParseHdm2Model(Write(file), model, error));
    EXPECT_EQ(error, "Data EPF atau PAL kosong.");
    EXPECT_TRUE(model.part_frames.empty());
    EXPECT_EQ(model.file_size, 0u);
    EXPECT_EQ(model.sprites.frame_count, 0u);
}

// Four frames whose topmost rows hold known pixels: frame d is 8 wide and 4 high at (left, top) with its first row
// empty and its second row filled from column first to column last.
struct AnchorFrame {
    std::int16_t left, top;
    int first, last;
};

// Builds a parsed model whose parts 0, 3, 6 and 9 show the four given frames in that order.
// Columns first to last must lie within 0 to 7, since they index straight into the pixel vector.
// The other parts still refer to frames 0 to 3, which the new bank also has.
HdModel AnchorModel(const std::array<AnchorFrame, 4>& frames) {
    HdModelFile file = SmallModel();
    std::vector<EpfFrameSpec> specs;
    for (const AnchorFrame& f : frames) {
        EpfFrameSpec spec{f.top, f.left, static_cast<std::int16_t>(f.top + 4), static_cast<std::int16_t>(f.left + 8),
                          std::vector<std::uint8_t>(32, 0)};
        // With eight columns to a row, index 8 + x lies in row 1 and 24 + x in row 3. Row 0 stays
        // zero, so the topmost row with pixels is row 1, and the anchor search has to skip an
        // empty row to reach it.
        for (int x = f.first; x <= f.last; ++x) spec.indices[static_cast<std::size_t>(8 + x)] = 60;
        for (int x = 0; x < 8; ++x) spec.indices[static_cast<std::size_t>(24 + x)] = 61;  // lower rows do not count
        specs.push_back(spec);
    }
    std::string error;
    EXPECT_TRUE(WriteEpf(0, 0, specs, file.epf, error)) << error;
    for (std::uint32_t d = 0; d < 4; ++d) file.part_frames[3 * d].frame = d;
    HdModel model;
    EXPECT_TRUE(ParseHdm2Model(Write(file), model, error)) << error;
    return model;
}

TEST(HdModel, HeadAnchorsComeFromTheTopRowOfPartsZeroThreeSixNine) {
    // For frame 0 the middle column is (2 + 5) / 2 = 3.5, so x is (3.5 - 10) / 2 = -3.25 and y is
    // (1 - 40) / 2 = -19.5. The half column must survive, so the middle cannot be taken with
    // integer division. Frame 3 has a single pixel at column 7, which gives x = (7 + 7) / 2 = 7.
    HdModel model = AnchorModel({{{-10, -40, 2, 5}, {0, 0, 0, 0}, {-4, -60, 1, 6}, {7, -3, 7, 7}}});
    ASSERT_TRUE(ComputeHdHeadAnchors(model));
    EXPECT_TRUE(model.head_anchors_ready);
    // x = ((leftmost + rightmost) / 2 + left) / 2, y = (row + top) / 2, at half the stored size.
    EXPECT_FLOAT_EQ(model.head_anchors[0].x, -3.25f);
    EXPECT_FLOAT_EQ(model.head_anchors[0].y, -19.5f);
    EXPECT_FLOAT_EQ(model.head_anchors[1].x, 0.0f);
    EXPECT_FLOAT_EQ(model.head_anchors[1].y, 0.5f);
    EXPECT_FLOAT_EQ(model.head_anchors[2].x, -0.25f);
    EXPECT_FLOAT_EQ(model.head_anchors[2].y, -29.5f);
    EXPECT_FLOAT_EQ(model.head_anchors[3].x, 7.0f);
    EXPECT_FLOAT_EQ(model.head_anchors[3].y, -1.0f);

    // Computed once: later changes to the parts do not move them.
    model.part_frames[0].frame = 3;
    // Frame 3 would have given anchor 0 an x of 7, so the unchanged -3.25 proves that the stored
    // result was used.
    ASSERT_TRUE(ComputeHdHeadAnchors(model));
    EXPECT_FLOAT_EQ(model.head_anchors[0].x, -3.25f);
}

TEST(HdModel, HeadAnchorsNeedMoreThanNinePartsAndAPixelInEachPart) {
    // Part 9 shows a frame without any pixel: no anchors, and the next need tries again.
    HdModelFile file = SmallModel();
    std::string error;
    std::vector<EpfFrameSpec> specs(2, EpfFrameSpec{0, 0, 2, 2, {0, 0, 0, 0}});
    // Index 1 of a two-column frame is row 0, column 1: the only pixel in the whole bank.
    specs[0].indices = {0, 9, 0, 0};
    ASSERT_TRUE(WriteEpf(0, 0, specs, file.epf, error));
    for (HdFrame& part : file.part_frames) part.frame = 0;
    // SmallModel's pose rows refer to frames up to 3, but this bank has only two. Left in place
    // they would make the parser refuse the file before any anchors were sought.
    for (auto& row : file.pose_rows) row.clear();
    file.part_frames[9].frame = 1;
    HdModel model;
    ASSERT_TRUE(ParseHdm2Model(Write(file), model, error)) << error;
    EXPECT_FALSE(ComputeHdHeadAnchors(model));
    EXPECT_FALSE(model.head_anchors_ready);
    model.part_frames[9].frame = 0;
    ASSERT_TRUE(ComputeHdHeadAnchors(model));
    // The lone pixel is both leftmost and rightmost, so x is ((1 + 1) / 2 + 0) / 2 = 0.5.
    EXPECT_FLOAT_EQ(model.head_anchors[3].x, 0.5f);

    // The flag must be cleared first, or the stored anchors would satisfy the call. Nine parts end
    // at index 8, so part 9 is missing.
    model.head_anchors_ready = false;
    model.part_frames.resize(9);
    EXPECT_FALSE(ComputeHdHeadAnchors(model));
}

// The reference parts and anchors of a model whose head sits differently in each direction.
struct AnchorSetup {
    std::vector<HdFrame> parts;
    HdModel anchors;
    AnchorSetup() {
        parts.resize(104);
        const float xs[4] = {0.25f, 2.25f, 0.25f, -1.75f};
        const float ys[4] = {-40.0f, -24.5f, -24.5f, -24.5f};
        // Direction d has its reference in part 3 * d. Flag b is 1, because a reference with flag
        // b 0 turns the correction off.
        for (int d = 0; d < 4; ++d) parts[static_cast<std::size_t>(3 * d)] = Frame(0, 1, xs[d], ys[d]);
        anchors.part_frames.resize(104);
        anchors.head_anchors = {{{0.25f, -25.0f}, {-1.5f, -25.0f}, {0.25f, -25.0f}, {2.0f, -25.0f}}};
        // Marking the anchors ready makes the hand-written values count. This model has no
        // sprites, so nothing could be computed from its pixels.
        anchors.head_anchors_ready = true;
    }
};

TEST(HdModel, AnchorHeadPartMovesHeadPartsOnly) {
    AnchorSetup setup;
    const HdFrame part3 = setup.parts[3];
    // The kinds that move are not one unbroken range: 19, 21 and 23 do, while 20 and 22 are in the
    // list below that must stay put.
    for (int kind : {11, 12, 19, 21, 23}) {
        // The expected place equals anchor 1 plus the distance of part 6 from anchor 2: x is -1.5
        // + (0.25 - 0.25) = -1.5 and y is -25 + (-24.5 + 25) = -24.5. For part 3, which starts at
        // x 2.25, that is a shift of -3.75 in x and none in y.
        const HdFrame moved = AnchorHdHeadPart(setup.parts, &setup.anchors, part3, kind, 1);
        EXPECT_FLOAT_EQ(moved.x, -1.5f) << kind;
        EXPECT_FLOAT_EQ(moved.y, -24.5f) << kind;
    }
    // A copy moved for riding keeps the same correction.
    HdFrame riding = part3;
    // The same shift of -3.75 applies to the displaced copy: 2.25 + 6 - 3.75 = 4.5, while y only
    // keeps its own +5. A frame is thus shifted, not set to a fixed position.
    riding.x += 6;
    riding.y += 5;
    const HdFrame moved = AnchorHdHeadPart(setup.parts, &setup.anchors, riding, 11, 1);
    EXPECT_FLOAT_EQ(moved.x, 4.5f);
    EXPECT_FLOAT_EQ(moved.y, -19.5f);
    // Direction 1 modulo 4.
    EXPECT_FLOAT_EQ(AnchorHdHeadPart(setup.parts, &setup.anchors, part3, 11, -3).x, -1.5f);
    // Both -3 and 5 must select direction 1. The % operator alone is not enough, since -3 % 4 is
    // -3 in C++.
    EXPECT_FLOAT_EQ(AnchorHdHeadPart(setup.parts, &setup.anchors, part3, 11, 5).x, -1.5f);

    for (int kind : {0, 1, 6, 10, 20, 22, 24}) {
        const HdFrame same = AnchorHdHeadPart(setup.parts, &setup.anchors, part3, kind, 1);
        EXPECT_EQ(same.x, part3.x) << kind;
        EXPECT_EQ(same.y, part3.y) << kind;
    }
}

TEST(HdModel, AnchorHeadPartInDirectionTwoOnlyTakesPartSixsFlag) {
    AnchorSetup setup;
    // Part 6 gets a flag that differs from the frame's 1, so that taking it over can be seen.
    setup.parts[6].flag_b = 2;
    HdFrame frame = Frame(0, 1, 3.0f, -7.0f);
    const HdFrame moved = AnchorHdHeadPart(setup.parts, &setup.anchors, frame, 13, 2);
    EXPECT_EQ(moved.x, 3.0f);
    EXPECT_EQ(moved.y, -7.0f);
    EXPECT_EQ(moved.flag_b, 2);
    // The flag comes from part 6 in direction 1 too, where the position is corrected as well.
    EXPECT_EQ(AnchorHdHeadPart(setup.parts, &setup.anchors, frame, 13, 1).flag_b, 2);
}

TEST(HdModel, AnchorHeadPartLeavesFramesWithoutAnchors) {
    AnchorSetup setup;
    const HdFrame part3 = setup.parts[3];
    // Compares flag b as well as the position, because a frame that cannot be anchored must not
    // pick up part 6's flag either.
    auto unmoved = [&](const std::vector<HdFrame>& parts, HdModel* model, const HdFrame& frame, int direction) {
        const HdFrame out = AnchorHdHeadPart(parts, model, frame, 11, direction);
        return out.x == frame.x && out.y == frame.y && out.flag_b == frame.flag_b;
    };
    EXPECT_TRUE(unmoved(setup.parts, &setup.anchors, HdFrame{}, 1));  // a new frame has flag b 0
    EXPECT_TRUE(unmoved(setup.parts, nullptr, part3, 1));
    // Parts 0 to 8 include both references that direction 1 uses, 3 and 6, yet the list is still
    // refused because part 9 is missing.
    std::vector<HdFrame> nine(setup.parts.begin(), setup.parts.begin() + 9);
    EXPECT_TRUE(unmoved(nine, &setup.anchors, part3, 1));
    std::vector<HdFrame> no_front = setup.parts;
    no_front[6].flag_b = 0;
    EXPECT_TRUE(unmoved(no_front, &setup.anchors, part3, 1));
    std::vector<HdFrame> no_reference = setup.parts;
    no_reference[3].flag_b = 0;
    EXPECT_TRUE(unmoved(no_reference, &setup.anchors, part3, 1));
    // Only the reference of the requested direction has to be present, so the blanked part 3 does
    // not matter here.
    EXPECT_FALSE(unmoved(no_reference, &setup.anchors, part3, 3));  // direction 3's reference is part 9
    HdModel no_anchors;                                             // no parts, so its anchors cannot be found
    EXPECT_TRUE(unmoved(setup.parts, &no_anchors, part3, 1));
}

TEST(HdModel, CopiedFrameIsIndependentAndDestroyedFrameIsNew) {
    HdFrame frame = Frame(7, 2, 1.5f, 2.5f);
    frame.layer_order = "hswb";
    HdFrame copy = CopyHdFrame(frame);
    // Writing to the original after copying would show through if the two frames shared their
    // letters.
    frame.layer_order[0] = 'w';
    EXPECT_EQ(copy.layer_order, "hswb");
    EXPECT_EQ(copy.frame, 7u);
    // Destroying resets the frame to the values of a new one, including the default layer order
    // "bswh", and the object can still be read afterwards.
    DestroyHdFrame(copy);
    EXPECT_EQ(copy.frame, 0u);
    EXPECT_EQ(copy.flag_b, 0);
    EXPECT_EQ(copy.layer_order, "bswh");
}

}  // namespace
