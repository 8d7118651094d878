/*
 * Checks how dialogs are placed, which of their commands are available, how the keyboard focus
 * moves between buttons, and what running a command or closing does to the state. The tests fill a
 * UiState directly or through an opener, call one framework function and compare fields or the
 * returned value. Most of the flow meets in editor_button_focus: cycling moves it, pressing turns
 * it into a command, and running a command resets it to -1 unless the command is refused.
 * Overlays, the notice and the delete confirmation, are answered before the dialog beneath them.
 * The tests about saving use a temporary folder and injected file faults, which have to be cleared
 * again before the next step.
 */
#include "client/ui/dialogs/dialog_framework.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "client/ui/dialogs/popup_text.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "platform/fs.h"
#include "tests/client/ui/same_rect.h"
#include "tests/support/bitmap_font_file.h"
#include "tests/support/temp_folder.h"

namespace {

using C = DialogCommand;

// Sets the kind and nothing else, so the other fields keep their defaults. Openers such as
// OpenPopupText and OpenMacroDialog are bypassed, and a test has to fill in whatever its dialog
// needs.
UiState Open(DialogKind kind) {
    UiState ui;
    ui.dialog_kind = kind;
    return ui;
}

// The default places centre the dialog in 704 x 480, rounding down: the board size gives x = (704
// - 446) / 2 = 129 and y = (480 - 366) / 2 = 57. The item mix dialogs are the exception, centred
// further left over the map view, which is why the mix picker has x 106 and the equally large
// exchange picker 208.
TEST(GetDialogRect, SizesAndDefaultPlaces) {
    struct Case {
        const char* name;
        std::function<void(UiState&)> set;
        SDL_Rect rect;
    } cases[] = {
        {"no dialog: the board size", [](UiState&) {}, {129, 57, 446, 366}},
        {"sound", [](UiState& ui) { ui.dialog_kind = DialogKind::SoundSettings; }, {148, 35, 407, 410}},
        {"options", [](UiState& ui) { ui.dialog_kind = DialogKind::Options; }, {148, 35, 407, 410}},
        {"extra options", [](UiState& ui) { ui.dialog_kind = DialogKind::ExtraOptions; }, {172, 77, 360, 326}},
        {"item mix over the map view", [](UiState& ui) { ui.dialog_kind = DialogKind::ItemMix; }, {27, 103, 446, 274}},
        {"mix picker", [](UiState& ui) { ui.dialog_kind = DialogKind::MixItemPicker; }, {106, 101, 287, 277}},
        {"mix amount", [](UiState& ui) { ui.dialog_kind = DialogKind::MixAmount; }, {106, 101, 287, 277}},
        {"exchange picker centred",
         [](UiState& ui) { ui.dialog_kind = DialogKind::ExchangeItemPicker; },
         {208, 101, 287, 277}},
        {"world map", [](UiState& ui) { ui.dialog_kind = DialogKind::WorldMap; }, {0, 0, 704, 480}},
        {"a value above 30 counts as none",
         [](UiState& ui) { ui.dialog_kind = static_cast<DialogKind>(31); },
         {129, 57, 446, 366}},
        {"dragged",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::NpcText;
             // Zero is a real position at the left edge, not a sign that no place was set, so the
             // dialog must not jump back to the centre.
             ui.dialog_x = 0;
             ui.dialog_y = 5;
         },
         {0, 5, 314, 246}},
        {"paper 20 x 24",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::PaperText;
             // The size follows the counts, and the result is centred: (704 - 272) / 2 = 216 and
             // (480 - 360) / 2 = 60.
             ui.paper_columns = 20;
             ui.paper_lines = 24;
         },
         {216, 60, 272, 360}},
        {"paper 0 x 0",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::PaperText;
             // Counts of zero still give a paper of 192 x 164, so an empty one stays visible and
             // can be closed.
             ui.paper_columns = 0;
             ui.paper_lines = 0;
         },
         {256, 158, 192, 164}},
        {"paper 255 x 255",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::PaperText;
             // Large counts stop at 600 x 560. That is taller than the screen, so centring gives y
             // = (480 - 560) / 2 = -40, and the negative value is kept.
             ui.paper_columns = 255;
             ui.paper_lines = 255;
         },
         {52, -40, 600, 560}},
        {"pop-up of one short line", [](UiState& ui) { OpenPopupText(ui, "Halo"); }, {240, 176, 224, 128}},
        {"pop-up with a line of 600 pixels",
         [](UiState& ui) { OpenPopupText(ui, std::string(75, 'w')); },
         {52, 169, 600, 142}},
        {"pop-up of 30 lines", [](UiState& ui) { OpenPopupText(ui, std::string(29, '\n')); }, {240, 20, 224, 440}},
        {"pop-up: a CR ending a line is not measured",
         [](UiState& ui) { OpenPopupText(ui, std::string(19, 'w') + "\r\nx"); },
         {240, 169, 224, 142}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiState ui;
        // The widths are chosen to make the pop-up sizes countable. 75 letters of 8 pixels are
        // 600, the full width, while "Halo" at 32 stays within the smallest width of 224. The CR
        // is 200 wide so that measuring it would show: 19 letters are 152 pixels and fit in 224,
        // but 152 + 200 = 352 would widen the pop-up.
        ui.glyph_cache.bitmap_font_file =
            MakeBitmapFontFile({{'w', 8}, {'x', 8}, {'\r', 200}, {'H', 8}, {'a', 8}, {'l', 8}, {'o', 8}});
        // The font is put in before the case runs, because the cases with pop-ups call an opener
        // on this same state.
        c.set(ui);
        const SDL_Rect rect = GetDialogRect(ui);
        // The rectangle is printed on failure, as SameRect itself only gives true or false.
        EXPECT_TRUE(SameRect(rect, c.rect)) << rect.x << "," << rect.y << " " << rect.w << "x" << rect.h;
    }
}

