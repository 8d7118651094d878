/*
 * Computes what the game screen's status bars, position text, countdown, wrapped texts, item
 * tooltip and pointer should look like, without drawing any of it. The functions are independent
 * of each other and take their input from UiState or their arguments. Only UpdateHudCountdown
 * changes the interface state, when a countdown runs out. Where a function returns false there is
 * nothing to show.
 */
#include "client/ui/overlays/hud_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "client/ui/text/word_wrap.h"
#include "common/nearest.h"

namespace {

constexpr std::int32_t kGuiTextWidth = 220;
constexpr std::int32_t kGuiTextSpare = 5;

constexpr std::int32_t kTooltipX = 408;
constexpr std::int32_t kTooltipMinWidth = 164;
constexpr std::int32_t kTooltipMaxWidth = 292;
constexpr std::int32_t kTooltipPadding = 12;
constexpr std::int32_t kTooltipTextWidth = kTooltipMaxWidth - kTooltipPadding;
constexpr std::int32_t kTooltipLineHeight = 13;
constexpr std::int32_t kTooltipMinHeight = 24;
constexpr std::int64_t kTooltipTop = 16;
constexpr std::int64_t kTooltipBottom = 476;
constexpr std::int64_t kTooltipAbovePointer = 28;

constexpr std::int32_t kCursorHotSpotX = 4;

void PushTwoDigits(CountdownGlyphs& glyphs, std::uint64_t value) {
    glyphs.frames[glyphs.count++] = static_cast<std::uint8_t>(value / 10 % 10);
    glyphs.frames[glyphs.count++] = static_cast<std::uint8_t>(value % 10);
}

}  // namespace

bool GetStatusBarCrop(double ratio, std::int32_t y, StatusBarCrop& crop) {
    // NaN is caught first because std::clamp would pass it through; it counts as an empty bar.
    const double r = std::isnan(ratio) ? 0.0 : std::clamp(ratio, 0.0, 1.0);
    const std::int32_t shown = Nearest(kStatusBarPictureWidth * r);
    const std::int32_t width = Nearest(kStatusBarWidth * r);
    if (shown <= 0 || width <= 0) return false;
    // Both rectangles keep their right edge, so a falling ratio cuts the bar away from the left:
    // at 0.25 the last quarter of the picture fills the last quarter of the bar.
    crop.source = {kStatusBarPictureWidth - shown, 0, shown, kStatusBarHeight};
    crop.destination = {kStatusBarRight - width, y, width, kStatusBarHeight};
    return true;
}

std::string FormatHudPosition(std::int32_t x, std::int32_t y) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d  %04d", x, y);
    return std::string(text, static_cast<std::size_t>(std::max(length, 0)));
}

bool UpdateHudCountdown(UiState& ui, std::uint64_t now, CountdownGlyphs& glyphs) {
    glyphs.count = 0;
    if (!ui.timer_active) return false;
    const std::uint64_t elapsed = now > ui.timer_start ? now - ui.timer_start : 0;
    // Mode 0 shows this received value unchanged, mode 1 counts up from 0 and mode 2 counts down
    // to 0. With 90 seconds received and 500 ms gone, mode 1 gives 0 and mode 2 gives (90000 - 500
    // + 999) / 1000 = 90.
    std::uint64_t shown = ui.timer_seconds;
    if (ui.timer_mode == 1) {
        shown = elapsed / 1000;
    } else if (ui.timer_mode == 2) {
        const std::uint64_t total = std::uint64_t{1000} * ui.timer_seconds;
        // The countdown retires itself here, so later calls stop at the first check until the
        // timer is started again.
        if (elapsed >= total) {
            ui.timer_active = false;
            return false;
        }
        // Rounded up, so that 00:00 shows only as the time runs out.
        shown = (total - elapsed + 999) / 1000;
    }
    // Hours follow the received value, not the shown one: a count-up past an hour without them wraps its minutes.
    if (ui.timer_seconds >= 3600) {
        PushTwoDigits(glyphs, shown / 3600 % 100);
        glyphs.frames[glyphs.count++] = kCountdownColon;
    }
    PushTwoDigits(glyphs, shown / 60 % 60);
    glyphs.frames[glyphs.count++] = kCountdownColon;
    PushTwoDigits(glyphs, shown % 60);
    return true;
}

