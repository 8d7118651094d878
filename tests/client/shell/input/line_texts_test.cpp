// Each question under the map has a text of its own, a whisper's message stays with the recipient it was written
// to, and a key that answers a question is that question's alone. Played with the keys and clicks as SDL delivers
// them, read from the command line as the player reads it and from the frames on the wire.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/session/requests/social_requests.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/state/keyboard_field.h"
#include "tests/client/shell/input/line_run.h"
#include "tests/support/board_packets.h"

namespace line_texts {

constexpr std::uint8_t kLeaver = 4;  // a spell whose row the player clicks to leave a line, and Esc

struct LineTexts : LineRun {
    void SetUp() override {
        LineRun::SetUp();
        Server(0x17, SpellPacket(2, 1, "Teleportasi", "(U)tara, (T)imur, (S)elatan, (B)arat? : "));
        Server(0x17, SpellPacket(3, 1, "Panggil", "Siapa? "));
        Server(0x17, SpellPacket(kLeaver, 1, "Tanya", "Apa? "));
    }
    // Another line takes the row (a spell's row clicked), and Esc cancels that one: the line left is closed.
    void Leave() {
        ClickSpell(kLeaver);
        Press(SDLK_ESCAPE);
    }
};

struct Question {
    const char* name;
    std::function<void(LineTexts&)> open;  // as the player opens it, up to where the text is typed
    const char* typed;
};

// The questions of the lines under the map, each opened with its own keys.
std::vector<Question> Questions() {
    using L = LineTexts;
    const auto slash_after = [](const char* key) {
        return [key](L& k) {
            k.StrokeText(key);
            k.Stroke(SDLK_SLASH, 0, "/");
        };
    };
    const auto spell = [](const char* letter) {
        return [letter](L& k) {
            k.Stroke(SDLK_z, kShift, "Z");
            k.StrokeText(letter);
        };
    };
    return {
        {"say", [](L& k) { k.Stroke(SDLK_QUOTE, 0, "'"); }, "halo"},
        {"shout", [](L& k) { k.Stroke(SDLK_1, kShift, "!"); }, "tolong"},
        {"whisper",
         [](L& k) {
             k.Stroke(SDLK_QUOTE, kShift, "\"");
             if (GetKeyboardField(k.Ui()) != KeyboardField::WhisperName) return;
             k.StrokeText("Sari");
             k.Press(SDLK_RETURN);
         },
         "hai Sari"},
        {"group invite", [](L& k) { k.Stroke(SDLK_g, 0, "g"); }, "Budiman"},
        {"item swap", [](L& k) { k.Stroke(SDLK_c, 0, "c"); }, "a,b"},
        {"spell swap", [](L& k) { k.Stroke(SDLK_c, kShift, "C"); }, "c,d"},
        {"ignore name",
         [](L& k) {
             k.Press(SDLK_F9);
             if (GetKeyboardField(k.Ui()) == KeyboardField::IgnoreMenu) k.StrokeText("a");
         },
         "Jahil"},
        {"give amount", slash_after("h"), "500"},
        {"drop amount", slash_after("d"), "98765"},
        {"Teleportasi's answer", spell("b"), "u"},
        {"Panggil's answer", spell("c"), "Sari"},
    };
}

// For every two questions: a text typed for the first never shows under the second, which starts as it does in a
// fresh run, and the first shows its own text again when the player opens it again.
TEST_F(LineTexts, EachQuestionHasItsOwnText) {
    const std::vector<Question> questions = Questions();
    std::vector<std::string> untouched;
    for (const Question& question : questions) {
        Fresh();
        question.open(*this);
        untouched.push_back(Shown());
    }
    for (std::size_t a = 0; a < questions.size(); ++a) {
        for (std::size_t b = 0; b < questions.size(); ++b) {
            if (a == b) continue;
            const Question& first = questions[a];
            const Question& second = questions[b];
            SCOPED_TRACE(testing::Message() << first.name << ", then " << second.name);
            Fresh();
            first.open(*this);
            StrokeText(first.typed);
            const std::string written = Shown();
            Leave();
            second.open(*this);
            EXPECT_EQ(Shown(), untouched[b]);
            StrokeText(second.typed);
            Leave();
            first.open(*this);
            EXPECT_EQ(Shown(), written);
        }
    }
    EXPECT_TRUE(Sent().empty());
}

// "Berikan uang berapa banyak? 500", a spell's row, Esc, then the drop's amount: it asks with nothing typed, and
// Enter drops nothing.
TEST_F(LineTexts, TheGiveAmountNeverBecomesTheDropAmount) {
    StrokeText("h/500");
    EXPECT_EQ(Shown(), "Berikan uang berapa banyak? 500|");
    Leave();
    StrokeText("d/");
    EXPECT_EQ(Shown(), "Jatuhkan berapa banyak? |");
    Press(SDLK_RETURN);
    EXPECT_TRUE(Sent().empty());
}

// A message typed to Sari, then a double click on another name in the user list: the line asks for a message to
// that name with nothing typed, and the message to Sari waits for Sari, found again with " once the other is gone.
// A double click on the name the message is written to keeps it.
TEST_F(LineTexts, AWhisperStaysWithTheRecipientItWasWrittenTo) {
    Stroke(SDLK_QUOTE, kShift, "\"");
    StrokeText("Sari");
    Press(SDLK_RETURN);
    StrokeText("pesan rahasia untuk Sari");
    WhisperFromUserList("Diansari");
    EXPECT_EQ(Shown(), "-> Diansari: ");
    StrokeText("halo Dian");
    WhisperFromUserList("Sari");
    EXPECT_EQ(Shown(), "-> Sari: pesan rahasia untuk Sari");
    WhisperFromUserList("Sari");
    EXPECT_EQ(Shown(), "-> Sari: pesan rahasia untuk Sari");
    Press(SDLK_RETURN);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{WhisperRequest("Sari", "pesan rahasia untuk Sari")});

