// What the player composes (each line under the map, the NPC answer, each editor field, the friend list, the
// macros, the profile text, the exchange and mix amounts) is emptied only by its own send, its own cancel or the
// player's explicit choice: every way a view closes (Esc, a hot key or button that opens another window, a dialog
// from the server, an exchange packet, a reconnect, a map change) leaves the text where the player finds it again.
// Fed as SDL delivers keys and clicks, with the requests on the wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/screens/game/side_panel_hit_tests.h"
#include "client/session/packets/map_change.h"
#include "client/session/requests/item_requests.h"
#include "client/shell/input/key_context.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "tests/client/shell/input/line_run.h"
#include "tests/support/board_packets.h"
#include "tests/support/npc_packets.h"

namespace {

constexpr std::uint8_t kAskingSpell = 1;  // a spell whose cast asks a text

struct ComposedTexts : LineRun {
    void Fresh() {
        LineRun::Fresh();
        Ui().spells[kAskingSpell - 1] = {true, 1, "Panggil", "Siapa?"};
    }
    void ClickSpell() { LineRun::ClickSpell(kAskingSpell); }
    // The mailbox the server answers the Boards button's list with, and its Write.
    void WriteMail() {
        ApplyBoardPacket(Ui(), BoardPagePacket(0, 1, CountdownRows(9, 3)));
        ASSERT_EQ(GetDialogKind(Ui()), DialogKind::MailList);
        RunDialogCommand(Ui(), DialogCommand::Write);
        ASSERT_TRUE(IsPostEditorOpen(Ui()));
        EndFrame();
    }
};

// "halo" with the caret after "ha" on each line typed at a caret, and the mail editor the player opens over it: the
// editor's own caret and typing leave the line's caret where it was.
TEST_F(ComposedTexts, ALineUnderAnEditorKeepsItsOwnCaret) {
    const struct {
        const char* name;
        std::function<void(ComposedTexts&)> open;
        std::function<std::string(const UiState&)> read;
    } lines[] = {
        {"chat line", [](ComposedTexts& k) { k.Stroke(SDLK_QUOTE, 0, "'"); },
         [](const UiState& u) { return LineText(u, PromptLine::Say); }},
        {"whisper",
         [](ComposedTexts& k) {
             k.Stroke(SDLK_QUOTE, kShift, "\"");
             k.StrokeText("Sari");
             k.Press(SDLK_RETURN);
         },
         [](const UiState& u) { return LineText(u, PromptLine::Whisper); }},
        {"spell answer", [](ComposedTexts& k) { k.ClickSpell(); },
         [](const UiState& u) { return LineText(u, PromptLine::SpellAnswer); }},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        Fresh();
        UiState& ui = Ui();
        line.open(*this);
        StrokeText("halo");
        Press(SDLK_LEFT);
        Press(SDLK_LEFT);
        Click(kBoardsButton);
        WriteMail();
        StrokeText("Sarinah");
        RunDialogCommand(ui, DialogCommand::Cancel);  // BATAL: back to the mailbox
        Press(SDLK_ESCAPE);                           // the mailbox closes over the line
        ASSERT_EQ(GetDialogKind(ui), DialogKind::None);
        StrokeText("x");
        EXPECT_EQ(line.read(ui), "haxlo");
    }
}

// The server's pop-up covers that editor: the letter typed then goes nowhere and Enter sends no line, for the
// editor and not the line beneath it had the keyboard; the editor comes back whole.
TEST_F(ComposedTexts, KeysUnderADialogThatCoversAnEditorNeverReachTheLineBeneathTheEditor) {
    UiState& ui = Ui();
    Stroke(SDLK_QUOTE, 0, "'");
    StrokeText("halo");
    Click(kBoardsButton);
    WriteMail();
    StrokeText("Sarinah");
    Sent();

    OpenPopupText(ui, "Server akan dimulai ulang.");
    StrokeText("x");
    Press(SDLK_RETURN);  // the pop-up's OK
    EndFrame();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(LineText(ui, PromptLine::Say), "halo");
    ASSERT_TRUE(IsPostEditorOpen(ui));
    EXPECT_EQ(ui.editor_edit_text, "Sarinah");
}

// "Tulis T-Mail": recipient, title and body, then Esc. Nothing is lost and the editor is alive: the body keeps the
// caret and the next letters go into it, the notice says how to send or throw it away, and KIRIM sends every field.
// An editor with nothing written closes as BATAL does.
TEST_F(ComposedTexts, EscInAnEditorNeverLosesAWordAndLeavesNoDeadEditor) {
    UiState& ui = Ui();
    Click(kBoardsButton);
    WriteMail();
    SDL_StartTextInput();
    StrokeText("ana");
    Press(SDLK_TAB);
    StrokeText("Judul");
    Press(SDLK_TAB);
    StrokeText("Surat penting");
    Sent();
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(IsPostEditorOpen(ui));
    EXPECT_EQ(GetKeyboardField(ui), KeyboardField::PostEditor);
    EXPECT_EQ(ui.editor_edit_text, "Surat penting");
    std::string notice;  // the log's last lines, which it wraps at its width
    for (const std::string& line : ui.notice_log) notice += (notice.empty() ? "" : " ") + line;
    EXPECT_TRUE(notice.ends_with(kPostEditorKept)) << notice;
    StrokeText("!");  // a letter, not the board list's b or any game key
    EXPECT_EQ(ui.editor_edit_text, "Surat penting!");

    // Covered by the server's pop-up and back: the first Esc closes the pop-up, the second keeps the mail again.
    OpenPopupText(ui, "Server akan dimulai ulang.");
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(IsPostEditorOpen(ui));
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(IsPostEditorOpen(ui));
    EXPECT_EQ(ui.editor_edit_text, "Surat penting!");
    EXPECT_TRUE(Sent().empty());

    Press(SDLK_TAB);     // KIRIM
    Press(SDLK_RETURN);  // sends the mail whole
    const std::vector<RecordedPacket> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opcode, 0x3B);
    const std::string payload(sent[0].payload.begin(), sent[0].payload.end());
    for (const char* field : {"ana", "Judul", "Surat penting!"}) EXPECT_NE(payload.find(field), std::string::npos);
    EXPECT_EQ(GetDialogKind(ui), DialogKind::MailList);

