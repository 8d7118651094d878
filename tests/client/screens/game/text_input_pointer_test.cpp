/*
 * Checks how mouse presses and drags on a text line become caret positions and selections, how far
 * typing can fill a line, and what random edits may do to the fields. ClickInputText reports
 * whether the point hit the open line and places the caret; DragInputSelection then extends the
 * selection until EndInputDragSelection. Each test works on its own UiState, in which a dialog,
 * chat line or whisper prompt has to be open before presses and typed text reach it.
 */
#include "client/screens/game/text_input_pointer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "client/render/text/hd_text_pass.h"
#include "client/render/text/text_draw.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/whisper_partners.h"
#include "tests/client/screens/ui_scene_fixture.h"
#include "tests/support/bitmap_font_file.h"
#include "tests/support/text_input_edits.h"

namespace {

bool OnCharacterStart(const std::string& text, std::uint64_t at) {
    return IsCharacterStart(text, at);
}

TEST(TextInputPointer, NpcAnswerBoxPlacesTheCaretOnWholeCharacters) {
    UiState ui;
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(8);
    ui.dialog_kind = DialogKind::NpcInput;
    // The literal is split because a hex escape takes in the hex digits after it, so \xA9cd would
    // be one escape. C3 A9 is a single character, which makes offset 3 a place where the caret
    // must not land.
    ui.npc_input =
        "ab\xC3\xA9"
        "cd";
    ui.editor_button_focus = 0;
    const SDL_Rect rect = GetDialogRect(ui);
    const std::int32_t box_x = rect.x + 58;
    const std::int32_t box_y = rect.y + 140;

    EXPECT_FALSE(ClickInputText(ui, box_x - 1, box_y));
    EXPECT_FALSE(ClickInputText(ui, box_x, rect.y + 155));
    ASSERT_TRUE(ClickInputText(ui, box_x, box_y));
    EXPECT_EQ(ui.input_caret, 0u);
    EXPECT_EQ(ui.editor_button_focus, -1);
    EXPECT_TRUE(ui.input_drag_selecting);

    // Sweeps right one pixel per press: the caret may stay or advance, never go back, and 60
    // pixels in, past the text, it must be at byte 6, the end.
    std::uint64_t last = 0;
    for (std::int32_t x = box_x; x <= box_x + 60; ++x) {
        ASSERT_TRUE(ClickInputText(ui, x, box_y));
        EXPECT_TRUE(OnCharacterStart(ui.npc_input, ui.input_caret)) << x;
        EXPECT_GE(ui.input_caret, last) << x;
        last = ui.input_caret;
    }
    EXPECT_EQ(last, ui.npc_input.size());

    // A press at the start and a drag to the end select the whole answer; the answer's scroll shifts the box.
    ClickInputText(ui, box_x, box_y);
    DragInputSelection(ui, box_x + 200, box_y);
    EXPECT_EQ(GetSelectedInputText(ui), ui.npc_input);
    // Scrolled by 16 pixels at 8 a byte, the box begins with byte 2, so a press on its left edge
    // gives caret 2. After the drag has ended, a further move leaves input_cursor there.
    ui.npc_input_scroll = 16;
    ClickInputText(ui, box_x, box_y);
    EXPECT_EQ(ui.input_caret, 2u);
    EndInputDragSelection(ui);
    DragInputSelection(ui, box_x + 200, box_y);
    EXPECT_EQ(ui.input_cursor, 2u);
}

TEST(TextInputPointer, PromptLineNeedsAnOpenLineAndItsRow) {
    UiState ui;  // five pixels a byte without a font
    EXPECT_FALSE(ClickInputText(ui, 100, 455));
    BeginChatInput(ui, false);
    HandleTypedText(ui, "abcd");
    const std::int32_t text_left = 15 + 5;  // after ">"
    EXPECT_FALSE(ClickInputText(ui, text_left, 450));
    EXPECT_FALSE(ClickInputText(ui, text_left - 4, 455));
    ASSERT_TRUE(ClickInputText(ui, text_left - 3, 455));
    EXPECT_EQ(OpenLineRecord(ui)->caret, 0u);
    DragInputSelection(ui, 480, 460);
    EXPECT_EQ(GetSelectedInputText(ui), "abcd");
    // 11 pixels into the text at 5 a byte is 2.2 bytes, so the caret goes to 2.
    ASSERT_TRUE(ClickInputText(ui, text_left + 11, 467));
    EXPECT_EQ(OpenLineRecord(ui)->caret, 2u);

    ui.delete_confirm_open = true;
    EXPECT_FALSE(ClickInputText(ui, text_left, 455));
    ui.delete_confirm_open = false;

    // A press in the whisper prompt takes back the offered name's "replace on typing".
    BeginWhisperPrompt(ui);
    LineText(ui, PromptLine::Whisper) = "Sari";
    ui.lines.whisper_prefilled = true;
    // The prompt's 17 prefix bytes take 85 pixels, so the name starts at x 100; 10 pixels further
    // is caret 2.
    ASSERT_TRUE(ClickInputText(ui, 15 + 5 * 17 + 10, 455));
    EXPECT_FALSE(ui.lines.whisper_prefilled);
    EXPECT_EQ(OpenLineRecord(ui)->caret, 2u);
}

TEST(TextInputPointer, FullChatLineFitsTheLineInTahoma) {
    UiScene scene;
    UiState& ui = scene.ui;
    BeginChatInput(ui, false);
    // The line fills up by drawn width, not by a fixed count: prefix, text and the closing "|"
    // must fit 462 pixels, and one more W would not.
    for (int i = 0; i < 120; ++i) HandleTypedText(ui, "W");
    const std::size_t full = LineText(ui, PromptLine::Say).size();
    EXPECT_GT(full, 20u);
    EXPECT_LT(full, 100u);
    EXPECT_LE(MeasureUiText(ui, ">" + LineText(ui, PromptLine::Say) + "|", 7, true), 462);
    EXPECT_GT(MeasureUiText(ui, ">" + LineText(ui, PromptLine::Say) + "W|", 7, true), 462);
    HandleTypedText(ui, "W");
    EXPECT_EQ(LineText(ui, PromptLine::Say).size(), full);

    scene.Clear();
    DrawUiText(ui, scene.Renderer(), GetPromptPrefix(ui) + LineText(ui, PromptLine::Say) + "|", 15, 453, 0xFFE0F0F0u,
               false, 7, false);
    SDL_SetRenderDrawColor(scene.Renderer(), 255, 0, 0, 255);
    SDL_RenderDrawLine(scene.Renderer(), 15 + 462, 440, 15 + 462, 470);
    scene.Save("chat-line-full");

    BeginWhisperPrompt(ui);
    HandleTypedText(ui, "Sari");
    std::string target, message;
    // Submitting the name turns the prompt to its message, and PromptLine::Whisper then holds the
    // message text. That has two limits: 80 bytes, and 462 pixels with the "-> Sari: " prefix
    // counted in.
    SubmitWhisperInput(ui, target, message);
    HandleTypedText(ui, std::string(120, 'W').c_str());
    EXPECT_LE(LineText(ui, PromptLine::Whisper).size(), 80u);
    EXPECT_LE(MeasureUiText(ui, "-> Sari: " + LineText(ui, PromptLine::Whisper) + "|", 7, true), 462);
}

// Random edits over every field, with valid and with arbitrary bytes.
TEST(TextInputProperty, RandomEditsKeepPositionsLimitsAndUtf8) {
    for (std::uint32_t seed = 0; seed < 340; ++seed) {
        std::mt19937 random(seed);
        std::string bytes(600, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random());
        UiState ui;
        ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(7);
        ui.chat_history = {"satu", "dua \xE4\xB8\xAD"};
        ui.whisper_history = {std::string(90, 'h')};
        RememberWhisperPartner(ui, "Budi");
        OpenEditField(ui, static_cast<std::uint8_t>(seed % kEditFieldCount));
        EditStream stream{bytes, 0, seed % 2 == 0};
        // The loop ends when the stream is used up, so the edits have to consume its bytes.
        // Checking after each edit makes the reported step the first that broke a rule.
        for (int step = 0; !stream.Empty(); ++step) {
            ApplyNextEdit(ui, stream);
            const std::string broken = CheckInputInvariants(ui, stream);
            ASSERT_EQ(broken, "") << "seed " << seed << " step " << step;
        }
    }
}

}  // namespace
