/*
 * Shows a window with a picture and a progress bar while loading runs, then closes it or leaves it
 * to a new owner. One StartupWindow record carries the state between calls: the SDL handles, the
 * current stage, the time of the last redraw and a closed flag that stays set. Opening starts the
 * video layer, makes window, renderer and picture in that order, and draws its first frame through
 * the same progress call that the loading code repeats. For a handover the renderer is released
 * before the record is detached, because detaching only forgets the pointers.
 */
#include "client/shell/startup/startup_window.h"

#include <algorithm>
#include <cstdio>

#include "client/render/textures/draw_rect.h"
#include "client/shell/settings/window_sizing.h"
#include "common/widgets/widget_window.h"
#include "platform/process.h"
#include "platform/quit_request.h"
#include "platform/resource.h"

TAVRI_EMBEDDED_RESOURCE(loading_picture)

namespace {

SDL_Texture* LoadPictureTexture(SDL_Renderer* renderer) {
    const platform::EmbeddedResource bytes = loading_picture_resource();
    if (bytes.Empty()) return nullptr;
    // The final 1 makes SDL close the stream, also when decoding fails. The stream reads the
    // embedded bytes in place, so there is no buffer to free.
    SDL_Surface* surface = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data, static_cast<int>(bytes.size)), 1);
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture != nullptr) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

void DrawProgressFrame(const StartupWindow& startup, std::int32_t percent) {
    SDL_Renderer* renderer = startup.renderer;
    SetDrawColour(renderer, kStartupBackground);
    SDL_RenderClear(renderer);
    int width = 0;
    int height = 0;
    if (startup.picture != nullptr && SDL_QueryTexture(startup.picture, nullptr, nullptr, &width, &height) == 0 &&
        width > 0 && height > 0) {
        // The smaller ratio makes the whole picture fit and keeps its shape. A 1408x480 picture
        // gets min(1, 0.5) = 0.5, so it is drawn 704x240 with 120 empty rows above and below.
        const double scale =
            std::min(static_cast<double>(kLogicalHeight) / height, static_cast<double>(kLogicalWidth) / width);
        const int scaled_width = static_cast<int>(width * scale);
        const int scaled_height = static_cast<int>(height * scale);
        const SDL_Rect target{(kLogicalWidth - scaled_width) / 2, (kLogicalHeight - scaled_height) / 2, scaled_width,
                              scaled_height};
        SDL_RenderCopy(renderer, startup.picture, nullptr, &target);
    }
    SetDrawColour(renderer, kStartupBarEmpty);
    SDL_RenderFillRect(renderer, &kStartupBarRect);
    SetDrawColour(renderer, kStartupBarOutline);
    SDL_RenderDrawRect(renderer, &kStartupBarRect);
    const int clamped = std::clamp(percent, 0, 100);
    // The fill lies 2 pixels inside the outline, which leaves 348 of the 352 columns. Multiplying
    // before dividing keeps the integer arithmetic useful: 50 per cent gives 174 columns and 1 per
    // cent gives 3.
    const SDL_Rect fill{kStartupBarRect.x + 2, kStartupBarRect.y + 2, (kStartupBarRect.w - 4) * clamped / 100,
                        kStartupBarRect.h - 4};
    // SDL draws a rectangle of width 0 as one column; an empty bar has no fill at all.
    if (fill.w > 0) {
        SetDrawColour(renderer, kStartupBarFill);
        SDL_RenderFillRect(renderer, &fill);
    }
    SDL_RenderPresent(renderer);
}

}  // namespace

StartupWindow::StartupWindow() : start_ms(platform::MonotonicMs()) {}

StartupWindow::~StartupWindow() {
    CloseStartupWindow(*this);
}

bool StartStartupVideo(StartupWindow& startup, std::string& error, bool needs_screen) {
    if (startup.sdl_started) return true;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Set before the screen check, so that CloseStartupWindow shuts SDL down even when that check
    // fails.
    startup.sdl_started = true;
    if (needs_screen && widgets::VideoFellBackOffScreen()) {
        error = widgets::NoScreenText();
        return false;
    }
    return true;
}

