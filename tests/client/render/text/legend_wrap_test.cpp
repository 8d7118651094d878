// The legend lines of the character page wrapped by the text engine: a server's legends are wrapped again each
// time it sends new ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/panel/character_text_boxes.h"
#include "tests/client/render/text_engine_fixture.h"

namespace {

// Every line is found in one pass over its characters, and none of the candidate lines is remembered among the
// measured widths.
TEST(LegendWrap, LinesAreFoundInProportionToTheText) {
    FakeRasteriser fake;
    fake.per_character = 2;  // 60 characters to the first line, 68 to the others
    EngineUi engine;
    UiState& ui = engine.ui;
    const std::string text(255, 'i');
    ui.own_legends = {LegendEntry{1, 1, text}, LegendEntry{2, 2, "iii " + std::string(70, 'i')}};
    std::vector<std::string> lines;
    for (const LegendLine& line : BuildLegendLines(ui)) lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{std::string(60, 'i'), std::string(68, 'i'), std::string(68, 'i'),
                                               std::string(59, 'i'), "iii", std::string(68, 'i'), "ii"}));
    EXPECT_LE(fake.measured, 2 * (text.size() + 74));
    EXPECT_TRUE(ui.glyph_cache.text_widths.empty());
}

}  // namespace
