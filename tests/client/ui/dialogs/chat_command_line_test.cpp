// Which prompt the command line shows when several are open, and the texts of its rows.
#include "client/ui/dialogs/chat_command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/ui/dialogs/prompts.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"

namespace {

// The line opened with its text, the caret at its end.
void Open(UiState& ui, PromptLine line, const char* text) {
    // LineRecord hands back the stored record by reference, so the text and positions set here
    // land in ui.lines.
    PromptLineRecord& record = LineRecord(ui.lines, line);
    record.text = text;
    // All three positions go to the end of the text, so "25" gets a caret of 2 and the amount row
    // shows its bar after the last digit, "25|".
    record.caret = record.anchor = record.cursor = record.text.size();
    // Only one line can be open at a time: opening another replaces this value, while the flags
    // and slots of the other prompts stay set.
    ui.lines.open = line;
}

// The open function changes the state, and the last three fields are the view expected from it.
// Fixed rows carry what was typed inside the text, with a bar for the caret, and leave the input
// empty. The editable and spell answer rows keep the label and the typed input apart.
struct Row {
    const char* name;
    std::function<void(UiState&)> open;
    CommandLineStyle style;
    std::string text;
    std::string input;
};

// Every row, in the order of precedence: each is opened on top of every row below it, so the test also shows that
// it hides them.
const Row kRows[] = {
    {"throw", [](UiState& ui) { ui.throw_confirm_slot = 3; }, CommandLineStyle::Fixed,
     "Benar mau melempar barang ini? (Y/N)", ""},
    {"quit", [](UiState& ui) { ui.quit_prompt_open = true; }, CommandLineStyle::Question, "Kamu mau keluar? (Y/N)", ""},
    {"ignore menu",
     [](UiState& ui) {
         Open(ui, PromptLine::IgnoreList, "");
         // The menu uses the same line as the name question below it, so stage 1 with an empty
         // text replaces the stage 2 and "Budi" that the earlier row left.
         ui.lines.ignore_menu_stage = 1;
     },
     CommandLineStyle::Fixed, "Ignore list - (A)dd,(D)elete,(?)List _", ""},
    {"ignore name",
     [](UiState& ui) {
         Open(ui, PromptLine::IgnoreList, "Budi");
         ui.lines.ignore_menu_stage = 2;
     },
     CommandLineStyle::Fixed, "Who do you wish to ignore? > Budi|", ""},
    {"emotion", [](UiState& ui) { ui.emotion_prompt_open = true; }, CommandLineStyle::Fixed, "Ekspresi apa? [a-p ? ] ",
     ""},
    {"item choice",
     [](UiState& ui) {
         ui.item_prompt_open = true;
         // The hint lists the used slots by letter: slot 0 is a, slots from 26 on are capitals, so
         // slot 27 is B and the text reads "aB".
         ui.inventory[0].used = true;
         ui.inventory[27].used = true;
     },
     CommandLineStyle::Fixed, "Pakai apa? [aB -?] ", ""},
    {"unequip", [](UiState& ui) { ui.unequip_prompt_open = true; }, CommandLineStyle::Fixed,
     "Lepas? [wahsnlrbmc/LRFC/A]", ""},
    {"spell choice", [](UiState& ui) { ui.spell_prompt_open = true; }, CommandLineStyle::Fixed,
     "Pakai sihir apa? [ ?] ", ""},
    {"amount", [](UiState& ui) { Open(ui, PromptLine::DropGold, "25"); }, CommandLineStyle::Fixed,
     "Jatuhkan berapa banyak? 25|", ""},
    {"spell answer", [](UiState& ui) { Open(ui, PromptLine::SpellAnswer, "api"); }, CommandLineStyle::SpellAnswer,
     "Jawaban: ", "api"},
    {"spell target", [](UiState& ui) { ui.spell_target_slot = 4; }, CommandLineStyle::Fixed, "Target?", ""},
    {"slot swap", [](UiState& ui) { Open(ui, PromptLine::SpellSwap, "a,"); }, CommandLineStyle::Fixed,
     "Ganti urutan sihir[a-z,A-Z?] a,|", ""},
    {"group invite", [](UiState& ui) { Open(ui, PromptLine::GroupInvite, "Sari"); }, CommandLineStyle::Fixed,
     "Nama anggota baru kelompokmu? >Sari|", ""},
    {"chat", [](UiState& ui) { Open(ui, PromptLine::Say, "halo"); }, CommandLineStyle::Editable, ">", "halo"},
    {"whisper message",
     [](UiState& ui) {
         Open(ui, PromptLine::Whisper, "hai");
         // With a subject the whisper line takes the message and names the receiver in its label.
         // Without one it still asks for the receiver, as RowVariants shows.
         LineRecord(ui.lines, PromptLine::Whisper).subject = "Sari";
     },
     CommandLineStyle::Editable, "-> Sari: ", "hai"},
};

TEST(CommandLine, TheFirstOpenRowInTheOrderIsShown) {
    UiState ui;
    EXPECT_EQ(GetCommandLineView(ui).style, CommandLineStyle::None);
    EXPECT_FALSE(IsCommandLineShown(ui));
    // The table runs backwards over one state that is not reset, from the lowest row to the
    // highest, so each row must win over the prompts still open from earlier turns.
    for (auto row = std::rbegin(kRows); row != std::rend(kRows); ++row) {
        row->open(ui);
        if (row == std::rend(kRows) - 1) break;  // the throw question: below
        const CommandLineView view = GetCommandLineView(ui);
        EXPECT_EQ(view.style, row->style) << row->name;
        EXPECT_EQ(view.text, row->text) << row->name;
        EXPECT_EQ(std::string(view.input), row->input) << row->name;
        EXPECT_TRUE(IsCommandLineShown(ui)) << row->name;
    }
    // The server's throw question waits behind a line being typed, so that no character typed for the line answers
    // it; once no line is typed into, it is first.
    EXPECT_EQ(GetCommandLineView(ui).text, "Kamu mau keluar? (Y/N)");
    // The slot for the throw question was set on the last turn of the loop, so closing the typed
    // line is enough to bring its text forward.
    ClosePromptLines(ui);
    EXPECT_EQ(GetCommandLineView(ui).text, kRows[0].text);
}

// One state is used throughout, and each step opens something that must win over what the earlier
// steps left set.
TEST(CommandLine, RowVariants) {
    UiState ui;
    Open(ui, PromptLine::Whisper, "Sa");
    CommandLineView view = GetCommandLineView(ui);
    EXPECT_EQ(view.text, "Bisik-bisik ke? >");
    EXPECT_EQ(std::string(view.input), "Sa");
    EXPECT_EQ(view.caret, 2u);  // the line's own caret

    Open(ui, PromptLine::Shout, "");
    EXPECT_EQ(GetCommandLineView(ui).text, "!");

    Open(ui, PromptLine::ItemSwap, "");
    EXPECT_EQ(GetCommandLineView(ui).text, "Ganti urutan barang[a-z,A-Z?] |");

    // The swap line is still open here; the target prompt hides it, and its own text replaces the
    // default "Target?".
    ui.spell_target_slot = 2;
    ui.target_prompt_text = "Sembuhkan siapa?";
    EXPECT_EQ(GetCommandLineView(ui).text, "Sembuhkan siapa?");

    Open(ui, PromptLine::SpellAnswer, "");
    // The question of the record replaces the default label "Jawaban: ", and the spell target set
    // above stays hidden behind it.
    LineRecord(ui.lines, PromptLine::SpellAnswer).question = "Kata sandi? ";
    EXPECT_EQ(GetCommandLineView(ui).text, "Kata sandi? ");

    Open(ui, PromptLine::GiveGold, "");
    EXPECT_EQ(GetCommandLineView(ui).text, "Berikan uang berapa banyak? |");

    // The emotion prompt hides the open gold line, so that line need not be closed first.
    ui.emotion_prompt_open = true;
    ui.emotion_prompt_template = "x";  // one byte: unchanged
    EXPECT_EQ(GetCommandLineView(ui).text, "x");
}

}  // namespace