// The cases follow the order in which the rules apply: the notice, the delete confirmation, a
// requested page, the rights on the board, and then the conditions of the single kinds. An earlier
// rule decides even where a later one would allow the command.
TEST(IsDialogCommandEnabled, TheRulesInTheirOrder) {
    struct Case {
        const char* name;
        std::function<void(UiState&)> set;
        C command;
        bool enabled;
    } cases[] = {
        {"notice: Close", [](UiState& ui) { ui.board_notice_text = "x"; }, C::Close, true},
        {"notice: Cancel", [](UiState& ui) { ui.board_notice_text = "x"; }, C::Cancel, false},
        {"notice wins over the confirmation",
         [](UiState& ui) {
             ui.board_notice_text = "x";
             // The confirmation alone would allow Delete, as the next case shows; with a notice on
             // top it is refused.
             ui.delete_confirm_open = true;
         },
         C::Delete, false},
        {"confirmation: Delete", [](UiState& ui) { ui.delete_confirm_open = true; }, C::Delete, true},
        {"confirmation: Open", [](UiState& ui) { ui.delete_confirm_open = true; }, C::Open, false},
        {"a notice left over in another kind takes nothing",
         [](UiState& ui) {
             ui.board_notice_text = "x";
             ui.dialog_kind = DialogKind::PopupText;
         },
         C::Cancel, true},
        {"page requested: Open", [](UiState& ui) { ui.board_page_requested = true; }, C::Open, false},
        {"page requested: List", [](UiState& ui) { ui.board_page_requested = true; }, C::List, true},
        {"page requested: Close", [](UiState& ui) { ui.board_page_requested = true; }, C::Close, true},
        {"rights 1: Write", [](UiState& ui) { ui.board_list_flag = 1; }, C::Write, true},
        {"rights 6: Write", [](UiState& ui) { ui.board_list_flag = 6; }, C::Write, true},
        {"rights 6: Delete", [](UiState& ui) { ui.board_list_flag = 6; }, C::Delete, false},
        {"rights 2: Delete", [](UiState& ui) { ui.board_list_flag = 2; }, C::Delete, true},
        {"rights 2: Mark", [](UiState& ui) { ui.board_list_flag = 2; }, C::Mark, false},
        {"rights 3: Mark", [](UiState& ui) { ui.board_list_flag = 3; }, C::Mark, true},
        {"mail list ignores the rights",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::MailList;
             // The same value would leave a post list without Delete; the mail list does not look
             // at it.
             ui.board_list_flag = 0;
         },
         C::Delete, true},
        {"NPC input empty: Ok", [](UiState& ui) { ui.dialog_kind = DialogKind::NpcInput; }, C::Ok, false},
        {"NPC input typed: Ok",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::NpcInput;
             // The text does not have to be meaningful to enable Ok, only present: the case above
             // differs just in having none.
             ui.npc_input = "1";
         },
         C::Ok, true},
        {"exchange picker without a row: Add", [](UiState& ui) { ui.dialog_kind = DialogKind::ExchangeItemPicker; },
         C::Add, false},
        {"exchange amount empty: Ok", [](UiState& ui) { ui.dialog_kind = DialogKind::ExchangeAmount; }, C::Ok, false},
        {"exchange confirmed: Ok",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::Exchange;
             ui.exchange.confirmed = true;
         },
         C::Ok, false},
        {"exchange locked: Add",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::Exchange;
             // Locking stops further items from being added but keeps Ok available, while a
             // confirmed exchange refuses Ok.
             ui.exchange.locked = true;
         },
         C::Add, false},
        {"exchange locked: Ok",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::Exchange;
             ui.exchange.locked = true;
         },
         C::Ok, true},
        {"merchant without selection: Open", [](UiState& ui) { ui.dialog_kind = DialogKind::MerchantBuy; }, C::Open,
         false},
        {"merchant with a row selected: Open",
         [](UiState& ui) {
             ui.dialog_kind = DialogKind::MerchantSell;
             // Two rows make index 1 the last valid one, so the selection points at an existing
             // row.
             ui.merchant_rows.resize(2);
             ui.npc_selected_row = 1;
         },
         C::Open, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a post list with rights 3, under which Write, Delete and Mark are
        // all possible. A refusal therefore comes from what the case itself sets, and because its
        // function runs last it can replace the kind or the rights.
        UiState ui = Open(DialogKind::PostList);
        ui.board_list_flag = 3;
        c.set(ui);
        EXPECT_EQ(IsDialogCommandEnabled(ui, c.command), c.enabled);
    }
}

