/*
 * Computes window sizes on a 22:15 or 4:3 grid, limits them to what the displays take, and maps
 * window points onto the logical screen. The sizing functions reduce their input to one whole
 * multiplier and build both sides from it, which keeps the ratio exact. Mapping goes through a
 * Letterbox, whose scale and offsets describe where the centred picture lies. Only the display
 * limit and the renderer's output size are asked of SDL; the rest is plain arithmetic.
 */
#include "client/shell/settings/window_sizing.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

int RoundHalfAway(double value) {
    return static_cast<int>(std::lround(value));
}

// Absurd inputs are held to the largest size that still fits in 32 bits.
WindowSize GameSize(long long k) {
    k = std::min<long long>(k, INT32_MAX / 22);
    // One step of k is 22 by 15 pixels, so k = 32 gives 704x480.
    return {static_cast<std::int32_t>(22 * k), static_cast<std::int32_t>(15 * k)};
}
WindowSize Size43(long long k) {
    k = std::min<long long>(k, INT32_MAX / 4);
    // One step of k is 4 by 3 pixels, so k = 160 gives 640x480.
    return {static_cast<std::int32_t>(4 * k), static_cast<std::int32_t>(3 * k)};
}

}  // namespace

WindowSize LargestWindowSize() {
    WindowSize largest{kMaxWindowSide, kMaxWindowSide};
    const char* driver = SDL_GetCurrentVideoDriver();
    // A null driver means SDL video is not running, so there are no displays to ask.
    if (driver == nullptr || std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") {
        return largest;
    }
    // The window opens on the first display but may be moved to any other, so the largest of them counts.
    WindowSize screens;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        // The sides are maximised separately: displays of 1920x1080 and 1080x1920 together allow
        // 1920x1920.
        screens.width = std::max(screens.width, bounds.w);
        screens.height = std::max(screens.height, bounds.h);
    }
    // When no display reported its bounds, SDL's own limit stands.
    if (screens.width > 0 && screens.height > 0) {
        largest = {std::min(largest.width, screens.width), std::min(largest.height, screens.height)};
    }
    return largest;
}

WindowSize FitWindowSize(WindowSize wanted, WindowSize fallback, WindowSize largest) {
    const auto fits = [&](WindowSize size) { return size.width <= largest.width && size.height <= largest.height; };
    if (fits(wanted)) return wanted;
    if (fits(fallback)) return fallback;
    return FitWindowToBounds(largest.width, largest.height);
}

// The tighter side decides: 1000x700 gives 45.45 by width and 46.67 by height, so 45 steps and
// 990x675. Rounding to the nearest step can also end slightly above the request.
WindowSize SnapWindowSize(int width, int height) {
    double by_height = std::max(height, kLogicalHeight) / 15.0;
    double by_width = std::max(width, kLogicalWidth) / 22.0;
    return GameSize(std::max(32, RoundHalfAway(std::min(by_height, by_width))));
}

WindowSize SnapWindowWidth(int width) {
    return GameSize(std::max(32, RoundHalfAway(width / 22.0)));
}
// A height of 700 is 46.67 steps, rounded to 47, giving 1034x705.
WindowSize SnapWindowHeight(int height) {
    return GameSize(std::max(32, RoundHalfAway(height / 15.0)));
}
// Integer division rounds down, so the result stays inside the bounds: 1920x1080 gives min(72, 87)
// = 72 steps, or 1584x1080. The floor of 32 steps still applies, so bounds under 704x480 yield
// 704x480.
WindowSize FitWindowToBounds(int width, int height) {
    return GameSize(std::max(32, std::min(height / 15, width / 22)));
}
WindowSize SnapWindowWidth43(int width) {
    return Size43(std::max(160, RoundHalfAway(width / 4.0)));
}
WindowSize SnapWindowHeight43(int height) {
    return Size43(std::max(160, RoundHalfAway(height / 3.0)));
}
// Same rule on the 4:3 grid: 1920x1080 gives min(360, 480) = 360 steps, or 1440x1080.
WindowSize FitWindowToBounds43(int width, int height) {
    return Size43(std::max(160, std::min(height / 3, width / 4)));
}

