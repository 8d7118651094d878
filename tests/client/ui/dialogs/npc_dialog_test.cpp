/*
 * Feeds hand-built 0x2F and 0x30 payloads to ApplyNpcDialogPacket and checks the UiState that
 * results, then the answer bytes that the user's actions leave behind. The usual path is packet,
 * then a selection or typed text, then a command, and last TakeNpcDialogReply, which yields a 0x39
 * or a 0x3A answer. UiState carries the dialog between those calls, so a test that reuses one also
 * checks what the next packet resets and what it keeps. The last tests leave the answers aside and
 * look at portrait rectangles and at how texts wrap in a font of fixed width.
 */
#include "client/ui/dialogs/npc_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"
#include "tests/support/bitmap_font_file.h"
#include "tests/support/npc_packets.h"

namespace {

using C = DialogCommand;

// Takes the packet by value, so the caller's bytes stay as they were. It makes packets with
// surplus bytes at the end, and also appends a hand-written option block such as {1, 3, 'O', 'n',
// 'e'}: one option, three bytes long.
NpcBytes Plus(NpcBytes bytes, std::initializer_list<std::uint8_t> more) {
    bytes.insert(bytes.end(), more);
    return bytes;
}

// Cuts bytes off the end to make a packet that stops too early. `count` must not exceed the size:
// the subtraction is unsigned and would wrap to a huge length.
NpcBytes Less(NpcBytes bytes, std::size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

// A 0x30 page of form 4, 4: text, then ignored bytes up to `total`.
NpcBytes PageTextPacket(std::size_t total) {
    NpcBytes bytes = NpcHeadAndText(4, 4, 21, "");
    // resize cuts as well as pads, so `total` is the exact packet size whatever the helper built.
    // The cases below use it for both sides of the limit: 23 bytes open a page, 22 are refused.
    bytes.resize(total, 7);
    return bytes;
}

// Takes the waiting answer out of `ui`, so a second call without a new answer in between fails. It
// uses EXPECT because the ASSERT macros need a function that returns void; after a failure the
// caller still gets a payload to compare.
NpcBytes Reply(UiState& ui, std::uint8_t expected_opcode) {
    std::uint8_t opcode = 0;
    NpcBytes payload;
    EXPECT_TRUE(TakeNpcDialogReply(ui, opcode, payload));
    EXPECT_EQ(opcode, expected_opcode);
    return payload;
}

// Starts from a fresh UiState, so nothing from an earlier dialog can hide a field that the packet
// failed to set.
UiState Opened(std::uint8_t opcode, const NpcBytes& payload) {
    UiState ui;
    EXPECT_TRUE(ApplyNpcDialogPacket(ui, opcode, payload));
    return ui;
}

// Walks the accepted sizes and the ones next to them for each layout. In the input cases the first
// flag adds one byte and the second two, so the four flag pairs give D, D + 1, D + 2 and D + 3;
// one byte more or one less than that range is refused. For the buy list 255 rows is the most that
// opens, and a count of 3 over two rows is refused too.
TEST(NpcDialogPacket, LayoutsThatFitOpenTheirKindAndOthersAreRefused) {
    struct Case {
        const char* name;
        std::uint8_t opcode;
        NpcBytes payload;
        DialogKind kind;  // None: refused
    };
    const NpcBytes input = NpcInputPacket("Siapa namamu?", "", false, false);
    const std::vector<Case> cases = {
        {"menu, exact end", 0x2F, NpcMenuPacket("Q", {"One"}), DialogKind::NpcMenu},
        {"menu, a byte past the last option", 0x2F, Plus(NpcMenuPacket("Q", {"One"}), {0}), DialogKind::None},
        {"menu, option cut short", 0x2F, Less(NpcMenuPacket("Q", {"One"}), 1), DialogKind::None},
        {"menu, long header", 0x2F, NpcMenuPacket("Q", {"One", "Two"}, 53), DialogKind::NpcMenu},
        {"page menu", 0x30, NpcPageMenuPacket("Q", {"One", "Two"}, 1, 1), DialogKind::NpcMenu},
        {"page menu, long header", 0x30, Plus(NpcHeadAndText(2, 2, 61, "Q", 59, 1, 0), {1, 3, 'O', 'n', 'e'}),
         DialogKind::NpcMenu},
        {"page text, exact end", 0x30, NpcPagePacket("Halo", 0, 1), DialogKind::NpcText},
        {"page text, bytes after it", 0x30, Plus(NpcPagePacket("Halo", 0, 1), {0}), DialogKind::None},
        {"page text, long header", 0x30, NpcHeadAndText(0, 1, 59, "Halo", 57, 1, 1), DialogKind::NpcText},
        {"page text 4, 4 of 23 bytes", 0x30, PageTextPacket(23), DialogKind::NpcText},
        {"page text 4, 4 of 22 bytes", 0x30, PageTextPacket(22), DialogKind::None},
        {"navigation bytes past the end", 0x30, NpcBytes{0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         DialogKind::None},
        {"input R = D", 0x2F, NpcInputPacket("Q", "ab", false, false), DialogKind::NpcInput},
        {"input R = D + 1", 0x2F, NpcInputPacket("Q", "ab", true, false), DialogKind::NpcInput},
        {"input R = D + 2", 0x2F, NpcInputPacket("Q", "ab", false, true), DialogKind::NpcInput},
        {"input R = D + 3", 0x2F, NpcInputPacket("Q", "", true, true), DialogKind::NpcInput},
        {"input R = D + 4", 0x2F, Plus(NpcInputPacket("Q", "ab", true, true), {0}), DialogKind::None},
        {"input R < D", 0x2F, Less(NpcInputPacket("Q", "ab", false, false), 1), DialogKind::None},
        {"input, bad footer", 0x2F, Plus(NpcInputPacket("Q", "ab", false, false), {0x00, 0x4D}), DialogKind::None},
        {"buy, short header", 0x2F, NpcBuyPacket("Beli apa?", NumberedBuyRows(3)), DialogKind::MerchantBuy},
        {"buy, long header", 0x2F, NpcBuyPacket("Beli apa?", NumberedBuyRows(3), true), DialogKind::MerchantBuy},
        {"buy, long tail not zero", 0x2F, NpcBuyPacket("Beli apa?", NumberedBuyRows(3), true, {0, 0, 1, 0}),
         DialogKind::None},
        {"buy, long tail of 3", 0x2F, NpcBuyPacket("Beli apa?", NumberedBuyRows(3), true, {0, 0, 0}), DialogKind::None},
        {"buy, 255 rows", 0x2F, NpcBuyPacket("x", NumberedBuyRows(255)), DialogKind::MerchantBuy},
        {"buy, 256 rows", 0x2F, NpcBuyPacket("x", NumberedBuyRows(256)), DialogKind::None},
        {"buy, count past the rows", 0x2F, NpcBuyPacket("x", NumberedBuyRows(2), false, {}, 3), DialogKind::None},
        {"sell", 0x2F, NpcSellPacket("Jual apa?", {2, 60}), DialogKind::MerchantSell},
        {"sell, long header", 0x2F, NpcSellPacket("Jual apa?", {2}, true), DialogKind::MerchantSell},
        {"unknown form pair", 0x2F, Plus(NpcHeadAndText(1, 1, 15, "Q"), {0}), DialogKind::None},
        {"a 0x2F menu sent as 0x30", 0x30, NpcMenuPacket("Q", {"One"}), DialogKind::None},
        {"six bytes", 0x2F, NpcBytes{0, 1, 0, 0, 0, 1}, DialogKind::None},
        {"another opcode", 0x31, NpcMenuPacket("Q", {"One"}), DialogKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiState ui;
        // The return value and the dialog kind have to agree: true with the expected kind, or
        // false with the fresh state still at None.
        EXPECT_EQ(ApplyNpcDialogPacket(ui, c.opcode, c.payload), c.kind != DialogKind::None);
        EXPECT_EQ(ui.dialog_kind, c.kind);
    }
}

// Fills the state with things the user could lose, an answer half typed and a moved dialog, and
// then sends a packet that is refused. Parsing must therefore finish before the open dialog is
// touched.
TEST(NpcDialogPacket, ARefusedPacketLeavesTheOpenDialogAlone) {
    UiState ui = Opened(0x2F, NpcInputPacket("Siapa?", "Nama lengkap", false, true));
    ui.npc_input = "Budi";
    ui.input_caret = 4;
    ui.dialog_x = 30;
    // Set by hand so that the refusal can be seen to clear it. Of the fields checked here it is
    // the one that a refused packet does change.
    ui.npc_question_repeated = true;
    EXPECT_FALSE(ApplyNpcDialogPacket(ui, 0x2F, NpcBuyPacket("x", NumberedBuyRows(256))));
    EXPECT_FALSE(ui.npc_question_repeated);
    EXPECT_EQ(ui.dialog_kind, DialogKind::NpcInput);
    EXPECT_EQ(ui.npc_input, "Budi");
    EXPECT_EQ(ui.npc_dialog_text, "Siapa?");
    EXPECT_EQ(ui.npc_input_default, "Nama lengkap");
    EXPECT_EQ(ui.dialog_x, 30);
    // The refused list held 256 rows, and none of them may be left behind in the state.
    EXPECT_TRUE(ui.merchant_rows.empty());
}

// The second packet goes to the same state on purpose: the sprite values of the first, kind 1 and
// look 0x8005, have to fall back to 0 once the long header brings a character portrait.
TEST(NpcDialogPacket, PortraitsOfTheShortAndTheLongHeader) {
    UiState ui = Opened(0x2F, NpcMenuPacket("Q", {"One"}));
    EXPECT_FALSE(ui.npc_portrait_is_character);
    EXPECT_EQ(ui.npc_portrait_kind, 1);
    EXPECT_EQ(ui.npc_portrait_look, 0x8005);
    EXPECT_EQ(ui.npc_portrait_colour, 3);
    EXPECT_EQ(ui.npc_id, kTestNpcId);
    EXPECT_TRUE(IsNpcPortraitShown(ui));

    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcMenuPacket("Q", {"One"}, 53)));
    EXPECT_TRUE(ui.npc_portrait_is_character);
    EXPECT_EQ(ui.npc_portrait_kind, 0);
    EXPECT_EQ(ui.npc_portrait_look, 0);
    const NpcPortraitAppearance& look = ui.npc_portrait_appearance;
    EXPECT_EQ(look.armour, 40);  // 0xFFFF takes the fallback
    EXPECT_EQ(look.armour_colour, 5);
    EXPECT_EQ(look.face, 7);
    EXPECT_EQ(look.hair_colour, 9);
    EXPECT_EQ(look.state, 1);
    EXPECT_EQ(look.weapon, 12);
    EXPECT_EQ(look.weapon_colour, 2);
    EXPECT_EQ(look.shield, -1);
}

TEST(NpcDialogPacket, FocusGoesToTheAnswerFieldOrToNext) {
    // The two numbers after the text switch Previous and Next. With 1, 1 the focus starts on
    // button 1, so pressing it at once turns the page.
    UiState text = Opened(0x30, NpcPagePacket("Halaman satu", 1, 1));
    EXPECT_EQ(text.editor_button_focus, 1);  // Next
    EXPECT_TRUE(text.npc_prev_enabled);
    EXPECT_EQ(PressFocusedDialogButton(text), C::Next);
    const NpcBytes answer = Reply(text, 0x3A);
    // An ASSERT, because the lines below index into the answer and would read past the end of a
    // shorter one.
    ASSERT_EQ(answer.size(), 11u);
    EXPECT_EQ(answer[0], 1);
    // Byte 8 tells the direction in the 0x3A answers: 2 here for Next, while Previous leaves it at
    // 0 in the page test further down.
    EXPECT_EQ(answer[8], 2);
    EXPECT_EQ(text.dialog_kind, DialogKind::None);

    // Without a next page the focus falls back to button 0, so it does not rest on a disabled
    // button.
    UiState last = Opened(0x30, NpcPagePacket("Halaman akhir", 1, 0));
    EXPECT_EQ(last.editor_button_focus, 0);
    UiState input = Opened(0x2F, NpcInputPacket("Q", "", false, false));
    // -1 means that no button has the focus, which leaves the keyboard to the answer field.
    EXPECT_EQ(input.editor_button_focus, -1);
}

// Compares whole answers, because the layout differs by dialog. A menu sends one leading byte, the
// four bytes 0x12 to 0x78 and the row counted from 1; the lists send their leading byte twice and
// end with the item's name or its slot.
TEST(NpcDialogAnswers, MenuAndListsAnswerWith0x39ByteForByte) {
    const NpcBytes menu = NpcMenuPacket("Q", {"One"});
    ASSERT_EQ(menu.size(), 25u);
    UiState ui = Opened(0x2F, menu);
    EXPECT_EQ(ui.npc_selected_row, -1);
    EXPECT_FALSE(ConfirmNpcMenuSelection(ui));  // no row yet
    ui.npc_selected_row = 0;
    EXPECT_TRUE(ConfirmNpcMenuSelection(ui));
    // Row 0 goes out as 0, 1: rows are counted from 1 on the wire, which leaves 0 free for an
    // answer without a row.
    EXPECT_EQ(Reply(ui, 0x39), (NpcBytes{1, 0x12, 0x34, 0x56, 0x78, 0, 1}));
    EXPECT_EQ(ui.dialog_kind, DialogKind::None);

    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, menu));
    CancelNpcDialog(ui);
    // Cancelling a menu is answered as well, with a leading 0 and row 0 in place of 1 and the
    // chosen row.
    EXPECT_EQ(Reply(ui, 0x39), (NpcBytes{0, 0x12, 0x34, 0x56, 0x78, 0, 0}));

    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcBuyPacket("Beli", {{0xC001, 2, 50, "Pedang Api", "Tajam"}})));
    ui.npc_selected_row = 0;
    RunDialogCommand(ui, C::Open);
    // A purchase is named by its text, not by its row: 10 is the length of "Pedang Api", and the
    // ten characters follow.
    EXPECT_EQ(Reply(ui, 0x39),
              (NpcBytes{2, 2, 0x12, 0x34, 0x56, 0x78, 0, 10, 'P', 'e', 'd', 'a', 'n', 'g', ' ', 'A', 'p', 'i'}));
    EXPECT_TRUE(ui.merchant_rows.empty());  // closing a list drops its rows

    ui.inventory[1] = {true, 5, 0, "Apel", "Apel", 1, 0};
    // Slots in the packet count from 1 while the inventory array counts from 0, so slot 2 finds
    // the "Apel" stored at index 1.
    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcSellPacket("Jual", {2})));
    EXPECT_EQ(ui.npc_menu_rows, std::vector<std::string>{"Apel"});
    // A step down from no selection, -1, lands on row 0.
    EXPECT_TRUE(MoveListSelection(ui, 1));
    EXPECT_TRUE(ConfirmNpcMenuSelection(ui));
    EXPECT_EQ(Reply(ui, 0x39), (NpcBytes{4, 4, 0x12, 0x34, 0x56, 0x78, 0, 2}));

    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcSellPacket("Jual", {2})));
    // On a list Previous works as a cancel and gives the same seven bytes as cancelling the menu
    // above.
    RunDialogCommand(ui, C::Previous);
    EXPECT_EQ(Reply(ui, 0x39), (NpcBytes{0, 0x12, 0x34, 0x56, 0x78, 0, 0}));

    // Commands a list does not answer leave it open.
    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcSellPacket("Jual", {2})));
    RunNpcDialogCommand(ui, C::Write);
    EXPECT_EQ(ui.dialog_kind, DialogKind::MerchantSell);
    EXPECT_FALSE(ui.npc_reply_pending);
}

