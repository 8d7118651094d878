// Drawing the active dialog, and the delete confirmation and notice overlays of the board dialogs; the pieces
// every dialog and box is made of are in dialog_pieces.h. Each function draws the state it is given and changes
// nothing but texture caches, the HD text pass's occluders and the renderer's draw state. Missing image frames
// leave their place empty.
//
// A kind's drawing joins through its row in `kDialogDrawing` (dialog_drawing.cpp): the row's `contents` is the
// kind's draw function (`void DrawXxxDialog(UiState&, SDL_Renderer*, WorldState&, const SDL_Rect& dialog)`, a
// lambda where the world is not needed). For the board kinds 1..7 and the settings kinds 23..29 DrawActiveDialog
// draws the frame image before it and the buttons (and the board overlay) after it; for every other kind it draws
// everything itself and calls DrawDialogButtons where it has buttons. Until a kind's function is there the kind
// shows what this file draws of it.
#pragma once

#include <SDL.h>

#include "client/screens/dialogs/dialog_pieces.h"

struct UiState;
struct WorldState;

// The active dialog, after the side panel: registers what it covers for the HD text pass (the opaque parts of the
// NPC and merchant frames, the whole rectangle of any other kind), then the kind's frame image, contents, buttons
// and overlay. The world is there for the NPC portraits and the world map's marker. Nothing without a dialog.
void DrawActiveDialog(UiState& ui, SDL_Renderer* renderer, WorldState& world);

// The overlay box over a board dialog while one is up: the notice text with its OK, or "Kamu yakin mau dihapus?"
// with Delete and Cancel.
void DrawDeleteConfirmation(UiState& ui, SDL_Renderer* renderer);
