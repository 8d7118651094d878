/*
 * Keeps the one patcher window in g_window and, beside it, the text and position last reported, so
 * that a report which changes nothing costs no drawing. OpenPatcherWindow builds the window in a
 * local and publishes it once it is complete. After that, status reports and waiting loops pass
 * its events to HandleEvent, and message boxes are given the same handler so that the window can
 * still be repainted behind them. Before opening and after closing, g_window is null, and the
 * other functions check for that.
 */
#include "patcher/patcher_window.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "common/widgets/label.h"
#include "common/widgets/progress_bar.h"
#include "common/widgets/widget_draw.h"
#include "common/widgets/widget_font.h"
#include "common/widgets/widget_window.h"
#include "platform/process.h"

namespace {

// Inner size of the window; the layout follows the design's 520 x 170 outer frame.
constexpr int kWindowWidth = 504;
constexpr int kWindowHeight = 131;

struct PatcherWindow {
    widgets::WidgetWindow window;
    widgets::Font font;
    widgets::Label status{{24, 30, 455, 24}, "Menyiapkan..."};
    widgets::ProgressBar bar{{24, 68, 455, 24}, 0, kProgressRange, false};
};

std::unique_ptr<PatcherWindow> g_window;
std::string g_status = "Menyiapkan...";
int g_position = 0;

void Draw() {
    if (!g_window) return;
    SDL_Renderer* renderer = g_window->window.renderer;
    widgets::ClearWindow(renderer);
    widgets::DrawLabel(g_window->font, g_window->status);
    widgets::DrawProgressBar(renderer, g_window->bar, platform::MonotonicMs());
    SDL_RenderPresent(renderer);
}

void HandleEvent(const SDL_Event& event) {
    // Drops SDL_QUIT too, which SDL sends when its last window is asked to close, so a close click
    // does not end the update.
    if (!g_window || event.type != SDL_WINDOWEVENT) return;
    if (event.window.windowID != SDL_GetWindowID(g_window->window.window)) return;
    if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        SDL_MinimizeWindow(g_window->window.window);
    } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_RESTORED ||
               event.window.event == SDL_WINDOWEVENT_SHOWN) {
        Draw();
    }
}

}  // namespace

bool OpenPatcherWindow(std::string& error) {
    if (!widgets::StartVideo(error)) return false;
    auto window = std::make_unique<PatcherWindow>();
    if (!widgets::OpenWidgetWindow(kPatcherCaption, kWindowWidth, kWindowHeight, 0, window->window, error)) {
        // StartVideo has succeeded by now, so each failure from here on undoes the finished steps
        // in reverse order.
        widgets::StopVideo();
        return false;
    }
    if (!widgets::LoadFont(window->window.renderer, widgets::RegularFontBytes(), widgets::kTextPixelHeight,
                           window->font, error)) {
        widgets::CloseWidgetWindow(window->window);
        widgets::StopVideo();
        return false;
    }
    g_window = std::move(window);
    g_status = g_window->status.text;
    g_position = 0;
    Draw();
    PumpPatcherWindow();
    return true;
}

void ClosePatcherWindow() {
    if (!g_window) return;
    // The font was loaded for this window's renderer, so it is released while that renderer still
    // exists.
    g_window->font = {};
    widgets::CloseWidgetWindow(g_window->window);
    g_window.reset();
    widgets::StopVideo();
    // The window was the patcher's only use of SDL; quitting it whole also ends its D-Bus connection.
    SDL_Quit();
}

void SetPatcherStatus(const std::string& text, int position) {
    // A download reports every piece it receives; the window is drawn only when what it shows changes.
    bool changed = text != g_status || (position >= 0 && std::min(position, kProgressRange) != g_position);
    // Stored after `changed` is worked out, which compares with the old values. With the bar at
    // 1000, a report of 1200 is cut to 1000 and, with the same text, draws nothing.
    g_status = text;
    if (position >= 0) g_position = std::min(position, kProgressRange);
    if (!g_window) return;
    if (changed) {
        g_window->status.text = text;
        widgets::SetProgress(g_window->bar, g_position);
        Draw();
    }
    PumpPatcherWindow();
}

void PumpPatcherWindow() {
    // The windowless modes get here too, through manifest fetches and digests, without a window
    // having been opened.
    if (!g_window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

widgets::MessageAnswer ShowPatcherBox(widgets::MessageIcon icon, widgets::MessageButtons buttons,
                                      const std::string& text) {
    widgets::MessageBoxRequest request;
    request.caption = kPatcherCaption;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    if (g_window) {
        request.owner = g_window->window.window;
        request.other_events = HandleEvent;
    }
    return widgets::ShowMessageBox(request);
}
