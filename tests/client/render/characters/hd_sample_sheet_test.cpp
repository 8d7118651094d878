// A sheet of the sample install's HD characters as the action previews show them: five bodies (a plain one with
// a salon head, one with a classic head and an HD crown, the costume with a mantle, and the armours 50 and 350 of
// the HD profile page, one of them armed) in the six preview modes and four directions. Written as a PNG for a
// person to look at (its path is printed); the test checks that every figure was drawn.
#include <gtest/gtest.h>

#include "client/data/world/world_hd_assets.h"
#include "client/render/characters/indexed_character.h"
#include "tests/support/render_kit.h"

namespace {

constexpr int kColumnWidth = 29;
constexpr int kRowHeight = 94;

TEST(HdSampleSheet, SampleBodiesInEveryPreviewModeAndDirection) {
    RenderWorld w(704, 480);
    std::string error;
    ASSERT_TRUE(LoadSampleInstall(w.view, error)) << error;
    ASSERT_TRUE(LoadSampleMantlesAndCrowns(w.view, error)) << error;
    w.Clear(kWorldBackground);

    struct Body {
        std::int32_t look, face, crown, mantle;
        bool armed;
    };
    constexpr Body kBodies[] = {
        {0, 106, -1, -1, false}, {4, 3, 1002, -1, false},     {9000, 107, -1, 1003, false},
        {50, 108, -1, -1, true}, {350, 109, -1, 1007, false},
    };
    std::uint64_t time = 0;
    for (std::size_t row = 0; row < std::size(kBodies); ++row) {
        const Body& body = kBodies[row];
        for (int mode = 0; mode < 6; ++mode) {
            for (int direction = 0; direction < 4; ++direction) {
                const int column = mode * 4 + direction;
                IndexedCharacter c = IndexedActionPreview(body.look, body.face, direction, mode, time, 0);
                time += 37;  // every figure at another moment of its action
                c.x = 12 + kColumnWidth * column + kColumnWidth / 2;
                c.y = static_cast<std::int32_t>(row) * kRowHeight + 88;
                c.crown = body.crown;
                c.mantle = body.mantle;
                if (body.armed) {
                    c.equipment_shown = true;
                    c.shield = 1;
                    c.weapon_kind = 1;
                    c.weapon_number = 1;
                }
                EXPECT_TRUE(DrawIndexedCharacter(w.world, w.Renderer(), c)) << body.look << " " << mode;
            }
        }
    }

    const ArgbImage sheet = w.Capture();
    for (std::size_t row = 0; row < std::size(kBodies); ++row) {
        for (int column = 0; column < 24; ++column) {
            EXPECT_GT(CountPixelsOtherThan(sheet, kWorldBackground, 12 + kColumnWidth * column,
                                           static_cast<int>(row) * kRowHeight, kColumnWidth, kRowHeight),
                      300u)
                << kBodies[row].look << " " << column;
        }
    }
    WriteSheetPicture(sheet, "hd_sample_sheet");
}

}  // namespace