    Stroke(SDLK_QUOTE, kShift, "\"");
    EXPECT_EQ(Shown(), "-> Diansari: halo Dian");
    Press(SDLK_RETURN);
    EXPECT_EQ(Sent(), std::vector<RecordedPacket>{WhisperRequest("Diansari", "halo Dian")});
    Stroke(SDLK_QUOTE, kShift, "\"");
    EXPECT_EQ(Shown(), "Bisik-bisik ke? >Diansari");  // the last partner offered
}

// A name typed at the recipient's question finds the message written to that name.
TEST_F(LineTexts, AWhisperToANameWithAWaitingMessageBringsItBack) {
    Stroke(SDLK_QUOTE, kShift, "\"");
    StrokeText("Sari");
    Press(SDLK_RETURN);
    StrokeText("untuk Sari");
    WhisperFromUserList("Diansari");
    Press(SDLK_ESCAPE);  // the message to Diansari, empty, cancelled
    Stroke(SDLK_QUOTE, kShift, "\"");
    EXPECT_EQ(Shown(), "-> Sari: untuk Sari");
    Press(SDLK_ESCAPE);  // cancelled: gone
    Stroke(SDLK_QUOTE, kShift, "\"");
    StrokeText("Budi");
    Press(SDLK_RETURN);
    EXPECT_EQ(Shown(), "-> Budi: ");
    EXPECT_TRUE(Sent().empty());
}

// "abc" on the chat line, the quit button, then n (or N): the question closes and the line reads "abc" as it was;
// Alt+X asks the same question over the line, as the quit button does.
TEST_F(LineTexts, AKeyThatAnswersTheQuitQuestionIsTakenByTheQuestionAlone) {
    const struct {
        const char* name;
        std::function<void(LineTexts&)> ask;
        std::uint16_t answer_mod;
        const char* answer_text;
    } cases[] = {
        {"the quit button, n", [](LineTexts& k) { k.ClickRowButton(kQuitButton); }, 0, "n"},
        {"the quit button, N", [](LineTexts& k) { k.ClickRowButton(kQuitButton); }, kShift, "N"},
        {"Alt+X, n", [](LineTexts& k) { k.Stroke(SDLK_x, kAlt, "x"); }, 0, "n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Press(SDLK_RETURN);  // Enter to talk
        StrokeText("abc");
        c.ask(*this);
        EXPECT_EQ(Shown(), "Kamu mau keluar? (Y/N)");
        Stroke(SDLK_n, c.answer_mod, c.answer_text);
        EXPECT_EQ(Shown(), ">abc");
        Press(SDLK_RETURN);
        EXPECT_EQ(Sent(), std::vector<RecordedPacket>{Decode(BuildChatRequest("abc", 0, 0))});
    }

    // Over an exchange no key takes its place, Alt+X neither: nothing is asked, and no x goes into the line.
    Fresh();
    Press(SDLK_RETURN);
    StrokeText("abc");
    ASSERT_TRUE(ApplyExchangePacket(Ui(), Bytes{0, 0, 0, 0x10, 0x03, 4, 'S', 'a', 'r', 'i', 0, 99}));
    Stroke(SDLK_x, kAlt, "x");
    EXPECT_EQ(GetDialogKind(Ui()), DialogKind::Exchange);
    EXPECT_EQ(Shown(), ">abc");
}

// Esc in a mail whose focus is on KIRIM keeps the mail, and the caret goes back to the field it left: the letters
// typed next go into it.
TEST_F(LineTexts, EscOnAnEditorsButtonGivesTheCaretBackToItsField) {
    ApplyBoardPacket(Ui(), BoardPagePacket(0, 1, CountdownRows(9, 3)));
    RunDialogCommand(Ui(), DialogCommand::Write);
    ASSERT_TRUE(IsPostEditorOpen(Ui()));
    SDL_StartTextInput();
    StrokeText("ana");
    Press(SDLK_TAB);
    StrokeText("Salam");
    Press(SDLK_TAB);
    StrokeText("Apa kabar");
    Press(SDLK_TAB);  // KIRIM
    ASSERT_TRUE(IsEditorButtonFocused(Ui()));
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(IsPostEditorOpen(Ui()));
    EXPECT_FALSE(IsEditorButtonFocused(Ui()));
    StrokeText("?");
    EXPECT_EQ(Ui().editor_edit_text, "Apa kabar?");
}

}  // namespace line_texts
