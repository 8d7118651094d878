// Which field a key reaches when the server opens its dialogs over what the player types into: every line and
// dialog field, under every dialog the server opens, for typing, Enter, Esc and Backspace, fed as SDL delivers the
// keys, with the requests on the wire. A key that reaches the field does there what it does with nothing over it;
// a key that reaches the server's dialog does what it does with nothing beneath it; a dialog in which the player
// composes a text comes back whole when the server's dialog has gone, and no letter typed meanwhile is a game key.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/shell/input/key_context.h"
#include "client/shell/input/request_senders.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/shell/input/key_run.h"
#include "tests/support/bitmap_font_file.h"
#include "tests/support/board_packets.h"
#include "tests/support/npc_packets.h"

namespace {

// Who had the keyboard before the server's dialog came.
enum class Owner {
    Line,            // a line under the map: it stays under the server's dialog
    PlayersText,     // a dialog the player types into: kept beneath the server's dialog, back when it goes
    NpcAnswer,       // kept so too, but under the NPC's next dialog, which is its question's end
    ExchangeAmount,  // its exchange is given up by the server's dialog, the amount with it
};

struct Field {
    const char* name;
    Owner owner;
    std::function<void(KeyRun&)> open;  // opened and typed into as a player does
    std::function<std::string(const UiState&)> text;
    const char* more;  // typed on
};

std::string EditorText(const UiState& ui) {
    return ui.editor_recipient + "|" + ui.editor_title + "|" + ui.editor_edit_text + "|" +
           std::to_string(ui.editor_focus_field) + "|" + std::to_string(static_cast<int>(ui.dialog_kind));
}

// The whisper's recipient (none while it is asked for) and its text.
std::string WhisperText(const UiState& ui) {
    const PromptLineRecord& whisper = LineRecord(ui.lines, PromptLine::Whisper);
    return whisper.subject + ">" + whisper.text;
}

// The ignore list's stage and the name typed.
std::string IgnoreText(const UiState& ui) {
    return std::to_string(ui.lines.ignore_menu_stage) + LineText(ui, PromptLine::IgnoreList);
}

std::vector<Field> Fields() {
    const auto line = [](std::string (*get)(const UiState&)) {
        return std::function<std::string(const UiState&)>(get);
    };
    return {
        {"chat line", Owner::Line,
         [](KeyRun& k) {
             k.Stroke(SDLK_QUOTE, 0, "'");
             k.StrokeText("halo");
         },
         line([](const UiState& u) { return LineText(u, PromptLine::Say); }), "m"},
        {"shout line", Owner::Line,
         [](KeyRun& k) {
             k.Stroke(SDLK_1, kShift, "!");
             k.StrokeText("tolong");
         },
         line([](const UiState& u) { return LineText(u, PromptLine::Shout); }), "m"},
        {"whisper name", Owner::Line,
         [](KeyRun& k) {
             k.Stroke(SDLK_QUOTE, kShift, "\"");
             k.StrokeText("Sar");
         },
         line(WhisperText), "m"},
        {"whisper message", Owner::Line,
         [](KeyRun& k) {
             k.Stroke(SDLK_QUOTE, kShift, "\"");
             k.StrokeText("Sari");
             k.Press(SDLK_RETURN);
             k.StrokeText("hai");
         },
         line(WhisperText), "m"},
        {"group invite", Owner::Line,
         [](KeyRun& k) {
             k.Stroke(SDLK_g, 0, "g");
             k.StrokeText("Budi");
         },
         line([](const UiState& u) { return LineText(u, PromptLine::GroupInvite); }), "m"},
        {"slot swap", Owner::Line,
         [](KeyRun& k) {
             k.Stroke(SDLK_c, 0, "c");
             k.StrokeText("a,b");
         },
         line([](const UiState& u) { return LineText(u, PromptLine::ItemSwap); }), "m"},
        {"ignore menu", Owner::Line, [](KeyRun& k) { k.Press(SDLK_F9); }, line(IgnoreText), "d"},
        {"ignore name", Owner::Line,
         [](KeyRun& k) {
             k.Press(SDLK_F9);
             k.StrokeText("aBudi");
         },
         line(IgnoreText), "m"},
        {"gold amount", Owner::Line,
         [](KeyRun& k) {
             k.Stroke(SDLK_d, 0, "d");
             k.Stroke(SDLK_SLASH, 0, "/");
             k.StrokeText("25");
         },
         line([](const UiState& u) { return LineText(u, PromptLine::DropGold); }), "7"},
        {"spell answer", Owner::Line,
         [](KeyRun& k) {
             k.Ui().spells[0] = {true, 1, "Panggil", "Siapa?"};
             UseMagicSlot(MakeTargetContext(*k.run), 1);
             k.StrokeText("Sar");
         },
         line([](const UiState& u) { return LineText(u, PromptLine::SpellAnswer); }), "m"},
        {"mail editor", Owner::PlayersText,
         [](KeyRun& k) {
             k.Ui().dialog_kind = DialogKind::MailList;
             RunDialogCommand(k.Ui(), DialogCommand::Write);
             SDL_StartTextInput();
             k.StrokeText("Sari");
             k.Press(SDLK_RETURN);
             k.StrokeText("Salam");
             k.Press(SDLK_RETURN);
             k.StrokeText("Apa kabar");
         },
         EditorText, "m"},
        {"post editor", Owner::PlayersText,
         [](KeyRun& k) {
             k.Ui().dialog_kind = DialogKind::PostList;
             k.Ui().board_id = 7;
             k.Ui().board_list_flag = 1;  // may write
             RunDialogCommand(k.Ui(), DialogCommand::Write);
             SDL_StartTextInput();
             k.StrokeText("Judul");
             k.Press(SDLK_RETURN);
             k.StrokeText("Isi");
         },
         [](const UiState& u) { return EditorText(u) + "|" + std::to_string(u.editor_board_id); }, "m"},
        {"friend list", Owner::PlayersText,
         [](KeyRun& k) {
             k.Press(SDLK_F3);
             k.StrokeText("Sari");
         },
         [](const UiState& u) {
             return u.control_options.friend_names[0] + "|" + std::to_string(static_cast<int>(u.dialog_kind));
         },
         "m"},
        {"spell macros", Owner::PlayersText,
         [](KeyRun& k) {
             k.Press(SDLK_F11);
             k.StrokeText("k");
         },
         [](const UiState& u) {
             return u.control_options.macros[0] + "|" + std::to_string(static_cast<int>(u.dialog_kind));
         },
         "m"},
        {"word macros", Owner::PlayersText,
         [](KeyRun& k) {
             OpenMacroDialog(k.Ui(), true);
             SDL_StartTextInput();
             k.Ui().control_options.word_macros[0].clear();
             k.StrokeText("halo");
         },
         [](const UiState& u) {
             return u.control_options.word_macros[0] + "|" + std::to_string(static_cast<int>(u.dialog_kind));
         },
         "m"},
        {"profile text", Owner::PlayersText,
         [](KeyRun& k) {
             OpenProfileTextDialog(k.Ui());
             SDL_StartTextInput();
             k.StrokeText("Aku");
         },
         [](const UiState& u) { return u.profile_edit_text + "|" + std::to_string(static_cast<int>(u.dialog_kind)); },
         "m"},
        {"NPC answer", Owner::NpcAnswer,
         [](KeyRun& k) {
             ASSERT_TRUE(ApplyNpcDialogPacket(k.Ui(), 0x2F, NpcInputPacket("Siapa namamu?", "", false, false)));
             SDL_StartTextInput();
             k.StrokeText("42");
         },
         line([](const UiState& u) { return u.npc_input; }), "5"},
        {"exchange amount", Owner::ExchangeAmount,
         [](KeyRun& k) {
             ASSERT_TRUE(ApplyExchangePacket(k.Ui(), Bytes{0, 0, 0, 0x10, 0x03, 4, 'S', 'a', 'r', 'i', 0, 99}));
             OpenExchangeGoldInput(k.Ui());
             SDL_StartTextInput();
             k.StrokeText("250");
         },
         line([](const UiState& u) { return u.exchange_amount_text; }), "5"},
        {"mix amount", Owner::PlayersText,
         [](KeyRun& k) {
             OpenItemMixDialog(k.Ui());
             ASSERT_TRUE(PickMixItem(k.Ui(), 2));
             SDL_StartTextInput();
             k.StrokeText("3");
         },
         line([](const UiState& u) { return u.mix_amount_text; }), "5"},
    };
}

struct ServerDialog {
    const char* name;
    std::function<void(UiState&)> open;  // as its packet's handler opens it
    bool has_field = false;              // the NPC's question
    bool is_throw = false;               // asked on the line's row
    bool is_npc = false;                 // the NPC's next dialog
};

std::vector<ServerDialog> ServerDialogs() {
    return {
        {"pop-up", [](UiState& u) { OpenPopupText(u, "Gerbang kota ditutup."); }},
        {"paper",
         [](UiState& u) {
             ASSERT_TRUE(ApplyPaperPopupPacket(u, Bytes{0, 20, 10, 0, 0, 5, 'S', 'u', 'r', 'a', 't'}));
         }},
        {"NPC menu",
         [](UiState& u) {
             ASSERT_TRUE(ApplyNpcDialogPacket(u, 0x2F, NpcMenuPacket("Mau apa?", {"Beli", "Jual"})));
         },
         false, false, true},
        {"NPC question",
         [](UiState& u) {
             ASSERT_TRUE(ApplyNpcDialogPacket(u, 0x2F, NpcInputPacket("Berapa banyak?", "", false, false)));
         },
         true, false, true},
        {"shop",
         [](UiState& u) {
             ASSERT_TRUE(ApplyNpcDialogPacket(u, 0x2F, NpcBuyPacket("Beli apa?", {{1, 0, 10, "Roti", "Enak"}})));
         },
         false, false, true},
        {"board list",
         [](UiState& u) {
             ApplyBoardPacket(u, BoardListPacket({{1, "Umum"}, {2, "Jual beli"}}));
         }},
        {"world map",
         [](UiState& u) {
             ASSERT_TRUE(ApplyWorldMapPacket(u, Bytes{3, 'w', 'm', '3', 0, 0}));
         }},
        {"exchange start",
         [](UiState& u) {
             ASSERT_TRUE(ApplyExchangePacket(u, Bytes{0, 0, 0, 0x20, 0x05, 4, 'B', 'a', 'y', 'u', 0, 99}));
         }},
        {"throw question", [](UiState& u) { BeginThrowConfirm(u, 1); }, false, true},
    };
}

enum class Op { Type, Enter, Esc, Backspace };
constexpr Op kOps[] = {Op::Type, Op::Enter, Op::Esc, Op::Backspace};

const char* OpName(Op op) {
    switch (op) {
        case Op::Type:
            return "typing";
        case Op::Enter:
            return "Enter";
        case Op::Esc:
            return "Esc";
        case Op::Backspace:
            return "Backspace";
    }
    return "";
}

// What a key did: the field's text after it and the requests it sent, with the frame's exchange steps.
struct Outcome {
    std::string text;
    std::vector<RecordedPacket> sent;
};

struct KeyboardOwner : KeyRun {
    // A fresh game screen on the map server, SDL's text input off as in play.
    void Fresh() {
        TearDown();
        run = std::make_unique<ClientRun>();
        SetUp();
        Connect(Link::OnMapServer);
    }
    void Do(Op op, const Field& field) {
        switch (op) {
            case Op::Type:
                StrokeText(field.more);
                break;
            case Op::Enter:
                Press(SDLK_RETURN);
                break;
            case Op::Esc:
                Press(SDLK_ESCAPE);
                break;
            case Op::Backspace:
                Press(SDLK_BACKSPACE);
                break;
        }
        EndFrame();
    }
    void Settle() {
        EndFrame();
        Sent();
    }
    // The key on the field alone.
    Outcome FieldAlone(const Field& field, Op op) {
        Fresh();
        field.open(*this);
        Settle();
        Do(op, field);
        return {field.text(Ui()), Sent()};
    }
    // The key on the server's dialog alone.
    std::vector<RecordedPacket> DialogAlone(const ServerDialog& dialog, Op op, const Field& field) {
        Fresh();
        dialog.open(Ui());
        Settle();
        Do(op, field);
        return Sent();
    }
};

TEST_F(KeyboardOwner, EachKeyReachesTheFieldThePlayerSeesTakingItWhateverTheServerOpensOverIt) {
    const std::vector<Field> fields = Fields();
    const std::vector<ServerDialog> dialogs = ServerDialogs();
    for (const Field& field : fields) {
        for (const Op op : kOps) {
            const Outcome alone = FieldAlone(field, op);
            for (const ServerDialog& dialog : dialogs) {
                SCOPED_TRACE(testing::Message()
                             << OpName(op) << " in the " << field.name << " under the " << dialog.name);
                const std::vector<RecordedPacket> dialog_alone = DialogAlone(dialog, op, field);
                Fresh();
                field.open(*this);
                Settle();
                const std::string before = field.text(Ui());
                dialog.open(Ui());
                Settle();
                const DialogKind shown = GetDialogKind(Ui());
                Do(op, field);
                const std::vector<RecordedPacket> sent = Sent();

                // The throw question waits behind every field being typed into; the NPC's question takes the keys
                // while it is shown; under any other dialog a line keeps the keys but Esc, which closes the dialog
                // on top first.
                const bool ended =
                    field.owner == Owner::ExchangeAmount || (field.owner == Owner::NpcAnswer && dialog.is_npc);
                const bool to_field =
                    !ended && (dialog.is_throw || (field.owner == Owner::Line && !dialog.has_field && op != Op::Esc));
                if (to_field) {
                    EXPECT_EQ(field.text(Ui()), alone.text);
                    EXPECT_EQ(sent, alone.sent);
                    if (!dialog.is_throw) {
                        EXPECT_EQ(GetDialogKind(Ui()), shown);  // Enter pressed nothing of it
                    }
                    continue;
                }
                if (!ended && field.owner != Owner::Line && op == Op::Type) {
                    // Hidden under the server's dialog: no letter goes in, and none is a game key.
                    EXPECT_TRUE(sent.empty());
                    EXPECT_EQ(GetDialogKind(Ui()), shown);
                } else {
                    EXPECT_EQ(sent, dialog_alone);
                }
                if (ended) continue;
                // Whatever the server showed has gone: the line or the player's dialog is there as it was.
                for (int i = 0; i < 3 && field.text(Ui()) != before && GetDialogKind(Ui()) != DialogKind::None; ++i) {
                    CloseActiveDialog(Ui());
                }
                EXPECT_EQ(field.text(Ui()), before);
            }
        }
    }
}

}  // namespace