// The focus is an index into the button table of the dialog. Tab moves it to the next available
// button in the chosen direction and wraps at the ends.
TEST(CycleDialogButtonFocus, TabSkipsUnavailableButtons) {
    UiState ui = Open(DialogKind::NpcMenu);  // Open, Previous, Next, Close
    ui.npc_menu_rows = {"a", "b"};
    CycleDialogButtonFocus(ui, false);
    EXPECT_EQ(ui.editor_button_focus, 3);  // no row, no navigation: only Close
    // With one button available the search goes all the way round and ends where it began, rather
    // than losing the focus or looping forever.
    CycleDialogButtonFocus(ui, false);
    EXPECT_EQ(ui.editor_button_focus, 3);

    ui.npc_selected_row = 1;
    // Now Open (0), Next (2) and Close (3) are available, and Previous (1) is not. Forward from 3
    // wraps to 0, then skips 1 and stops at 2; backwards from 2 skips 1 again and returns to 0.
    ui.npc_next_enabled = true;
    CycleDialogButtonFocus(ui, false);
    EXPECT_EQ(ui.editor_button_focus, 0);
    CycleDialogButtonFocus(ui, false);
    EXPECT_EQ(ui.editor_button_focus, 2);
    CycleDialogButtonFocus(ui, true);
    EXPECT_EQ(ui.editor_button_focus, 0);
    ui.editor_button_focus = 17;  // out of range: backwards starts at the last button
    CycleDialogButtonFocus(ui, true);
    EXPECT_EQ(ui.editor_button_focus, 3);

    UiState none = Open(DialogKind::NpcText);  // Previous, Next, Close: Close always available
    // Minus one means no button has the focus, and going backwards from there starts at the last
    // button, index 2.
    none.editor_button_focus = -1;
    CycleDialogButtonFocus(none, true);
    EXPECT_EQ(none.editor_button_focus, 2);

    // The world map has no buttons, so there is nothing to land on and the focus stays at -1.
    UiState empty = Open(DialogKind::WorldMap);
    CycleDialogButtonFocus(empty, false);
    EXPECT_EQ(empty.editor_button_focus, -1);
}

