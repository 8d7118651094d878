// The game screen's interface drawn with the sample install's pictures and the real Tahoma: a full screen for a
// person to look at (status, logs, countdown, GUI text, tooltip and a chat line with a selection), the same with
// the reconnect prompt, a golden of the status block, and the command line's caret, selection and sliding spell
// answer read back from the HD text queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/render/text/text_measure.h"
#include "client/screens/game/chat_area.h"
#include "client/screens/game/game_interface.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/reconnect_prompt.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"
#include "common/utf8.h"
#include "tests/client/screens/ui_scene_fixture.h"

namespace {

constexpr std::uint32_t kPromptColour = 0xFF081018u;
constexpr std::uint32_t kSelectedColour = 0xFFF5F5F5u;

void FillSampleGameScreen(UiState& ui, UiTestClock& clock) {
    ui.player_name = "Ananda Pratama Wijayakusuma";  // cut to 86 pixels
    ui.level = 42;
    ui.attribute_2 = 17;
    ui.attribute_3 = 23;
    ui.attribute_4 = 9;
    ui.vita = 4500;
    ui.magic = 1200;
    ui.exp = 123456;
    ui.gold = 98765;
    ui.vita_ratio = 0.9;
    ui.magic_ratio = 0.6;
    ui.totem = 1;
    ui.nation = 2;
    SetPlayerPosition(ui, 12, 345);
    SetMailFlags(ui, kParcelWaiting | kMailUnread);
    ui.map_name = "Padang Uji";
    for (int i = 0; i < 200; ++i) {
        AddChatLogEntry(ui, i % 7 == 0 ? 1 : 0, "Sari: baris obrolan nomor " + std::to_string(i));
    }
    ApplyMessagePacket(ui, 5, "Pengumuman dari server");
    for (int i = 0; i < 12; ++i) AppendNoticeText(ui, "Kamu mendapat Amber Putih x" + std::to_string(i + 1) + ".");
    ApplyClientTimerPacket(ui, 2, 95);
    clock.now += 4500;
    SetGuiText(ui, "Perang antar kota dimulai!\nBertahan sampai akhir waktu untuk hadiah besar.");
    ui.item_tooltip_open = true;
    ui.item_tooltip_y = 200;
    ui.item_tooltip_text = "Amber Putih\nBatu kuning yang hangat\nHarga: 2500";
    BeginChatInput(ui, false);
    LineRecord(ui.lines, PromptLine::Say) = {"halo semua teman", {}, {}, 10, 5, 10};
}

// The texts the HD text pass recorded for the command line (those drawn at y 453).
std::vector<QueuedUiText> CommandLineTexts(const UiState& ui) {
    std::vector<QueuedUiText> texts;
    for (const QueuedUiText& text : ui.glyph_cache.queued_texts) {
        if (text.y == 453) texts.push_back(text);
    }
    return texts;
}

}  // namespace

TEST(GameInterfaceScenes, AFullGameScreenAndTheReconnectPromptOverIt) {
    UiScene s;
    FillSampleGameScreen(s.ui, s.clock);
    s.Clear();
    DrawChatLogBackground(s.ui, s.Renderer());
    DrawGameInterface(s.ui, s.Renderer(), s.World());
    DrawCursor(s.ui, s.Renderer(), 352, 240, s.clock.now);
    const ArgbImage picture = s.Save("game_screen");
    EXPECT_GT(CountPixelsOtherThan(picture, UiScene::kBackground, 498, 373, 193, 96), 10000u);  // the status block
    EXPECT_EQ(PixelOf(picture, 20, 460), Argb(255, 255, 255));                                  // the chat line is open
    EXPECT_GT(CountPixelsOtherThan(picture, UiScene::kBackground, 133, 10, 35 * 5, 70), 100u);  // 01:31
    EXPECT_TRUE(s.ui.timer_active);
    ExpectGoldenPicture(Crop(picture, {498, 373, 193, 96}), "status_block");

    OpenReconnectPrompt(s.ui);
    s.Clear();
    DrawChatLogBackground(s.ui, s.Renderer());
    DrawGameInterface(s.ui, s.Renderer(), s.World());
    const ArgbImage prompt = s.Save("game_screen_reconnect");
    EXPECT_NE(PixelOf(prompt, 300, 200), PixelOf(picture, 300, 200));
    ASSERT_FALSE(s.ui.glyph_cache.occluders.empty());
    EXPECT_EQ(s.ui.glyph_cache.occluders.back().x, 157);
}