namespace {

// A mail and a post with every field filled, the caret inside the body: each dialog the server opens over them
// leaves the typing nowhere (the letters of " sampai jumpa" ask for no mailbox, no boards, no status), and once the
// server's dialog has gone the editor is back with every field, its focus and its caret, and Send sends it whole.
TEST_F(KeyboardOwner, AnEditorOutlivesEachDialogTheServerOpensOverItAndIsSentWhole) {
    for (const bool mail : {true, false}) {
        for (const ServerDialog& dialog : ServerDialogs()) {
            SCOPED_TRACE(testing::Message() << dialog.name << " over the " << (mail ? "mail" : "post") << " editor");
            Fresh();
            UiState& ui = Ui();
            ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(8);
            ui.dialog_kind = mail ? DialogKind::MailList : DialogKind::PostList;
            ui.board_id = 7;
            ui.board_list_flag = 1;
            RunDialogCommand(ui, DialogCommand::Write);
            SDL_StartTextInput();
            if (mail) {
                StrokeText("Sari");
                Press(SDLK_RETURN);
            }
            StrokeText("Salam");
            Press(SDLK_RETURN);
            StrokeText("Apa kabar?");
            Press(SDLK_LEFT);
            const std::string before = EditorText(ui);
            const std::uint64_t caret = ui.input_caret;

            dialog.open(ui);
            Settle();
            // Under the NPC's question the typing is the answer's; behind the throw question it is the editor's.
            if (!dialog.has_field && !dialog.is_throw) StrokeText(" sampai jumpa");
            EndFrame();
            EXPECT_TRUE(Sent().empty());
            for (int i = 0; i < 3 && !IsPostEditorOpen(ui) && GetDialogKind(ui) != DialogKind::None; ++i) {
                Press(SDLK_ESCAPE);
            }
            Settle();
            ASSERT_TRUE(IsPostEditorOpen(ui));
            EXPECT_EQ(EditorText(ui), before);
            EXPECT_EQ(ui.input_caret, caret);
            EXPECT_EQ(ui.editor_board_id, mail ? 0 : 7);
            StrokeText("!");  // at the caret, before the question mark
            Press(SDLK_TAB);
            Press(SDLK_RETURN);
            const std::string body = "Apa kabar!?";
            Bytes sent;
            if (mail) {
                sent = {6, 0,   0,   4,   'S', 'a', 'r', 'i',
                        5, 'S', 'a', 'l', 'a', 'm', 0,   static_cast<std::uint8_t>(body.size())};
            } else {
                sent = {4, 0, 7, 5, 'S', 'a', 'l', 'a', 'm', 0, static_cast<std::uint8_t>(body.size())};
            }
            sent.insert(sent.end(), body.begin(), body.end());
            if (mail) sent.push_back(0);
            const std::vector<RecordedPacket> went = Sent();
            ASSERT_EQ(went.size(), 1u);
            EXPECT_EQ(went[0].opcode, 0x3B);
            EXPECT_EQ(went[0].payload, sent);
        }
    }
}

// A post the player writes from the board list that the server opened over a mail is covered in its turn: each
// comes back whole, the post first, then the mail once the post is gone.
TEST_F(KeyboardOwner, EditorsCoveredInTurnComeBackLastFirstEachWhole) {
    Fresh();
    UiState& ui = Ui();
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(8);
    ui.dialog_kind = DialogKind::MailList;
    ui.board_list_flag = 1;
    RunDialogCommand(ui, DialogCommand::Write);
    SDL_StartTextInput();
    StrokeText("Sari");
    Press(SDLK_RETURN);
    StrokeText("Salam");
    Press(SDLK_RETURN);
    StrokeText("Apa kabar?");
    const std::string mail = EditorText(ui);

    ApplyBoardPacket(ui, BoardListPacket({{1, "Umum"}, {2, "Jual beli"}}));
    Settle();
    ui.board_id = 2;
    ui.dialog_kind = DialogKind::PostList;
    RunDialogCommand(ui, DialogCommand::Write);
    ASSERT_TRUE(IsPostEditorOpen(ui));
    StrokeText("Jual");
    Press(SDLK_RETURN);
    StrokeText("Pedang murah");
    const std::string post = EditorText(ui);
    ASSERT_NE(post, mail);

    OpenPopupText(ui, "Gerbang kota ditutup.");
    Settle();
    Press(SDLK_ESCAPE);
    Settle();
    ASSERT_TRUE(IsPostEditorOpen(ui));
    EXPECT_FALSE(ui.editor_is_mail);
    EXPECT_EQ(EditorText(ui), post);
    EXPECT_EQ(ui.editor_board_id, 2);

    // The post is given up (BATAL), then the board's list it came from is closed: the mail beneath them comes back.
    RunDialogCommand(ui, DialogCommand::Cancel);
    for (int i = 0; i < 3 && !(IsPostEditorOpen(ui) && ui.editor_is_mail); ++i) Press(SDLK_ESCAPE);
    Settle();
    ASSERT_TRUE(IsPostEditorOpen(ui));
    EXPECT_TRUE(ui.editor_is_mail);
    EXPECT_EQ(EditorText(ui), mail);
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