// Pressing returns the command that was carried out, or None when it was refused. Without a
// focused button the kind supplies a default command, and that default has to pass the same check
// for availability.
TEST(PressFocusedDialogButton, TheFocusedButtonOrTheKindsDefault) {
    UiState text = Open(DialogKind::NpcText);
    EXPECT_EQ(PressFocusedDialogButton(text), C::Next);  // the NPC dialogs answer it themselves
    EXPECT_EQ(text.editor_button_focus, -1);

    UiState picker = Open(DialogKind::MixItemPicker);
    // The default here is Add, which is refused until a row of the picker is chosen.
    EXPECT_EQ(PressFocusedDialogButton(picker), C::None);
    picker.mix_picker_row = 2;
    EXPECT_EQ(PressFocusedDialogButton(picker), C::Add);

    UiState menu = Open(DialogKind::NpcMenu);
    menu.npc_menu_rows = {"a"};
    EXPECT_EQ(PressFocusedDialogButton(menu), C::None);
    // Rows count from 0, so this selects the first one. Having rows in the list is not enough, as
    // the refused press before it shows.
    menu.npc_selected_row = 0;
    EXPECT_EQ(PressFocusedDialogButton(menu), C::Open);

    UiState popup;
    OpenPopupText(popup, "Halo");  // focus 0: the OK button's entry
    EXPECT_EQ(PressFocusedDialogButton(popup), C::Close);
    // The command is run as well as returned, so the pop-up is already closed when the call comes
    // back.
    EXPECT_EQ(popup.dialog_kind, DialogKind::None);

    UiState view = Open(DialogKind::PostView);
    view.editor_button_focus = 5;
    EXPECT_EQ(PressFocusedDialogButton(view), C::Close);
    EXPECT_EQ(view.dialog_kind, DialogKind::None);

    // The notice's OK has the focus when the notice comes; Enter closes only the notice.
    UiState notice = Open(DialogKind::PostList);
    notice.board_notice_text = "Post terhapus.";
    notice.editor_button_focus = 0;
    EXPECT_EQ(PressFocusedDialogButton(notice), C::Close);
    // The notice is open as long as its text is not empty, so clearing the text is what closes it,
    // and the post list underneath stays.
    EXPECT_EQ(notice.board_notice_text, "");
    EXPECT_EQ(notice.dialog_kind, DialogKind::PostList);

    UiState refused = Open(DialogKind::NpcInput);
    refused.editor_button_focus = 0;  // Ok without an answer
    EXPECT_EQ(PressFocusedDialogButton(refused), C::None);
    // A refused press leaves the focus on the button, so the player can type the answer and press
    // Enter again.
    EXPECT_EQ(refused.editor_button_focus, 0);
}

