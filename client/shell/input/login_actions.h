// What the pre-game pages ask of the client: the interface click, the menu's entries, the forms' submissions with
// their rules and the connection attempt they start, the way back to the menu, the message box's OK and the
// graphics choice. The login pages' own input (keys, typed text, presses) is client/screens/login/login_input.h; the
// routing hands every event to RouteLoginEvent while the login pages show.
#pragma once

#include <SDL.h>

#include <cstdint>

struct AudioManager;
struct ClientRun;
struct GameInputState;

inline constexpr std::uint32_t kUiClickSoundId = 408;

inline constexpr const char* kHeadStudyOfflineMessage = "Preview lokal. Pilihan ini belum disimpan.";
inline constexpr const char* kNoNetworkMessage = "Jaringan client tidak tersedia.";
inline constexpr const char* kNoServerMessage = "Alamat server belum diatur. Gunakan --server.";
inline constexpr const char* kPasswordMismatchMessage =
    "Password belum dikonfirmasikan. Silahkan konfirmasi ulang password.";
inline constexpr const char* kPasswordChangeLengthMessage = "Nama harus 1-12 byte dan password 3-8 byte.";
inline constexpr const char* kNewAccountNameMessage =
    "Nama pengguna tidak valid. Harus antara 4-12 karakter dan hanya boleh berisi huruf.";
inline constexpr const char* kNewAccountPasswordMessage =
    "Kata sandi tidak valid. Harus antara 3-8 karakter dan mengandung minimal satu huruf dan satu angka.";
inline constexpr const char* kGraphicsNotSavedMessage = "Pilihan grafik belum dapat disimpan.";

// Sound 408, at most once per event: nothing when it already sounded for the event in hand. The click is counted
// as asked for, played or not; when it played, the audio's item-sound marks are set as the item sound sets them.
// A failure is silent.
void PlayUiClickSound(GameInputState& input, AudioManager& audio);

// The highlighted menu entry, after the click: 0 new character, 1 login (or the game screen offline with
// --graphics-choice-preview and --full-ui-demo), 2 password change, 3 legend, 4 staff, 5 quit; with the graphics
// choice offered 6 and 7 save Classic and HD. Any other entry does nothing.
void ActivateLoginMenuEntry(ClientRun& run);

// The form of the page, after the click: the offline head study, a missing connection or server stop early with
// their message; the form's rules give their message; else the login, password change or new account starts and
// the page waits, or the connection's error becomes the message (an attempt given up while it connected shows
// none). Text input stops unless an early stop came.
void SubmitLoginForm(ClientRun& run);

// Back to the menu, after the click; a connection that has not reached the map server is closed, abandoning its
// attempt.
void ReturnToLoginMenu(ClientRun& run);

// Asked between the slices of a blocking wait of the main thread (connecting): true ends the wait at once when the
// program is asked to quit (a signal, or the quit event, which stays queued for the loop) or, on the login pages,
// when Esc was pressed (taken from the queue; wait_left_for_menu then asks for the title menu).
bool AbandonBlockingWait(ClientRun& run);

// When Esc gave up a blocking wait of an attempt (AbandonBlockingWait), back to the menu as Esc on a form goes;
// otherwise nothing.
void LeaveAbandonedWait(ClientRun& run);

// Closes the message box, after the click: back to the menu when the message said so, else text input again on
// the forms.
void DismissLoginMessage(ClientRun& run);

// Keeps the graphics profile (1 HD, else Classic) in the options, the login pages and the world's drawing, and
// writes it to the run's graphics.ini (a preview without one writes nothing); "Pilihan grafik belum dapat
// disimpan." in the message box when that fails.
void SaveGraphicsProfile(ClientRun& run, std::int32_t choice);

// One event for the login pages at its logical point.
void RouteLoginEvent(ClientRun& run, const SDL_Event& event, SDL_Point point);
