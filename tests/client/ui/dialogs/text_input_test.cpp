/*
 * Checks the text editing behind the client's input fields: typing, pasting, deleting, caret moves
 * and selection. HandleTypedText and PasteText first pick the field that currently has the
 * keyboard from the dialog kind, the open prompt line and the focused button, and then apply that
 * field's filter and limit. Caret positions and limits count bytes, yet edits work on whole UTF-8
 * characters, so many expected numbers follow from character lengths. Some fields have a caret and
 * a selection, others just append at the end. One test also follows word macro text into the
 * options file through the background writer.
 */
#include "client/ui/dialogs/text_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>

#include "client/data/archives/background_writer.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/ui/text/measure_nothing.h"

namespace {

const std::string kE = "\xC3\xA9";         // a two-byte character
const std::string kCjk1 = "\xE4\xB8\xAD";  // three bytes each
const std::string kCjk2 = "\xE6\x96\x87";

// Line widths out of the way, for the tests about bytes.
void OpenSpellAnswer(UiState& ui) {
    // Entry 0 of the spell array is the slot opened as 1 below, since the prompt counts slots from
    // one. A failed assertion in this helper leaves the helper, not the calling test.
    ui.spells[0].used = true;
    ui.spells[0].kind = 1;
    ui.spells[0].prompt = "(U)tara, (T)imur, (S)elatan, (B)arat? : ";
    ASSERT_TRUE(BeginSpellTextPrompt(ui, 1));
}

// The answer holds 63 bytes. With 62 letters a two-byte character would make 64, so it is dropped
// whole instead of being cut in half; with 61 letters it fits exactly.
TEST(TextInput, SpellAnswerKeepsWholeCharactersWithinItsLimit) {
    UiState ui;
    OpenSpellAnswer(ui);
    HandleTypedText(ui, (std::string(62, 'a') + kE).c_str());
    EXPECT_EQ(LineText(ui, PromptLine::SpellAnswer), std::string(62, 'a'));

    UiState fits;
    OpenSpellAnswer(fits);
    HandleTypedText(fits, (std::string(61, 'a') + kE).c_str());
    EXPECT_EQ(LineText(fits, PromptLine::SpellAnswer).size(), 63u);
    // One step left crosses both bytes of the last character, from 63 to 61.
    ASSERT_TRUE(MoveInputCaret(fits, -1, false));
    EXPECT_EQ(OpenLineRecord(fits)->caret, 61u);
    // The caret stands before the accented character, so this removes the letter to its left and
    // the character itself stays: 60 letters plus two bytes.
    HandleBackspace(fits);
    EXPECT_EQ(LineText(fits, PromptLine::SpellAnswer), std::string(60, 'a') + kE);
    EXPECT_EQ(OpenLineRecord(fits)->caret, 60u);
}

TEST(TextInput, MultiByteCharactersMoveAndDeleteWhole) {
    UiState ui;
    MeasureNothing(ui);
    BeginChatInput(ui, false);
    HandleTypedText(ui, (kCjk1 + kCjk2).c_str());
    // Two characters of three bytes each put the caret at 6; one step back must give 3, never a
    // position inside a character.
    ASSERT_EQ(OpenLineRecord(ui)->caret, 6u);
    MoveInputCaret(ui, -1, false);
    EXPECT_EQ(OpenLineRecord(ui)->caret, 3u);
    // Delete removes the character after the caret, here the second one, and the caret stays at 3,
    // which is now the end.
    HandleDeleteKey(ui);
    EXPECT_EQ(LineText(ui, PromptLine::Say), kCjk1);

    HandleTypedText(ui, kCjk2.c_str());
    // A step right at the end of the text has nowhere to go, so the backspace below still removes
    // the last character.
    MoveInputCaret(ui, +1, false);
    HandleBackspace(ui);
    EXPECT_EQ(LineText(ui, PromptLine::Say), kCjk1);

    HandleTypedText(ui, kCjk2.c_str());
    ASSERT_TRUE(SelectAllInput(ui));
    EXPECT_EQ(GetSelectedInputText(ui), kCjk1 + kCjk2);
    // With a selection, Delete removes the selected text instead of one character, and the caret
    // falls back to 0.
    HandleDeleteKey(ui);
    EXPECT_EQ(LineText(ui, PromptLine::Say), "");
    EXPECT_EQ(OpenLineRecord(ui)->caret, 0u);
}

// Text typed before a stray continuation byte takes that byte into its last character: the caret goes past it, in
// the fields that insert by bytes and in the measured prompt lines alike.
TEST(TextInput, TypingBeforeAStrayContinuationByteLeavesTheCaretOnACharacterStart) {
    UiState spell;
    OpenSpellAnswer(spell);
    // The first byte is a continuation byte with no lead byte before it, which is not valid UTF-8
    // on its own.
    HandleTypedText(spell, "\x93z");
    CollapseInputCaret(spell, LineText(spell, PromptLine::SpellAnswer), 0);
    HandleTypedText(spell, "ab");
    EXPECT_EQ(LineText(spell, PromptLine::SpellAnswer), "ab\x93z");
    // Two letters were inserted at 0, but position 2 would be in front of the stray byte, which
    // now reads as part of "b". The caret therefore goes on to 3, just before "z".
    EXPECT_EQ(OpenLineRecord(spell)->caret, 3u);

    UiState chat;
    MeasureNothing(chat);
    BeginChatInput(chat, false);
    // Two stray bytes in a row: after "x" is typed in front, the caret has to pass both and ends
    // at 3.
    HandleTypedText(chat, "\xA9\xA9");
    CollapseInputCaret(chat, LineText(chat, PromptLine::Say), 0);
    HandleTypedText(chat, "x");
    EXPECT_EQ(LineText(chat, PromptLine::Say), "x\xA9\xA9");
    EXPECT_EQ(OpenLineRecord(chat)->caret, 3u);
    HandleBackspace(chat);  // the whole character goes, stray bytes included
    EXPECT_EQ(LineText(chat, PromptLine::Say), "");
}

TEST(TextInput, CaretAndShiftSelectionOnTheChatLine) {
    UiState ui;
    BeginChatInput(ui, false);
    HandleTypedText(ui, "abcd");
    MoveInputCaret(ui, -1, false);
    MoveInputCaret(ui, -1, false);
    // Two steps left put the caret at 2, so this removes "b", and "X" then takes its place.
    HandleBackspace(ui);
    HandleTypedText(ui, "X");
    EXPECT_EQ(LineText(ui, PromptLine::Say), "aXcd");

    // Cancelling empties the line. Otherwise the reopened prompt would still hold "aXcd" and the
    // selection below would differ.
    CancelPromptOrDialog(ui);
    BeginChatInput(ui, false);
    HandleTypedText(ui, "abcd");
    // With the third argument true the caret moves and the other end of the selection stays put:
    // from 4 back to 2 selects "cd".
    MoveInputCaret(ui, -1, true);
    MoveInputCaret(ui, -1, true);
    EXPECT_EQ(GetSelectedInputText(ui), "cd");
    EXPECT_TRUE(DeleteInputSelection(ui));
    EXPECT_EQ(LineText(ui, PromptLine::Say), "ab");
    EXPECT_EQ(GetSelectedInputText(ui), "");
    // With nothing selected the call reports false and the text stays.
    EXPECT_FALSE(DeleteInputSelection(ui));

    // Without Shift a selection collapses to its end first and the caret goes no further.
    HandleTypedText(ui, "cd");
    SelectAllInput(ui);
    MoveInputCaret(ui, -1, false);
    EXPECT_EQ(OpenLineRecord(ui)->caret, 0u);
    EXPECT_EQ(GetSelectedInputText(ui), "");
}

// In a one-line field a run of line breaks and tabs becomes one space, and none at all at the
// start of the line. The post editor has several lines, so it keeps the breaks.
TEST(TextInput, PasteNormalisesLineBreaksAndTabs) {
    struct Case {
        const char* name;
        const char* before;
        const char* pasted;
        const char* after;
    };
    const Case cases[] = {
        {"crlf and tab become single spaces", "", "A\r\nB\tC", "A B C"},
        {"no leading space", "", "\r\n\tAB", "AB"},
        {"runs collapse", "", "A\r\n\r\n\tB", "A B"},
        {"a space typed stays", "", "A \nB", "A B"},
    };
    for (const Case& c : cases) {
        UiState ui;
        MeasureNothing(ui);
        BeginChatInput(ui, false);
        HandleTypedText(ui, c.before);
        PasteText(ui, c.pasted);
        EXPECT_EQ(LineText(ui, PromptLine::Say), c.after) << c.name;
    }

    UiState ui;
    MeasureNothing(ui);
    BeginChatInput(ui, false);
    HandleTypedText(ui, "abcd");
    // Selects "cd", which the paste then replaces, leaving "ab" followed by "XY Z".
    MoveInputCaret(ui, -1, true);
    MoveInputCaret(ui, -1, true);
    PasteText(ui, "XY\nZ");
    EXPECT_EQ(LineText(ui, PromptLine::Say), "abXY Z");

    UiState editor;
    // In the post editor a CR LF pair and a lone CR both become one line feed, while a tab becomes
    // a space.
    editor.dialog_kind = DialogKind::PostEditor;
    editor.editor_focus_field = 3;
    PasteText(editor, "a\r\nb\rc\nd\te");
    EXPECT_EQ(editor.editor_edit_text, "a\nb\nc\nd e");
    // The editor is also asked to scroll, as pasted lines can move the caret out of view.
    EXPECT_TRUE(editor.editor_scroll_pending);

    // A paste never reaches the append-only fields.
    UiState swap;
    BeginSlotSwapPrompt(swap, false);
    // Two letters would fit the limit of this field, so it stays empty because of the paste itself
    // and not because of its length.
    PasteText(swap, "ab");
    EXPECT_EQ(LineText(swap, PromptLine::ItemSwap), "");
}

// Several fields can be open at once, but typing goes to a single one. The first three rows open a
// lower field as well and check that the upper one receives the text.
TEST(TextInput, TypedTextGoesToTheFirstOpenFieldInRoutingOrder) {
    struct Case {
        const char* name;
        void (*open)(UiState&);
        const std::string& (*field)(const UiState&);
    };
    const Case cases[] = {
        {"friend list over the chat line",
         [](UiState& ui) {
             BeginChatInput(ui, false);
             ui.dialog_kind = DialogKind::FriendList;
         },
         [](const UiState& ui) -> const std::string& { return ui.control_options.friend_names[0]; }},
        {"npc answer over the spell answer",
         [](UiState& ui) {
             OpenSpellAnswer(ui);
             ui.dialog_kind = DialogKind::NpcInput;
         },
         [](const UiState& ui) -> const std::string& { return ui.npc_input; }},
        {"mix amount over the amount prompt",
         [](UiState& ui) {
             BeginAmountPrompt(ui, true);
             ui.dialog_kind = DialogKind::MixAmount;
             ui.mix_amount_open = true;
         },
         [](const UiState& ui) -> const std::string& { return ui.mix_amount_text; }},
        {"group invite over nothing else", [](UiState& ui) { BeginGroupInvitePrompt(ui); },
         [](const UiState& ui) -> const std::string& { return LineText(ui, PromptLine::GroupInvite); }},
    };
    for (const Case& c : cases) {
        UiState ui;
        MeasureNothing(ui);
        c.open(ui);
        // Digits are used because the mix amount accepts nothing else, so one text serves all the
        // rows.
        HandleTypedText(ui, "42");
        EXPECT_EQ(c.field(ui), "42") << c.name;
    }

    // A focused button takes typing away from the dialog's text field without passing it on.
    UiState ui;
    BeginChatInput(ui, false);
    ui.dialog_kind = DialogKind::FriendList;
    // The friend list is still on top, so the key is swallowed: it reaches neither the name field
    // nor the chat line below.
    ui.editor_button_focus = 0;
    HandleTypedText(ui, "x");
    EXPECT_EQ(ui.control_options.friend_names[0], "");
    EXPECT_EQ(LineText(ui, PromptLine::Say), "");
}

// Characters that a field does not accept are skipped and the rest of the string goes on, so
// "9x876" gives "987". Text beyond the limit is dropped from the end.
TEST(TextInput, AppendOnlyFieldsKeepTheirLimitsAndFilters) {
    struct Case {
        const char* name;
        void (*open)(UiState&);
        // An empty string marks the row that is typed as 100 separate keystrokes instead of one
        // long string.
        const char* typed;
        const std::string& (*field)(const UiState&);
        std::string expected;
    };
    // Limits count bytes: 14 letters plus a two-byte character would be 16, over the 15 of a
    // friend name, so the character is left out. In the ignore name "Bob9" uses four of 16 bytes,
    // which leaves room for twelve of the x letters.
    const Case cases[] = {
        {"friend name stops at 15 bytes and whole characters",
         [](UiState& ui) { ui.dialog_kind = DialogKind::FriendList; }, "abcdefghijklmn\xC3\xA9",
         [](const UiState& ui) -> const std::string& { return ui.control_options.friend_names[0]; }, "abcdefghijklmn"},
        {"spell macro keeps the last letter", [](UiState& ui) { ui.dialog_kind = DialogKind::SpellMacros; }, "1a2B.",
         [](const UiState& ui) -> const std::string& { return ui.control_options.macros[0]; }, "B"},
        {"word macro stops at 80 bytes",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::WordMacros;
             // Emptied first, so the 80 bytes are counted from nothing whatever text the macro
             // starts with.
             ui.control_options.word_macros[0].clear();
         },
         "", [](const UiState& ui) -> const std::string& { return ui.control_options.word_macros[0]; },
         std::string(80, 'w')},
        {"slot swap stops at 7 bytes", [](UiState& ui) { BeginSlotSwapPrompt(ui, true); }, "a,b c-d>e",
         [](const UiState& ui) -> const std::string& { return LineText(ui, PromptLine::SpellSwap); }, "a,b c-d"},
        {"ignore name takes letters and digits only",
         [](UiState& ui) {
             BeginIgnoreListMenu(ui);
             // The first letter picks the action in the menu; typing the name before it would be
             // read as menu keys.
             HandleTypedText(ui, "a");
         },
         "Bo b_9!\xC3\xA9xxxxxxxxxxxxxxxx",
         [](const UiState& ui) -> const std::string& { return LineText(ui, PromptLine::IgnoreList); },
         "Bob9xxxxxxxxxxxx"},
        {"group name stops at 16 bytes", [](UiState& ui) { BeginGroupInvitePrompt(ui); }, "Kelompok Pemberani",
         [](const UiState& ui) -> const std::string& { return LineText(ui, PromptLine::GroupInvite); },
         "Kelompok Pembera"},
        {"amount prompt takes ten digits", [](UiState& ui) { BeginAmountPrompt(ui, false); }, "12a345678901234",
         [](const UiState& ui) -> const std::string& { return LineText(ui, PromptLine::DropGold); }, "1234567890"},
        {"mix amount takes three digits",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::MixAmount;
             ui.mix_amount_open = true;
         },
         "9x876", [](const UiState& ui) -> const std::string& { return ui.mix_amount_text; }, "987"},
        {"exchange amount takes ten digits", [](UiState& ui) { ui.dialog_kind = DialogKind::ExchangeAmount; },
         "99999999999", [](const UiState& ui) -> const std::string& { return ui.exchange_amount_text; }, "9999999999"},
    };
    for (const Case& c : cases) {
        UiState ui;
        c.open(ui);
        if (std::string_view(c.typed).empty()) {
            // Single keystrokes check that the limit also holds when the text grows one byte at a
            // time.
            for (int i = 0; i < 100; ++i) HandleTypedText(ui, "w");
        } else {
            HandleTypedText(ui, c.typed);
        }
        EXPECT_EQ(c.field(ui), c.expected) << c.name;
    }
}

