// A small fixed-size program window with its renderer, and the question whether anyone can see it.
#pragma once

#include <SDL.h>

#include <string>

namespace widgets {

struct WidgetWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// Starts SDL's video layer for the widget kit (counted; pair with StopVideo). False with SDL's error text.
bool StartVideo(std::string& error);
void StopVideo();

// True when the windows of the running video layer reach a screen: its driver is neither "offscreen" nor "dummy"
// (SDL falls back to "offscreen" by itself when no display answers).
bool VideoReachesScreen();

// True when windows reach a screen: the video layer starts and VideoReachesScreen. Starts and stops the video layer
// itself when nobody else holds it, so the answer holds only for that moment: a window opened after a later start
// may find no screen, and its opener asks VideoReachesScreen of the layer it started instead.
bool DisplayAvailable();

// Opens a window of the given inner size, centred on the screen, with a renderer (SDL_RENDER_DRIVER is honoured;
// the software renderer is the fallback). The video layer must have been started.
bool OpenWidgetWindow(const std::string& title, int width, int height, Uint32 extra_flags, WidgetWindow& out,
                      std::string& error);

void CloseWidgetWindow(WidgetWindow& window);

}  // namespace widgets
