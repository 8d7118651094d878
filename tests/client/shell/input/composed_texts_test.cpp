// What the player composes (each line under the map, the NPC answer, each editor field, the friend list, the
// macros, the profile text, the exchange and mix amounts) is emptied only by its own send, its own cancel or the
// player's explicit choice: every way a view closes (Esc, a hot key or button that opens another window, a dialog
// from the server, an exchange packet, a reconnect, a map change) leaves the text where the player finds it again.
// Fed as SDL delivers keys and clicks, with the requests on the wire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/shell/input/key_run.h"
#include "tests/support/board_packets.h"

namespace {

constexpr SDL_Point kBoardsButton{411, 380};

struct ComposedTexts : KeyRun {
    void SetUp() override {
        KeyRun::SetUp();
        Connect(Link::OnMapServer);
    }
    void Button(Uint32 type, SDL_Point at) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.clicks = 1;
        event.button.x = at.x;
        event.button.y = at.y;
        event.button.timestamp = static_cast<std::uint32_t>(now += 100);
        Route(event);
    }
    void Click(SDL_Point at) {
        Button(SDL_MOUSEBUTTONDOWN, at);
        Button(SDL_MOUSEBUTTONUP, at);
    }
    // The mailbox the server answers the Boards button's list with, and its Write.
    void WriteMail() {
        ApplyBoardPacket(Ui(), BoardPagePacket(0, 1, CountdownRows(9, 3)));
        ASSERT_EQ(GetDialogKind(Ui()), DialogKind::MailList);
        RunDialogCommand(Ui(), DialogCommand::Write);
        ASSERT_TRUE(IsPostEditorOpen(Ui()));
        EndFrame();
    }
};

// "halo" with the caret after "ha", and the mail editor the player opens over it: the editor's own caret and
// typing leave the line's caret where it was.
TEST_F(ComposedTexts, ALineUnderAnEditorKeepsItsOwnCaret) {
    UiState& ui = Ui();
    Stroke(SDLK_QUOTE, 0, "'");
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
    EXPECT_EQ(ui.chat_input, "haxlo");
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
    EXPECT_EQ(ui.chat_input, "halo");
    ASSERT_TRUE(IsPostEditorOpen(ui));
    EXPECT_EQ(ui.editor_edit_text, "Sarinah");
}

}  // namespace