TEST(TextInput, BackspaceTakesWholeCharactersFromAppendOnlyFields) {
    UiState ui;
    ui.dialog_kind = DialogKind::FriendList;
    HandleTypedText(ui, ("ab" + kE).c_str());
    // One backspace takes both bytes of the accented character; removing a single byte would leave
    // a broken character behind.
    HandleBackspace(ui);
    EXPECT_EQ(ui.control_options.friend_names[0], "ab");

    // Opening the prompt also closes the friend list, which would otherwise go on receiving the
    // typed text.
    BeginGroupInvitePrompt(ui);
    HandleTypedText(ui, ("x" + kCjk1).c_str());
    HandleBackspace(ui);
    EXPECT_EQ(LineText(ui, PromptLine::GroupInvite), "x");
}

// The keystrokes only queue the write: they return while the writer is held, and the file then holds the last text.
TEST(TextInput, WordMacroTypingIsSavedToTheOptionsFileOffTheFrameThread) {
    // The process id in the name keeps test runs that overlap from sharing a folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavri_text_input_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / kControlOptionsFileName;
    { std::ofstream(file) << ""; }
    UiState ui;
    LoadControlOptions(ui, file);
    auto writer = std::make_shared<BackgroundWriter>();
    // Acts as a gate: the writer waits on it before saving until the test opens it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // If the save ran on the typing thread, the first keystroke would block here for good, because
    // the gate is opened further down. The shared future is captured by value, so the hook holds
    // its own handle.
    writer->before_save = [released] { released.wait(); };
    ui.control_options.control_options_writer = writer;
    ui.dialog_kind = DialogKind::WordMacros;
    ui.settings_focus = 2;
    ui.control_options.word_macros[2].clear();
    HandleTypedText(ui, "Sampai jumpa");
    HandleBackspace(ui);
    // Text has been typed and edited by now, but the file is still empty because the writer is
    // held at the gate.
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    // Has to come before the wait below, which would otherwise never end.
    release.set_value();
    WaitForBackgroundWrites(*writer);
    std::stringstream saved;
    saved << std::ifstream(file).rdbuf();
    // The closing quote matters: without it the search would also match "Sampai jumpa", the text
    // before the backspace.
    EXPECT_NE(saved.str().find("Sampai jump\""), std::string::npos) << saved.str();
    std::filesystem::remove_all(folder);
}

