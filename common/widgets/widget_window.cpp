#include "common/widgets/widget_window.h"

#include <cstring>
#include <string_view>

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

bool VideoFellBackOffScreen() {
    if (VideoReachesScreen()) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver == nullptr || asked == nullptr) return true;
    // SDL takes a comma-separated list of names in any letter case and only ever starts one of them.
    const std::string_view list = asked;
    const std::size_t length = std::strlen(driver);
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (end - start == length && SDL_strncasecmp(list.data() + start, driver, length) == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string NoScreenText() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string("tidak ada layar (SDL memakai driver video \"") + (driver ? driver : "?") +
           "\" karena tidak ada display; atur DISPLAY, atau SDL_VIDEODRIVER=offscreen untuk berjalan tanpa layar)";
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