    // Nothing written: Esc closes the editor back to the mailbox, as BATAL does.
    RunDialogCommand(ui, DialogCommand::Write);
    ASSERT_TRUE(IsPostEditorOpen(ui));
    Press(SDLK_ESCAPE);
    EXPECT_FALSE(IsPostEditorOpen(ui));
    EXPECT_EQ(GetDialogKind(ui), DialogKind::MailList);
}

// TAMBAH, the stack of bread, "3", and the partner's item comes: it only adds a row. The window the player dragged
// stays where it is, the amount being typed stays open with its digits, and its Enter offers them.
TEST_F(ComposedTexts, ThePartnersItemOnlyAddsARow) {
    UiState& ui = Ui();
    ASSERT_TRUE(ApplyExchangePacket(ui, Bytes{0, 0, 0, 0x10, 0x03, 4, 'S', 'a', 'r', 'i', 0, 99}));
    ui.dialog_x = 20;  // dragged
    ui.dialog_y = 30;
    const Bytes partners_item{2, 1, 0, 0xC0, 0x10, 0, 6, 'P', 'e', 'd', 'a', 'n', 'g'};
    ASSERT_TRUE(ApplyExchangePacket(ui, partners_item));
    EXPECT_EQ(GetDialogKind(ui), DialogKind::Exchange);
    EXPECT_EQ(ui.dialog_x, 20);
    EXPECT_EQ(ui.dialog_y, 30);

    RunDialogCommand(ui, DialogCommand::Add);
    ASSERT_TRUE(HighlightExchangePickerRow(ui, 1));
    RunDialogCommand(ui, DialogCommand::Add);
    SDL_StartTextInput();
    StrokeText("3");
    ASSERT_TRUE(ApplyExchangePacket(ui, partners_item));
    EXPECT_EQ(ui.exchange.partner_items.size(), 2u);
    ASSERT_EQ(GetDialogKind(ui), DialogKind::ExchangeAmount);
    EXPECT_EQ(ui.exchange_amount_text, "3");
    Press(SDLK_RETURN);
    EndFrame();
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildExchangeRequest(2, 0x1003, 2, 3))});
}