TEST(TextInput, IgnoreMenuKeys) {
    UiState ui;
    BeginIgnoreListMenu(ui);
    // Keys the menu does not know are skipped; the question mark then lists the names, or says
    // that there are none, and closes the menu.
    HandleTypedText(ui, "xyz?");
    EXPECT_FALSE(IsIgnoreListMenuOpen(ui));
    ASSERT_FALSE(ui.notice_log.empty());
    EXPECT_EQ(ui.notice_log.back(), kIgnoreListEmpty);

    ui.ignore_list = {"Budi", "Sari"};
    BeginIgnoreListMenu(ui);
    // Each name gets its own notice, in list order. The "a" comes after the menu has closed, so it
    // neither starts an entry nor adds a notice.
    HandleTypedText(ui, "qq?a");
    ASSERT_GE(ui.notice_log.size(), 2u);
    EXPECT_EQ(ui.notice_log[ui.notice_log.size() - 2], "Ignore: Budi");
    EXPECT_EQ(ui.notice_log.back(), "Ignore: Sari");

    BeginIgnoreListMenu(ui);
    // A capital letter works like a small one and picks removal, action 0. The rest of the same
    // string is dropped, so "a" does not become the start of the name.
    HandleTypedText(ui, "Da");
    EXPECT_EQ(GetPromptLineField(ui), KeyboardField::IgnoreName);
    EXPECT_EQ(ui.lines.ignore_menu_action, 0);
    EXPECT_EQ(LineText(ui, PromptLine::IgnoreList), "");
}

