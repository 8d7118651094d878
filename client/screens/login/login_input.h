// The input side of the pre-game pages: what a key, typed text or a mouse event does on the menu, the three forms,
// the new-character page and the picture pages, and on the message box over them. Everything that changes only the
// login screens' state happens here (focus, typed text, the new character's choices, page turns, the box's drag,
// text input switched on and off); what needs the rest of the client (the connection, the click sound, quitting,
// saving the graphics choice) comes back as a request the shell carries out. Points are logical pixels of the
// 704x480 screen and every region includes both end values.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/ui/state/login_screen_state.h"

struct UiState;

inline constexpr std::size_t kLoginNameLimit = 12;
inline constexpr std::size_t kLoginFieldLimit = 8;
inline constexpr std::int32_t kLoginMenuEntryCount = 6;
// With the graphics choice offered: entry 6 chooses Classic, entry 7 HD.
inline constexpr std::int32_t kLoginMenuEntryCountWithGraphics = 8;
inline constexpr std::int32_t kLoginGraphicsClassicEntry = 6;
// On the login form with the graphics choice offered: stops 4 (Classic) and 5 (HD) after the two buttons.
inline constexpr std::int32_t kLoginFormStopsWithGraphics = 6;

// The message box being dragged by its title strip, and where it was grabbed.
struct LoginMessageDrag {
    bool active = false;
    std::int32_t grab_x = 0;
    std::int32_t grab_y = 0;
};

enum class LoginRequest : std::uint8_t {
    None,
    ActivateMenuEntry,   // the entry of menu_entry
    Submit,              // the form of the page
    ReturnToMenu,        // abandons what the form started
    DismissMessage,      // the OK of the message box
    Quit,                // ends the program
    SaveGraphicsChoice,  // graphics_choice of the outcome
};

// What the shell does after the login pages took an event: the request, and whether the interface click sounds.
struct LoginOutcome {
    LoginRequest request = LoginRequest::None;
    bool click = false;
    std::int32_t graphics_choice = 0;  // 0 Classic, 1 HD
};

// Shows a page from its start: focus 0, not waiting, no status line and no message, the box back at its default
// place and its drag ended.
void SetLoginPage(LoginScreenState& login, LoginMessageDrag& drag, std::int32_t page);

// Steps the hair ring by `step` round its face_count entries; the chooser row of four follows the choice (one
// further when stepping forward, onto the choice when stepping back).
void StepRingIndex(LoginScreenState& login, std::int32_t step);

// Appends the ASCII letters and digits of `text` to `field` while it is shorter than `limit`; every other byte is
// dropped, so a field never holds a broken character.
void AppendLoginText(std::string& field, std::string_view text, std::size_t limit);

// The number of menu entries (6, or 8 with the graphics choice) and the focus stops of a page (6 on the login form
// with the graphics choice).
std::int32_t GetLoginMenuEntryCount(const LoginScreenState& login);
std::int32_t NextLoginStop(const LoginScreenState& login, bool backwards);

// The menu entry under a point of the menu's column (x 511..650, y 290..451), else -1.
std::int32_t LoginMenuEntryAt(std::int32_t x, std::int32_t y);

// One event for the login pages at its logical point (the mouse events' own; ignored for keys and text). Nothing
// happens while no page is shown.
LoginOutcome HandleLoginScreenEvent(LoginScreenState& login, LoginMessageDrag& drag, const UiState& ui,
                                    const SDL_Event& event, SDL_Point point);