TEST(CommandLineScenes, CaretAndSelectionOfTheChatLine) {
    UiScene s;
    EnableHdTextPass(s.ui);
    BeginChatInput(s.ui, false);
    PromptLineRecord& line = LineRecord(s.ui.lines, PromptLine::Say);
    line = {"abcd", {}, {}, 2, 2, 2};
    s.ui.prompt_scroll_x = 17;
    s.Clear();
    DrawCommandLine(s.ui, s.Renderer());
    const std::int32_t prompt = MeasureUiText(s.ui, ">", 7, false);
    std::vector<QueuedUiText> texts = CommandLineTexts(s.ui);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, ">abcd");
    EXPECT_EQ(texts[0].x, 15);
    EXPECT_EQ(texts[0].colour, kPromptColour);
    EXPECT_EQ(texts[0].clip.x, 15);
    EXPECT_EQ(texts[0].clip.w, 468);
    EXPECT_EQ(texts[1].text, "|");
    EXPECT_EQ(texts[1].x, 15 + prompt + MeasureUiText(s.ui, "ab", 7, false));
    EXPECT_EQ(s.ui.prompt_scroll_x, 0);

    // Bytes 1 to 3 selected (the larger end beyond the text is cut at its end in the second case).
    for (const std::uint64_t cursor : {std::uint64_t{3}, std::uint64_t{1} << 40}) {
        s.ui.glyph_cache.queued_texts.clear();
        line.anchor = 1;
        line.cursor = cursor;
        s.Clear();
        DrawCommandLine(s.ui, s.Renderer());
        texts = CommandLineTexts(s.ui);
        ASSERT_EQ(texts.size(), 3u);
        const std::string selected = cursor == 3 ? "bc" : "bcd";
        const std::int32_t x = 15 + prompt + MeasureUiText(s.ui, "a", 7, false);
        const std::int32_t width = MeasureUiText(s.ui, selected, 7, false);
        EXPECT_EQ(texts[1].text, selected);
        EXPECT_EQ(texts[1].x, x);
        EXPECT_EQ(texts[1].colour, kSelectedColour);
        const ArgbImage picture = s.Capture();
        EXPECT_EQ(PixelOf(picture, x, 460), Argb(8, 8, 8));
        EXPECT_EQ(PixelOf(picture, x + width - 1, 466), Argb(8, 8, 8));
        EXPECT_NE(PixelOf(picture, x - 1, 460), Argb(8, 8, 8));
        EXPECT_NE(PixelOf(picture, x + width, 460), Argb(8, 8, 8));
        EXPECT_NE(PixelOf(picture, x, 467), Argb(8, 8, 8));
    }

    // The quit question hides the chat line and draws its caret line after the question.
    s.ui.glyph_cache.queued_texts.clear();
    s.ui.quit_prompt_open = true;
    s.Clear();
    DrawCommandLine(s.ui, s.Renderer());
    texts = CommandLineTexts(s.ui);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Kamu mau keluar? (Y/N)");
    const std::int32_t line_x = 15 + MeasureUiText(s.ui, "Kamu mau keluar? (Y/N)", 7, false);
    const ArgbImage picture = s.Capture();
    EXPECT_EQ(PixelOf(picture, line_x, 454), Argb(24, 16, 8));
    EXPECT_EQ(PixelOf(picture, line_x, 464), Argb(24, 16, 8));
    EXPECT_NE(PixelOf(picture, line_x, 465), Argb(24, 16, 8));
}

TEST(CommandLineScenes, ALongSpellAnswerSlidesLeftAndKeepsTheCaretAt475) {
    UiScene s;
    EnableHdTextPass(s.ui);
    s.ui.lines.open = PromptLine::SpellAnswer;
    PromptLineRecord& answer = LineRecord(s.ui.lines, PromptLine::SpellAnswer);
    answer.text = std::string(120, 'W');
    answer.caret = answer.text.size();
    s.Clear();
    DrawCommandLine(s.ui, s.Renderer());
    const std::int32_t reach = MeasureUiText(s.ui, "Jawaban: " + answer.text, 7, false);
    ASSERT_GT(reach, 460);
    EXPECT_EQ(s.ui.prompt_scroll_x, reach - 460);
    std::vector<QueuedUiText> texts = CommandLineTexts(s.ui);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].x, 475 - reach);
    EXPECT_EQ(texts[1].text, "|");
    EXPECT_EQ(texts[1].x, 475);

    // With the caret early in the line nothing slides.
    s.ui.glyph_cache.queued_texts.clear();
    answer.caret = 3;
    DrawCommandLine(s.ui, s.Renderer());
    texts = CommandLineTexts(s.ui);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].x, 15);
    EXPECT_EQ(texts[1].x, 15 + MeasureUiText(s.ui, "Jawaban: WWW", 7, false));
    EXPECT_EQ(s.ui.prompt_scroll_x, 0);
}

