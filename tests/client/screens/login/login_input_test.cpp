// The login pages' own input: the hit regions of every page, the text filter and its limits, the keys of the menu,
// the forms and the picture pages, the message box's OK and drag, and text input switched on and off.
#include "client/screens/login/login_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/message_box.h"

namespace {

SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// Copies at most one byte less than SDL's text buffer holds. The event starts zeroed, so the last
// byte stays 0 and the text is terminated even if it had to be cut.
SDL_Event Text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

SDL_Event ButtonEvent(Uint32 type, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    return event;
}

SDL_Event Motion() {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    return event;
}

// Each test gets a new screen state, drag and UiState and hands events straight to the handler,
// with no window or event queue. The handler changes the login state and the drag in place and
// returns what it wants done as a request in the outcome. Nothing here carries a request out, so a
// page stays on show after ReturnToMenu and a message stays up after DismissMessage.
struct LoginInput : ::testing::Test {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>();
    LoginScreenState login;
    LoginMessageDrag drag;

    // Text input is a switch global to SDL and outlives a test; turning it off here keeps a test
    // from starting with what an earlier one left.
    void SetUp() override { SDL_StopTextInput(); }
    void Show(std::int32_t page) { SetLoginPage(login, drag, page); }
    LoginOutcome Send(const SDL_Event& event, SDL_Point point = {0, 0}) {
        return HandleLoginScreenEvent(login, drag, *ui, event, point);
    }
    LoginOutcome Press(std::int32_t x, std::int32_t y) { return Send(ButtonEvent(SDL_MOUSEBUTTONDOWN), {x, y}); }
    LoginOutcome Type(const char* text) { return Send(Text(text)); }
};

TEST_F(LoginInput, TypedTextKeepsLettersAndDigitsWithinTheFieldLimit) {
    Show(kLoginPageLogin);
    Type("ab!c");
    EXPECT_EQ(login.field_texts[0], "abc");
    // Ten characters pass the filter (d, e, f and 1 to 7), which with "abc" makes 13; the field
    // holds 12, so the 7 falls off. The literal is split because \xA9e would be read as one hex
    // escape.
    Type(
        "d\xC3\xA9"
        "e f1234567");  // a two-byte character and a space are dropped whole
    EXPECT_EQ(login.field_texts[0], "abcdef123456");
    Type("7");  // a thirteenth character
    EXPECT_EQ(login.field_texts[0], "abcdef123456");
    Send(Key(SDLK_BACKSPACE));
    EXPECT_EQ(login.field_texts[0], "abcdef12345");
    Send(Key(SDLK_BACKSPACE, KMOD_NONE, true));  // Backspace is the one key that repeats
    EXPECT_EQ(login.field_texts[0], "abcdef1234");

    // The second field stops at 8 characters, so the typed text loses its last two. Typing also
    // clears the status line.
    login.focus = 1;
    login.status_line = "Menghubungkan";
    Type("rahasia123");
    EXPECT_EQ(login.field_texts[1], "rahasia1");
    EXPECT_TRUE(login.status_line.empty());

    login.focus = 2;  // the login button takes no text
    Type("x");
    EXPECT_EQ(login.field_texts[1], "rahasia1");
    login.focus = 0;
    login.message_text = "Pesan";
    Type("x");
    EXPECT_EQ(login.field_texts[0], "abcdef1234");
}

TEST_F(LoginInput, EnterOnTheLoginFormMovesToTheButtonBeforeItSubmits) {
    Show(kLoginPageLogin);
    SDL_StartTextInput();
    // Enter on a field moves the focus on, 0 to 1 and then to 2, the login button, where text
    // input goes off. Submitting takes a fresh press there, and at stop 3 Enter returns to the
    // menu instead.
    EXPECT_EQ(Send(Key(SDLK_RETURN)).request, LoginRequest::None);
    EXPECT_EQ(login.focus, 1);
    EXPECT_EQ(Send(Key(SDLK_KP_ENTER)).request, LoginRequest::None);
    EXPECT_EQ(login.focus, 2);
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(Send(Key(SDLK_RETURN, KMOD_NONE, true)).request, LoginRequest::None);  // a held Enter does not submit
    EXPECT_EQ(Send(Key(SDLK_RETURN)).request, LoginRequest::Submit);
    login.focus = 3;
    EXPECT_EQ(Send(Key(SDLK_RETURN)).request, LoginRequest::ReturnToMenu);

    // The last field of the other forms submits.
    Show(kLoginPagePasswordChange);
    // Show has put the focus back on field 0; otherwise the first Enter would act on stop 3, left
    // from above. Three Enters pass fields 0 to 2 and the fourth, on field 3, submits.
    for (int field = 0; field < 3; ++field) EXPECT_EQ(Send(Key(SDLK_RETURN)).request, LoginRequest::None);
    EXPECT_EQ(Send(Key(SDLK_RETURN)).request, LoginRequest::Submit);
    Show(kLoginPageNewCharacter);
    login.focus = 2;
    EXPECT_EQ(Send(Key(SDLK_RETURN)).request, LoginRequest::Submit);
}

TEST_F(LoginInput, TabWalksTheStopsAndTextInputFollowsTheFocus) {
    Show(kLoginPageLogin);
    // Stops 0 and 1 are text fields, 2 and 3 are buttons, so text input is on for the first two.
    // The fourth Tab wraps to 0, from where Shift+Tab goes back to 3.
    const std::int32_t forward[] = {1, 2, 3, 0};
    const bool text[] = {true, false, false, true};
    for (int i = 0; i < 4; ++i) {
        Send(Key(SDLK_TAB));
        EXPECT_EQ(login.focus, forward[i]);
        EXPECT_EQ(SDL_IsTextInputActive(), text[i]) << i;
    }
    Send(Key(SDLK_TAB, KMOD_LSHIFT));
    EXPECT_EQ(login.focus, 3);

    // With the graphics choice the login form has the two graphics buttons as stops 4 and 5.
    login.graphics_choice_offered = true;
    // Two Tabs lead from stop 3 to 5. The choice returned is the stop less 4, here 1, and with six
    // stops the next Tab wraps to 0.
    Send(Key(SDLK_TAB));
    Send(Key(SDLK_TAB));
    EXPECT_EQ(login.focus, 5);
    LoginOutcome outcome = Send(Key(SDLK_RETURN));
    EXPECT_EQ(outcome.request, LoginRequest::SaveGraphicsChoice);
    EXPECT_EQ(outcome.graphics_choice, 1);
    Send(Key(SDLK_TAB));
    EXPECT_EQ(login.focus, 0);
}

TEST_F(LoginInput, TheMenuKeysWrapRoundItsEntries) {
    Show(kLoginPageMenu);
    login.menu_entry = 0;
    EXPECT_TRUE(Send(Key(SDLK_UP)).click);
    EXPECT_EQ(login.menu_entry, 5);
    Send(Key(SDLK_DOWN));
    EXPECT_EQ(login.menu_entry, 0);
    Send(Key(SDLK_TAB));
    EXPECT_EQ(login.menu_entry, 1);
    Send(Key(SDLK_TAB, KMOD_RSHIFT));
    EXPECT_EQ(login.menu_entry, 0);
    EXPECT_FALSE(Send(Key(SDLK_DOWN, KMOD_NONE, true)).click);  // repeats are ignored
    EXPECT_EQ(login.menu_entry, 0);
    Send(Key(SDLK_RIGHT));  // no graphics choice: nothing
    EXPECT_EQ(login.menu_entry, 0);
    EXPECT_EQ(Send(Key(SDLK_RETURN)).request, LoginRequest::ActivateMenuEntry);
    EXPECT_EQ(Send(Key(SDLK_ESCAPE)).request, LoginRequest::Quit);

    // The graphics buttons add entries 6 and 7, so five Tabs from 1 reach 6, and Down from 7 wraps
    // to 0. Left from 0 goes to 6, not to 7 as a plain step back would.
    login.graphics_choice_offered = true;
    login.menu_entry = 1;
    for (int i = 0; i < 5; ++i) Send(Key(SDLK_TAB));
    EXPECT_EQ(login.menu_entry, 6);
    Send(Key(SDLK_RIGHT));
    EXPECT_EQ(login.menu_entry, 7);
    Send(Key(SDLK_DOWN));
    EXPECT_EQ(login.menu_entry, 0);
    Send(Key(SDLK_LEFT));
    EXPECT_EQ(login.menu_entry, 6);
}

TEST_F(LoginInput, ThePicturePagesTurnAndLeaveFromTheirLastPicture) {
    Show(kLoginPageLegend);
    // Pictures are numbered 0 to 4. A press goes one on, but from picture 4 it asks for the menu
    // instead of wrapping; Left does wrap, from 0 to 4.
    for (int picture = 1; picture <= 4; ++picture) {
        EXPECT_EQ(Press(10, 10).request, LoginRequest::None);
        EXPECT_EQ(login.legend_page, picture);
    }
    EXPECT_EQ(Press(10, 10).request, LoginRequest::ReturnToMenu);  // the sixth click
    login.legend_page = 0;
    Send(Key(SDLK_LEFT));
    EXPECT_EQ(login.legend_page, 4);
    EXPECT_EQ(Send(Key(SDLK_DOWN)).request, LoginRequest::ReturnToMenu);

    Show(kLoginPageStaff);
    Send(Key(SDLK_LEFT));
    EXPECT_EQ(login.staff_page, 2);
    EXPECT_EQ(Send(Key(SDLK_RIGHT)).request, LoginRequest::None);  // the arrows wrap round
    EXPECT_EQ(login.staff_page, 0);
    Send(Key(SDLK_UP));
    EXPECT_EQ(Send(Key(SDLK_RETURN)).request, LoginRequest::ReturnToMenu);
    EXPECT_EQ(Send(Key(SDLK_ESCAPE)).request, LoginRequest::ReturnToMenu);
    login.staff_page = 0;
    // On the staff page the side of the press matters: x 352, the middle of the 704 pixel screen,
    // steps forward and 351 steps back.
    EXPECT_FALSE(Press(352, 0).click);
    EXPECT_EQ(login.staff_page, 1);
    Press(351, 0);
    EXPECT_EQ(login.staff_page, 0);
}

// A press at a point of a page: the request it makes and what it changed.
TEST_F(LoginInput, EachPageHitsItsRegionsWithBothEndsInside) {
    // The menu spans x 511 to 650 and y 290 to 451, six rows of 27 pixels: y 317 is 27 below the
    // top, so row 1, and 451 is 161 below, so row 5. Points one pixel outside, such as x 510 or y
    // 452, hit nothing, and neither does x 352 between the two login buttons.
    const struct {
        std::int32_t page;
        std::int32_t x, y;
        LoginRequest request;
        std::int32_t focus;  // -1: not checked
        std::int32_t menu_entry;
    } cases[] = {
        {kLoginPageMenu, 511, 290, LoginRequest::ActivateMenuEntry, -1, 0},
        {kLoginPageMenu, 650, 451, LoginRequest::ActivateMenuEntry, -1, 5},
        {kLoginPageMenu, 560, 317, LoginRequest::ActivateMenuEntry, -1, 1},
        {kLoginPageMenu, 510, 300, LoginRequest::None, -1, 1},
        {kLoginPageMenu, 560, 452, LoginRequest::None, -1, 1},
        {kLoginPageLogin, 325, 210, LoginRequest::None, 0, 1},
        {kLoginPageLogin, 463, 232, LoginRequest::None, 1, 1},
        {kLoginPageLogin, 272, 280, LoginRequest::Submit, 0, 1},
        {kLoginPageLogin, 351, 305, LoginRequest::Submit, 0, 1},
        {kLoginPageLogin, 352, 290, LoginRequest::None, 0, 1},
        {kLoginPageLogin, 433, 290, LoginRequest::ReturnToMenu, 0, 1},
        {kLoginPagePasswordChange, 303, 215, LoginRequest::None, 0, 1},
        {kLoginPagePasswordChange, 464, 216, LoginRequest::None, 1, 1},
        {kLoginPagePasswordChange, 400, 259, LoginRequest::None, 2, 1},
        {kLoginPagePasswordChange, 400, 279, LoginRequest::None, 3, 1},
        {kLoginPagePasswordChange, 10, 301, LoginRequest::Submit, 0, 1},
        {kLoginPagePasswordChange, 352, 324, LoginRequest::ReturnToMenu, 0, 1},
        {kLoginPageNewCharacter, 159, 158, LoginRequest::None, 0, 1},
        {kLoginPageNewCharacter, 311, 159, LoginRequest::None, 1, 1},
        {kLoginPageNewCharacter, 200, 219, LoginRequest::None, 2, 1},
        {kLoginPageNewCharacter, 253, 438, LoginRequest::Submit, 0, 1},
        {kLoginPageNewCharacter, 451, 475, LoginRequest::ReturnToMenu, 0, 1},
        {kLoginPageNewCharacter, 351, 475, LoginRequest::None, 0, 1},
    };
    for (const auto& c : cases) {
        Show(c.page);
        // Set after Show, so that an expected 1 means the press left the entry alone; the
        // exception is the case at y 317, which hits row 1 itself.
        login.menu_entry = 1;
        SDL_StopTextInput();
        EXPECT_EQ(Press(c.x, c.y).request, c.request) << c.page << " at " << c.x << "," << c.y;
        if (c.focus >= 0) {
            EXPECT_EQ(login.focus, c.focus) << c.page << " at " << c.x << "," << c.y;
        }
        EXPECT_EQ(login.menu_entry, c.menu_entry) << c.page << " at " << c.x << "," << c.y;
    }
    // Only a press on a login form field starts text input.
    Show(kLoginPageLogin);
    Press(400, 240);
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_StopTextInput();
    Show(kLoginPagePasswordChange);
    Press(400, 240);
    EXPECT_FALSE(SDL_IsTextInputActive());
    // Other buttons are not presses.
    Show(kLoginPageMenu);
    EXPECT_EQ(Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), {560, 300}).request, LoginRequest::None);
    // Nothing while no page shows.
    Show(kLoginPageNone);
    EXPECT_EQ(Send(Key(SDLK_ESCAPE)).request, LoginRequest::None);
}