// The 0x3A answers are eleven bytes here. Byte 0 is 2 for a menu and 1 for a text page, byte 8 is
// the direction, and the last byte is the chosen row counted from 1, or 0 when no row goes with
// the answer.
TEST(NpcDialogAnswers, PageDialogsAnswerWith0x3A) {
    UiState ui = Opened(0x30, NpcPageMenuPacket("Q", {"One", "Two"}, 1, 1));
    ui.npc_selected_row = 1;
    RunDialogCommand(ui, C::Open);
    const NpcBytes open = Reply(ui, 0x3A);
    // Row 1, the second option, becomes the final 2.
    EXPECT_EQ(open, (NpcBytes{2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2}));

    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x30, NpcPageMenuPacket("Q", {"One", "Two"}, 1, 1)));
    RunDialogCommand(ui, C::Next);
    // The new packet dropped the earlier selection, so Next sends row 0.
    EXPECT_EQ(Reply(ui, 0x3A), (NpcBytes{2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0}));

    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x30, NpcPagePacket("Q", 1, 0)));
    RunDialogCommand(ui, C::Next);  // disabled: nothing
    EXPECT_EQ(ui.dialog_kind, DialogKind::NpcText);
    EXPECT_FALSE(ui.npc_reply_pending);
    RunDialogCommand(ui, C::Previous);
    EXPECT_EQ(Reply(ui, 0x3A), (NpcBytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // A newer answer replaces one not yet taken; the reply is handed over once.
    // (Two answers in one frame: the dialog back up without a packet.)
    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcMenuPacket("Q", {"One"})));
    RunDialogCommand(ui, C::Close);
    ui.dialog_kind = DialogKind::NpcMenu;
    ui.npc_selected_row = 0;
    RunDialogCommand(ui, C::Open);
    // The leading 1 and the row 1 belong to the later Open, which shows that the answer left by
    // Close was overwritten and not queued.
    EXPECT_EQ(Reply(ui, 0x39), (NpcBytes{1, 0x12, 0x34, 0x56, 0x78, 0, 1}));
    std::uint8_t opcode = 0;
    NpcBytes payload;
    EXPECT_FALSE(TakeNpcDialogReply(ui, opcode, payload));
}