bool OpenStartupWindow(StartupWindow& startup, int width, int height, std::string& error, bool needs_screen) {
    if (!startup.sdl_started && !StartStartupVideo(startup, error, needs_screen)) return false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The software renderer's frames go to the window as they are; otherwise SDL would first start an OpenGL
    // renderer to carry them, which costs about half a second before the first picture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    startup.window = SDL_CreateWindow(kStartupTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (startup.window == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(startup.window, kLogicalWidth, kLogicalHeight);
    SDL_RaiseWindow(startup.window);
    startup.renderer = SDL_CreateRenderer(startup.window, -1, SDL_RENDERER_SOFTWARE);
    if (startup.renderer == nullptr) {
        error = SDL_GetError();
        return false;
    }
    // From here the drawing code uses logical coordinates whatever size the window has.
    SDL_RenderSetLogicalSize(startup.renderer, kLogicalWidth, kLogicalHeight);
    startup.picture = LoadPictureTexture(startup.renderer);
    if (startup.picture != nullptr) {
        std::fputs("[Startup] embedded loading scene ready\n", stdout);
    } else {
        std::fputs("[Startup] Loading scene unavailable; using plain background.\n", stderr);
    }
    // The stored stage is still empty, so this one counts as new and is drawn at once. The result
    // can be ignored: a close seen here stays in the record, and the next progress call reports
    // it.
    ShowStartupProgress(startup, kStageAssets, 0);
    std::printf("[Startup] window-visible-ms=%llu\n",
                static_cast<unsigned long long>(platform::MonotonicMs() - startup.start_ms));
    std::fflush(stdout);
    return true;
}

bool ShowStartupProgress(StartupWindow& startup, std::string_view stage, std::int32_t percent) {
    // A request to quit from outside ends the start-up as closing its window does, in runs without one too.
    if (platform::QuitRequested()) startup.closed = true;
    if (startup.window == nullptr) return !startup.closed;
    SDL_Event event;
    // Empties the whole queue; events other than a quit are dropped during the start-up.
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) startup.closed = true;
    }
    if (startup.closed) return false;
    const std::uint64_t now = platform::MonotonicMs();
    const bool new_stage = stage != startup.stage;
    // With the last redraw at 1000 ms, a call at 1060 returns without drawing and one at 1100
    // draws. Events were already handled above, so skipped redraws don't delay a close.
    if (!new_stage && now - startup.last_redraw_ms < kStartupRedrawMs) return true;
    if (new_stage) {
        std::printf("[Startup] elapsed-ms=%llu stage=%.*s\n", static_cast<unsigned long long>(now - startup.start_ms),
                    static_cast<int>(stage.size()), stage.data());
        std::fflush(stdout);
        // The view need not end in a null character, so the title is set from this copy, which
        // also serves the next comparison.
        startup.stage.assign(stage);
        SDL_SetWindowTitle(startup.window, startup.stage.c_str());
    }
    startup.last_redraw_ms = now;
    if (startup.renderer != nullptr) DrawProgressFrame(startup, percent);
    return true;
}

void ResetStartupRedraw(StartupWindow& startup) {
    // Zero makes the time since the last redraw the whole clock reading, normally far above the
    // redraw interval.
    startup.last_redraw_ms = 0;
}

bool HasLoadingPicture(const StartupWindow& startup) {
    return startup.picture != nullptr;
}

void ReleaseStartupRenderer(StartupWindow& startup) {
    // The texture goes first, because destroying a renderer also frees its textures and would
    // leave this pointer dangling. Both pointers are cleared below, so a repeated call does
    // nothing.
    if (startup.picture != nullptr) SDL_DestroyTexture(startup.picture);
    if (startup.renderer != nullptr) SDL_DestroyRenderer(startup.renderer);
    startup.picture = nullptr;
    startup.renderer = nullptr;
}

void DetachStartupWindow(StartupWindow& startup) {
    startup.window = nullptr;
    startup.renderer = nullptr;
    startup.picture = nullptr;
    // Without this the destructor would call SDL_Quit under the window's new owner.
    startup.sdl_started = false;
}

void CloseStartupWindow(StartupWindow& startup) {
    // Tears down in reverse order of creation: picture, renderer, window, then SDL. Each handle
    // and flag is cleared, so the destructor may follow an explicit call.
    ReleaseStartupRenderer(startup);
    if (startup.window != nullptr) SDL_DestroyWindow(startup.window);
    startup.window = nullptr;
    if (startup.sdl_started) SDL_Quit();
    startup.sdl_started = false;
    // Swapping with a temporary frees the text's memory, which clear() might keep.
    std::string().swap(startup.stage);
}