// A lost connection keeps what the player wrote for that player's next game entry; the player's own logout ("y") is
// the choice to leave it, and another player who logs in next never sees it.
TEST_F(ComposedTexts, OnlyTheSamePlayerFindsTheTextsAgainAndOnlyAfterALostConnection) {
    const auto write = [this] {
        Fresh();
        Stroke(SDLK_QUOTE, 0, "'");
        StrokeText("halo");
        Click(kBoardsButton);
        WriteMail();
        StrokeText("Sari");
    };
    write();
    Reconnect("Tavri");
    ASSERT_TRUE(IsPostEditorOpen(Ui()));
    EXPECT_EQ(Ui().editor_edit_text, "Sari");
    EXPECT_EQ(LineText(Ui(), PromptLine::Say), "halo");

    write();
    Reconnect("Budi");
    EXPECT_EQ(GetDialogKind(Ui()), DialogKind::None);
    EXPECT_EQ(GetKeyboardField(Ui()), KeyboardField::None);
    EXPECT_EQ(LineText(Ui(), PromptLine::Say), "");

    write();
    RunDialogCommand(Ui(), DialogCommand::Cancel);  // BATAL: the mailbox, with the line beneath
    Press(SDLK_ESCAPE);
    Click(kQuitButton);
    Press(SDLK_y);
    Connect(Link::OnMapServer);
    run->login.field_texts[0] = "Tavri";
    EnterGame(*run);
    EXPECT_EQ(GetKeyboardField(Ui()), KeyboardField::None);
    EXPECT_EQ(LineText(Ui(), PromptLine::Say), "");
}

// ---- every text the player composes x every way a view closes ----

// What became of a text once a closer came and went.
enum class Then {
    Kept,       // there as it was (once what the closer showed has gone), its view never closed
    Reopened,   // its view closed; there as it was when the player opens it again
    Cancelled,  // the closer was the text's own cancel: gone
    Ended,      // its question or its exchange ended, and the answer or the amount with it
};

struct Text {
    const char* name;
    std::function<void(ComposedTexts&)> write;  // opened and typed into as a player does
    std::function<std::string(const UiState&)> read;
    KeyboardField field;                         // the field it is typed into while it is shown
    std::function<void(ComposedTexts&)> reopen;  // how the player opens it again; null where none can
};

struct Closer {
    const char* name;
    std::function<void(ComposedTexts&)> apply;
};

// The editor's words as the player sees them, the focused field from its working text.
std::string EditorWords(const UiState& ui) {
    if (!IsPostEditorOpen(ui)) return "";
    const bool working = !IsEditorButtonFocused(ui);
    const auto field = [&](std::int32_t number, const std::string& stored) {
        return working && ui.editor_focus_field == number ? ui.editor_edit_text : stored;
    };
    return field(1, ui.editor_recipient) + "|" + field(2, ui.editor_title) + "|" + field(3, ui.editor_body) + "|" +
           std::to_string(ui.editor_board_id);
}