TEST(NpcDialogAnswers, TheQuestionAnswersWithTheTypedTextAndARepeatKeepsIt) {
    const NpcBytes question = NpcInputPacket("Siapa namamu?", "Nama panggilan", true, true);
    UiState ui = Opened(0x2F, question);
    EXPECT_EQ(ui.npc_input_default, "Nama panggilan");
    EXPECT_TRUE(ui.npc_input.empty());
    ui.npc_input = "Budi";
    ui.input_caret = 4;
    // Caret 4 and anchor 1 select "udi", so the loop below can tell whether a repeat disturbs the
    // selection too.
    ui.input_anchor = 1;
    ui.dialog_x = 50;

    // The same bytes, then the same question with another ignored byte: both repeats keep the answer.
    for (const NpcBytes& again : {question, NpcInputPacket("Siapa namamu?", "Nama panggilan", true, true, 9)}) {
        EXPECT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, again));
        EXPECT_TRUE(ui.npc_question_repeated);
        EXPECT_EQ(ui.npc_input, "Budi");
        EXPECT_EQ(ui.input_caret, 4u);
        EXPECT_EQ(ui.input_anchor, 1u);
        EXPECT_EQ(ui.dialog_x, 50);
    }
    RunDialogCommand(ui, C::Ok);
    // The 4 before the letters is the length of "Budi".
    EXPECT_EQ(Reply(ui, 0x39), (NpcBytes{3, 3, 0x12, 0x34, 0x56, 0x78, 0, 0, 4, 'B', 'u', 'd', 'i'}));

    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, question));
    EXPECT_FALSE(ui.npc_question_repeated);  // the dialog had closed: a new one
    RunDialogCommand(ui, C::Ok);             // disabled with an empty answer
    EXPECT_FALSE(ui.npc_reply_pending);
    ui.npc_input = "x";
    RunDialogCommand(ui, C::Previous);
    // Going back drops the typed "x": the answer has the same form but ends with length 0.
    EXPECT_EQ(Reply(ui, 0x39), (NpcBytes{3, 3, 0x12, 0x34, 0x56, 0x78, 0, 0, 0}));
}

