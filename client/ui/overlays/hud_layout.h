// Where the game screen's heads-up pieces go and what they show, worked out without a renderer: the cropped vita
// and magic bars, the position text, the server countdown's glyphs, the GUI text's lines, the item tooltip's box
// and the mouse cursor's frame and rectangles. The drawing (client/screens/game/game_interface.h) and the tests ask
// these the same questions.
#pragma once

#include <SDL_rect.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct UiState;

// The bar picture is 100 pixels wide; the trough it grows in is 84 pixels wide and ends at x 689.
inline constexpr std::int32_t kStatusBarPictureWidth = 100;
inline constexpr std::int32_t kStatusBarWidth = 84;
inline constexpr std::int32_t kStatusBarRight = 689;
inline constexpr std::int32_t kStatusBarHeight = 11;
inline constexpr std::int32_t kVitaBarY = 404;
inline constexpr std::int32_t kMagicBarY = 417;

// The part of the bar picture shown for a ratio (clamped to 0..1; not a number counts as 0) and where it goes:
// the right-hand share of the picture squeezed into the right-hand share of the trough. False when nothing shows.
struct StatusBarCrop {
    SDL_Rect source{0, 0, 0, 0};
    SDL_Rect destination{0, 0, 0, 0};
};
bool GetStatusBarCrop(double ratio, std::int32_t y, StatusBarCrop& crop);

// "%04d  %04d": the map cell in two four-digit groups two blanks apart (a negative cell keeps its sign).
std::string FormatHudPosition(std::int32_t x, std::int32_t y);

// The countdown of server packet 0x67 as frames of the "NUMBER" set (0..9 the digits, 10 the colon): "MM:SS", or
// "HH:MM:SS" when the received value is an hour or more. Mode 1 counts up from the packet's arrival, mode 2 counts
// down and retires the timer (timer_active cleared) once its time is up, any other mode shows the value still.
inline constexpr std::uint8_t kCountdownColon = 10;
struct CountdownGlyphs {
    std::array<std::uint8_t, 8> frames{};
    std::size_t count = 0;
};
// False, with nothing to show, while no timer runs or when a count-down has just run out.
bool UpdateHudCountdown(UiState& ui, std::uint64_t now, CountdownGlyphs& glyphs);

// The GUI text of server packet 0x58 broken into at most 10 lines of the bitmap font that fit 220 pixels with 5 to
// spare: line feeds end lines, NUL and carriage return are skipped, a line too wide breaks at its last blank or
// before its last byte. Reading stops once 10 lines are complete.
inline constexpr std::size_t kGuiTextMaxLines = 10;
std::vector<std::string> WrapGuiText(const UiState& ui, std::string_view text);

// The item tooltip's box (x 408, 164..292 wide, 13 pixels a line, at least 24 high, kept between y 16 and 476)
// and its lines; false when the tooltip is not shown: closed, empty, under a dialog or the whole-map view. Line
// feeds end lines; a line wider than the widest box's 280 pixels of text is word-wrapped (WrapWords) to them, so
// that the server's text shows whole inside the box.
struct ItemTooltipLayout {
    SDL_Rect box{0, 0, 0, 0};
    std::vector<std::string> lines;
};
bool LayoutItemTooltip(const UiState& ui, ItemTooltipLayout& layout);

// The cursor's animation frame at a tick; false when the cursor table has no frames or no frame time.
bool GetCursorFrame(const UiState& ui, std::uint64_t tick, std::uint64_t& frame);
// The cursor picture at a logical point: its hot spot 4 pixels right of the left edge, on the top row.
SDL_Rect GetCursorRect(const UiState& ui, std::int32_t x, std::int32_t y);
// The same in window pixels at a presentation scale (never below 1) and offset, each side at least 1 pixel.
SDL_Rect GetScaledCursorRect(const UiState& ui, std::int32_t x, std::int32_t y, float scale, float offset_x,
                             float offset_y);
