/*
 * Derives focus from SDL's window flags and passes it to the audio manager, if there is one, at
 * each call, changed or not.
 */
#include "client/shell/frame/focus_probe.h"

#include "client/data/audio/audio.h"

bool IsGameWindowFocused(SDL_Window* window) {
    if (window == nullptr) return false;
    const Uint32 flags = SDL_GetWindowFlags(window);
    return (flags & SDL_WINDOW_MINIMIZED) == 0 && (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void TrackWindowFocus(const FocusProbe& probe) {
    if (probe.audio == nullptr) return;
    SetAudioFocus(*probe.audio, IsGameWindowFocused(probe.window));
}