// Slot 3 is filled but has no name, so it shows as "Slot 3" and yet keeps its icon 6. Slots 4, 0
// and 200 find no item and still get a row each, which keeps the rows in step with the packet.
TEST(NpcDialogLists, RowsFromTheBuyListAndTheInventory) {
    UiState ui;
    ui.inventory[0] = {true, 9, 4, "Pedang", "Pedang", 1, 0};
    ui.inventory[2] = {true, 6, 1, "", "", 1, 0};
    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcSellPacket("Jual", {1, 3, 4, 0, 200})));
    ASSERT_EQ(ui.merchant_rows.size(), 5u);
    EXPECT_EQ(ui.npc_menu_rows, (std::vector<std::string>{"Pedang", "Slot 3", "Slot 4", "Slot 0", "Slot 200"}));
    EXPECT_EQ(ui.merchant_rows[0].icon, 9);
    EXPECT_EQ(ui.merchant_rows[0].colour, 4);
    EXPECT_EQ(ui.merchant_rows[1].icon, 6);
    EXPECT_EQ(ui.merchant_rows[4].icon, 0);
    EXPECT_EQ(ui.merchant_rows[4].slot, 200);

    for (std::size_t count : {50u, 60u, 70u, 250u, 255u}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcBuyPacket("Beli", NumberedBuyRows(count))));
        EXPECT_EQ(ui.merchant_rows.back().icon, (count - 1) % 40);  // 0xC000 and up lose 0xC000
        // A step up from no selection wraps to the last row. With 50 rows that is row 49, and the
        // list scrolls to top row 45, so that the last five rows show.
        EXPECT_TRUE(MoveListSelection(ui, -1));
        EXPECT_EQ(ui.npc_selected_row, static_cast<std::int64_t>(count - 1));
        EXPECT_EQ(ui.npc_list_top, count - 5);
        EXPECT_TRUE(ConfirmNpcMenuSelection(ui));
        const NpcBytes answer = Reply(ui, 0x39);
        const std::string name = "Barang " + std::to_string(count - 1);
        // The name starts at index 8, after two leading bytes, the four fixed ones and two for the
        // length. The last row of 50 gives "Barang 49".
        EXPECT_EQ(std::string(answer.begin() + 8, answer.end()), name);
    }
}