TEST_F(LoginInput, TheNewCharacterChoicesAndTheHairChooser) {
    Show(kLoginPageNewCharacter);
    EXPECT_TRUE(Press(490, 248).click);
    EXPECT_EQ(login.gender, 1);
    Press(526, 96);
    EXPECT_EQ(login.gender, 0);
    Press(205, 270);
    EXPECT_EQ(login.nation, 1);
    Press(206, 323);
    EXPECT_EQ(login.nation, 2);
    Press(385, 300);
    EXPECT_EQ(login.totem, 0);
    Press(443, 300);
    EXPECT_EQ(login.totem, 1);
    Press(615, 300);
    EXPECT_EQ(login.totem, 3);

    // The chooser row shows four faces from first_face; a press takes the one under it.
    login.face = 2;
    login.first_face = 100;
    // Places are 55 pixels apart, so this is the last of the four, with faces 100, 101, 0 and 1 on
    // show.
    Press(393 + 55 * 3, 200);
    EXPECT_EQ(login.face, 1);  // (3 + 100) mod 102
    // The arrows step the ring and the row follows.
    login.face = 0;
    login.first_face = 0;
    EXPECT_TRUE(Press(351, 154).click);
    EXPECT_EQ(login.face, 101);
    EXPECT_EQ(login.first_face, 101);
    // Four steps lead from 101 through 0, 1 and 2 to 3. The row 101, 0, 1, 2 holds the first three
    // of them, but 3 would need a fifth place, so the row moves on to start at 0.
    Press(661, 191);
    Press(661, 191);
    Press(661, 191);
    Press(661, 191);
    EXPECT_EQ(login.face, 3);
    EXPECT_EQ(login.first_face, 0);
    // The keys too.
    Send(Key(SDLK_LEFT));
    EXPECT_EQ(login.face, 2);
}