// Two limits apply to the chat line, 100 bytes and the width in pixels, and whichever is reached
// first stops the typing. With measuring out of the way, the byte limit is the one that shows.
TEST(TextInput, ChatLineStopsAtItsByteLimit) {
    UiState ui;
    MeasureNothing(ui);
    BeginChatInput(ui, false);
    HandleTypedText(ui, std::string(120, 'W').c_str());
    EXPECT_EQ(LineText(ui, PromptLine::Say).size(), 100u);

    // Without a font, five pixels a byte: ">" + 90 bytes + "|" is 460 pixels, one more byte passes 462.
    UiState estimated;
    BeginChatInput(estimated, false);
    // Typed one letter at a time, so each keystroke is measured on its own and the line stops at
    // the last one that fits.
    for (int i = 0; i < 120; ++i) HandleTypedText(estimated, "W");
    EXPECT_EQ(LineText(estimated, PromptLine::Say).size(), 90u);
}

// These calls must cope with there being nothing to edit, as keys can arrive when no field is
// open.
TEST(TextInput, NothingEditableMeansNoCaretOperations) {
    UiState ui;
    EXPECT_EQ(GetEditableInputText(ui), nullptr);
    EXPECT_FALSE(MoveInputCaret(ui, -1, false));
    EXPECT_FALSE(SelectAllInput(ui));
    EXPECT_EQ(GetSelectedInputText(ui), "");
    // A null text is ignored by both typing and pasting.
    HandleTypedText(ui, nullptr);
    PasteText(ui, nullptr);
    ui.dialog_kind = DialogKind::PostView;
    EXPECT_EQ(GetEditableInputText(ui), nullptr);
    ui.dialog_kind = DialogKind::PostEditor;
    ui.editor_focus_field = 1;
    // With the focus on a button the editor offers no text to edit, although its own text remains
    // the active one.
    ui.editor_button_focus = 0;
    EXPECT_EQ(GetEditableInputText(ui), nullptr);
    // Compares addresses, so it has to be the editor's own string and not one with equal content.
    EXPECT_EQ(&GetActiveInputText(ui), &ui.editor_edit_text);
}

}  // namespace