// A command is first checked for availability. If it is refused the state stays as it was;
// otherwise the focus is dropped and an open overlay takes the command before the dialog can.
TEST(RunDialogCommand, OverlaysCloseFirstAndTheKindsActOnTheirCommands) {
    UiState confirm = Open(DialogKind::PostView);
    confirm.delete_confirm_open = true;
    confirm.delete_confirm_board = 8;
    confirm.delete_confirm_post = 148;
    confirm.editor_button_focus = 1;
    RunDialogCommand(confirm, C::Open);  // refused: nothing changes
    EXPECT_TRUE(confirm.delete_confirm_open);
    EXPECT_EQ(confirm.editor_button_focus, 1);
    RunDialogCommand(confirm, C::Cancel);
    EXPECT_FALSE(confirm.delete_confirm_open);
    // The board and post that were about to be deleted are forgotten together with the question,
    // so a later confirmation cannot act on an old target.
    EXPECT_EQ(confirm.delete_confirm_board, 0);
    EXPECT_EQ(confirm.delete_confirm_post, 0);
    EXPECT_EQ(confirm.editor_button_focus, -1);
    EXPECT_EQ(confirm.dialog_kind, DialogKind::PostView);

    // Pairs a kind with a command and tells whether the dialog is gone afterwards. Commands such
    // as Write, or Ok in the post editor, leave the dialog open.
    struct Case {
        DialogKind kind;
        C command;
        bool closes;
    } cases[] = {
        {DialogKind::BoardList, C::Close, true},    {DialogKind::PostList, C::Write, false},
        {DialogKind::PostEditor, C::Ok, false},     {DialogKind::UserList, C::Close, true},
        {DialogKind::PaperText, C::Close, true},    {DialogKind::WorldMap, C::Close, true},
        {DialogKind::SoundSettings, C::Ok, true},   {DialogKind::Options, C::Cancel, true},
        {DialogKind::ExtraOptions, C::Close, true}, {DialogKind::SpellMacros, C::Ok, true},
        {DialogKind::WordMacros, C::Open, false},   {DialogKind::ProfileText, C::Cancel, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        UiState ui = Open(c.kind);
        // Rights of 1 are enough for Write, which the post list case needs; without them the
        // command would be refused and the focus would not be reset.
        ui.board_list_flag = 1;
        // Starts at a real button, so that the -1 expected below proves the reset.
        ui.editor_button_focus = 0;
        RunDialogCommand(ui, c.command);
        EXPECT_EQ(ui.dialog_kind == DialogKind::None, c.closes);
        EXPECT_EQ(ui.editor_button_focus, -1);
    }

    // Ok and Cancel both close the profile text; Ok also raises the submit flag, which is the sign
    // that the text is to be sent.
    UiState profile = Open(DialogKind::ProfileText);
    RunDialogCommand(profile, C::Ok);
    EXPECT_TRUE(profile.profile_text_submit);
    EXPECT_EQ(profile.dialog_kind, DialogKind::None);
}

TEST(RunDialogCommand, ConfirmingTheFriendListSavesAndSaysSoWhenTheSaveFails) {
    TempFolder dir;
    UiState ui;
    // The options are loaded from a path in the temporary folder, and that path is also where the
    // save goes. The player name is set after the load, in the same order as in the macro test
    // below.
    LoadControlOptions(ui, dir / "config/control_options.ini");
    SetPlayerName(ui, "ana");
    ui.dialog_kind = DialogKind::FriendList;
    ui.control_options.friend_names[0] = "Sari";
    RunDialogCommand(ui, C::Ok);
    EXPECT_EQ(ui.dialog_kind, DialogKind::None);
    EXPECT_TRUE(ui.control_options.friends_changed);
    // The file is read straight after the command with no wait, so the friend list has to be on
    // disk by the time Ok returns.
    EXPECT_NE(TempFolder::Read(ui.control_options.control_options_save_path).find("Sari"), std::string::npos);
    EXPECT_TRUE(ui.notice_log.empty());

    ui.dialog_kind = DialogKind::FriendList;
    // Cleared by hand, so that the check after the failing save shows the second Ok setting it
    // again.
    ui.control_options.friends_changed = false;
    ui.control_options.friend_names[1] = "Lina";
    // The fault is in force beyond this UiState, so it is set right before the command and cleared
    // right after it, to keep it from reaching other file work.
    platform::InjectFileFault(platform::FileFault::Write);
    RunDialogCommand(ui, C::Ok);
    platform::ClearFileFaults();
    EXPECT_EQ(ui.dialog_kind, DialogKind::None);
    EXPECT_TRUE(ui.control_options.friends_changed);  // the frame loop still sends the list
    std::string notice;                               // the notice log keeps display lines
    // The lines are joined with single spaces, and none before the first, to rebuild the sentence
    // that was split for display.
    for (const std::string& line : ui.notice_log) notice += (notice.empty() ? "" : " ") + line;
    EXPECT_EQ(notice, kFriendListSaveFailed);
}

// The macros are saved as they are typed; their page closing waits for that save and tells the player when the
// disk refused it, as the friend list's OK does, since the macros would otherwise come back old at the next start.
TEST(CloseActiveDialog, TheMacroPagesTellAMacroThatCouldNotBeSaved) {
    // Four ways of closing, each run with a working and a failing disk. Both pages and both ways
    // out must give the same notice, since Ok goes through RunDialogCommand and Esc through
    // CloseActiveDialog.
    const struct Case {
        const char* name;
        bool words;
        bool ok;  // else Esc
    } cases[] = {{"spell macros, OK", false, true},
                 {"spell macros, Esc", false, false},
                 {"word macros, OK", true, true},
                 {"word macros, Esc", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool full : {false, true}) {
            SCOPED_TRACE(full ? "full disk" : "room");
            TempFolder dir;
            const auto file = dir / "config/control_options.ini";
            UiState ui;
            LoadControlOptions(ui, file);
            SetPlayerName(ui, "ana");
            OpenMacroDialog(ui, c.words);
            // The fault has to be in place before the key is typed, because typing is what starts
            // the save; set later, it could miss the write.
            if (full) platform::InjectFileFault(platform::FileFault::Write, 0, ENOSPC, 100);
            HandleTypedText(ui, "q");
            if (c.ok) {
                RunDialogCommand(ui, C::Ok);
            } else {
                CloseActiveDialog(ui);
            }
            // The fault may be lifted only now: closing the page has waited for the save, so the
            // write has already met it.
            platform::ClearFileFaults();
            EXPECT_EQ(ui.dialog_kind, DialogKind::None);
            // The whole log is compared, so a successful save must add nothing and a failed one
            // exactly one notice.
            EXPECT_EQ(ui.notice_log, full ? std::vector<std::string>{kMacroSaveFailed} : std::vector<std::string>{});

            // Any write still under way has to finish before the file is read back, or the second
            // load could see an old or partial state.
            WaitForControlOptionsWrites(ui);
            // A fresh state loaded from the same file plays the part of the next start of the
            // client, so nothing kept in memory can hide a lost macro.
            UiState next_start;
            LoadControlOptions(next_start, file);
            SetPlayerName(next_start, "ana");
            const MacroTexts& texts =
                c.words ? next_start.control_options.word_macros : next_start.control_options.macros;
            // The typed letter goes to the end of the first macro, so only the ending is checked,
            // whatever text stood before it. After the failed save the letter must be missing.
            EXPECT_EQ(texts[0].ends_with("q"), !full);
        }
    }
}

// One call closes one layer. What follows depends on the kind: some dialogs return to the one they
// came from, others clear the working data of their list.
TEST(CloseActiveDialog, OverlayFirstThenTheKindsOwnSteps) {
    UiState board = Open(DialogKind::PostList);
    board.delete_confirm_open = true;
    board.text_view_drag = 2;
    CloseActiveDialog(board);
    EXPECT_FALSE(board.delete_confirm_open);
    // The drag of the text view ends with the first close, even though the dialog itself stays
    // open.
    EXPECT_EQ(board.text_view_drag, 0);
    EXPECT_EQ(board.dialog_kind, DialogKind::PostList);
    CloseActiveDialog(board);
    EXPECT_EQ(board.dialog_kind, DialogKind::None);

    UiState amount = Open(DialogKind::ExchangeAmount);
    // The partner is set so that the cancel step recorded further down can be checked to name the
    // right one.
    amount.exchange.partner_id = 4099;
    amount.exchange_amount_slot = 4;
    amount.exchange_amount_text = "12";
    amount.exchange_amount_is_gold = true;
    CloseActiveDialog(amount);
    // The amount is a question asked on top of the exchange, so closing it goes back there with
    // button 1 focused and the half-entered amount discarded.
    EXPECT_EQ(amount.dialog_kind, DialogKind::Exchange);
    EXPECT_EQ(amount.editor_button_focus, 1);
    EXPECT_EQ(amount.exchange_amount_slot, 0);
    EXPECT_EQ(amount.exchange_amount_text, "");
    EXPECT_FALSE(amount.exchange_amount_is_gold);
    CloseActiveDialog(amount);
    EXPECT_EQ(amount.dialog_kind, DialogKind::None);
    // Exactly one step after two closes: leaving the amount question told the partner nothing, and
    // only closing the exchange itself queued the cancel. The assertion also guards the index used
    // next.
    ASSERT_EQ(amount.exchange.steps.size(), 1u);
    EXPECT_EQ(amount.exchange.steps[0].kind, kExchangeActionCancel);
    EXPECT_EQ(amount.exchange.steps[0].partner_id, 4099u);

    // Closing at the amount question ends the whole mix, unlike the exchange: the collected items,
    // the picker position and the amount all go.
    UiState mix = Open(DialogKind::MixAmount);
    mix.mix_items.push_back({});
    mix.mix_amount_open = true;
    mix.mix_amount_text = "3";
    mix.mix_picker_row = 5;
    mix.mix_picker_top = 2;
    mix.mix_selected_row = 0;
    mix.dialog_x = 40;
    CloseActiveDialog(mix);
    EXPECT_TRUE(mix.mix_items.empty());
    EXPECT_FALSE(mix.mix_amount_open);
    EXPECT_EQ(mix.mix_amount_text, "");
    EXPECT_EQ(mix.mix_picker_row, 0);
    EXPECT_EQ(mix.mix_picker_top, 0u);
    // No selection is -1 here, since 0 is the first row of the mix, while the picker row above
    // goes back to 0.
    EXPECT_EQ(mix.mix_selected_row, -1);
    EXPECT_EQ(mix.dialog_x, 40);  // openers reset the place

    UiState merchant = Open(DialogKind::MerchantSell);
    merchant.merchant_rows.resize(3);
    // The scroll position has to go with the rows; a top of 2 kept for a shorter list would start
    // beyond its end.
    merchant.npc_list_top = 2;
    merchant.npc_thumb_drag = true;
    CloseActiveDialog(merchant);
    EXPECT_TRUE(merchant.merchant_rows.empty());
    EXPECT_EQ(merchant.npc_list_top, 0u);
    EXPECT_FALSE(merchant.npc_thumb_drag);
}

TEST(DialogButtonTables, OverlayTablesAndSharedTables) {
    // The size is asserted first, so that a missing button stops the test instead of letting the
    // index run past the table.
    ASSERT_EQ(GetDeleteConfirmButtons().size(), 2u);
    EXPECT_EQ(GetDeleteConfirmButtons()[1].command, C::Cancel);
    EXPECT_EQ(GetDeleteConfirmButtons()[1].width, 80);
    EXPECT_EQ(GetNoticeButtons()[0].x, 74);
    // Comparing the data pointers shows that both kinds use the very same table, not just two with
    // equal content.
    EXPECT_EQ(GetDialogButtons(DialogKind::PostEditor).data(), GetDialogButtons(DialogKind::MailEditor).data());
    EXPECT_EQ(GetDialogButtons(DialogKind::SpellMacros).data(), GetDialogButtons(DialogKind::WordMacros).data());
    EXPECT_TRUE(GetDialogButtons(DialogKind::WorldMap).empty());
    // A value outside the known kinds gives an empty table, so callers can loop over the result
    // without checking the kind first.
    EXPECT_TRUE(GetDialogButtons(static_cast<DialogKind>(99)).empty());

    UiState ui = Open(DialogKind::MailView);
    ui.delete_confirm_open = true;
    // The active table follows the topmost layer: the confirmation replaces the mail view's own
    // buttons, and the notice set next replaces those in turn.
    EXPECT_EQ(GetActiveDialogButtons(ui).data(), GetDeleteConfirmButtons().data());
    ui.board_notice_text = "x";
    EXPECT_EQ(GetActiveDialogButtons(ui).data(), GetNoticeButtons().data());
    const SDL_Rect box = GetDialogOverlayBox(ui);
    // The box is centred in the dialog at (129, 57), not on the screen: (446 - 224) / 2 = 111 and
    // (366 - 96) / 2 = 135 are the offsets added to its corner.
    EXPECT_TRUE(SameRect(box, {129 + 111, 57 + 135, 224, 96}));
}

}  // namespace
