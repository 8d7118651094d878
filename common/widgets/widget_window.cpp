#include "common/widgets/widget_window.h"

#include <cstring>

namespace widgets {

bool StartVideo(std::string& error) {
    // A terminal's Ctrl+C should end the program as usual instead of becoming a quit event nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void StopVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool VideoReachesScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

bool DisplayAvailable() {
    std::string error;
    if (!StartVideo(error)) return false;
    const bool visible = VideoReachesScreen();
    StopVideo();
    return visible;
}

bool OpenWidgetWindow(const std::string& title, int width, int height, Uint32 extra_flags, WidgetWindow& out,
                      std::string& error) {
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_SHOWN | extra_flags);
    if (!window) {
        error = SDL_GetError();
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        return false;
    }
    out.window = window;
    out.renderer = renderer;
    return true;
}

void CloseWidgetWindow(WidgetWindow& window) {
    if (window.renderer) SDL_DestroyRenderer(window.renderer);
    if (window.window) SDL_DestroyWindow(window.window);
    window = {};
}

}  // namespace widgets
