/*
 * Carries out what the login pages ask for. RouteLoginEvent lets the page input turn an event into
 * a LoginOutcome, then runs the handler for its request. A submitted form passes through
 * StartFormRequest, which either leaves a rule's message in the login state or starts the
 * connection attempt. While that attempt blocks, AbandonBlockingWait may set wait_left_for_menu;
 * LeaveAbandonedWait clears it after the attempt has returned, so the page does not change under
 * the running call. The handlers share run.login, run.loop and the once-per-event click.
 */
#include "client/shell/input/login_actions.h"

#include <algorithm>
#include <string>

#include "client/data/audio/audio.h"
#include "client/render/world/preview_settings.h"
#include "client/screens/login/login_input.h"
#include "client/session/connection/login_handshake.h"
#include "client/shell/settings/renderer_settings.h"
#include "client/shell/startup/client_run.h"
#include "platform/quit_request.h"
#include "platform/secure_memory.h"

namespace {

constexpr std::int32_t kLastAppearance = 101;

// Without audio nothing is played and the click is not counted either, because the counter is
// raised inside PlayUiClickSound.
void Click(ClientRun& run) {
    if (run.audio) PlayUiClickSound(run.input, *run.audio);
}

// Plain range tests keep the answer independent of the locale and accept negative char values,
// which the bytes of accented letters can be.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Both bounds are inclusive and count bytes, not characters.
bool LengthWithin(const std::string& text, std::size_t low, std::size_t high) {
    return text.size() >= low && text.size() <= high;
}

// "Abcd" passes; "Abc" is too short and "user1" fails on its digit.
bool IsValidNewAccountName(const std::string& name) {
    return LengthWithin(name, 4, 12) && std::all_of(name.begin(), name.end(), IsAsciiLetter);
}

// The character set is checked first, then the two any_of calls demand a mix: "abc1" passes,
// "abcd" lacks a digit, "1234" lacks a letter and "ab_1" has a character outside the set.
bool IsValidNewAccountPassword(const std::string& password) {
    return LengthWithin(password, 3, 8) &&
           std::all_of(password.begin(), password.end(), [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }) &&
           std::any_of(password.begin(), password.end(), IsAsciiLetter) &&
           std::any_of(password.begin(), password.end(), IsAsciiDigit);
}

// The index is not checked, so callers must pass one below field_texts.size().
void EmptyField(LoginScreenState& login, std::size_t field) {
    platform::WipeString(login.field_texts[field]);
}

// The form's rules and its connection call. True when a call was made; `started` tells whether it succeeded.
bool StartFormRequest(ClientRun& run, const std::string& host, std::uint16_t port, bool& started, std::string& error) {
    LoginScreenState& login = run.login;
    ServerConnection& connection = *run.connection;
    // A reference, so the typed passwords are not copied once more on their way to the connection.
    const auto& fields = login.field_texts;
    switch (login.page) {
        case kLoginPageLogin:
            // The login form has no length rules here; what was typed goes to StartLogin as it is.
            started = StartLogin(connection, host, port, fields[0], fields[1], error);
            return true;
        case kLoginPagePasswordChange:
            // The mismatch is tested before the lengths, so a form that breaks both rules shows
            // the mismatch message. Field 3 then needs no length test, being equal to field 2.
            if (fields[2] != fields[3]) {
                login.message_text = kPasswordMismatchMessage;
                return false;
            }
            if (!LengthWithin(fields[0], 1, 12) || !LengthWithin(fields[1], 3, 8) || !LengthWithin(fields[2], 3, 8)) {
                login.message_text = kPasswordChangeLengthMessage;
                return false;
            }
            started = StartPasswordChange(connection, host, port, fields[0], fields[1], fields[2], error);
            return true;
        case kLoginPageNewCharacter:
            // The first broken rule ends the check, in the order name, password, confirmation, so
            // the player sees one message at a time.
            if (!IsValidNewAccountName(fields[0])) {
                login.message_text = kNewAccountNameMessage;
                return false;
            }
            if (!IsValidNewAccountPassword(fields[1])) {
                login.message_text = kNewAccountPasswordMessage;
                return false;
            }
            if (fields[2] != fields[1]) {
                login.message_text = kPasswordMismatchMessage;
                return false;
            }
            // The face is forced into 0 to 101 before it is sent: -1 becomes 0 and 150 becomes
            // 101.
            started = StartRegistration(connection, host, port, fields[0], fields[1],
                                        std::clamp(login.face, 0, kLastAppearance), login.gender, login.nation,
                                        login.totem, error);
            return true;
        default:
            return false;
    }
}

// Takes the presses of Esc out of the event queue; `found` tells whether there was one.
int TakeEscapePress(void* found, SDL_Event* event) {
    // SDL_FilterEvents keeps an event when its filter returns 1 and drops it on 0, so everything
    // but an Esc press stays queued for the main loop.
    if (event->type != SDL_KEYDOWN || event->key.keysym.sym != SDLK_ESCAPE) return 1;
    *static_cast<bool*>(found) = true;
    return 0;
}

}  // namespace