TEST(GameInterfaceScenes, NamesOfAnyBytesAreCutAtWholeCharactersAndNeverBreakTheDrawing) {
    UiScene s;
    EnableHdTextPass(s.ui);
    struct Case {
        std::string name;
        bool whole;  // expected to fit uncut
    } cases[] = {
        {"Ana", true},
        {std::string(40, 'W'), false},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
         "\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         false},
        {std::string(300, '\xFF'), false},
        {std::string("Ab\xE2\x82") + std::string(100, '\x80'), false},
        {std::string(5000, '\xE2'), false},
    };
    for (const Case& c : cases) {
        s.ui.player_name = c.name;
        s.ui.map_name = c.name;
        s.ui.notice_log.assign(3, c.name);
        s.ui.chat_log.assign(3, ChatLogEntry{1, 128, c.name});
        s.Clear();
        DrawGameInterface(s.ui, s.Renderer(), s.World());
        const QueuedUiText* shown = nullptr;
        for (const QueuedUiText& text : s.ui.glyph_cache.queued_texts) {
            if (text.x == 557 && text.y == 373) shown = &text;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text == c.name, c.whole) << shown->text.size();
        EXPECT_EQ(c.name.compare(0, shown->text.size(), shown->text), 0);
        EXPECT_LE(MeasureUiText(s.ui, shown->text, 7, true), 86);
        if (!c.whole) {
            EXPECT_EQ(Utf8PrefixLength(c.name, shown->text.size()), shown->text.size());  // a whole character cut
            // One more character would not fit.
            const std::size_t longer = Utf8NextBoundary(c.name, shown->text.size());
            EXPECT_GT(MeasureUiText(s.ui, std::string_view(c.name).substr(0, longer), 7, true), 86);
        }
    }
}

// The map's title, the server's text, is drawn over the map view's columns only: one that fits is centred on
// x 248, a wider one (255 bytes without a blank) starts at the view's left edge and is cut at its right, instead of
// running over the frame and the side panel.
TEST(GameInterfaceScenes, TheMapNameStaysOverTheMapView) {
    UiScene s;
    const auto inked_columns = [&](const std::string& name) {
        s.ui.map_name = name;
        s.Clear();
        DrawMapNameBanner(s.ui, s.Renderer());
        const ArgbImage picture = s.Capture();
        std::pair<int, int> columns{704, -1};
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 704; ++x) {
                if (PixelOf(picture, x, y) == PixelOf(picture, 0, 479)) continue;
                EXPECT_LT(y, 20) << name.size();
                columns = {std::min(columns.first, x), std::max(columns.second, x)};
            }
        }
        return columns;
    };
    const auto [left, right] = inked_columns("Padang Uji");
    EXPECT_NEAR((left + right) / 2, 248, 2);
    for (const std::string& name : {std::string(255, 'W'), std::string(60, 'M') + " Padang Uji"}) {
        const auto [from, to] = inked_columns(name);
        EXPECT_GE(from, 14) << name;
        EXPECT_LE(from, 16) << name;
        EXPECT_LT(to, 14 + 472) << name;
        EXPECT_GE(to, 14 + 472 - 16) << name;
    }
}

// Every notice line the log draws fits the 180 pixels of its clip in the font it is drawn with, so that no word is
// cut off at the panel's edge, and the lines together give the whole notice back.
TEST(GameInterfaceScenes, NoticeLinesFitTheLogAsTheyAreDrawn) {
    UiScene s;
    EnableHdTextPass(s.ui);
    const std::string words[] = {
        "Mount hanya tersedia saat terhubung ke server.",
        "Transaksi dengan Ananda Pratama Wijayakusuma selesai. Barang telah diterima kedua pemain.",
        "Kamu mendapat Amber Putih, Batu Merah Delima, Kalung Mutiara dan Tombak Perunggu.",
    };
    for (const std::string& notice : words) {
        s.ui.notice_log.clear();
        s.ui.glyph_cache.queued_texts.clear();
        AppendNoticeText(s.ui, notice);
        s.Clear();
        DrawGameInterface(s.ui, s.Renderer(), s.World());
        std::string joined;
        for (const QueuedUiText& text : s.ui.glyph_cache.queued_texts) {
            if (text.x != 505 || text.y < 307 || text.y > 307 + 12 * 4) continue;
            EXPECT_LE(MeasureUiText(s.ui, text.text, text.pixel_size, text.regular), 180) << text.text;
            EXPECT_GE(text.clip.x + text.clip.w, 685);
            joined += (joined.empty() ? "" : " ") + text.text;
        }
        EXPECT_EQ(joined, notice);
    }
}