std::vector<Text> Texts() {
    using F = KeyboardField;
    return {
        {"chat line",
         [](ComposedTexts& k) {
             k.Stroke(SDLK_QUOTE, 0, "'");
             k.StrokeText("halo semua");
         },
         [](const UiState& u) { return LineText(u, PromptLine::Say); }, F::ChatLine,
         [](ComposedTexts& k) { k.Press(SDLK_RETURN); }},
        {"whisper",
         [](ComposedTexts& k) {
             k.Stroke(SDLK_QUOTE, kShift, "\"");
             k.StrokeText("Sari");
             k.Press(SDLK_RETURN);
             k.StrokeText("hai kamu");
         },
         [](const UiState& u) {
             const PromptLineRecord& whisper = LineRecord(u.lines, PromptLine::Whisper);
             return whisper.subject.empty() ? std::string() : whisper.subject + ">" + whisper.text;
         },
         F::WhisperMessage, [](ComposedTexts& k) { k.Stroke(SDLK_QUOTE, kShift, "\""); }},
        {"group invite",
         [](ComposedTexts& k) {
             k.Stroke(SDLK_g, 0, "g");
             k.StrokeText("Budiman");
         },
         [](const UiState& u) { return LineText(u, PromptLine::GroupInvite); }, F::GroupInvite,
         [](ComposedTexts& k) { k.Stroke(SDLK_g, 0, "g"); }},
        {"slot swap",
         [](ComposedTexts& k) {
             k.Stroke(SDLK_c, 0, "c");
             k.StrokeText("a,b");
         },
         [](const UiState& u) { return LineText(u, PromptLine::ItemSwap); }, F::SlotSwap,
         [](ComposedTexts& k) { k.Stroke(SDLK_c, 0, "c"); }},
        {"ignore name",
         [](ComposedTexts& k) {
             k.Press(SDLK_F9);
             k.StrokeText("aJahil");
         },
         [](const UiState& u) { return LineText(u, PromptLine::IgnoreList); }, F::IgnoreName,
         [](ComposedTexts& k) { k.Press(SDLK_F9); }},
        {"gold amount",
         [](ComposedTexts& k) {
             k.Stroke(SDLK_d, 0, "d");
             k.Stroke(SDLK_SLASH, 0, "/");
             k.StrokeText("4321");
         },
         [](const UiState& u) { return LineText(u, PromptLine::DropGold); }, F::GoldAmount,
         [](ComposedTexts& k) {
             k.Stroke(SDLK_d, 0, "d");
             k.Stroke(SDLK_SLASH, 0, "/");
         }},
        {"spell answer",
         [](ComposedTexts& k) {
             k.ClickSpell();
             k.StrokeText("Sarinah");
         },
         [](const UiState& u) { return LineText(u, PromptLine::SpellAnswer); }, F::SpellAnswer,
         [](ComposedTexts& k) { k.ClickSpell(); }},
        {"NPC answer",
         [](ComposedTexts& k) {
             ASSERT_TRUE(ApplyNpcDialogPacket(k.Ui(), 0x2F, NpcInputPacket("Siapa namamu?", "", false, false)));
             SDL_StartTextInput();
             k.StrokeText("Tavri dari utara");
         },
         [](const UiState& u) { return u.dialog_kind == DialogKind::NpcInput ? u.npc_input : ""; }, F::NpcAnswer,
         nullptr},
        {"mail editor",
         [](ComposedTexts& k) {
             k.WriteMail();
             SDL_StartTextInput();
             k.StrokeText("Sari");
             k.Press(SDLK_RETURN);
             k.StrokeText("Salam");
             k.Press(SDLK_RETURN);
             k.StrokeText("Surat penting");
         },
         EditorWords, F::PostEditor, nullptr},
        {"post editor",
         [](ComposedTexts& k) {
             ApplyBoardPacket(k.Ui(), BoardPagePacket(7, 1, CountdownRows(9, 3), "Umum"));
             RunDialogCommand(k.Ui(), DialogCommand::Write);
             SDL_StartTextInput();
             k.StrokeText("Judul");
             k.Press(SDLK_RETURN);
             k.StrokeText("Isi post");
         },
         EditorWords, F::PostEditor, nullptr},
        {"friend list",
         [](ComposedTexts& k) {
             k.Press(SDLK_F3);
             k.StrokeText("Sari");
         },
         [](const UiState& u) { return u.control_options.friend_names[0]; }, F::FriendList,
         [](ComposedTexts& k) { k.Press(SDLK_F3); }},
        {"spell macros",
         [](ComposedTexts& k) {
             k.Press(SDLK_F11);
             k.StrokeText("k");
         },
         [](const UiState& u) { return u.control_options.macros[0]; }, F::SpellMacros,
         [](ComposedTexts& k) { k.Press(SDLK_F11); }},
        {"word macros",
         [](ComposedTexts& k) {
             OpenMacroDialog(k.Ui(), true);
             SDL_StartTextInput();
             k.Ui().control_options.word_macros[0].clear();
             k.StrokeText("halo kawan");
         },
         [](const UiState& u) { return u.control_options.word_macros[0]; }, F::WordMacros,
         [](ComposedTexts& k) { OpenMacroDialog(k.Ui(), true); }},
        {"profile text",
         [](ComposedTexts& k) {
             OpenProfileTextDialog(k.Ui());
             SDL_StartTextInput();
             k.StrokeText("Aku pedagang");
         },
         [](const UiState& u) { return u.profile_edit_text; }, F::ProfileText,
         [](ComposedTexts& k) { OpenProfileTextDialog(k.Ui()); }},
        {"exchange amount",
         [](ComposedTexts& k) {
             ASSERT_TRUE(ApplyExchangePacket(k.Ui(), Bytes{0, 0, 0, 0x10, 0x03, 4, 'S', 'a', 'r', 'i', 0, 99}));
             RunDialogCommand(k.Ui(), DialogCommand::Add);  // TAMBAH
             ASSERT_TRUE(HighlightExchangePickerRow(k.Ui(), 1));
             RunDialogCommand(k.Ui(), DialogCommand::Add);  // the stack of bread asks its amount
             SDL_StartTextInput();
             k.StrokeText("3");
         },
         [](const UiState& u) { return u.dialog_kind == DialogKind::ExchangeAmount ? u.exchange_amount_text : ""; },
         F::ExchangeAmount, nullptr},
        {"mix amount",
         [](ComposedTexts& k) {
             OpenItemMixDialog(k.Ui());
             ASSERT_TRUE(PickMixItem(k.Ui(), 2));
             SDL_StartTextInput();
             k.StrokeText("4");
         },
         [](const UiState& u) { return IsMixAmountInputActive(u) ? u.mix_amount_text : ""; }, F::MixAmount, nullptr},
    };
}