bool AbandonBlockingWait(ClientRun& run) {
    // The main loop is not running during the wait, and neither SDL_PeepEvents nor
    // SDL_FilterEvents gathers new input, so the queue has to be filled here first.
    SDL_PumpEvents();
    // Given no buffer, SDL_PeepEvents only counts the matching events and leaves them in the
    // queue.
    if (platform::QuitRequested() || SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
    // Past the login pages Esc does not end a wait, and its press stays in the queue.
    if (!run.input.login_active) return false;
    bool escape = false;
    SDL_FilterEvents(TakeEscapePress, &escape);
    if (escape) run.loop.wait_left_for_menu = true;
    return escape;
}

void PlayUiClickSound(GameInputState& input, AudioManager& audio) {
    if (input.click_sound_played) return;
    // Set before the sound is tried, so a failed attempt is not repeated for the same event.
    input.click_sound_played = true;
    ++input.click_sound_count;
    std::string error;
    if (!PlaySoundEffect(audio, kUiClickSoundId, error)) return;
    audio.item_sound_played = true;
    audio.last_item_sound_ms = SDL_GetTicks64();
}

void ActivateLoginMenuEntry(ClientRun& run) {
    Click(run);
    LoginScreenState& login = run.login;
    LoginMessageDrag& drag = run.loop.login_drag;
    switch (login.menu_entry) {
        case 0:
            SetLoginPage(login, drag, kLoginPageNewCharacter);
            SDL_StartTextInput();
            // Field 2 is the confirmation on this page; emptying it makes the player type the
            // password again.
            EmptyField(login, 2);
            break;
        case 1:
            if (run.options.graphics_choice_preview && run.options.full_ui_demo) {
                // With the connection gone, the game screen's senders are handed a null
                // connection, which is how they tell that the client is offline.
                run.connection.reset();
                run.input.login_active = false;
                SDL_StopTextInput();
                break;
            }
            SetLoginPage(login, drag, kLoginPageLogin);
            SDL_StartTextInput();
            break;
        case 2:
            SetLoginPage(login, drag, kLoginPagePasswordChange);
            SDL_StartTextInput();
            // Starts at 1 so that the account name in field 0 is not wiped with the passwords.
            for (std::size_t field = 1; field < login.field_texts.size(); ++field) EmptyField(login, field);
            break;
        case 3:
            SetLoginPage(login, drag, kLoginPageLegend);
            SDL_StopTextInput();
            login.legend_page = 0;
            break;
        case 4:
            SetLoginPage(login, drag, kLoginPageStaff);
            SDL_StopTextInput();
            login.staff_page = 0;
            break;
        case 5:
            run.input.running = false;
            break;
        case 6:
        case 7:
            // The entry becomes a choice by its distance from the Classic entry: 6 gives 0 and 7
            // gives 1.
            if (login.graphics_choice_offered) SaveGraphicsProfile(run, login.menu_entry - kLoginGraphicsClassicEntry);
            break;
        default:
            break;
    }
}

void SubmitLoginForm(ClientRun& run) {
    Click(run);
    LoginScreenState& login = run.login;
    if (login.head_study) {
        login.message_text = kHeadStudyOfflineMessage;
        return;
    }
    // Has to come before StartFormRequest, which dereferences the connection without a test.
    if (!run.connection) {
        login.message_text = kNoNetworkMessage;
        return;
    }
    if (run.options.server.empty()) {
        login.message_text = kNoServerMessage;
        return;
    }
    // Clamped before the narrowing: 70000 becomes 65535, where a bare cast would wrap it to 4464.
    const auto port = static_cast<std::uint16_t>(std::clamp(run.options.port, 1, 65535));
    bool started = false;
    std::string error;
    // False means that a form rule has already set its message; request_pending then keeps its
    // value.
    if (StartFormRequest(run, run.options.server, port, started, error)) {
        login.request_pending = started;
        if (started) {
            // While the page waits, the connection's progress shows under the form instead of in the notice log.
            login.status_line = GetConnectionStatusText(*run.connection);
        } else if (!run.connection->wait_abandoned) {
            login.message_text = error;
        }
    }
    // Also reached after a broken form rule: typing rests while the message box shows, and
    // DismissLoginMessage starts it again.
    SDL_StopTextInput();
    LeaveAbandonedWait(run);
}

void LeaveAbandonedWait(ClientRun& run) {
    if (!run.loop.wait_left_for_menu) return;
    // Cleared before the return to the menu, so one Esc leads back only once.
    run.loop.wait_left_for_menu = false;
    ReturnToLoginMenu(run);
}

// Callers such as SubmitLoginForm have clicked already; the second Click is silent because
// click_sound_played is still set for the event.
void ReturnToLoginMenu(ClientRun& run) {
    Click(run);
    if (run.connection && !IsMapConnected(*run.connection)) Disconnect(*run.connection);
    SetLoginPage(run.login, run.loop.login_drag, kLoginPageMenu);
    run.login.menu_entry = 1;
    SDL_StopTextInput();
}

void DismissLoginMessage(ClientRun& run) {
    Click(run);
    LoginScreenState& login = run.login;
    // Read before the reset below, which clears the flag for the next message.
    const bool back_to_menu = login.message_returns_to_menu;
    login.message_text.clear();
    login.message_returns_to_menu = false;
    login.message_x = -1;
    login.message_y = -1;
    run.loop.login_drag.active = false;
    if (back_to_menu) {
        ReturnToLoginMenu(run);
    } else if (login.page >= kLoginPageLogin && login.page <= kLoginPageNewCharacter) {
        SDL_StartTextInput();
    }
}

void SaveGraphicsProfile(ClientRun& run, std::int32_t choice) {
    // Any value other than 1 falls back to Classic, so only 0 or 1 is stored and written.
    const int profile = choice == 1 ? 1 : 0;
    run.options.graphics_profile = profile;
    run.graphics_profile = profile;
    run.login.graphics_choice = profile;
    if (run.view) SetHdProfileActive(*run.view, profile == 1);
    if (run.graphics_settings_path.empty()) return;
    // A failed write only brings up the message; the profile set above stays in effect for this
    // run.
    if (!WriteGraphicsProfileFile(run.graphics_settings_path, profile))
        run.login.message_text = kGraphicsNotSavedMessage;
}

void RouteLoginEvent(ClientRun& run, const SDL_Event& event, SDL_Point point) {
    const LoginOutcome outcome = HandleLoginScreenEvent(run.login, run.loop.login_drag, *run.ui, event, point);
    if (outcome.click) Click(run);
    switch (outcome.request) {
        case LoginRequest::ActivateMenuEntry:
            ActivateLoginMenuEntry(run);
            break;
        case LoginRequest::Submit:
            SubmitLoginForm(run);
            break;
        case LoginRequest::ReturnToMenu:
            ReturnToLoginMenu(run);
            break;
        case LoginRequest::DismissMessage:
            DismissLoginMessage(run);
            break;
        case LoginRequest::Quit:
            run.input.running = false;
            break;
        case LoginRequest::SaveGraphicsChoice:
            SaveGraphicsProfile(run, outcome.graphics_choice);
            break;
        case LoginRequest::None:
            break;
    }
}
