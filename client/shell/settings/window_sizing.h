// Window sizes snapped to whole multiples of the game screen (22:15) or of the login screens (4:3), held to what the
// system takes, and the letterbox that centres the 704x480 logical screen in the window.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr int kLogicalWidth = 704;
inline constexpr int kLogicalHeight = 480;

struct WindowSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct Letterbox {
    std::int32_t output_width = 0;
    std::int32_t output_height = 0;
    float scale = 1.0f;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float scaled_width = 0.0f;
    float scaled_height = 0.0f;
};

// SDL refuses to make a window with a longer side.
inline constexpr int kMaxWindowSide = 16384;

// The largest window this system takes: SDL's limit, and within it the largest display's bounds where SDL draws on
// a screen (the off-screen and dummy drivers have none). Asks SDL, whose video must be running.
WindowSize LargestWindowSize();

// `wanted` when it fits inside `largest`; else `fallback` when that fits, else the largest size of the game's grid
// that does.
WindowSize FitWindowSize(WindowSize wanted, WindowSize fallback, WindowSize largest);

// Says in one line on the error stream, "<tag> Ukuran jendela <wanted> melebihi yang diterima sistem (paling besar
// <largest>); memakai <used>.", that a window size was refused: once for each size, for the first
// kRefusedWindowSizesSaid of them; `said` keeps the sizes already said.
inline constexpr std::size_t kRefusedWindowSizesSaid = 32;
void SayRefusedWindowSize(std::vector<WindowSize>& said, std::string_view tag, WindowSize wanted, WindowSize largest,
                          WindowSize used);

WindowSize SnapWindowSize(int width, int height);
WindowSize SnapWindowWidth(int width);
WindowSize SnapWindowHeight(int height);
WindowSize FitWindowToBounds(int width, int height);
WindowSize SnapWindowWidth43(int width);
WindowSize SnapWindowHeight43(int height);
WindowSize FitWindowToBounds43(int width, int height);

Letterbox ComputeLetterbox(int output_width, int output_height, int logical_width, int logical_height);
Letterbox GetRendererLetterbox(SDL_Renderer* renderer);
int ToLogicalCoordinate(float window_coordinate, float offset, float scale);
// The logical point of a window point, truncated toward zero; not bounded to the logical screen.
SDL_Point MapWindowPointToLogical(SDL_Renderer* renderer, float x, float y);

// Maps a window point into the logical screen. False (and -1, -1) when the point lies outside it.
bool WindowToLogicalPoint(const Letterbox& box, float x, float y, int& logical_x, int& logical_y);