std::vector<Closer> Closers() {
    return {
        {"Esc", [](ComposedTexts& k) { k.Press(SDLK_ESCAPE); }},
        {"F10, the options window", [](ComposedTexts& k) { k.Press(SDLK_F10); }},
        {"F3, the friend list", [](ComposedTexts& k) { k.Press(SDLK_F3); }},
        {"the Boards button", [](ComposedTexts& k) { k.ClickRowButton(kBoardsButton); }},
        {"the quit button", [](ComposedTexts& k) { k.ClickRowButton(kQuitButton); }},
        {"a spell's row", [](ComposedTexts& k) { k.ClickSpell(); }},
        {"the server's pop-up", [](ComposedTexts& k) { OpenPopupText(k.Ui(), "Server akan dimulai ulang."); }},
        {"an NPC menu",
         [](ComposedTexts& k) {
             ASSERT_TRUE(ApplyNpcDialogPacket(k.Ui(), 0x2F, NpcMenuPacket("Mau apa?", {"Beli", "Jual"})));
         }},
        {"an NPC question",
         [](ComposedTexts& k) {
             ASSERT_TRUE(ApplyNpcDialogPacket(k.Ui(), 0x2F, NpcInputPacket("Berapa banyak?", "", false, false)));
         }},
        {"the board list",
         [](ComposedTexts& k) {
             ApplyBoardPacket(k.Ui(), BoardListPacket({{1, "Umum"}}));
         }},
        {"another board's posts",
         [](ComposedTexts& k) { ApplyBoardPacket(k.Ui(), BoardPagePacket(3, 1, CountdownRows(5, 2), "Dagang")); }},
        {"an exchange's start",
         [](ComposedTexts& k) {
             ASSERT_TRUE(ApplyExchangePacket(k.Ui(), Bytes{0, 0, 0, 0x20, 0x05, 4, 'B', 'a', 'y', 'u', 0, 99}));
         }},
        {"the partner's item",
         [](ComposedTexts& k) {
             ASSERT_TRUE(ApplyExchangePacket(k.Ui(), Bytes{2, 1, 0, 0xC0, 0x10, 0, 6, 'P', 'e', 'd', 'a', 'n', 'g'}));
         }},
        {"the partner's confirmation",
         [](ComposedTexts& k) {
             ASSERT_TRUE(ApplyExchangePacket(k.Ui(), Bytes{5, 1, 0}));
         }},
        {"a reconnect",
         [](ComposedTexts& k) {
             k.Reconnect("tavri");  // the logout reset, then the same player logs in again
             k.Ui().spells[kAskingSpell - 1] = {true, 1, "Panggil", "Siapa?"};  // the spell book, sent again
         }},
        {"a map change",
         [](ComposedTexts& k) {
             MapChangeContext change{&*k.run->world, &k.Ui(), "/nonexistent-tavri-maps"};
             std::string error;
             ASSERT_TRUE(ChangeMap(change, 7, 64, 64, "Padang Uji", error));
         }},
    };
}

constexpr Then K = Then::Kept;
constexpr Then R = Then::Reopened;
constexpr Then C = Then::Cancelled;
constexpr Then E = Then::Ended;

