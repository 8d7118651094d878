// Drawing pieces that the exchange and the item mix share: an item icon fitted into a square around a centre, the
// inventory picker ("DLGEXC2") with its six rows and position mark, the amount input ("DLGEXC3") and a dialog
// text clipped to a box. Colours are bitmap-text colours: red in the low byte, alpha in the high byte.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

struct UiState;

constexpr std::uint32_t BitmapColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | std::uint32_t{b} << 16 | std::uint32_t{g} << 8 | r;
}
inline constexpr std::uint32_t kDialogTextColour = BitmapColour(67, 38, 19);
inline constexpr std::uint32_t kItemNameColour = BitmapColour(255, 224, 142);
inline constexpr std::uint32_t kHighlightedNameColour = BitmapColour(22, 14, 8);
inline constexpr SDL_Color kHighlightBar{255, 236, 145, 255};

// The item icon (0xFFFF: none) scaled by min(box / width, box / height, 1), each side at least 1 pixel, centred on
// (cx, cy).
void DrawFittedItemIcon(UiState& ui, SDL_Renderer* renderer, std::uint16_t icon, std::uint8_t colour, std::int32_t cx,
                        std::int32_t cy, std::int32_t box);

// A text at (x, y) clipped to `clip`.
void DrawClippedDialogText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                           const SDL_Rect& clip, std::uint32_t colour, bool shadow);

// The picker in rectangle `picker`: its frame, the offered slots from `top` in six rows of 24 pixels (the
// `highlighted` slot on a bar; 0 highlights none), and with more than six slots the position mark.
void DrawItemPicker(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& picker, const std::vector<std::uint8_t>& slots,
                    std::uint64_t top, std::uint8_t highlighted);

inline constexpr const char* kMoneyAmountQuestion = "Masukkan jumlah uang yg akan";
inline constexpr const char* kItemAmountQuestion = "Masukkan jumlah barang yg akan";

// The amount input's frame in `dialog` with the question, "ditambah." under it, and the typed text followed by the
// caret bar.
void DrawAmountInput(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog, std::string_view question,
                     std::string_view text);