// The row stays put while the new face is in one of its four places, counted round the ring: from
// 101 to 0 with first 99 is the fourth place, so 99 stays. A step past the fourth place sets the
// start to the face less 3, as in 4 - 3 = 1; a step back before the first sets it to the face
// itself.
TEST_F(LoginInput, StepRingIndexScrollsTheChooserRowOfFour) {
    const struct {
        std::int32_t face, first, count, step, face_after, first_after;
    } cases[] = {
        {2, 0, 102, 1, 3, 0},       // the fourth place of the row
        {3, 0, 102, 1, 4, 1},       // past it: the row moves one on
        {0, 0, 102, -1, 101, 101},  // back past the start: the row starts at the choice
        {101, 99, 102, 1, 0, 99},  {5, 3, 6, 1, 0, 3}, {1, 0, 6, -1, 0, 0},
    };
    for (const auto& c : cases) {
        LoginScreenState ring;
        ring.face = c.face;
        ring.first_face = c.first;
        ring.face_count = c.count;
        StepRingIndex(ring, c.step);
        EXPECT_EQ(ring.face, c.face_after) << c.face << " " << c.step;
        EXPECT_EQ(ring.first_face, c.first_after) << c.face << " " << c.step;
    }
}

TEST_F(LoginInput, TheHeadStudyRowsStepTheirValuesAndSwitchTheHairSet) {
    Show(kLoginPageNewCharacter);
    login.head_study = true;
    // In this state new_cosmetics true goes with kClassicFaceCount and false with kNewFaceCount,
    // as the checks below show. The face starts at 3 so that its reset to 0 on a change of set can
    // be seen.
    login.new_cosmetics = true;
    login.face_count = kClassicFaceCount;
    login.face = 3;
    for (int row = 0; row < 5; ++row) EXPECT_TRUE(Press(319, 333 + 21 * row).click);
    EXPECT_TRUE(login.new_cosmetics);
    EXPECT_EQ(login.hair, 1);
    EXPECT_EQ(login.crown, 1);
    EXPECT_EQ(login.motion, 2);
    EXPECT_EQ(login.direction, 1);
    EXPECT_EQ(login.face_count, kClassicFaceCount);
    EXPECT_EQ(login.face, 0);  // the set changed twice on the way

    Press(189, 333 + 21 * 4);  // left half: back
    EXPECT_EQ(login.direction, 0);
    // Direction runs from 0 to 4, so a step back from 0 wraps to 4.
    Press(100, 333 + 21 * 4);
    EXPECT_EQ(login.direction, 4);
    Press(50, 323);  // back to the new set
    EXPECT_FALSE(login.new_cosmetics);
    EXPECT_EQ(login.face_count, kNewFaceCount);
}