// Rows in the order of Texts(), columns in the order of Closers().
// clang-format off
constexpr Then kTable[][16] = {
    //                    Esc F10 F3 Brd Quit Spell Popup Menu Quest List Posts Start Item Conf Recon Map
    /* chat line */       {C,  K,  K,  K,  K,   R,    K,    K,    K,    K,   K,    K,    K,   K,   K,    K},
    /* whisper */         {C,  K,  K,  K,  K,   R,    K,    K,    K,    K,   K,    K,    K,   K,   K,    K},
    /* group invite */    {C,  K,  K,  K,  K,   R,    K,    K,    K,    K,   K,    K,    K,   K,   K,    K},
    /* slot swap */       {C,  K,  K,  K,  K,   R,    K,    K,    K,    K,   K,    K,    K,   K,   K,    K},
    /* ignore name */     {C,  K,  K,  K,  K,   R,    K,    K,    K,    K,   K,    K,    K,   K,   K,    K},
    /* gold amount */     {C,  K,  K,  K,  K,   R,    K,    K,    K,    K,   K,    K,    K,   K,   K,    K},
    /* spell answer */    {C,  K,  K,  K,  K,   K,    K,    K,    K,    K,   K,    K,    K,   K,   R,    K},
    /* NPC answer */      {C,  K,  K,  K,  K,   K,    K,    E,    E,    K,   K,    K,    K,   K,   E,    K},
    /* mail editor */     {K,  K,  K,  K,  K,   K,    K,    K,    K,    K,   K,    K,    K,   K,   K,    K},
    /* post editor */     {K,  K,  K,  K,  K,   K,    K,    K,    K,    K,   K,    K,    K,   K,   K,    K},
    /* friend list */     {R,  K,  K,  K,  K,   K,    K,    K,    K,    K,   K,    K,    K,   K,   K,    K},
    /* spell macros */    {R,  K,  K,  K,  K,   K,    K,    K,    K,    K,   K,    K,    K,   K,   K,    K},
    /* word macros */     {R,  K,  K,  K,  K,   K,    K,    K,    K,    K,   K,    K,    K,   K,   K,    K},
    /* profile text */    {R,  K,  K,  K,  K,   K,    K,    K,    K,    K,   K,    K,    K,   K,   K,    K},
    /* exchange amount */ {C,  K,  K,  K,  K,   K,    E,    E,    E,    E,   E,    E,    K,   K,   E,    K},
    /* mix amount */      {C,  K,  K,  K,  K,   K,    K,    K,    K,    K,   K,    K,    K,   K,   K,    K},
};
// clang-format on

const char* ThenName(Then then) {
    switch (then) {
        case Then::Kept:
            return "kept";
        case Then::Reopened:
            return "reopened";
        case Then::Cancelled:
            return "cancelled";
        case Then::Ended:
            return "ended";
    }
    return "";
}

bool CarriesText(const std::vector<RecordedPacket>& sent, const std::string& text) {
    return std::any_of(sent.begin(), sent.end(), [&](const RecordedPacket& packet) {
        return std::search(packet.payload.begin(), packet.payload.end(), text.begin(), text.end()) !=
               packet.payload.end();
    });
}

TEST_F(ComposedTexts, EveryTextOutlivesEveryClosingOfItsViewUnlessItsOwnCancelOrEndIsIt) {
    const std::vector<Text> texts = Texts();
    const std::vector<Closer> closers = Closers();
    ASSERT_EQ(std::size(kTable), texts.size());
    for (std::size_t row = 0; row < texts.size(); ++row) {
        const Text& text = texts[row];
        for (std::size_t column = 0; column < closers.size(); ++column) {
            const Closer& closer = closers[column];
            const Then then = kTable[row][column];
            SCOPED_TRACE(testing::Message() << text.name << " x " << closer.name << ": " << ThenName(then));
            Fresh();
            UiState& ui = Ui();
            text.write(*this);
            EndFrame();
            Sent();
            const std::string before = text.read(ui);
            ASSERT_FALSE(before.empty());
            ASSERT_EQ(GetKeyboardField(ui), text.field);

            closer.apply(*this);
            EndFrame();
            // What the closer showed goes as the player sends it away: the quit question answered no, another line
            // cancelled, the dialogs closed one by one, until the text's own field has the keyboard again.
            if (GetKeyboardField(ui) == KeyboardField::QuitQuestion) Press(SDLK_n);
            if (IsPromptLine(GetKeyboardField(ui)) && GetKeyboardField(ui) != text.field) Press(SDLK_ESCAPE);
            for (int i = 0; i < 4 && GetKeyboardField(ui) != text.field && GetDialogKind(ui) != DialogKind::None; ++i) {
                CloseActiveDialog(ui);
            }
            EndFrame();
            const bool shown = GetKeyboardField(ui) == text.field;
            switch (then) {
                case Then::Kept:
                    EXPECT_TRUE(shown);
                    EXPECT_EQ(text.read(ui), before);
                    break;
                case Then::Reopened:
                    EXPECT_FALSE(shown);
                    ASSERT_TRUE(text.reopen);
                    text.reopen(*this);
                    EXPECT_EQ(GetKeyboardField(ui), text.field);
                    EXPECT_EQ(text.read(ui), before);
                    break;
                case Then::Cancelled:
                case Then::Ended:
                    if (text.reopen) text.reopen(*this);
                    EXPECT_TRUE(text.read(ui).empty()) << text.read(ui);
                    break;
            }
            EXPECT_FALSE(CarriesText(Sent(), before));  // nothing of it went out by itself
        }
    }
}

}  // namespace
