// The notice log wrapped by the real text engine with Tahoma, as the player sees it: measured in the weight the log
// is drawn in.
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
        EXPECT_LE(MeasureUiText(engine.ui, line, kNoticePixelSize, kNoticeRegular), kNoticeWrapWidth) << line;
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), ' ');
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text);
    // Each break was taken as late as it could: the next word would not have fitted.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string longer = lines[i] + " " + lines[i + 1].substr(0, lines[i + 1].find(' '));
        EXPECT_GT(MeasureUiText(engine.ui, longer, kNoticePixelSize, kNoticeRegular), kNoticeWrapWidth) << longer;
    }
}

TEST(NoticeWrap, PinnedTahomaBreaks) {
    EngineUi engine;
    EXPECT_EQ(Wrap(engine, "Barang ini tidak dapat dijual kepada pedagang ini, coba pedagang lain di kota."),
              (std::vector<std::string>{"Barang ini tidak dapat dijual kepada",
                                        "pedagang ini, coba pedagang lain di kota."}));
    // Narrower than the log in the regular weight, wider in the semibold one it is drawn in.
    EXPECT_EQ(Wrap(engine, "Mount hanya tersedia saat terhubung ke server."),
              (std::vector<std::string>{"Mount hanya tersedia saat terhubung ke", "server."}));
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
        EXPECT_LE(MeasureUiText(engine.ui, line, kNoticePixelSize, kNoticeRegular), kNoticeWrapWidth);
        joined += line;
    }
    EXPECT_EQ(joined, word);
    // A full line leaves no room for one more character.
    EXPECT_GT(MeasureUiText(engine.ui, lines[0] + "\xC3\xA9", kNoticePixelSize, kNoticeRegular), kNoticeWrapWidth);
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

// A long line without a space is cut in one pass over its characters, and no part of it is remembered among the
// measured widths (what is drawn every frame keeps its place there).
TEST(NoticeWrap, WrappingWorksInProportionToTheText) {
    FakeRasteriser fake;
    fake.per_character = 2;  // 90 characters to a line
    EngineUi engine;
    const std::string text(3000, 'i');
    const std::vector<std::string> lines = Wrap(engine, text);
    ASSERT_EQ(lines.size(), 34u);
    EXPECT_EQ(lines[0], std::string(90, 'i'));
    EXPECT_EQ(lines.back(), std::string(30, 'i'));
    EXPECT_LE(fake.measured, 2 * text.size());
    EXPECT_TRUE(engine.ui.glyph_cache.text_widths.empty());
}

}  // namespace