TEST(NpcDialogLists, TheDetailLineFollowsTheSelection) {
    const NpcBytes list = NpcBuyPacket("Beli", {{1, 0, 5, "Roti", "Mengenyangkan"}, {2, 0, 9, "Air", ""}});
    UiState ui = Opened(0x2F, list);
    EXPECT_EQ(GetSelectedMerchantItemDetail(ui), "");
    MoveListSelection(ui, 1);
    EXPECT_EQ(GetSelectedMerchantItemDetail(ui), "Mengenyangkan");
    MoveListSelection(ui, 1);
    EXPECT_EQ(GetSelectedMerchantItemDetail(ui), "");
    MoveListSelection(ui, 1);
    // Unlike a repeated question, which keeps its answer, the same list sent again starts without
    // a selection.
    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, list));
    EXPECT_EQ(ui.npc_selected_row, -1);
    EXPECT_EQ(GetSelectedMerchantItemDetail(ui), "");
}

TEST(NpcDialogViews, PortraitWindowsShowOnlyWhereTheHdPictureMay) {
    UiState ui = Opened(0x2F, NpcBuyPacket("Beli", NumberedBuyRows(2), true));
    const SDL_Rect dialog = GetDialogRect(ui);
    std::vector<SDL_Rect> rects = GetPortraitWindowRects(ui);
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[0].x, dialog.x + 32);
    EXPECT_EQ(rects[0].y, dialog.y + 29);
    // The last rectangle depends on the dialog: 35 high for the buy list, 7 for the menu below.
    EXPECT_EQ(rects[4].h, 35);

    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcMenuPacket("Q", {"One"}, 53)));
    ASSERT_EQ(GetPortraitWindowRects(ui).size(), 5u);
    EXPECT_EQ(GetPortraitWindowRects(ui)[4].h, 7);
    ui.reconnect_prompt_open = true;
    EXPECT_TRUE(GetPortraitWindowRects(ui).empty());
    // Closed again so that the next empty result can come only from the sprite portrait.
    ui.reconnect_prompt_open = false;

    ASSERT_TRUE(ApplyNpcDialogPacket(ui, 0x2F, NpcMenuPacket("Q", {"One"})));  // a sprite portrait
    EXPECT_TRUE(GetPortraitWindowRects(ui).empty());

    UiState page;
    page.side_panel_mode = SidePanelMode::Equipments;
    rects = GetPortraitWindowRects(page);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].w, 96);
    page.side_panel_mode = SidePanelMode::Profile;
    EXPECT_EQ(GetPortraitWindowRects(page)[0].x, 567);
    // Pins the time to 1000 so that both sides of the veil's end can be hit exactly: an end at
    // 2000 still hides the picture, an end at 1000 counts as over.
    SetUiClockForTest([] { return std::uint64_t{1000}; });
    page.veil_end = 2000;
    EXPECT_TRUE(GetPortraitWindowRects(page).empty());
    page.veil_end = 1000;
    EXPECT_EQ(GetPortraitWindowRects(page).size(), 1u);
    // The clock is set outside of UiState, so the fixed time would reach later tests if it stayed.
    SetUiClockForTest({});
    page.market_open = true;
    EXPECT_TRUE(GetPortraitWindowRects(page).empty());
}

