// Mantle frames: the model of a mantle look, its idle rows at half speed, and the mantle's place in a layer order.
#include "client/render/characters/mantle_frames.h"

#include <gtest/gtest.h>

#include "client/data/world/world_hd_assets.h"
#include "tests/support/render_kit.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/hd_registry_writer.h"

namespace {

HdFrame Step(std::uint32_t frame, std::uint8_t row, float anchor, const char* order) {
    HdFrame step;
    step.frame = frame;
    step.group = row;
    step.spare = static_cast<std::uint8_t>(frame % 2);
    step.flag_a = 1;
    step.x = anchor;
    step.y = -3.5f;
    step.layer_order = order;
    return step;
}

// A mantle package whose looks 0 and 162 (mantles 1000 and 1162) name one model: 20 still parts showing frame 0,
// row 56 of two steps (frames 10 and 11), row 20 of two steps (frames 12 and 13).
class MantleFrames : public ::testing::Test {
protected:
    void SetUp() override {
        KitSprites sprites;
        sprites.frames.resize(14);
        std::vector<std::vector<HdFrame>> rows(57);
        rows[56] = {Step(10, 56, 1.0f, "hbsw"), Step(11, 56, 4.0f, "bswh")};
        rows[20] = {Step(12, 20, 0.0f, "bswh"), Step(13, 20, 2.0f, "bswh")};
        std::vector<std::uint8_t> model;
        std::string error;
        ASSERT_TRUE(WriteKitHdModel(sprites, {}, rows, model, error)) << error;
        const std::vector<DatArchiveFile> files = {
            {HdModelFileName(kHdCostumeLetter, 7), model},
            {"LOOKS.BIN", WriteHdLooks({{0, kHdCostumeLetter, 1, 0, 7}, {0, kHdCostumeLetter, 1, 162, 7}})},
        };
        ASSERT_TRUE(LoadKitHdPackage(folder_ / "Mantle.dat", files, world_.mantle_bank, error)) << error;
    }

    TempFolder folder_;
    WorldView world_;
};

TEST_F(MantleFrames, IdleRowsStepEvery200MsWithoutADuration) {
    struct Case {
        std::int32_t row;
        std::uint64_t time, duration;
        std::uint32_t frame;
    };
    for (const Case& c : {
             Case{56, 0, 0, 10}, Case{56, 199, 0, 10}, Case{56, 200, 0, 11}, Case{56, 400, 0, 10},
             Case{56, 300, 400, 11},                        // with a duration the time is not halved
             Case{56, 199, 400, 10}, Case{20, 100, 0, 13},  // not an idle row: 100 ms a step
             Case{-1, 500, 0, 0},                           // no row: the part's still frame
         }) {
        const MantleFrame mantle = SelectMantleFrame(world_, 1000, 3, c.row, c.time, c.duration);
        ASSERT_NE(mantle.model, nullptr);
        EXPECT_EQ(mantle.frame.frame, c.frame) << c.row << " " << c.time << " " << c.duration;
    }
    const MantleFrame last = SelectMantleFrame(world_, 1162, 3, 56, 200, 0);
    ASSERT_NE(last.model, nullptr);
    EXPECT_EQ(last.frame.frame, 11u);
    EXPECT_EQ(last.frame.flag_a, 1u);
    EXPECT_EQ(last.frame.group, 56u);
    EXPECT_EQ(last.frame.spare, 1u);
    EXPECT_EQ(last.frame.x, 4.0f);
    EXPECT_EQ(last.frame.y, -3.5f);
    EXPECT_EQ(last.frame.layer_order, "bswh");
}

TEST_F(MantleFrames, LooksWithoutAModelGiveNone) {
    for (const std::int32_t look : {999, 1163, -1, 1001}) {  // 1001: a look the package does not name
        const MantleFrame mantle = SelectMantleFrame(world_, look, 3, 56, 0, 0);
        EXPECT_EQ(mantle.model, nullptr) << look;
        EXPECT_EQ(mantle.frame.layer_order, "bswh") << look;
    }
    WorldView unloaded;
    EXPECT_EQ(SelectMantleFrame(unloaded, 1000, 3, 56, 0, 0).model, nullptr);
}

TEST(MantleLayer, TheMantleGoesBeforeItsAnchorLetter) {
    HdModel model;
    struct Case {
        bool with_model;
        float anchor;
        const char* own_order;
        const char* order;
        const char* result;
    };
    for (const Case& c : {
             Case{true, 1.0f, "bswh", "wbhs", "wbhms"},  // before s, the mantle order's letter 1
             Case{true, 1.9f, "bswh", "wbhs", "wbhms"},
             Case{true, 0.0f, "bswh", "wbhs", "wmbhs"},
             Case{true, -0.5f, "hbsw", "wbhs", "wbmhs"},  // truncated toward zero: anchor 0
             Case{true, 4.0f, "bswh", "wbhs", "wbhsm"},
             Case{true, 3.0f, "bswh", "wbs", "wbsm"},  // h is missing: at the end
             Case{true, 5.0f, "bswh", "wbhs", "wbhs"},
             Case{true, -1.0f, "bswh", "wbhs", "wbhs"},
             Case{false, 1.0f, "bswh", "wbhs", "wbhs"},
         }) {
        MantleFrame mantle;
        mantle.model = c.with_model ? &model : nullptr;
        mantle.frame.x = c.anchor;
        mantle.frame.layer_order = c.own_order;
        EXPECT_EQ(InsertMantleLayer(c.order, mantle), c.result) << c.anchor << " " << c.own_order << " " << c.order;
    }
}

}  // namespace
