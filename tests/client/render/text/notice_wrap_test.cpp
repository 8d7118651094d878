// The notice log wrapped by the real text engine with Tahoma, as the player sees it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/text/chat_log.h"
#include "common/utf8.h"
#include "tests/client/render/text_engine_fixture.h"

namespace {

std::vector<std::string> Wrap(EngineUi& engine, const std::string& text) {
    engine.ui.notice_log.clear();
    AppendNoticeText(engine.ui, text);
    return engine.ui.notice_log;
}

TEST(NoticeWrap, TahomaLinesFitTheLogAndBreakAtSpaces) {
    EngineUi engine;
    const std::string text =
        "Kamu tidak dapat memakai barang itu sekarang karena tanganmu sedang memegang senjata lain.";
    const std::vector<std::string> lines = Wrap(engine, text);
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(MeasureUiText(engine.ui, line, kNoticePixelSize, true), kNoticeWrapWidth) << line;
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), ' ');
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text);
    // Each break was taken as late as it could: the next word would not have fitted.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string longer = lines[i] + " " + lines[i + 1].substr(0, lines[i + 1].find(' '));
        EXPECT_GT(MeasureUiText(engine.ui, longer, kNoticePixelSize, true), kNoticeWrapWidth) << longer;
    }
}

TEST(NoticeWrap, PinnedTahomaBreaks) {
    EngineUi engine;
    EXPECT_EQ(Wrap(engine, "Barang ini tidak dapat dijual kepada pedagang ini, coba pedagang lain di kota."),
              (std::vector<std::string>{"Barang ini tidak dapat dijual kepada pedagang ini,",
                                        "coba pedagang lain di kota."}));
}

TEST(NoticeWrap, WordsWiderThanTheLogAreCutBetweenCharacters) {
    EngineUi engine;
    std::string word;
    for (int i = 0; i < 60; ++i) word += "\xC3\xA9";
    const std::vector<std::string> lines = Wrap(engine, word);
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_TRUE(IsValidUtf8(line));
        EXPECT_LE(MeasureUiText(engine.ui, line, kNoticePixelSize, true), kNoticeWrapWidth);
        joined += line;
    }
    EXPECT_EQ(joined, word);
    // A full line leaves no room for one more character.
    EXPECT_GT(MeasureUiText(engine.ui, lines[0] + "\xC3\xA9", kNoticePixelSize, true), kNoticeWrapWidth);
}

TEST(NoticeWrap, ScaledInterfaceWrapsAtTheSameLogicalWidth) {
    EngineUi engine;
    const std::string text(120, 'm');
    const std::vector<std::string> at_one = Wrap(engine, text);
    engine.ui.glyph_cache.ui_scale = 2.0f;
    const std::vector<std::string> at_two = Wrap(engine, text);
    ASSERT_GE(at_one.size(), 2u);
    EXPECT_NEAR(static_cast<double>(at_two[0].size()), static_cast<double>(at_one[0].size()), 2.0);
}

}  // namespace
