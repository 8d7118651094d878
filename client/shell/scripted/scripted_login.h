// The scripted pages of the login screens and of the logout. A "login-" capture starts on the login screens: each
// page puts them on the page it shows (the boot screen, the forms, the new character with its popup or the head
// study, the staff and legend pictures), and the checked pages play the menu and the new character with clicks and
// keys, choose the graphics profile, turn the head study's rows or submit its form offline, or only look at how the
// start-up left the login screens. The logout pages leave the game screen with the logout keys and check that the
// login screens and their music are back.
#pragma once

#include <string_view>

struct ClientRun;

// Every "login-" name.
bool TakesLoginPage(std::string_view page);
// Before the loop, in the login preview state: the page, fields, focus, message and pictures the page shows; the
// graphics pages offer the graphics choice as --graphics-choice-preview does.
void SetUpLoginPage(ClientRun& run);
// Capture runs only: the clicks and keys of the sound-controls, graphics and head-study pages.
void QueueLoginPageEvents(ClientRun& run);
// After drawing: the result line of the pages that have a check; nothing for the others.
void CheckLoginPage(ClientRun& run);

// "logout-login" and "logout-shiftq".
bool TakesLogoutPage(std::string_view page);
// The logout key (x with Alt, or q with Shift), then y to confirm.
void QueueLogoutPageEvents(ClientRun& run);
// "LOGOUT MUSIC OK" when the login screens are back and the login music plays.
void CheckLogoutPage(ClientRun& run);