TEST_F(LoginInput, WhileWaitingOnlyEscReachesTheForm) {
    Show(kLoginPageLogin);
    login.request_pending = true;
    login.field_texts[0] = "ana";
    Type("b");
    Send(Key(SDLK_BACKSPACE));
    Send(Key(SDLK_TAB));
    // This point is on the login button and would submit if no request were pending; the next one
    // is on a text field and would move the focus.
    EXPECT_EQ(Press(300, 290).request, LoginRequest::None);
    EXPECT_EQ(Press(400, 240).request, LoginRequest::None);
    EXPECT_EQ(Send(Key(SDLK_RETURN)).request, LoginRequest::None);
    EXPECT_EQ(login.field_texts[0], "ana");
    EXPECT_EQ(login.focus, 0);
    EXPECT_EQ(Send(Key(SDLK_ESCAPE)).request, LoginRequest::ReturnToMenu);
}

TEST_F(LoginInput, TheMessageBoxTakesEveryPressAndIsDraggedOnlyWithinTheScreen) {
    Show(kLoginPageMenu);
    login.message_text = "Nama atau kata sandi salah.";
    const SDL_Rect box = WrapMessageBoxText(*ui, login);
    const SDL_Rect ok = GetMessageBoxOkButton(box);
    // The OK button starts 92 pixels in from the box's right edge, so 93 misses it. The two
    // presses after this hit its opposite corners. The second still finds the box because
    // DismissMessage leaves the message text set.
    EXPECT_EQ(Press(box.x + box.w - 93, ok.y).request, LoginRequest::None);
    EXPECT_EQ(Press(box.x + box.w - 92, box.y + box.h - 32).request, LoginRequest::DismissMessage);
    EXPECT_EQ(Press(box.x + box.w - 17, box.y + box.h - 11).request, LoginRequest::DismissMessage);
    EXPECT_EQ(Press(560, 300).request, LoginRequest::None);  // the menu under it is not hit
    EXPECT_FALSE(drag.active);
    EXPECT_EQ(Send(Key(SDLK_DOWN)).request, LoginRequest::None);
    EXPECT_EQ(login.menu_entry, 1);
    EXPECT_EQ(Send(Key(SDLK_ESCAPE)).request, LoginRequest::DismissMessage);

    // Grabbed on its title strip 10 pixels in, dragged past every edge.
    Press(box.x + 10, box.y + 21);
    ASSERT_TRUE(drag.active);
    // The box follows the pointer less the grab offset (10, 21) and is held inside 704 x 480.
    // Clamping does not change that offset: (300, 200) gives (290, 179) however far out the
    // pointer was before.
    Send(Motion(), {-500, -500});
    EXPECT_EQ(login.message_x, 0);
    EXPECT_EQ(login.message_y, 0);
    Send(Motion(), {5000, 5000});
    EXPECT_EQ(login.message_x, 704 - box.w);
    EXPECT_EQ(login.message_y, 480 - box.h);
    Send(Motion(), {300, 200});
    EXPECT_EQ(login.message_x, 290);
    EXPECT_EQ(login.message_y, 179);
    Send(ButtonEvent(SDL_MOUSEBUTTONUP), {300, 200});
    EXPECT_FALSE(drag.active);
    Send(Motion(), {0, 0});
    EXPECT_EQ(login.message_x, 290);
    EXPECT_EQ(login.menu_entry, 1);  // no hover under the box
}