TEST(NpcDialogViews, TextsWrapPerKind) {
    UiState ui;
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(10);
    ui.dialog_kind = DialogKind::NpcText;  // 190 pixels: 19 characters
    ui.npc_dialog_text = "Satu\r\nDua\rTiga\n\nselamat datang di desa kami yang damai";
    // CR LF, a lone CR and a lone LF each end one line. "selamat datang di" has 17 characters and
    // " desa" would make 22, past the 19 that fit, so the line breaks before "desa".
    EXPECT_EQ(WrapNpcDialogText(ui, 99),
              (std::vector<std::string>{"Satu", "Dua", "Tiga", "", "selamat datang di", "desa kami yang", "damai"}));
    // The second argument caps the number of lines; the rest of the text is dropped.
    EXPECT_EQ(WrapNpcDialogText(ui, 2).size(), 2u);
    ui.dialog_kind = DialogKind::NpcMenu;  // 244 pixels: 24 characters
    ui.npc_dialog_text = std::string(30, 'a');
    // A word too long for a line is cut at the width: 30 letters give 24 and 6.
    EXPECT_EQ(WrapNpcDialogText(ui, 5), (std::vector<std::string>{std::string(24, 'a'), std::string(6, 'a')}));
    ui.dialog_kind = DialogKind::MerchantBuy;
    // Merchant texts do not go through this function, so it returns no lines for them.
    EXPECT_TRUE(WrapNpcDialogText(ui, 5).empty());

    // Merchant texts break by character, at most four lines.
    EXPECT_EQ(BreakMerchantText(ui, "abc de\r\nfghij", 30), (std::vector<std::string>{"abc", " de", "fgh", "ij"}));
    EXPECT_EQ(BreakMerchantText(ui, std::string(100, 'x'), 30).size(), 4u);
}

}  // namespace
