#include "client/shell/startup/error_box.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "common/widgets/widget_window.h"
#include "platform/process.h"

void ShowErrorBox(std::string_view text, bool capture_mode) {
    std::fprintf(stderr, "ERROR: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    if (capture_mode || platform::GetEnvironment("TAVRI_ASSUME_ANSWER").has_value()) return;
    if (!widgets::DisplayAvailable()) return;
    const std::string message(text);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kClientTitle, message.c_str(), nullptr);
}
