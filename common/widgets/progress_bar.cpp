/*
 * Paints a bar as track, frame and then fill, each over the last. The fill width is clamped again
 * when drawn, so a position set without SetProgress still stays inside the frame.
 */
#include "common/widgets/progress_bar.h"

#include <algorithm>

#include "common/widgets/widget_draw.h"

namespace widgets {

namespace {
constexpr std::uint64_t kMarqueeSweepMs = 2000;
}

void SetProgress(ProgressBar& bar, int position) {
    bar.position = std::clamp(position, 0, std::max(bar.range, 0));
}

int ProgressFillWidth(const ProgressBar& bar) {
    int inner = std::max(bar.rect.w - 2, 0);
    if (bar.range <= 0) return 0;
    // Widened before multiplying so that the product cannot overflow int; 200 pixels at 250 of
    // 1000 give 50.
    long long filled = static_cast<long long>(inner) * std::clamp(bar.position, 0, bar.range) / bar.range;
    return static_cast<int>(filled);
}

void DrawProgressBar(SDL_Renderer* renderer, const ProgressBar& bar, std::uint64_t now_ms) {
    FillRect(renderer, bar.rect, kProgressTrackColor);
    DrawFrame(renderer, bar.rect, kBorderColor);
    SDL_Rect inner{bar.rect.x + 1, bar.rect.y + 1, std::max(bar.rect.w - 2, 0), std::max(bar.rect.h - 2, 0)};
    if (bar.marquee) {
        int block = inner.w / 4;
        // One block more than the inside, so the block enters at the left and leaves at the right:
        // 200 pixels inside at 1000 ms give offset 125, filling 75 to 125.
        int travel = inner.w + block;
        int offset =
            static_cast<int>((now_ms % kMarqueeSweepMs) * static_cast<std::uint64_t>(travel) / kMarqueeSweepMs);
        int left = std::max(inner.x + offset - block, inner.x);
        int right = std::min(inner.x + offset, inner.x + inner.w);
        if (right > left) FillRect(renderer, {left, inner.y, right - left, inner.h}, kProgressFillColor);
        return;
    }
    int width = ProgressFillWidth(bar);
    if (width > 0) FillRect(renderer, {inner.x, inner.y, width, inner.h}, kProgressFillColor);
}

}  // namespace widgets
