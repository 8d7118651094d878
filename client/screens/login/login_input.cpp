/*
 * Turns SDL events into changes of the login state plus a LoginOutcome naming what is left for the
 * caller. HandleLoginScreenEvent splits events by kind: keys go to HandleKey and left presses to
 * HandlePress, which both pick a handler by `login.page`, while mouse moves and typed text have
 * their own functions. A non-empty `message_text` is checked before the page on these paths, so
 * the page beneath does not react while it is set. LoginMessageDrag carries the grab from a press
 * to later moves, and `request_pending` locks the forms except for Escape.
 */
#include "client/screens/login/login_input.h"

#include <algorithm>
#include <cstring>

#include "client/ui/state/input_gates.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/message_box.h"

namespace {

constexpr std::int32_t kLegendPictures = 5;
constexpr std::int32_t kStaffPictures = 3;
constexpr std::int32_t kMessageTitleRows = 22;

// The head study's preview rows below the classic-hair row: hair, crown, motion and direction.
constexpr std::int32_t kStudyRingSizes[4] = {6, 7, 6, 5};

bool WithinInput(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

bool InRegion(SDL_Point point, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return WithinInput(point.x, left, right) && WithinInput(point.y, top, bottom);
}

// SDL_Rect holds a size while InRegion includes both ends, hence the - 1: x 10 with w 5 covers 10
// to 14.
bool InRect(SDL_Point point, const SDL_Rect& rect) {
    return InRegion(point, rect.x, rect.y, rect.x + rect.w - 1, rect.y + rect.h - 1);
}

// A value moved round a ring of `size`, whatever value it held before.
std::int32_t StepRing(std::int32_t value, std::int32_t step, std::int32_t size) {
    // The remainder of a negative number is negative in C++, so the ring is added once more: -1 in
    // a ring of 6 gives -1 + 6 = 5. The 64-bit sum cannot overflow, and `size` must be above 0. A
    // step of 0 just folds a stray value into the ring.
    const std::int64_t ring = size;
    return static_cast<std::int32_t>((((std::int64_t{value} + step) % ring) + ring) % ring);
}

bool IsEnter(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

bool IsFormPage(std::int32_t page) {
    return page == kLoginPageLogin || page == kLoginPagePasswordChange || page == kLoginPageNewCharacter;
}

// Focus values from the field count upwards are buttons, so this test must pass before `focus` may
// index `field_texts`.
bool OnTextField(const LoginScreenState& login) {
    return login.focus >= 0 && login.focus < GetLoginFieldCount(login.page);
}

// Keeps SDL's text events limited to the time a field has the focus; needed after a focus change
// that may cross between fields and buttons.
void FollowFocusWithTextInput(const LoginScreenState& login) {
    if (OnTextField(login)) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

LoginOutcome Request(LoginRequest request) {
    LoginOutcome outcome;
    outcome.request = request;
    return outcome;
}

LoginOutcome Click() {
    LoginOutcome outcome;
    outcome.click = true;
    return outcome;
}

LoginOutcome SaveGraphics(std::int32_t choice) {
    LoginOutcome outcome = Request(LoginRequest::SaveGraphicsChoice);
    outcome.graphics_choice = choice;
    return outcome;
}

// The two graphics buttons of the menu and the login form, while the choice is offered.
bool PressGraphicsButton(const LoginScreenState& login, SDL_Point point, LoginOutcome& outcome) {
    if (!login.graphics_choice_offered) return false;
    for (std::int32_t index = 0; index < 2; ++index) {
        if (InRect(point, GetGraphicsChoiceButtonRect(login.page, index))) {
            SDL_StopTextInput();
            outcome = SaveGraphics(index);
            return true;
        }
    }
    return false;
}

// ---- Keys ----

LoginOutcome MenuKey(LoginScreenState& login, SDL_Keycode key, bool shift) {
    const std::int32_t count = GetLoginMenuEntryCount(login);
    // Shift+Tab has to be tested before the plain Tab below, which does not look at Shift.
    if (key == SDLK_UP || (key == SDLK_TAB && shift)) {
        login.menu_entry = StepRing(login.menu_entry, -1, count);
        return Click();
    }
    if (key == SDLK_DOWN || key == SDLK_TAB) {
        login.menu_entry = StepRing(login.menu_entry, 1, count);
        return Click();
    }
    if (login.graphics_choice_offered && (key == SDLK_LEFT || key == SDLK_RIGHT)) {
        // Left lands on entry 6 and Right on entry 7, from whichever entry was selected. This only
        // selects; Enter activates.
        login.menu_entry = kLoginGraphicsClassicEntry + (key == SDLK_RIGHT ? 1 : 0);
        return Click();
    }
    if (IsEnter(key)) return Request(LoginRequest::ActivateMenuEntry);
    if (key == SDLK_ESCAPE) return Request(LoginRequest::Quit);
    return {};
}

// Pictures of the legend (five) and the staff (three): the previous and next keys turn round the ring; on the
// legend the next keys, and on both Enter, go back to the menu from the last picture.
LoginOutcome PictureKey(std::int32_t& picture, std::int32_t count, bool next_keys_leave, SDL_Keycode key) {
    // Brings a stray index into 0..count-1 first, because the last-picture test below compares it
    // directly.
    picture = StepRing(picture, 0, count);
    if (key == SDLK_ESCAPE) return Request(LoginRequest::ReturnToMenu);
    if (key == SDLK_LEFT || key == SDLK_UP) {
        picture = StepRing(picture, -1, count);
        return {};
    }
    const bool next = key == SDLK_RIGHT || key == SDLK_DOWN;
    if (!next && !IsEnter(key)) return {};
    // On the last staff picture Right wraps to the first one while Enter leaves; on the legend
    // both leave.
    if (picture == count - 1 && (IsEnter(key) || next_keys_leave)) return Request(LoginRequest::ReturnToMenu);
    picture = StepRing(picture, 1, count);
    return {};
}

// Enter walks through the fields first and acts only at the end. On the login form that means
// name, password, submit button, then Submit; the other forms submit straight from their last
// field.
LoginOutcome EnterOnForm(LoginScreenState& login) {
    const std::int32_t fields = GetLoginFieldCount(login.page);
    // The move stays among the text fields, so text input needs no switching here.
    if (login.focus >= 0 && login.focus + 1 < fields) {
        ++login.focus;
        return {};
    }
    if (login.page != kLoginPageLogin) {
        return login.focus == fields - 1 ? Request(LoginRequest::Submit) : LoginOutcome{};
    }
    switch (login.focus) {
        case 1:
            login.focus = 2;
            // Focus 2 is a button, so typing ends with the step off the last field.
            SDL_StopTextInput();
            return {};
        case 2:
            return Request(LoginRequest::Submit);
        case 3:
            return Request(LoginRequest::ReturnToMenu);
        case 4:
        case 5:
            // Stops 4 and 5 map to choices 0 and 1. They do nothing when the choice is not
            // offered.
            return login.graphics_choice_offered ? SaveGraphics(login.focus - 4) : LoginOutcome{};
        default:
            return {};
    }
}

LoginOutcome FormKey(LoginScreenState& login, SDL_Keycode key, bool shift) {
    // Left and Right turn the hair ring whichever field has the focus. While a request is pending
    // they fall through and are dropped further down.
    if (login.page == kLoginPageNewCharacter && !login.request_pending && (key == SDLK_LEFT || key == SDLK_RIGHT)) {
        StepRingIndex(login, key == SDLK_LEFT ? -1 : 1);
        return {};
    }
    // Stands before the pending check so that a player can still leave while waiting for an
    // answer.
    if (key == SDLK_ESCAPE) return Request(LoginRequest::ReturnToMenu);
    if (login.request_pending) return {};
    if (key == SDLK_TAB) {
        login.focus = NextLoginStop(login, shift);
        FollowFocusWithTextInput(login);
        return {};
    }
    if (key == SDLK_BACKSPACE) {
        if (OnTextField(login)) {
            std::string& field = login.field_texts[static_cast<std::size_t>(login.focus)];
            // Removing one byte removes one whole character of typed text, since AppendLoginText
            // lets only ASCII through.
            if (!field.empty()) field.pop_back();
            login.status_line.clear();
        }
        return {};
    }
    if (IsEnter(key)) return EnterOnForm(login);
    return {};
}

LoginOutcome HandleKey(LoginScreenState& login, const SDL_KeyboardEvent& event) {
    const SDL_Keycode key = event.keysym.sym;
    // A held key acts once, so holding Enter cannot run through several fields and submit; only
    // Backspace repeats.
    if (event.repeat != 0 && key != SDLK_BACKSPACE) return {};
    // The message box takes the keyboard: Enter and Escape dismiss it and other keys are
    // swallowed.
    if (!login.message_text.empty()) {
        return IsEnter(key) || key == SDLK_ESCAPE ? Request(LoginRequest::DismissMessage) : LoginOutcome{};
    }
    const bool shift = (event.keysym.mod & KMOD_SHIFT) != 0;
    switch (login.page) {
        case kLoginPageMenu:
            return MenuKey(login, key, shift);
        case kLoginPageLegend:
            return PictureKey(login.legend_page, kLegendPictures, true, key);
        case kLoginPageStaff:
            return PictureKey(login.staff_page, kStaffPictures, false, key);
        default:
            return IsFormPage(login.page) ? FormKey(login, key, shift) : LoginOutcome{};
    }
}

// ---- Presses ----

LoginOutcome PressMessageBox(LoginScreenState& login, LoginMessageDrag& drag, const UiState& ui, SDL_Point point) {
    // The box is laid out again on each press, so the hit areas match the current text and
    // position.
    const SDL_Rect box = WrapMessageBoxText(ui, login);
    if (InRect(point, GetMessageBoxOkButton(box))) return Request(LoginRequest::DismissMessage);
    if (InRegion(point, box.x, box.y, box.x + box.w - 1, box.y + kMessageTitleRows - 1)) {
        // Stores the pointer's offset within the box; MoveMouse subtracts it so that the box does
        // not jump to the pointer.
        drag = {true, point.x - box.x, point.y - box.y};
    }
    return {};
}

LoginOutcome PressLoginForm(LoginScreenState& login, SDL_Point point) {
    if (InRegion(point, 325, 210, 463, 251)) {
        // The two fields share one region, split at y 232: above it the name, from it on the
        // password.
        login.focus = point.y < 232 ? 0 : 1;
        SDL_StartTextInput();
        return {};
    }
    if (!WithinInput(point.y, 280, 305)) return {};
    if (WithinInput(point.x, 272, 351)) return Request(LoginRequest::Submit);
    if (WithinInput(point.x, 354, 433)) return Request(LoginRequest::ReturnToMenu);
    return {};
}

LoginOutcome PressPasswordForm(LoginScreenState& login, SDL_Point point) {
    if (InRegion(point, 303, 194, 464, 279)) {
        // Rows are 22 pixels high from y 194, and the last one takes the rest; y 240 gives field
        // 2.
        login.focus = point.y < 216 ? 0 : point.y < 238 ? 1 : point.y < 260 ? 2 : 3;
        return {};
    }
    if (WithinInput(point.y, 301, 324))
        return Request(point.x >= 352 ? LoginRequest::ReturnToMenu : LoginRequest::Submit);
    return {};
}

// The head study's rows: row 0 switches between the classic and the new hair set; rows 1 to 4 step a preview
// value left or right, and the hair and crown rows also switch to the classic set.
void PressHeadStudyRow(LoginScreenState& login, SDL_Point point) {
    // The caller's region limits y to 323..427, so the row is 0 to 4 and `row - 1` stays inside
    // both four-entry arrays below. For y 370 the row is 47 / 21 = 2, the crown.
    const std::int32_t row = (point.y - 323) / 21;
    const std::int32_t direction = point.x < 190 ? -1 : 1;
    const bool was_classic = login.new_cosmetics;
    if (row == 0) {
        login.new_cosmetics = !login.new_cosmetics;
    } else {
        std::int32_t* values[4] = {&login.hair, &login.crown, &login.motion, &login.direction};
        *values[row - 1] = StepRing(*values[row - 1], direction, kStudyRingSizes[row - 1]);
        if (row <= 2) login.new_cosmetics = true;
    }
    // The two sets have different face counts, so an index from one may not exist in the other;
    // choice and chooser row both start again at 0.
    if (login.new_cosmetics != was_classic) {
        login.face_count = login.new_cosmetics ? kClassicFaceCount : kNewFaceCount;
        login.face = 0;
        login.first_face = 0;
    }
}

LoginOutcome PressNewCharacterPage(LoginScreenState& login, SDL_Point point) {
    // Must come first: the study area shares pixel row 323 with the nation buttons, and a press
    // there belongs to the study while it is shown.
    if (login.head_study && InRegion(point, 50, 323, 329, 427)) {
        PressHeadStudyRow(login, point);
        return Click();
    }
    if (InRegion(point, 159, 122, 311, 219)) {
        // Three rows of 37 pixels; y 200 gives 78 / 37 = 2.
        login.focus = std::clamp((point.y - 122) / 37, 0, 2);
        return {};
    }
    if (WithinInput(point.x, 490, 526) && (WithinInput(point.y, 96, 136) || WithinInput(point.y, 208, 248))) {
        // The condition above admits only two separate y ranges, so comparing with the end of the
        // upper one is enough.
        login.gender = point.y <= 136 ? 0 : 1;
        return Click();
    }
    if (WithinInput(point.y, 154, 191) && (WithinInput(point.x, 351, 388) || WithinInput(point.x, 625, 661))) {
        StepRingIndex(login, point.x <= 388 ? -1 : 1);
        return Click();
    }
    if (InRegion(point, 393, 135, 612, 219)) {
        const std::int32_t slot = std::clamp((point.x - 393) / 55, 0, 3);
        // The slot counts from the first face shown, round the ring: first_face 9, slot 3 and 10
        // faces give 12 % 10 = 2. The row itself does not move, as the chosen face is already in
        // it.
        login.face = StepRing(login.first_face, slot, std::max(login.face_count, 1));
        return Click();
    }
    if (WithinInput(point.y, 270, 323) && WithinInput(point.x, 145, 265)) {
        login.nation = point.x < 206 ? 1 : 2;
        return Click();
    }
    if (WithinInput(point.y, 270, 323) && WithinInput(point.x, 385, 615)) {
        // Four columns of 58 pixels from x 385; x 520 gives 135 / 58 = 2.
        login.totem = std::clamp((point.x - 385) / 58, 0, 3);
        return Click();
    }
    if (WithinInput(point.y, 438, 475) && WithinInput(point.x, 253, 350)) return Request(LoginRequest::Submit);
    if (WithinInput(point.y, 438, 475) && WithinInput(point.x, 352, 451)) return Request(LoginRequest::ReturnToMenu);
    return {};
}

LoginOutcome HandlePress(LoginScreenState& login, LoginMessageDrag& drag, const UiState& ui, SDL_Point point) {
    // With a message shown the press goes to its box alone, even when it lands outside it.
    if (!login.message_text.empty()) return PressMessageBox(login, drag, ui, point);
    LoginOutcome outcome;
    switch (login.page) {
        case kLoginPageMenu: {
            if (PressGraphicsButton(login, point, outcome)) return outcome;
            const std::int32_t entry = LoginMenuEntryAt(point.x, point.y);
            if (entry < 0) return {};
            // Set before the request goes out, because ActivateMenuEntry refers to whatever
            // `menu_entry` holds.
            login.menu_entry = entry;
            return Request(LoginRequest::ActivateMenuEntry);
        }
        case kLoginPageLogin:
            if (login.request_pending) return {};
            if (PressGraphicsButton(login, point, outcome)) return outcome;
            return PressLoginForm(login, point);
        case kLoginPagePasswordChange:
            return login.request_pending ? LoginOutcome{} : PressPasswordForm(login, point);
        case kLoginPageNewCharacter:
            return login.request_pending ? LoginOutcome{} : PressNewCharacterPage(login, point);
        case kLoginPageLegend:
            // The stored page may be out of range, so it is folded before the comparison with the
            // last picture.
            if (StepRing(login.legend_page, 0, kLegendPictures) == kLegendPictures - 1) {
                return Request(LoginRequest::ReturnToMenu);
            }
            login.legend_page = StepRing(login.legend_page, 1, kLegendPictures);
            return {};
        case kLoginPageStaff:
            // In a ring of three, two steps forward equal one step back: a press left of x 352 on
            // picture 0 shows picture 2.
            login.staff_page = StepRing(login.staff_page, point.x >= 352 ? 1 : 2, kStaffPictures);
            return {};
        default:
            return {};
    }
}

void MoveMouse(LoginScreenState& login, const LoginMessageDrag& drag, const UiState& ui, SDL_Point point) {
    if (drag.active && !login.message_text.empty()) {
        const SDL_Rect box = WrapMessageBoxText(ui, login);
        // Grabbed 10 pixels inside its left edge, the box sits at x 190 for a pointer at 200. The
        // limits keep it within the area, the far edge being applied last.
        login.message_x = std::min(std::max(point.x - drag.grab_x, 0), kMessageBoxAreaWidth - box.w);
        login.message_y = std::min(std::max(point.y - drag.grab_y, 0), kMessageBoxAreaHeight - box.h);
        return;
    }
    // Hovering selects an entry without the click sound that the keys ask for, and leaving the
    // column keeps the last selection.
    if (!login.message_text.empty() || login.page != kLoginPageMenu) return;
    const std::int32_t entry = LoginMenuEntryAt(point.x, point.y);
    if (entry >= 0) login.menu_entry = entry;
}

void TypeText(LoginScreenState& login, const SDL_TextInputEvent& event) {
    if (!login.message_text.empty() || login.request_pending || !IsFormPage(login.page) || !OnTextField(login)) return;
    // The length is bounded by SDL's fixed array, so the read ends there even without a
    // terminator.
    const std::string_view text(event.text, strnlen(event.text, sizeof event.text));
    // Focus 0 gets the 12-character limit and the other fields 8, whichever form is shown.
    AppendLoginText(login.field_texts[static_cast<std::size_t>(login.focus)], text,
                    login.focus == 0 ? kLoginNameLimit : kLoginFieldLimit);
    login.status_line.clear();
}

}  // namespace

// The typed `field_texts` stay as they are, and SDL's text input is not switched here.
void SetLoginPage(LoginScreenState& login, LoginMessageDrag& drag, std::int32_t page) {
    login.page = page;
    login.focus = 0;
    login.request_pending = false;
    login.status_line.clear();
    login.message_text.clear();
    login.message_returns_to_menu = false;
    login.message_x = -1;
    login.message_y = -1;
    drag.active = false;
}

void StepRingIndex(LoginScreenState& login, std::int32_t step) {
    // An empty face list counts as one entry, since StepRing divides by the size.
    const std::int32_t count = std::max(login.face_count, 1);
    login.face = StepRing(login.face, step, count);
    // The distance from the first shown face, round the ring; 4 or more is outside the row. With
    // 10 faces and first_face 0, going forward from 3 to 4 moves the row to start at 1, and going
    // back from 0 to 9 gives distance 9, so the row starts at 9.
    if (StepRing(login.face, -login.first_face, count) >= 4) {
        login.first_face = step > 0 ? StepRing(login.first_face, 1, count) : login.face;
    }
}

void AppendLoginText(std::string& field, std::string_view text, std::size_t limit) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Spelled out as byte ranges, so the result does not depend on the locale; bytes of
        // multi-byte characters match none of them.
        const bool letter_or_digit =
            (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        if (letter_or_digit && field.size() < limit) field.push_back(c);
    }
}

std::int32_t GetLoginMenuEntryCount(const LoginScreenState& login) {
    return login.graphics_choice_offered ? kLoginMenuEntryCountWithGraphics : kLoginMenuEntryCount;
}

std::int32_t NextLoginStop(const LoginScreenState& login, bool backwards) {
    if (login.page == kLoginPageLogin && login.graphics_choice_offered) {
        // Clamped first, so a stray focus steps from the nearest valid stop; forward from stop 5
        // leads back to 0.
        const std::int32_t focus = std::clamp(login.focus, 0, kLoginFormStopsWithGraphics - 1);
        return StepRing(focus, backwards ? -1 : 1, kLoginFormStopsWithGraphics);
    }
    return NextLoginFocus(login.page, login.focus, backwards);
}

std::int32_t LoginMenuEntryAt(std::int32_t x, std::int32_t y) {
    if (!WithinInput(x, 511, 650) || !WithinInput(y, 290, 451)) return -1;
    // Six entries of 27 pixels; y 350 gives 60 / 27 = 2. The graphics entries 6 and 7 are not
    // found here, as they have their own buttons.
    return std::clamp((y - 290) / 27, 0, kLoginMenuEntryCount - 1);
}

LoginOutcome HandleLoginScreenEvent(LoginScreenState& login, LoginMessageDrag& drag, const UiState& ui,
                                    const SDL_Event& event, SDL_Point point) {
    if (login.page == kLoginPageNone) return {};
    switch (event.type) {
        case SDL_MOUSEMOTION:
            MoveMouse(login, drag, ui, point);
            return {};
        case SDL_MOUSEBUTTONUP:
            // Ends the drag wherever the button is released, even if the message has gone in the
            // meantime.
            if (event.button.button == SDL_BUTTON_LEFT) drag.active = false;
            return {};
        case SDL_MOUSEBUTTONDOWN:
            return event.button.button == SDL_BUTTON_LEFT ? HandlePress(login, drag, ui, point) : LoginOutcome{};
        case SDL_TEXTINPUT:
            TypeText(login, event.text);
            return {};
        case SDL_KEYDOWN:
            return HandleKey(login, event.key);
        default:
            return {};
    }
}
