// The state of the pre-game pages: which page shows, the highlighted menu entry and the focused field, the new
// character's choices, the form's text fields, the waiting flag and the message box. The frame loop owns one for
// the whole run and changes it on input and on the login server's answers; the login pages and the message box
// draw from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr std::int32_t kLoginPageLoading = 0;               // the loading page; input is ignored
inline constexpr std::int32_t kLoginPageNone = kLoginPageLoading;  // no page chosen yet: the loading page shows
inline constexpr std::int32_t kLoginPageMenu = 1;
inline constexpr std::int32_t kLoginPageLogin = 2;
inline constexpr std::int32_t kLoginPagePasswordChange = 3;
inline constexpr std::int32_t kLoginPageNewCharacter = 4;
inline constexpr std::int32_t kLoginPageLegend = 5;
inline constexpr std::int32_t kLoginPageStaff = 6;

inline constexpr std::int32_t kNewFaceCount = 102;
inline constexpr std::int32_t kClassicFaceCount = 6;

struct LoginScreenState {
    std::int32_t page = kLoginPageLoading;
    std::int32_t menu_entry = 1;   // 0..5: new character, continue, password change, legend, staff, quit
    std::int32_t focus = 0;        // field or button of the forms on pages 2 to 4
    std::int32_t legend_page = 0;  // 0..4
    std::int32_t staff_page = 0;   // 0..2
    // The new character.
    std::int32_t gender = 0;                  // 0 or 1
    std::int32_t nation = 1;                  // 1 or 2
    std::int32_t totem = 0;                   // 0..3
    std::int32_t face = 2;                    // index into the ring of face_count hair styles
    std::int32_t first_face = 0;              // the first of the four styles the chooser row shows
    bool head_study = false;                  // the head-study preview runs on the new-character page
    bool new_cosmetics = false;               // the ring holds the six styles of the head study's new set
    std::int32_t face_count = kNewFaceCount;  // never 0
    // The head study's preview rows.
    std::int32_t hair = 0;
    std::int32_t crown = 0;
    std::int32_t motion = 1;
    std::int32_t direction = 0;
    float progress = 0.0f;         // fill of the pages' progress bar, 0..1
    bool request_pending = false;  // a login-server request is under way; the forms take no input
    bool graphics_choice_offered = false;
    std::int32_t graphics_choice = 0;  // the profile shown as chosen: 1 HD
    // Name, password, and the third and fourth fields (old and new password on the password-change page).
    std::array<std::string, 4> field_texts;
    std::string status_line;   // shown under the form when not empty
    std::string message_text;  // the message box shows while this is not empty
    bool message_returns_to_menu = false;
    std::int32_t message_x = -1;  // where the player dragged the box; -1 the default place
    std::int32_t message_y = -1;
};

// Puts every field at its start value; the old field texts are wiped first, since they may hold passwords.
void InitLoginScreenState(LoginScreenState& state);

// Wipes the password fields (every field but the name): once the game is entered no retry needs them.
void WipeLoginPasswords(LoginScreenState& state);
