#include "client/ui/text/text_measurer.h"

#include <gtest/gtest.h>

#include "client/ui/state/ui_state.h"

namespace {

TEST(TextMeasurer, CaretIndexMeasuresPrefixesThroughTheInstalledEngineInTheHeavierSevenPixelFont) {
    UiState ui;
    // Without an engine the five-pixel estimate stands in: the middle of "a" lies at 2.
    EXPECT_EQ(UiTextIndexAtX(ui, "ab", 1), 0u);
    EXPECT_EQ(UiTextIndexAtX(ui, "ab", 2), 1u);

    int calls = 0;
    ui.text_measurer = [&calls](UiState&, std::string_view text, std::int32_t pixel_size, bool regular) {
        ++calls;
        EXPECT_EQ(pixel_size, 7);
        EXPECT_FALSE(regular);
        return static_cast<std::int32_t>(text.size()) * 10;
    };
    EXPECT_EQ(UiTextIndexAtX(ui, "ab", 14), 1u);
    EXPECT_EQ(UiTextIndexAtX(ui, "ab", 15), 2u);
    EXPECT_GT(calls, 0);
}

}  // namespace
