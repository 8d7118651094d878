/*
 * Drives the chat log, the notice log and the list of whisper partners, which all live in one
 * UiState. Message packets are sorted by type into one of the two logs, and a whisper also updates
 * the partners. Scroll positions count back from the newest line, so 0 shows the end of a log.
 * Notices are wrapped when they are appended, so a test that depends on particular widths installs
 * its measurer first.
 */
#include "client/ui/text/chat_log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/ui/state/ui_state.h"
#include "client/ui/text/whisper_partners.h"

namespace {

using Lines = std::vector<std::string>;

// Ten pixels a byte: 18 bytes fill the 180-pixel notice line. The notices are measured in the semibold weight the log
// draws them in. `measured` counts the bytes measured.
void MeasureTenPerByte(UiState& ui, std::size_t* measured = nullptr) {
    // The lambda keeps the caller's pointer, so the counter must live as long as the measurer is
    // used.
    ui.text_measurer = [measured](UiState&, std::string_view text, std::int32_t pixel_size, bool regular) {
        EXPECT_EQ(pixel_size, 6);
        EXPECT_FALSE(regular);
        if (measured != nullptr) *measured += text.size();
        return static_cast<std::int32_t>(text.size() * 10);
    };
}

// Each call starts with a fresh UiState, so the result holds the lines of this text alone.
Lines Notices(const std::string& text) {
    UiState ui;
    MeasureTenPerByte(ui);
    AppendNoticeText(ui, text);
    return ui.notice_log;
}

TEST(ChatLog, MessageTypesChooseBandAndColour) {
    struct Case {
        std::uint16_t type;
        std::uint64_t band;
        std::uint8_t colour;
    } cases[] = {{0, 0, 1},   {1, 0, 128},  {2, 0, 128}, {4, 1, 143},  {12, 1, 143},
                 {5, 2, 143}, {11, 3, 143}, {6, 0, 128}, {259, 0, 128}};
    // Type 259 is 256 + 3. Cut to one byte it would pass for type 3 and land in the notice log, so
    // this case requires the full 16 bits to be compared.
    for (const Case& c : cases) {
        UiState ui;
        ApplyMessagePacket(ui, c.type, "pesan");
        ASSERT_EQ(ui.chat_log.size(), 1u) << c.type;
        EXPECT_EQ(ui.chat_log[0].background_class, c.band) << c.type;
        EXPECT_EQ(ui.chat_log[0].colour_index, c.colour) << c.type;
        EXPECT_EQ(ui.chat_log[0].text, "pesan");
        EXPECT_TRUE(ui.notice_log.empty());
    }

    UiState ui;
    // Type 3 goes to the notice log alone. No measurer is installed here, but 21 bytes at the
    // estimated five pixels make 105, well inside the 180-pixel line.
    ApplyMessagePacket(ui, 3, "Kamu mendapat 5 emas.");
    EXPECT_TRUE(ui.chat_log.empty());
    EXPECT_EQ(ui.notice_log, Lines{"Kamu mendapat 5 emas."});

    // The number given to AddChatLogEntry is not a packet type: 1 gives colour 12 here, while a
    // packet of type 1 gives 128 above.
    AddChatLogEntry(ui, 1, "teriak");
    AddChatLogEntry(ui, 0, "bicara");
    EXPECT_EQ(ui.chat_log[0].colour_index, 12);
    EXPECT_EQ(ui.chat_log[1].colour_index, 128);
    EXPECT_EQ(ui.chat_log[1].background_class, 0u);
}

TEST(ChatLog, IncomingWhispersNameTheNextPartner) {
    struct Case {
        const char* text;
        const char* remembered;  // empty: nothing
    } cases[] = {
        {"Budi\" halo", "Budi"},
        {"  Sari_2-x  \" apa kabar", "Sari_2-x"},
        {"\"Budi\" halo", ""},
        {"Kamu berbisik ke Budi: halo", ""},
        {"Budi Santoso\" halo", ""},
        {"Bud!\" halo", ""},
        {"abcdefghijklmnopq\" halo", ""},
        {"abcdefghijklmnop\" halo", "abcdefghijklmnop"},
        {"   \" halo", ""},
    };
    // The partner is the text before the quote with its outer spaces removed, and it must be a
    // valid name: 16 letters pass, 17 do not, and neither does a space or "!" inside. A refused
    // name still leaves the message in the chat log.
    for (const Case& c : cases) {
        UiState ui;
        ApplyMessagePacket(ui, 0, c.text);
        EXPECT_EQ(ui.last_whisper_partner, c.remembered) << c.text;
        EXPECT_EQ(ui.chat_log.size(), 1u);
    }
    // Only whispers name partners.
    UiState ui;
    ApplyMessagePacket(ui, 1, "Budi\" halo");
    EXPECT_TRUE(ui.last_whisper_partner.empty());
}

TEST(ChatLog, PartnerListKeepsTheFiveNewestOnce) {
    UiState ui;
    // "Six" pushes out "One", then "tWO" replaces "Two" because names match without regard to
    // case, and takes the newest place with its new spelling. "Seven" from the packet below then
    // pushes out "Three".
    for (const char* name : {"One", "Two", "Three", "Four", "Five", "Six", "tWO"}) RememberWhisperPartner(ui, name);
    ApplyMessagePacket(ui, 0, "Seven\" hai");
    EXPECT_EQ(ui.whisper_partners, (Lines{"Four", "Five", "Six", "tWO", "Seven"}));
    EXPECT_EQ(ui.last_whisper_partner, "Seven");
    // A name already in the list moves to the newest end and pushes nobody out.
    RememberWhisperPartner(ui, "Five");
    EXPECT_EQ(ui.whisper_partners, (Lines{"Four", "Six", "tWO", "Seven", "Five"}));
    RememberWhisperPartner(ui, "bad name");
    EXPECT_EQ(ui.last_whisper_partner, "Five");
}

TEST(ChatLog, ScrolledBackViewStaysOnItsLinesWhileTheLogIsFull) {
    UiState ui;
    for (int i = 0; i < 200; ++i) AddChatLogEntry(ui, 0, "baris " + std::to_string(i));
    ScrollChatLog(ui, 10);
    // Index 200 - 1 - 10 = 189 holds "baris 189". The next line drops "baris 0" and moves that
    // text to index 188, so the scroll must grow to 11 to keep pointing at it.
    const std::string shown = ui.chat_log[ui.chat_log.size() - 1 - ui.chat_log_scroll].text;
    AddChatLogEntry(ui, 0, "baru");
    EXPECT_EQ(ui.chat_log.size(), 200u);
    EXPECT_EQ(ui.chat_log.front().text, "baris 1");
    EXPECT_EQ(ui.chat_log_scroll, 11u);
    EXPECT_EQ(ui.chat_log[ui.chat_log.size() - 1 - ui.chat_log_scroll].text, shown);

    // At the newest position new lines simply come into view.
    ScrollChatLog(ui, -1000);
    AddChatLogEntry(ui, 0, "lagi");
    EXPECT_EQ(ui.chat_log_scroll, 0u);
}

TEST(ChatLog, ScrollBarThumbFollowsTheScrollAndTheMouse) {
    UiState ui;
    for (int i = 0; i < 12; ++i) ApplyMessagePacket(ui, 4, "pesan");  // c = 7
    ScrollChatLog(ui, 1);
    EXPECT_EQ(ui.chat_log_scroll, 1u);
    ScrollChatLog(ui, -1);
    EXPECT_EQ(ui.chat_log_scroll, 0u);
    // Twelve lines less the five in view leave 7 as the furthest scroll, and larger requests stop
    // there.
    ScrollChatLog(ui, 100);
    EXPECT_EQ(ui.chat_log_scroll, 7u);
    EXPECT_EQ(GetChatLogThumbRect(ui).y, 390);
    ScrollChatLog(ui, -100);
    EXPECT_EQ(GetChatLogThumbRect(ui).y, 458);

    EXPECT_FALSE(ClickChatLogScrollBar(ui, 485, 462));
    // The thumb's top lies at 458, so a press at 462 holds it 4 pixels down. Dragging subtracts
    // that offset, which keeps the thumb from jumping to the pointer.
    ASSERT_TRUE(ClickChatLogScrollBar(ui, 492, 462));
    EXPECT_TRUE(ui.chat_log_drag);
    EXPECT_EQ(ui.chat_log_drag_offset, 4);
    DragChatLogScrollBar(ui, 392);  // thumb top 388, held at 390
    EXPECT_EQ(ui.chat_log_scroll, 7u);
    // The thumb travels from 458 (newest) to 390 (oldest), 68 pixels for 7 steps. Top 424 is 34
    // pixels up, which gives 3.5 and rounds to 4.
    DragChatLogScrollBar(ui, 428);  // top 424: half way
    EXPECT_EQ(ui.chat_log_scroll, 4u);
    ui.chat_log_drag = false;

    // Above the thumb pages back, below it towards the newest.
    ScrollChatLog(ui, -100);
    // A page is five lines: 0 goes to 5, then to 7 where the log ends, and the press below the
    // thumb returns to 2. Paging starts no drag.
    ASSERT_TRUE(ClickChatLogScrollBar(ui, 492, 400));
    EXPECT_EQ(ui.chat_log_scroll, 5u);
    ASSERT_TRUE(ClickChatLogScrollBar(ui, 492, 400));
    EXPECT_EQ(ui.chat_log_scroll, 7u);
    ASSERT_TRUE(ClickChatLogScrollBar(ui, 492, 467));
    EXPECT_EQ(ui.chat_log_scroll, 2u);
    EXPECT_FALSE(ui.chat_log_drag);

    // Five lines or fewer: no bar to press, the thumb rests in the middle.
    UiState few;
    for (int i = 0; i < 5; ++i) AddChatLogEntry(few, 0, "x");
    EXPECT_FALSE(ClickChatLogScrollBar(few, 492, 424));
    EXPECT_EQ(GetChatLogThumbRect(few).y, 424);
}

TEST(ChatLog, VisibleWindowFollowsTheScroll) {
    UiState ui;
    for (int i = 0; i < 3; ++i) AddChatLogEntry(ui, 0, "x");
    EXPECT_EQ(GetChatLogFirstVisible(ui), 0u);
    for (int i = 3; i < 12; ++i) AddChatLogEntry(ui, 0, "x");
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {{0, 7}, {4, 3}, {7, 0}, {100, 0}};
    for (const auto& [scroll, first] : cases) {
        // Setting the field directly bypasses the limit in ScrollChatLog. With 12 lines the first
        // visible one is 12 - 5 - scroll, so 100 would wrap below zero in unsigned arithmetic
        // unless the result were held at 0.
        ui.chat_log_scroll = scroll;
        EXPECT_EQ(GetChatLogFirstVisible(ui), first) << scroll;
    }
}

TEST(ChatLog, NoticeLogScrollsLikeTheChatLog) {
    UiState ui;
    MeasureTenPerByte(ui);
    for (int i = 0; i < 9; ++i) AppendNoticeText(ui, "catatan");
    EXPECT_EQ(ui.notice_log.size(), 9u);
    EXPECT_EQ(GetNoticeLogTopLine(ui), 4u);
    ASSERT_TRUE(ClickNoticeLogScrollBar(ui, 698, 366));
    EXPECT_TRUE(ui.notice_log_drag);
    // Dragging upwards goes back to the oldest line, as in the chat log.
    DragNoticeLogScrollBar(ui, 306);
    EXPECT_NE(ui.notice_log_scroll, 0u);
    EXPECT_EQ(GetNoticeLogTopLine(ui), 0u);
    ScrollNoticeLog(ui, -200);
    EXPECT_EQ(ui.notice_log_scroll, 0u);
    EXPECT_FALSE(ClickNoticeLogScrollBar(ui, 691, 366));
}

TEST(ChatLog, NoticesSplitAtLineFeedsAndWrapAtTheLastSpaceThatFits) {
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
    } cases[] = {
        {"short", "Halo", {"Halo"}},
        {"line feeds", "satu\ndua\r\ntiga", {"satu", "dua", "tiga"}},
        {"trailing line feed", "akhir\n", {"akhir", ""}},
        {"blank line", "a\n\nb", {"a", "", "b"}},
        {"exactly full", std::string(18, 'x'), {std::string(18, 'x')}},
        {"wrap at a space",
         "Barang ini tidak dapat dipakai di sini.",
         {"Barang ini tidak", "dapat dipakai di", "sini."}},
        {"space right after the fitting part", "abcdefghijklmnopqr stu", {"abcdefghijklmnopqr", "stu"}},
        {"the cut keeps a space before it and drops the ones after",
         "abcdefghij klmnop    qrstuv",
         {"abcdefghij klmnop ", "qrstuv"}},
        {"one long word", std::string(40, 'w'), {std::string(18, 'w'), std::string(18, 'w'), "wwww"}},
        {"a leading space does not count", " abcdefghijklmnopqrstu", {" abcdefghijklmnopq", "rstu"}},
    };
    // In "Barang ini tidak dapat" 18 bytes reach into "dapat", so the cut falls back to the space
    // after 16. A word without a space is cut at 18 bytes. A space at the very start is no place
    // to break, since it would leave an empty line.
    for (const Case& c : cases) EXPECT_EQ(Notices(c.text), c.lines) << c.name;
    // Empty text adds no line at all, unlike a trailing line feed, which adds an empty one.
    EXPECT_TRUE(Notices("").empty());
}

