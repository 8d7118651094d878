// Drawing the active dialog and the pieces every dialog and box is made of: the tiled "DLGFRAME" border, the
// "BUTT001" buttons of the dialog tables with their pressed, disabled and focused looks, the painted flat button,
// and the delete confirmation and notice overlays of the board dialogs. Each function draws the state it is given
// and changes nothing but texture caches, the HD text pass's occluders and the renderer's draw state. Missing
// image frames leave their place empty.
//
// A kind's drawing joins through its row in `kDialogDrawing` (dialog_drawing.cpp): the row's `contents` is the
// kind's draw function (`void DrawXxxDialog(UiState&, SDL_Renderer*, WorldState&, const SDL_Rect& dialog)`, a
// lambda where the world is not needed). For the board kinds 1..7 and the settings kinds 23..29 DrawActiveDialog
// draws the frame image before it and the buttons (and the board overlay) after it; for every other kind it draws
// everything itself and calls DrawDialogButtons where it has buttons. Until a kind's function is there the kind
// shows what this file draws of it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "client/ui/dialog_kind.h"

struct UiState;
struct WorldState;

inline constexpr const char* kDialogFrameSet = "DLGFRAME";
inline constexpr std::int32_t kDialogFrameTile = 16;

// The active dialog, after the side panel: registers what it covers for the HD text pass (the opaque parts of the
// NPC and merchant frames, the whole rectangle of any other kind), then the kind's frame image, contents, buttons
// and overlay. The world is there for the NPC portraits and the world map's marker. Nothing without a dialog.
void DrawActiveDialog(UiState& ui, SDL_Renderer* renderer, WorldState& world);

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

// The overlay box over a board dialog while one is up: the notice text with its OK, or "Kamu yakin mau dihapus?"
// with Delete and Cancel.
void DrawDeleteConfirmation(UiState& ui, SDL_Renderer* renderer);
