// The pieces every dialog and box is made of: the tiled "DLGFRAME" border, the "BUTT001" buttons of the dialog
// tables with their pressed, disabled and focused looks, and the painted flat button. Each function draws the state
// it is given and changes nothing but texture caches and the renderer's draw state. Missing image frames leave
// their place empty.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "client/ui/state/dialog_kind.h"

struct UiState;

inline constexpr const char* kDialogFrameSet = "DLGFRAME";
inline constexpr std::int32_t kDialogFrameTile = 16;

// The active kind's buttons at the dialog rectangle: pressed ones in their pressed frame, unavailable ones greyed,
// enabled ones only in the kinds whose frame image does not show them; a focus ring around the focused available
// button. While an overlay is up the buttons look at rest (the overlay draws its own).
void DrawDialogButtons(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog);

// The buttons of a kind that is not the active one, as they look at rest: each button's plain "BUTT001" frame at
// its place in the kind's table relative to `rect`, in its width and 16 high.
void DrawIdleDialogButtons(UiState& ui, SDL_Renderer* renderer, DialogKind kind, const SDL_Rect& rect);

// The nine-piece border of "DLGFRAME" around and over the rectangle, its tiles repeated; nothing below 32x32.
void DrawDialogFrame(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& rect);
// Repeats frame `frame` of "DLGFRAME" as 16x16 tiles over the area, cutting (never scaling) the last column and row.
void TileDialogFrameImage(UiState& ui, SDL_Renderer* renderer, std::uint64_t frame, const SDL_Rect& area);

// A painted button with a centred bitmap-font label: raised at rest, sunk (edges swapped, label one pixel down
// and right) while pressed, with a blue ring when highlighted. Nothing for 7 pixels or less on a side.
void DrawFlatButton(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& rect, std::string_view label, bool highlighted,
                    bool pressed);