TEST(ChatLog, NoticeWrappingNeverSplitsACharacter) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += "\xC3\xA9";  // 24 bytes of two-byte characters
    const Lines lines = Notices(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 18u);
    EXPECT_EQ(lines[1].size(), 6u);
    EXPECT_EQ(lines[0] + lines[1], text);

    // A character wider than the whole line stands alone on its line, never cut into bytes.
    UiState ui;
    ui.text_measurer = [](UiState&, std::string_view piece, std::int32_t, bool) {
        return static_cast<std::int32_t>(piece.size()) * 100;
    };
    // Each character takes three bytes and measures 300 pixels, yet its first byte alone would
    // measure 100 and seem to fit. The wrap must still take a whole character per line, which also
    // guarantees that it moves forward.
    AppendNoticeText(ui, "\xE2\x82\xAC\xE2\x82\xAC");
    EXPECT_EQ(ui.notice_log, (Lines{"\xE2\x82\xAC", "\xE2\x82\xAC"}));
}

TEST(ChatLog, NoticeLogKeepsTheNewestHundredLinesAndAScrolledView) {
    UiState ui;
    MeasureTenPerByte(ui);
    for (int i = 0; i < 100; ++i) PushNoticeLine(ui, std::to_string(i));
    ScrollNoticeLog(ui, 3);
    // Two new lines push out "0" and "1", and the scroll grows by the same two, from 3 to 5.
    AppendNoticeText(ui, "a\nb");
    EXPECT_EQ(ui.notice_log.size(), 100u);
    EXPECT_EQ(ui.notice_log.front(), "2");
    EXPECT_EQ(ui.notice_log.back(), "b");
    EXPECT_EQ(ui.notice_log_scroll, 5u);
}

