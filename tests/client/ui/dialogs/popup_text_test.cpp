/*
 * Checks how pop-up text is wrapped and how a paper packet opens a pop-up. The text lives in
 * UiState; WrapPopupText breaks it for a width with the bitmap font found there, and GetDialogRect
 * and the row counts build on those lines, with a cache whose counter shows when real wrapping
 * took place. The packet tests go through ApplyPaperPopupPacket and check the size, the scroll
 * position and that a short payload leaves the open pop-up as it was.
 */
#include "client/ui/dialogs/popup_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/state/ui_state.h"
#include "tests/support/bitmap_font_file.h"

namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Every printable character 8 pixels wide: four fit the narrowest wrap of 32.
UiState UiWithFont() {
    UiState ui;
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(8);
    return ui;
}

// The length goes out high byte first and is given apart from the text, so a test can claim more
// or fewer bytes than follow. The ninety rows take 9 * 12 + 81 * 13 = 1161 bytes, which makes the
// two length bytes 0x04 and 0x89.
Bytes PaperPayload(std::uint8_t columns, std::uint8_t lines, const std::string& text, std::size_t length_field) {
    Bytes payload{0,
                  columns,
                  lines,
                  0,
                  static_cast<std::uint8_t>(length_field >> 8),
                  static_cast<std::uint8_t>(length_field & 0xFF)};
    for (const char byte : text) payload.push_back(static_cast<std::uint8_t>(byte));
    return payload;
}

std::string NinetyPaperRows() {
    std::string text;
    for (int row = 1; row <= 90; ++row) text += "Paper row " + std::to_string(row) + "\n";
    return text;
}

// At 8 pixels a character, a width of 48 holds six. "ab c defgh" is full after "ab c d", so the
// break goes back to the space after "c" and the "d" moves down with its word. In "abcd efgh" at
// 32 the cut falls just before the space, which is then skipped.
TEST(WrapPopupText, LinesBreakAtLineFeedsSpacesAndTheWidth) {
    struct Case {
        const char* name;
        std::string text;
        std::int32_t width;
        Lines lines;
    } cases[] = {
        {"empty text", "", 200, {""}},
        {"trailing line feed", "ab\n", 200, {"ab", ""}},
        {"two line feeds", "a\n\nb", 200, {"a", "", "b"}},
        {"CR LF", "a\r\nb", 200, {"a", "b"}},
        {"width below 32 wraps at 32, a line may fill it", "abcdefghij", 10, {"abcd", "efgh", "ij"}},
        {"a break at a space drops the space", "ab cd ef", 32, {"ab", "cd", "ef"}},
        {"leading spaces go", "  ab\n   cd", 200, {"ab", "cd"}},
        {"a word after a cut without space starts the line", "abcd efgh", 32, {"abcd", "efgh"}},
        {"the cut keeps the words after the last space", "ab c defgh", 48, {"ab c", "defgh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiState ui = UiWithFont();
        ui.popup_text = c.text;
        EXPECT_EQ(WrapPopupText(ui, c.width), c.lines);
    }
}

TEST(WrapPopupText, WithoutAFontOnlyLineFeedsBreak) {
    UiState ui;
    ui.popup_text = std::string(5000, 'x') + "\n" + "y";
    // Without glyph widths the 5000 characters stay one line, although the width asked for is 40.
    EXPECT_EQ(WrapPopupText(ui, 40).size(), 2u);
}

// The pointer handlers ask for the pop-up's rectangle many times a frame: the text is wrapped once per change of
// text, width or font.
TEST(WrapPopupText, TheTextIsWrappedOncePerChange) {
    UiState ui = UiWithFont();
    OpenPopupText(ui, "Selamat datang\ndi Padang Uji");
    const SDL_Rect first = GetDialogRect(ui);
    // Read after the first GetDialogRect, which has done the wrapping for this text; the hundred
    // calls below must not raise the count.
    const std::uint64_t wraps = ui.popup_text_cache.wraps;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(GetDialogRect(ui).h, first.h);
    EXPECT_EQ(ui.popup_text_cache.wraps, wraps);

    OpenPopupText(ui, "Teks lain");
    GetDialogRect(ui);
    EXPECT_EQ(ui.popup_text_cache.wraps, wraps + 1);
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(200);  // every byte now fills a line
    // A glyph of 200 pixels is wider than the line, yet each line still takes one character, so
    // wrapping moves forward. The space is dropped, and the nine characters give eight lines.
    EXPECT_EQ(WrapPopupText(ui, 40), (Lines{"T", "e", "k", "s", "l", "a", "i", "n"}));
}

TEST(ApplyPaperPopupPacket, OpensThePaperSizedByColumnsAndLines) {
    UiState ui = UiWithFont();
    ui.dialog_kind = DialogKind::NpcMenu;
    // This offset, the button focus and the scroll line are leftovers of another dialog; the paper
    // has to open centred, without focus and at its top.
    ui.dialog_x = 30;
    ui.editor_button_focus = 2;
    ui.popup_top_line = 7;
    ASSERT_TRUE(
        ApplyPaperPopupPacket(ui, PaperPayload(20, 10, NinetyPaperRows() + "trailing", NinetyPaperRows().size())));
    EXPECT_EQ(ui.dialog_kind, DialogKind::PaperText);
    EXPECT_EQ(ui.popup_text, NinetyPaperRows());  // bytes after the text are not part of it
    EXPECT_EQ(ui.popup_top_line, 0u);
    EXPECT_EQ(ui.editor_button_focus, -1);
    const SDL_Rect rect = GetDialogRect(ui);
    EXPECT_EQ(rect.w, 272);
    EXPECT_EQ(rect.h, 164);
    EXPECT_EQ(rect.x, (704 - 272) / 2);
    EXPECT_EQ(GetDialogListRowCount(ui), 91u);  // the last one empty
    EXPECT_EQ(GetDialogListVisibleRows(ui), 8u);

    // Zero columns, zero lines and an empty text are still a valid paper, with one empty row.
    ASSERT_TRUE(ApplyPaperPopupPacket(ui, PaperPayload(0, 0, "", 0)));
    EXPECT_EQ(ui.popup_text, "");
    EXPECT_EQ(GetDialogListRowCount(ui), 1u);
}

// Covers the three ways to be short: five bytes where the header has six, a length of 4 over three
// bytes, and the largest length over none.
TEST(ApplyPaperPopupPacket, AShortPayloadChangesNothing) {
    UiState ui = UiWithFont();
    OpenPopupText(ui, "Pesan lama");
    ui.popup_top_line = 3;
    const Bytes five{0, 20, 10, 0, 0};
    for (const Bytes& payload : {five, PaperPayload(20, 10, "abc", 4), PaperPayload(20, 10, "", 0xFFFF)}) {
        EXPECT_FALSE(ApplyPaperPopupPacket(ui, payload));
        EXPECT_EQ(ui.dialog_kind, DialogKind::PopupText);
        EXPECT_EQ(ui.popup_text, "Pesan lama");
        EXPECT_EQ(ui.popup_top_line, 3u);
        EXPECT_EQ(ui.paper_columns, 20);
        // The payloads ask for 10 lines, so the 24 shows that the size is not taken from a refused
        // packet.
        EXPECT_EQ(ui.paper_lines, 24);
    }
}

}  // namespace
