// The HD text pass. The interface is drawn into the 704x480 logical frame and scaled into the window, but while
// this pass is on its Tahoma texts are only recorded during the frame and drawn at its end, straight into the
// window at window resolution (or into the logical frame at scale 1). They land on top of everything, so dialog
// frames and the market register occluders (logical rectangles) that cut the clip area of every recorded text:
// a text drawn before a dialog stays hidden where the dialog covers it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "client/ui/state/ui_state.h"

// Records a copy of the text with the renderer's clip rectangle in force, or the whole logical frame when
// clipping is off or there is no renderer. Empty texts are recorded too; they draw nothing.
void QueueUiText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                 std::uint32_t colour, bool shadow, std::int32_t pixel_size, bool regular);

// Draws every recorded text in queue order, once for each piece of its clip area left after cutting it around
// every occluder, with that piece scaled into the window as the clip rectangle. While the market is open, its
// window's and pop-up's own texts (those queued after the panel recorded its slot) are not cut by a rectangle
// equal to the slot's. Clipping is off afterwards, also for an empty queue. Empties neither list: the game
// interface does at the start of its frame.
void FlushQueuedUiText(UiState& ui, SDL_Renderer* renderer, float scale, float offset_x, float offset_y);

// How the interface draws a line of text in the logical frame: at once at scale 1, or, while the HD text pass is
// on, queued with the clip rectangle in force and drawn by the end-of-frame flush.
void DrawUiText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                std::uint32_t colour, bool shadow, std::int32_t pixel_size, bool regular);
