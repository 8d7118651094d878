// A sheet of the sample install's figures on a grid, as the scene draws them with the classic profile: the sample
// install loaded, a dark background, the world clock held. At the end each figure's box must show more than 100
// drawn pixels, and the sheet is written as a PNG for a person to look at (its path is printed).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "client/render/world/preview_settings.h"
#include "tests/support/render_kit.h"

struct FigureSheetGrid {
    int left;  // x of column 0's figures
    int top;   // y of row 0's figures
    int column;
    int row;
    int columns;

    int X(int c) const { return left + column * c; }
    int Y(int r) const { return top + row * r; }
};

class FigureSheet : public ::testing::Test {
protected:
    static constexpr SDL_Color kBackground{32, 32, 40, 255};

    // A sheet of `width` x `height` with the clock at `clock_ms`; call with ASSERT_NO_FATAL_FAILURE.
    void Open(int width, int height, std::uint64_t clock_ms) {
        sheet_ = std::make_unique<RenderWorld>(width, height);
        std::string error;
        ASSERT_TRUE(LoadSampleInstall(sheet_->view, error)) << error;
        SetHdProfileActive(sheet_->view, false);
        sheet_->Clear(kBackground);
        sheet_->world.clock_ms = clock_ms;
    }
    RenderWorld& Sheet() { return *sheet_; }

    // Checks the box of every figure of `rows` rows of the grid, then writes the sheet as `name`.
    void ExpectFiguresAndWrite(const FigureSheetGrid& grid, int rows, const std::function<SDL_Rect(int r, int c)>& box,
                               const char* name) {
        const ArgbImage sheet = sheet_->Capture();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < grid.columns; ++c) {
                const SDL_Rect b = box(r, c);
                EXPECT_GT(CountPixelsOtherThan(sheet, kBackground, b.x, b.y, b.w, b.h), 100u) << r << " " << c;
            }
        }
        WriteSheetPicture(sheet, name);
    }

private:
    std::unique_ptr<RenderWorld> sheet_;
};