Letterbox ComputeLetterbox(int output_width, int output_height, int logical_width, int logical_height) {
    Letterbox box;
    // A side of at least 1 keeps the scale above zero, which matters because ToLogicalCoordinate
    // divides by it.
    box.output_width = output_width < 2 ? 1 : output_width;
    box.output_height = output_height < 2 ? 1 : output_height;
    // The smaller ratio lets the whole picture fit. For 1920x1080 and 704x480 it is 2.25, so the
    // picture is 1584x1080 with 168 pixels free on the left and right.
    box.scale = std::min(static_cast<float>(box.output_height) / static_cast<float>(logical_height),
                         static_cast<float>(box.output_width) / static_cast<float>(logical_width));
    box.scaled_width = box.scale * static_cast<float>(logical_width);
    box.scaled_height = box.scale * static_cast<float>(logical_height);
    box.offset_x = (static_cast<float>(box.output_width) - box.scaled_width) * 0.5f;
    box.offset_y = (static_cast<float>(box.output_height) - box.scaled_height) * 0.5f;
    return box;
}

Letterbox GetRendererLetterbox(SDL_Renderer* renderer) {
    int width = kLogicalWidth;
    int height = kLogicalHeight;
    // Without a renderer, or when SDL cannot tell its size, the logical size stands in, giving
    // scale 1 and no offsets.
    if (renderer != nullptr && SDL_GetRendererOutputSize(renderer, &width, &height) != 0) {
        width = kLogicalWidth;
        height = kLogicalHeight;
    }
    return ComputeLetterbox(width, height, kLogicalWidth, kLogicalHeight);
}

int ToLogicalCoordinate(float window_coordinate, float offset, float scale) {
    return static_cast<int>((window_coordinate - offset) / scale);
}

SDL_Point MapWindowPointToLogical(SDL_Renderer* renderer, float x, float y) {
    const Letterbox box = GetRendererLetterbox(renderer);
    return {ToLogicalCoordinate(x, box.offset_x, box.scale), ToLogicalCoordinate(y, box.offset_y, box.scale)};
}

bool WindowToLogicalPoint(const Letterbox& box, float x, float y, int& logical_x, int& logical_y) {
    // The far edges are exclusive: with offset 168, scale 2.25 and width 1584, x = 1751 maps to
    // 703 and x = 1752 is outside. Testing before converting matters, since truncation would turn
    // x = 167 into 0.
    if (x >= box.offset_x && x < box.offset_x + box.scaled_width && y >= box.offset_y &&
        y < box.offset_y + box.scaled_height) {
        logical_x = ToLogicalCoordinate(x, box.offset_x, box.scale);
        logical_y = ToLogicalCoordinate(y, box.offset_y, box.scale);
        return true;
    }
    logical_x = -1;
    logical_y = -1;
    return false;
}

void SayRefusedWindowSize(std::vector<WindowSize>& refused, std::string_view tag, WindowSize wanted, WindowSize largest,
                          WindowSize used) {
    // The list is the only memory between calls, so the caller must pass the same one each time
    // for a size to be said once.
    if (std::find(refused.begin(), refused.end(), wanted) != refused.end()) return;
    // A window dragged about at the screen's edge may bring many sizes: the first ones are said, the rest only kept.
    if (refused.size() >= kRefusedWindowSizesSaid) return;
    refused.push_back(wanted);
    const auto text = [](WindowSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); };
    // The tag is a string_view and need not end in a null character, hence the explicit length.
    std::fprintf(stderr, "%.*s Ukuran jendela %s melebihi yang diterima sistem (paling besar %s); memakai %s.\n",
                 static_cast<int>(tag.size()), tag.data(), text(wanted).c_str(), text(largest).c_str(),
                 text(used).c_str());
    std::fflush(stderr);
}