std::vector<std::string> WrapGuiText(const UiState& ui, std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    // The bitmap font's widths add up byte by byte, so the line's width is kept as it grows rather than measured
    // again for every byte (a long line of bytes that measure nothing would otherwise cost its square).
    std::int64_t width = 0;
    for (const char byte : text) {
        if (lines.size() >= kGuiTextMaxLines) break;
        if (byte == '\0' || byte == '\r') continue;
        if (byte == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            width = 0;
            continue;
        }
        line.push_back(byte);
        width += MeasureBitmapByte(ui, byte);
        if (width + kGuiTextSpare <= kGuiTextWidth) continue;
        // The line has passed 215 pixels. It breaks at its last blank, which is dropped, and the
        // rest moves down and is measured anew. Without a blank only the byte just added moves
        // down. A single byte that is too wide stays where it is, since moving it would leave an
        // empty line behind.
        const std::size_t blank = line.rfind(' ');
        if (blank != std::string::npos) {
            lines.push_back(line.substr(0, blank));
            line.erase(0, blank + 1);
            width = MeasureBitmapText(ui, line);
        } else if (line.size() >= 2) {
            const char last = line.back();
            line.pop_back();
            lines.push_back(std::move(line));
            line.assign(1, last);
            width = MeasureBitmapByte(ui, last);
        }
    }
    // A newline at the very end of the text adds no empty line, because only a line with content
    // is pushed here.
    if (!line.empty() && lines.size() < kGuiTextMaxLines) lines.push_back(std::move(line));
    return lines;
}

bool LayoutItemTooltip(const UiState& ui, ItemTooltipLayout& layout) {
    layout.lines.clear();
    if (!ui.item_tooltip_open || ui.item_tooltip_text.empty() || ui.dialog_kind != DialogKind::None ||
        ui.minimap_full_map) {
        return false;
    }
    std::string_view rest = ui.item_tooltip_text;
    std::int32_t widest = 0;
    for (;;) {
        const std::size_t end = rest.find('\n');
        // On the last piece `end` is npos, which substr takes as the whole rest. Unlike in
        // WrapGuiText, a text that ends in a newline gives one more, empty line.
        const std::string_view line = rest.substr(0, end);
        const std::int32_t width = MeasureBitmapText(ui, line);
        if (width <= kTooltipTextWidth) {
            layout.lines.emplace_back(line);
            widest = std::max(widest, width);
        } else {
            const std::size_t before = layout.lines.size();
            WrapWords(ui, line, kTooltipTextWidth, std::numeric_limits<std::size_t>::max(), layout.lines);
            if (layout.lines.size() == before) layout.lines.emplace_back();  // blanks only: the line stays
            widest = kTooltipTextWidth;
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    const std::int64_t width =
        std::clamp<std::int64_t>(std::int64_t{widest} + kTooltipPadding, kTooltipMinWidth, kTooltipMaxWidth);
    const std::int64_t lines_height = std::int64_t{kTooltipLineHeight} * static_cast<std::int64_t>(layout.lines.size());
    // One line needs 13 + 7 = 20 pixels and is raised to 24; three lines need 46.
    const std::int64_t height = std::max<std::int64_t>(lines_height + 7, kTooltipMinHeight);
    // Above the pointer, kept on screen; the bottom bound wins when a very tall box cannot meet both.
    std::int64_t top = std::int64_t{ui.item_tooltip_y} - kTooltipAbovePointer;
    // A pointer at y 20 would put the top at -8, so it becomes 16. A box 46 pixels high can start
    // no lower than 430.
    top = std::min(std::max(top, kTooltipTop), kTooltipBottom - height);
    const std::int64_t kLimit = 1 << 20;  // a tooltip of absurdly many lines stays a finite rectangle
    layout.box = {kTooltipX, static_cast<std::int32_t>(std::clamp(top, -kLimit, kLimit)),
                  static_cast<std::int32_t>(width), static_cast<std::int32_t>(std::min(height, kLimit))};
    return true;
}

bool GetCursorFrame(const UiState& ui, std::uint64_t tick, std::uint64_t& frame) {
    // Both values are divisors below. With 4 frames of 100 ms each, tick 950 falls in step 9,
    // which is frame 1.
    if (ui.cursor_frame_count == 0 || ui.cursor_frame_ms == 0) return false;
    frame = tick / ui.cursor_frame_ms % ui.cursor_frame_count;
    return true;
}

SDL_Rect GetCursorRect(const UiState& ui, std::int32_t x, std::int32_t y) {
    // The pointing tip lies 4 pixels in from the picture's left edge and on its top edge. The
    // subtraction is done in 64 bits and limited, so an x near the lowest integer does not
    // overflow.
    const std::int64_t left = std::int64_t{x} - kCursorHotSpotX;
    return {static_cast<std::int32_t>(std::max<std::int64_t>(left, INT32_MIN)), y, ui.cursor_width, ui.cursor_height};
}

SDL_Rect GetScaledCursorRect(const UiState& ui, std::int32_t x, std::int32_t y, float scale, float offset_x,
                             float offset_y) {
    const double s = scale >= 1.0f ? static_cast<double>(scale) : 1.0;  // not a number counts as 1 too
    // The tip's distance is taken off before scaling so that it grows with the picture. For x 100,
    // scale 2 and offset 10 the left edge is 96 * 2 + 10 = 202, and the tip, 8 pixels further in,
    // lands on 210, where the scaled point itself lies. The size never falls below one pixel.
    return {Nearest((static_cast<double>(x) - kCursorHotSpotX) * s + offset_x), Nearest(y * s + offset_y),
            std::max(1, Nearest(ui.cursor_width * s)), std::max(1, Nearest(ui.cursor_height * s))};
}
