// What the login pages ask of the client: the forms' rules and the connection call each submission makes, the menu's
// entries, the way back to the menu, the message's OK, the graphics choice, the click that sounds once per event,
// the logout reset and the answers of the connection-lost prompt, and the routing of events to the login pages, the
// prompt and the HD preview keys.
#include "client/shell/input/login_actions.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "client/render/world/preview_settings.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/look_overrides.h"
#include "client/shell/input/event_routing.h"
#include "client/shell/input/logout.h"
#include "client/shell/settings/renderer_settings.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/state/ui_state_accessors.h"
#include "platform/net.h"
#include "tests/support/silent_listener.h"
#include "tests/support/temp_folder.h"

namespace {

// Only the type and the key symbol are set; the zeroed rest means no modifier, no repeat and a
// timestamp of 0 for whatever RouteEvent passes the event to.
SDL_Event Key(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

// Each test starts on the login menu with interface state and audio, but without a view, a world
// or a connection; a test that needs those adds them through World() and Connectable(). The
// listener is declared before the run because members are destroyed in reverse order: the run and
// the connection it holds go first, while the port is still being listened on.
struct LoginRun : ::testing::Test {
    SilentListener listener;
    std::unique_ptr<ClientRun> run = std::make_unique<ClientRun>();
    // This is bound to the run made one line above, so it must stay declared after it, and a test
    // must not replace the run or this reference would dangle.
    LoginScreenState& login = run->login;

    void SetUp() override {
        run->ui.emplace();
        run->audio.emplace();
        run->input.login_active = true;
        run->login.page = kLoginPageMenu;
        // Whether text input is on is SDL's state for the whole process, so without this the
        // setting of one test would carry over into the next.
        SDL_StopTextInput();
    }
    // Replaces any earlier connection with a new, unopened one and points the options at the
    // loopback listener. It overwrites server and port each time, so a test that wants another
    // port or no server has to change them after this call.
    void Connectable() {
        run->connection = CreateServerConnection();
        run->options.server = "127.0.0.1";
        run->options.port = listener.port;
    }
    // The click sounds without a mixer: an unfocused window only records the sound.
    void QuietMixer() {
        run->audio->mixer_open = true;
        run->audio->focused = false;
    }
    // The world and the view it draws with, tied together as the start-up ties them.
    WorldState& World() {
        // A view the test has already set up is kept, while the world is rebuilt on every call,
        // which ends the life of a world returned earlier. The view has to exist first because the
        // world is constructed with a reference to it.
        if (!run->view) run->view.emplace();
        run->world.emplace();
        ConstructWorldState(*run->world, *run->view);
        return *run->world;
    }
    void TearDown() override {
        // QuietMixer only sets the flag and opens no device, so the flag is taken back before the
        // run is destroyed.
        if (run->audio) run->audio->mixer_open = false;
    }
};

// Each row submits one filled form and checks the message, the connection's mode, the socket and
// the waiting flag together. A refused form has to leave its message and touch nothing of the
// connection; an accepted one has to leave the message empty and the socket open.
TEST_F(LoginRun, EachFormChecksItsRulesBeforeItConnects) {
    Connectable();
    // The rows sit on both sides of the limits. A new account's name of 3 letters, of 13 letters
    // or with a digit is refused, and "abcd" passes. Its password is refused as "abcdef" (no
    // digit), "123" (3 characters, no letter) and "ab1234567" (9 characters), and "abc1" passes.
    // For a password change, an old password of 2 characters, an empty name and a new password of
    // 9 characters share one message.
    const struct {
        std::int32_t page;
        std::array<std::string, 4> fields;
        const char* message;  // "" when the connection call is made
        LoginMode mode;
    } cases[] = {
        {kLoginPageLogin, {"ana", "rahasia1", "", ""}, "", LoginMode::LogIn},
        {kLoginPagePasswordChange, {"ana", "lama12", "baru34", "baru35"}, kPasswordMismatchMessage, LoginMode::None},
        {kLoginPagePasswordChange, {"ana", "ab", "baru34", "baru34"}, kPasswordChangeLengthMessage, LoginMode::None},
        {kLoginPagePasswordChange, {"", "lama12", "baru34", "baru34"}, kPasswordChangeLengthMessage, LoginMode::None},
        {kLoginPagePasswordChange,
         {"ana", "lama12", "baru3456x", "baru3456x"},
         kPasswordChangeLengthMessage,
         LoginMode::None},
        {kLoginPagePasswordChange, {"ana", "lama12", "baru34", "baru34"}, "", LoginMode::PasswordChange},
        {kLoginPageNewCharacter, {"abc", "abc1", "abc1", ""}, kNewAccountNameMessage, LoginMode::None},
        {kLoginPageNewCharacter, {"abcd1", "abc1", "abc1", ""}, kNewAccountNameMessage, LoginMode::None},
        {kLoginPageNewCharacter, {"abcdefghijklm", "abc1", "abc1", ""}, kNewAccountNameMessage, LoginMode::None},
        {kLoginPageNewCharacter, {"abcd", "abcdef", "abcdef", ""}, kNewAccountPasswordMessage, LoginMode::None},
        {kLoginPageNewCharacter, {"abcd", "123", "123", ""}, kNewAccountPasswordMessage, LoginMode::None},
        {kLoginPageNewCharacter, {"abcd", "ab1234567", "ab1234567", ""}, kNewAccountPasswordMessage, LoginMode::None},
        {kLoginPageNewCharacter, {"abcd", "abc1", "abc2", ""}, kPasswordMismatchMessage, LoginMode::None},
        {kLoginPageNewCharacter, {"abcd", "abc1", "abc1", ""}, "", LoginMode::NewAccount},
    };
    for (const auto& c : cases) {
        // An accepted row leaves its socket open and its mode set, and the refused row after it
        // expects a closed socket and LoginMode::None.
        Disconnect(*run->connection);
        login.page = c.page;
        login.field_texts = c.fields;
        // Message and waiting flag are cleared so that what is checked below comes from this row's
        // submission and not from the one before.
        login.message_text.clear();
        login.request_pending = false;
        // Text input is switched on first, so the check below shows that the submission switched
        // it off, for refused and accepted forms alike.
        SDL_StartTextInput();
        SubmitLoginForm(*run);
        const std::string where = std::to_string(c.page) + " " + c.fields[0] + "/" + c.fields[1];
        EXPECT_EQ(login.message_text, c.message) << where;
        EXPECT_EQ(run->connection->mode, c.mode) << where;
        EXPECT_EQ(IsSocketOpen(*run->connection), c.mode != LoginMode::None) << where;
        EXPECT_EQ(login.request_pending, c.mode != LoginMode::None) << where;
        EXPECT_FALSE(SDL_IsTextInputActive()) << where;
        EXPECT_EQ(login.field_texts, c.fields) << where;  // the player corrects and submits again
    }
}

// The three forms are submitted one after another on the same connection, so each call also has to
// replace what the previous one stored there.
TEST_F(LoginRun, TheConnectionCallTakesTheFormsFieldsAndTheNewCharactersLook) {
    Connectable();
    login.page = kLoginPageLogin;
    login.field_texts = {"ana", "rahasia1", "", ""};
    SubmitLoginForm(*run);
    EXPECT_EQ(run->connection->user_name, "ana");
    EXPECT_EQ(run->connection->password, "rahasia1");
    EXPECT_EQ(login.status_line, GetConnectionStatusText(*run->connection));

    login.page = kLoginPagePasswordChange;
    login.field_texts = {"ana", "lama12", "baru34", "baru34"};
    SubmitLoginForm(*run);
    EXPECT_EQ(run->connection->user_name, "ana");
    // The login before this stored "rahasia1"; a password change has to empty that field and use
    // the old and new password fields instead.
    EXPECT_EQ(run->connection->password, "");
    EXPECT_EQ(run->connection->old_password, "lama12");
    EXPECT_EQ(run->connection->new_password, "baru34");

    login.page = kLoginPageNewCharacter;
    login.field_texts = {"Pendekar", "abc1", "abc1", ""};
    login.face = 150;  // beyond the last look: the last one
    login.gender = 1;
    login.nation = 2;
    login.totem = 3;
    SubmitLoginForm(*run);
    EXPECT_EQ(run->connection->user_name, "Pendekar");
    // The four bytes are face, gender, nation and totem in that order. The face of 150 arrives as
    // 101; the other three arrive as they were chosen.
    EXPECT_EQ(run->connection->look, (std::array<std::uint8_t, 4>{101, 1, 2, 3}));

    // A call the connection refuses gives its error as the message; the page does not wait.
    Disconnect(*run->connection);
    login.page = kLoginPageLogin;
    login.field_texts = {"", "rahasia1", "", ""};
    SubmitLoginForm(*run);
    EXPECT_FALSE(login.message_text.empty());
    EXPECT_FALSE(login.request_pending);
}

// These stops come before the form's own rules. Unlike a form refused by its rules, they leave
// text input on, and the connection, where there is one, keeps a closed socket.
TEST_F(LoginRun, TheEarlyStopsKeepTextInputAndMakeNoConnectionCall) {
    struct Case {
        bool head_study, connection, server;
        const char* message;
    };
    // The first row has a connection and a server and is still stopped, so head study alone is
    // enough. Each of the other two takes away exactly one of the things a login needs.
    const Case cases[] = {
        {true, true, true, kHeadStudyOfflineMessage},
        {false, false, true, kNoNetworkMessage},
        {false, true, false, kNoServerMessage},
    };
    for (const Case& c : cases) {
        run->connection.reset();
        // Restores the connection and the server name that an earlier row took away, so that each
        // row lacks only what its own flags say.
        Connectable();
        if (!c.connection) run->connection.reset();
        if (!c.server) run->options.server.clear();
        login.head_study = c.head_study;
        login.page = kLoginPageLogin;
        login.field_texts = {"ana", "rahasia1", "", ""};
        login.message_text.clear();
        SDL_StartTextInput();
        SubmitLoginForm(*run);
        EXPECT_EQ(login.message_text, c.message);
        EXPECT_TRUE(SDL_IsTextInputActive()) << c.message;
        EXPECT_FALSE(login.request_pending);
        // The row without a connection has no socket to look at, and dereferencing the empty
        // pointer would crash the test.
        if (run->connection) {
            EXPECT_FALSE(IsSocketOpen(*run->connection)) << c.message;
        }
    }
}

// Every row starts from the same stale state, so the table shows what each entry clears. The new
// character's page empties only the repeated password, the login page keeps all the fields, the
// password change keeps only the name, and the legend and staff pages leave the fields alone.
TEST_F(LoginRun, TheMenuEntriesOpenTheirPages) {
    const struct {
        std::int32_t entry;
        std::int32_t page;
        bool text_input;
        std::array<std::string, 4> fields_after;
    } cases[] = {
        {0, kLoginPageNewCharacter, true, {"ana", "pw1", "", "pw3"}},
        {1, kLoginPageLogin, true, {"ana", "pw1", "pw2", "pw3"}},
        {2, kLoginPagePasswordChange, true, {"ana", "", "", ""}},
        {3, kLoginPageLegend, false, {"ana", "pw1", "pw2", "pw3"}},
        {4, kLoginPageStaff, false, {"ana", "pw1", "pw2", "pw3"}},
    };
    for (const auto& c : cases) {
        login.page = kLoginPageMenu;
        login.menu_entry = c.entry;
        // Focus, both page numbers and the message get values other than their reset ones;
        // otherwise a reset that did not happen would go unnoticed.
        login.focus = 2;
        login.legend_page = 3;
        login.staff_page = 2;
        login.message_text = "lama";
        login.field_texts = {"ana", "pw1", "pw2", "pw3"};
        // Text input starts as the opposite of what the row expects, so the entry itself has to
        // switch it.
        c.text_input ? SDL_StopTextInput() : SDL_StartTextInput();
        ActivateLoginMenuEntry(*run);
        EXPECT_EQ(login.page, c.page);
        EXPECT_EQ(login.focus, 0);
        EXPECT_TRUE(login.message_text.empty());
        EXPECT_EQ(SDL_IsTextInputActive(), c.text_input) << c.entry;
        EXPECT_EQ(login.field_texts, c.fields_after) << c.entry;
        if (c.page == kLoginPageLegend) {
            EXPECT_EQ(login.legend_page, 0);
        }
        if (c.page == kLoginPageStaff) {
            EXPECT_EQ(login.staff_page, 0);
        }
        EXPECT_TRUE(run->input.running);
    }
    // Entry 5 ends the program by clearing the running flag. The page is still the staff page from
    // the last row, so the activation goes by menu_entry and not by the page shown.
    login.menu_entry = 5;
    ActivateLoginMenuEntry(*run);
    EXPECT_FALSE(run->input.running);

    // The offline graphics preview goes straight to the game screen without a connection.
    Connectable();
    run->options.graphics_choice_preview = true;
    run->options.full_ui_demo = true;
    // Entry 1 opened the login page in the table above; with the two preview options set, the same
    // entry leaves the login pages and drops the connection made just before.
    login.menu_entry = 1;
    ActivateLoginMenuEntry(*run);
    EXPECT_FALSE(run->input.login_active);
    EXPECT_EQ(run->connection, nullptr);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// The same key does two things depending on where the player is: the first Esc closes the socket
// and goes back to the menu, the second finds the menu and ends the run.
TEST_F(LoginRun, ReturningToTheMenuAbandonsAnUnfinishedAttempt) {
    Connectable();
    login.page = kLoginPageLogin;
    login.field_texts = {"ana", "rahasia1", "", ""};
    SubmitLoginForm(*run);
    // An assertion, because without an open attempt the checks below would pass with nothing
    // having been abandoned.
    ASSERT_TRUE(IsSocketOpen(*run->connection));
    SDL_Event escape = Key(SDLK_ESCAPE);
    RouteEvent(*run, escape);  // Esc is taken while waiting
    EXPECT_FALSE(IsSocketOpen(*run->connection));
    EXPECT_EQ(login.page, kLoginPageMenu);
    EXPECT_EQ(login.menu_entry, 1);
    EXPECT_FALSE(login.request_pending);
    EXPECT_TRUE(login.status_line.empty());
    // The name survives this way back, so the player need not type it again; a logout, in
    // contrast, empties all four fields.
    EXPECT_EQ(login.field_texts[0], "ana");
    RouteEvent(*run, escape);  // on the menu Esc ends the program
    EXPECT_FALSE(run->input.running);
}

// Connecting to a server that never answers holds the frame loop; Esc, the window's close and a request to quit
// end the wait at once. Esc is taken and leads back to the menu; the quit event stays for the loop, which ends.
TEST_F(LoginRun, EscOrQuitGivesUpAConnectionThatIsNeverAnswered) {
    UnansweredPort unanswered;
    // Pushing and polling events needs SDL's event subsystem, which this fixture does not start;
    // it is shut down again at the end of the test.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "Esc");
        run->input.running = true;
        Connectable();
        // This has to follow Connectable, which has just set the port of the listener.
        run->options.port = unanswered.port;
        // The hook belongs to the connection, and Connectable makes a new one in each pass, so it
        // is set again each time. Through it the blocked wait can look at the event queue of this
        // run.
        run->connection->abandon_wait = [this] { return AbandonBlockingWait(*run); };
        login.page = kLoginPageLogin;
        login.field_texts = {"ana", "rahasia1", "", ""};
        // The queue is emptied so that the counts below concern only the event pushed here.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event event = Key(SDLK_ESCAPE);
        if (quit) event.type = SDL_QUIT;
        // The event is queued before the form is submitted because SubmitLoginForm blocks this
        // thread; nothing could push it once the wait has begun.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        SubmitLoginForm(*run);
        EXPECT_TRUE(run->connection->wait_abandoned);
        EXPECT_FALSE(IsSocketOpen(*run->connection));
        EXPECT_FALSE(login.request_pending);
        // Giving up is the player's own choice and no failure, so no error message may appear.
        EXPECT_TRUE(login.message_text.empty()) << login.message_text;
        EXPECT_EQ(login.page, quit ? kLoginPageLogin : kLoginPageMenu);
        // SDL_PEEKEVENT counts without removing. The Esc has to be gone, taken by the wait, while
        // a quit has to be still there for the loop below.
        EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 0);
        EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), quit ? 1 : 0);
        // The rest of the queue is routed as the frame loop would do it. An Esc left behind would
        // now reach the menu and end the run, which is why the wait has to take it.
        SDL_Event next;
        while (SDL_PollEvent(&next) != 0) RouteEvent(*run, next);
        EXPECT_EQ(run->input.running, !quit);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A window made far larger than the screen while the client runs takes the largest size of its screen's grid that
// fits, said once for each size refused; a size that fits is kept.
TEST_F(LoginRun, TheRunningWindowKeepsToTheLargestSizeTheSystemTakes) {
    const WindowSize screen{1280, 800};
    const struct {
        bool login_pages;
        WindowSize wanted;
        WindowSize used;
    } cases[] = {
        {false, {19998, 13635}, {1166, 795}}, {true, {20000, 15000}, {1064, 798}}, {false, {1166, 795}, {1166, 795}},
        {true, {1280, 960}, {1064, 798}},     {false, {1188, 810}, {1166, 795}},
    };
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        run->input.login_active = c.login_pages;
        EXPECT_EQ(BoundRunningWindowSize(*run, c.wanted, screen), c.used) << c.wanted.width << "x" << c.wanted.height;
    }
    run->input.login_active = false;
    // The first row's size is asked for again after three other refusals. It is bounded as before,
    // but the expected output below holds its line only once, so more than the latest refusal is
    // remembered.
    EXPECT_EQ(BoundRunningWindowSize(*run, {19998, 13635}, screen), (WindowSize{1166, 795}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Window] Ukuran jendela 19998x13635 melebihi yang diterima sistem (paling besar 1280x800); memakai "
              "1166x795.\n"
              "[Window] Ukuran jendela 20000x15000 melebihi yang diterima sistem (paling besar 1280x800); memakai "
              "1064x798.\n"
              "[Window] Ukuran jendela 1280x960 melebihi yang diterima sistem (paling besar 1280x800); memakai "
              "1064x798.\n"
              "[Window] Ukuran jendela 1188x810 melebihi yang diterima sistem (paling besar 1280x800); memakai "
              "1166x795.\n");
}