TEST_F(LoginInput, TheMenuHighlightsTheEntryUnderThePointer) {
    Show(kLoginPageMenu);
    // This y is the top pixel of row 4. Moving off the menu leaves the last highlight in place.
    Send(Motion(), {600, 290 + 27 * 4});
    EXPECT_EQ(login.menu_entry, 4);
    Send(Motion(), {700, 300});
    EXPECT_EQ(login.menu_entry, 4);
    EXPECT_EQ(LoginMenuEntryAt(650, 451), 5);
    EXPECT_EQ(LoginMenuEntryAt(651, 451), -1);
    EXPECT_EQ(LoginMenuEntryAt(511, 289), -1);
}

TEST_F(LoginInput, TheGraphicsButtonsSaveTheChoiceWhenOffered) {
    Show(kLoginPageMenu);
    const SDL_Rect hd = GetGraphicsChoiceButtonRect(kLoginPageMenu, 1);
    EXPECT_EQ(Press(hd.x + hd.w / 2, hd.y + hd.h / 2).request, LoginRequest::None);
    login.graphics_choice_offered = true;
    LoginOutcome outcome = Press(hd.x + hd.w / 2, hd.y + hd.h / 2);
    EXPECT_EQ(outcome.request, LoginRequest::SaveGraphicsChoice);
    EXPECT_EQ(outcome.graphics_choice, 1);

    Show(kLoginPageLogin);
    // Text input is on, as after a press on a field, and the graphics button has to switch it off.
    // The point pressed is the button's bottom left pixel, which still counts as inside.
    SDL_StartTextInput();
    const SDL_Rect classic = GetGraphicsChoiceButtonRect(kLoginPageLogin, 0);
    outcome = Press(classic.x, classic.y + classic.h - 1);
    EXPECT_EQ(outcome.request, LoginRequest::SaveGraphicsChoice);
    EXPECT_EQ(outcome.graphics_choice, 0);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
