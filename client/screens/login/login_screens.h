// Drawing the pre-game pages from the login screens' state: the loading page, the title menu, the login and
// password-change forms, the new-character page with its choice rings, face halo and description texts, the
// legend pictures and the staff pictures. The frame loop owns the state and the flow between the pages; while
// they are active it clears the 704x480 frame, calls DrawLoginScreens, then draws the face previews of the
// new-character page and the message box. Pictures or frames without a texture are skipped; out-of-range page,
// entry, legend, staff, totem and face values are clamped or ignored, never used as an index unchecked.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "client/ui/state/login_screen_state.h"

struct UiState;

inline constexpr const char* kLoadingText = "Memasuki Tavri... akan memakan beberapa saat.";
inline constexpr const char* kClientVersionText = "V1.0.4";

// Boxes the frame loop hits with the mouse: the menu entries (entry n lies 27 pixels below entry n - 1) and the
// login form's OK and Cancel.
inline constexpr SDL_Rect kLoginMenuFirstEntry{511, 290, 140, 24};
inline constexpr std::int32_t kLoginMenuEntryStep = 27;
inline constexpr std::int32_t kLoginMenuEntries = 6;
inline constexpr SDL_Rect kLoginOkButton{272, 280, 80, 26};
inline constexpr SDL_Rect kLoginCancelButton{354, 280, 80, 26};

// Centres of the four faces the new-character page shows side by side; the frame loop draws their previews at
// the same x, at y kFacePreviewY.
inline constexpr std::array<std::int32_t, 4> kFaceSlotX{420, 475, 530, 585};
inline constexpr std::int32_t kFaceHaloY = 164;
inline constexpr std::int32_t kFacePreviewY = 187;

// The page of `login.page`: 0 loading, 1 menu, 2 login, 3 password change, 4 new character, 5 legend, 6 staff;
// any other value shows the title picture, its version patch and the version text only.
void DrawLoginScreens(UiState& ui, SDL_Renderer* renderer, const LoginScreenState& login);

// Makes the textures of the title picture and its version patch, which every page but the loading and legend pages
// shows, ahead of the first page drawn.
void PrepareLoginScreens(UiState& ui, SDL_Renderer* renderer);

// One form field at (x, y) in dark brown without shadow: the text, or one "*" per byte of it when masked (the
// text itself is never measured or drawn then), followed by "|" when focused.
void DrawLoginField(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                    bool masked, bool focused);

// The marker of a chosen option: three blended 48-segment circles of radius r, r + 1 and r + 2, dark brown,
// gold and faint gold.
void DrawSelectionRing(SDL_Renderer* renderer, std::int32_t cx, std::int32_t cy, std::int32_t r);

// The gold highlight of a menu entry or a form button: a faint blended fill, a light outline and a dark one
// inside it.
void DrawLoginHighlightBox(SDL_Renderer* renderer, const SDL_Rect& box);
