// A progress bar: a filled share of a range, or, in its marquee state, a block that keeps moving while the
// amount of work is unknown.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace widgets {

struct ProgressBar {
    SDL_Rect rect{};
    int position = 0;
    int range = 1000;
    bool marquee = false;
};

// Sets the position, kept within 0..range.
void SetProgress(ProgressBar& bar, int position);

// Width in pixels of the filled part inside the frame.
int ProgressFillWidth(const ProgressBar& bar);

// Draws the bar; now_ms moves the marquee block (one sweep every two seconds).
void DrawProgressBar(SDL_Renderer* renderer, const ProgressBar& bar, std::uint64_t now_ms);

}  // namespace widgets
