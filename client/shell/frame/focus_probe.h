// Whether the game window has the player's attention, for the sound: the client is silent while another window is
// in front. There is no native window handle on this platform, so SDL's input focus decides.
#pragma once

#include <SDL.h>

struct AudioManager;

struct FocusProbe {
    SDL_Window* window = nullptr;
    AudioManager* audio = nullptr;
};

// Not minimised and holding the input focus; false without a window.
bool IsGameWindowFocused(SDL_Window* window);

// Hands a change of focus to the audio manager, which halts the channels on a loss and mutes or restores the
// volumes. Each frame, and when the window reports focus gained or restored.
void TrackWindowFocus(const FocusProbe& probe);
