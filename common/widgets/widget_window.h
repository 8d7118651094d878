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
// (SDL falls back to "offscreen" by itself when no display answers). Whoever opens a window asks it of the layer it
// started and holds: a display that answered an earlier look may be gone by then.
bool VideoReachesScreen();

// True when SDL came to a driver that shows no window by itself: the running video layer does not reach a screen
// and neither SDL_VIDEODRIVER nor the video driver hint names its driver. A program whose window must be seen then
// ends with NoScreenText instead of waiting where nobody can see it; a run that names "offscreen" or "dummy" draws
// off-screen on purpose.
bool VideoFellBackOffScreen();

// Why, for the line that ends the program: no display answered and SDL fell back to the driver it names.
std::string NoScreenText();

// Opens a window of the given inner size, centred on the screen, with a renderer (SDL_RENDER_DRIVER is honoured;
// the software renderer is the fallback). The video layer must have been started.
bool OpenWidgetWindow(const std::string& title, int width, int height, Uint32 extra_flags, WidgetWindow& out,
                      std::string& error);

void CloseWidgetWindow(WidgetWindow& window);

}  // namespace widgets