// Without the text engine's own fitting, the wrap searches the break with the measurer: the bytes it measures stay
// in proportion to the text (give or take a small factor), not to the text's length times its lines.
TEST(ChatLog, NoticeWrappingMeasuresInProportionToTheText) {
    UiState ui;
    std::size_t measured = 0;
    MeasureTenPerByte(ui, &measured);
    const std::string text(4000, 'x');
    AppendNoticeText(ui, text);
    // The text makes 222 full lines and one of 4 bytes, 223 in all, of which the newest 100 stay.
    EXPECT_EQ(ui.notice_log.size(), 100u);
    EXPECT_EQ(ui.notice_log.back(), std::string(4000 % 18, 'x'));
    // The limit is 80000 bytes. Measuring the whole remaining text for each line would take over
    // 400000.
    EXPECT_LE(measured, 20 * text.size());
}

TEST(ChatLog, UnmeasuredNoticesStillWrap) {
    UiState ui;  // no text engine installed: five pixels a byte
    AppendNoticeText(ui, std::string(50, 'z'));
    // At five pixels a byte, 180 / 5 = 36 bytes fill a line and 14 are left.
    EXPECT_EQ(ui.notice_log, (Lines{std::string(36, 'z'), std::string(14, 'z')}));
}

}  // namespace
