// The screen shown while the client moves from one server to another: the whole frame black with the 144x144
// "TRANSSVR" animation (34 frames of 80 ms) in its centre. The frame loop draws it last in every logical frame, so
// while it runs it covers everything else.
#pragma once

#include <SDL.h>

struct UiState;

// Nothing unless the transfer screen runs at the interface clock's now. Leaves the clip off and blending off.
void DrawServerTransferScreen(UiState& ui, SDL_Renderer* renderer);