// Both halves show the same text, so only message_returns_to_menu decides where the OK leads.
// Staying on a form switches text input back on; going to the menu switches it off.
TEST_F(LoginRun, DismissingTheMessageGoesBackToTheMenuOnlyWhenItSaysSo) {
    login.page = kLoginPageNewCharacter;
    login.message_text = "Karakter baru telah dibuat.";
    login.message_x = 10;
    DismissLoginMessage(*run);
    EXPECT_TRUE(login.message_text.empty());
    EXPECT_EQ(login.message_x, -1);
    EXPECT_EQ(login.page, kLoginPageNewCharacter);
    EXPECT_TRUE(SDL_IsTextInputActive());

    login.message_text = "Karakter baru telah dibuat.";
    login.message_returns_to_menu = true;
    DismissLoginMessage(*run);
    EXPECT_EQ(login.page, kLoginPageMenu);
    // The flag counts for one message only; left set, it would send the player to the menu from
    // the next message as well.
    EXPECT_FALSE(login.message_returns_to_menu);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// click_sound_played marks that the current event has already clicked. While it is set, further
// calls neither count nor play, and with a closed mixer the click is still counted once.
TEST_F(LoginRun, TheClickSoundsOncePerEventAndCountsWhetherItPlayedOrNot) {
    GameInputState& input = run->input;
    PlayUiClickSound(input, *run->audio);  // the mixer is closed, as without a sound device: nothing plays
    PlayUiClickSound(input, *run->audio);
    EXPECT_TRUE(input.click_sound_played);
    EXPECT_EQ(input.click_sound_count, 1u);
    EXPECT_FALSE(run->audio->item_sound_played);

    QuietMixer();
    // Clears the mark by hand, standing in for the start of a new event.
    input.click_sound_played = false;
    PlayUiClickSound(input, *run->audio);
    PlayUiClickSound(input, *run->audio);
    EXPECT_EQ(input.click_sound_count, 2u);
    EXPECT_EQ(run->audio->last_sound_id, kUiClickSoundId);
    EXPECT_TRUE(run->audio->item_sound_played);

    // Through the routing: the menu's Enter clicks once although the entry it opens clicks too.
    input.click_sound_count = 0;
    login.menu_entry = 1;
    RouteEvent(*run, Key(SDLK_DOWN));
    RouteEvent(*run, Key(SDLK_RETURN));
    EXPECT_EQ(input.click_sound_count, 2u);
    EXPECT_EQ(login.page, kLoginPagePasswordChange);
}

TEST_F(LoginRun, TheGraphicsChoiceIsKeptEverywhereAndWritten) {
    TempFolder folder;
    // The profile is also kept in the view, which this fixture does not create by itself.
    run->view.emplace();
    run->graphics_settings_path = folder / "config" / "graphics.ini";
    login.graphics_choice_offered = true;
    login.menu_entry = 1;
    // From entry 1, five Tabs lead past the last entry, 5, to the graphics choice; Right and Enter
    // then take choice 1 without leaving the menu.
    for (SDL_Keycode key : {SDLK_TAB, SDLK_TAB, SDLK_TAB, SDLK_TAB, SDLK_TAB, SDLK_RIGHT, SDLK_RETURN}) {
        RouteEvent(*run, Key(key));
    }
    EXPECT_EQ(login.page, kLoginPageMenu);
    EXPECT_EQ(login.graphics_choice, 1);
    EXPECT_EQ(run->graphics_profile, 1);
    EXPECT_EQ(run->options.graphics_profile, 1);
    EXPECT_TRUE(run->view->hd_profile_active);
    // The config folder was not there before, so saving has to create it along with the file.
    EXPECT_TRUE(ReadGraphicsProfile(run->graphics_settings_path));
    EXPECT_TRUE(login.message_text.empty());

    // A file where the folder should be: the choice holds, the player is told it was not saved.
    folder.Write("blocked", "x");
    run->graphics_settings_path = folder / "blocked" / "graphics.ini";
    SaveGraphicsProfile(*run, 0);
    EXPECT_EQ(login.graphics_choice, 0);
    EXPECT_FALSE(run->view->hd_profile_active);
    EXPECT_EQ(login.message_text, kGraphicsNotSavedMessage);
}

// Answer 0 leaves the player in the game, 1 goes back to the login menu and 2 ends the program.
// Before answer 1, the state is filled with values that differ from the cleared ones, so a field
// forgotten by the reset shows up.
TEST_F(LoginRun, TheLogoutResetReturnsToTheMenuWithEverythingCleared) {
    GameInputState& input = run->input;
    Connectable();
    // The reset also ends the local character's action, which lives in the world, so a world has
    // to exist.
    World();
    input.login_active = false;
    input.gm_light_percent = 40;
    input.item_choice_prompt = input.drop_prompt = input.emotion_prompt = true;
    input.unequip_prompt = input.spell_choice_prompt = input.drop_all = true;
    input.current_target = input.confirmed_target = 7;
    input.pending_spell_slot = 3;
    input.click_walk_pending = input.click_walk_started = true;
    input.click_walk_path.push_back({1, 2});
    input.newest_arrow_key = SDLK_UP;
    input.next_attack_ms = 99;
    login.page = kLoginPageLogin;
    login.field_texts = {"ana", "rahasia1", "", ""};
    login.graphics_choice = 1;
    run->graphics_profile = 1;
    OpenReconnectPrompt(*run->ui);
    StartLocalAction(*run->world, 6, 700);

    AnswerLogoutPrompt(*run, 0);
    EXPECT_FALSE(input.login_active);

    AnswerLogoutPrompt(*run, 1);
    EXPECT_TRUE(input.login_active);
    EXPECT_TRUE(input.running);
    EXPECT_EQ(input.gm_light_percent, 100);
    EXPECT_FALSE(input.item_choice_prompt || input.drop_prompt || input.emotion_prompt || input.unequip_prompt ||
                 input.spell_choice_prompt || input.drop_all);
    EXPECT_EQ(input.current_target, 0u);
    EXPECT_EQ(input.confirmed_target, 0u);
    EXPECT_EQ(input.pending_spell_slot, 0);
    EXPECT_FALSE(input.click_walk_pending || input.click_walk_started);
    EXPECT_TRUE(input.click_walk_path.empty());
    EXPECT_EQ(input.newest_arrow_key, 0u);
    EXPECT_EQ(input.next_attack_ms, 0u);
    EXPECT_FALSE(IsReconnectPromptOpen(*run->ui));
    EXPECT_EQ(GetLocalAction(*run->world).code, 0);
    EXPECT_EQ(login.page, kLoginPageMenu);
    EXPECT_EQ(login.menu_entry, 1);
    EXPECT_EQ(login.field_texts, (std::array<std::string, 4>{}));
    EXPECT_EQ(login.graphics_choice, 1);  // the profile in effect
    EXPECT_NE(run->connection, nullptr);  // kept for the next login
    EXPECT_FALSE(IsSocketOpen(*run->connection));

    AnswerLogoutPrompt(*run, 2);
    EXPECT_FALSE(input.running);
}

// The run has no connection at all here, so the prompt's answers must work without one. A key the
// prompt has no use for is swallowed and leaves it open.
TEST_F(LoginRun, TheConnectionLostPromptTakesEveryGameScreenEvent) {
    World();
    run->input.login_active = false;
    run->input.hd_prototype_mode = true;
    OpenReconnectPrompt(*run->ui);
    RouteEvent(*run, Key(SDLK_a));
    EXPECT_TRUE(IsReconnectPromptOpen(*run->ui));
    RouteEvent(*run, Key(SDLK_RETURN));  // Reconnect has the focus
    EXPECT_TRUE(run->input.login_active);
    EXPECT_FALSE(IsReconnectPromptOpen(*run->ui));

    run->input.login_active = false;
    OpenReconnectPrompt(*run->ui);
    RouteEvent(*run, Key(SDLK_ESCAPE));
    EXPECT_FALSE(run->input.running);
}

TEST_F(LoginRun, TheHdPreviewKeysDriveTheLocalCharacter) {
    WorldState& world = World();
    run->input.login_active = false;
    RouteEvent(*run, Key(SDLK_F8));  // an ordinary run: nothing
    // From here on F8 is a switch between state 3, riding, and state 0; the checks follow it
    // through both directions.
    EXPECT_NE(GetLocalState(world), 3);
    run->options.full_ui_demo = true;  // the interface demo without the main HD bank: nothing either
    RouteEvent(*run, Key(SDLK_F8));
    EXPECT_NE(GetLocalState(world), 3);
    run->view->hd_bank.loaded = true;  // with it, F8 rides
    RouteEvent(*run, Key(SDLK_F8));
    EXPECT_EQ(GetLocalState(world), 3);
    RouteEvent(*run, Key(SDLK_F8));
    EXPECT_EQ(GetLocalState(world), 0);
    // Both conditions of the interface demo are taken away again, so that below hd_prototype_mode
    // alone has to enable the keys.
    run->options.full_ui_demo = false;
    run->view->hd_bank.loaded = false;

    run->input.hd_prototype_mode = true;
    SetHdPreviewPose(*run->view, 5);
    SetLocalArmorLook(world, 12);
    RouteEvent(*run, Key(SDLK_F8));
    EXPECT_EQ(GetLocalState(world), 3);
    // Mounting puts the ride in the disguise look, 56, and must leave the armor look of 12 as it
    // was.
    EXPECT_EQ(GetLocalArmorLook(world), 12);
    EXPECT_TRUE(world.local.appearance.mount_active);
    EXPECT_EQ(GetLocalDisguiseLook(world), 56);
    RouteEvent(*run, Key(SDLK_F8));
    EXPECT_EQ(GetLocalState(world), 0);
    EXPECT_FALSE(world.local.appearance.mount_active);

    const struct {
        SDL_Keycode key;
        std::uint8_t action;
        std::uint32_t ms;
    } actions[] = {{SDLK_F6, 1, 220}, {SDLK_F7, 6, 700}, {SDLK_F9, 15, 900}};
    // There is no wait between the keys, so each has to replace the action the one before it
    // started.
    for (const auto& a : actions) {
        RouteEvent(*run, Key(a.key));
        EXPECT_EQ(GetLocalAction(world).code, a.action);
        EXPECT_EQ(GetLocalAction(world).duration_ms, a.ms);
    }

    // The state3look59 pages ride look 59; the online preview takes no keys.
    run->options.ui_page = "state3look59-sample";
    RouteEvent(*run, Key(SDLK_F8));
    EXPECT_EQ(GetLocalDisguiseLook(world), 59);
    run->options.hd_online_preview = true;
    // The character is riding at this point, so a key that got through would dismount it to state
    // 0; staying at 3 shows that it was ignored.
    RouteEvent(*run, Key(SDLK_F8));
    EXPECT_EQ(GetLocalState(world), 3);
}

}  // namespace
